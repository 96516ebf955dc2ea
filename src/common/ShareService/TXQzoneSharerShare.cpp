#include "TXQzoneSharer.h"

#include "oauth/SHSConfig.h"
#include "oauth/SHSOAuth1Signer.h"

#include <QJsonDocument>
#include <QJsonObject>

void TXQzoneSharer::shareText(const QString& text)
{
    if (!isVerified() || text.isNull())
        return;
    shareTextAndImage(text, QImage());
}

void TXQzoneSharer::shareTextAndImage(const QString&, const QImage&)
{
    if (!isVerified())
        return;
    reportBeginShare();
    SHSParameters fields;
    if (!m_title.isNull())
        fields.append({QStringLiteral("title"), m_title});
    if (!m_url.isNull())
        fields.append({QStringLiteral("url"), m_url});
    if (!m_summary.isNull())
        fields.append({QStringLiteral("summary"), m_summary});
    if (!m_images.isNull())
        fields.append({QStringLiteral("images"), m_images});
    fields.append({QStringLiteral("source"), QStringLiteral("4")});
    fields.append({QStringLiteral("nswb"), QStringLiteral("1")});
    fields.append({QStringLiteral("format"), QStringLiteral("json")});
    fields.append({QStringLiteral("oauth_consumer_key"), appKey()});
    fields.append({QStringLiteral("access_token"), accessToken()});
    fields.append({QStringLiteral("openid"), openId()});
    auto* request = new kit::HttpRequest(SHSConfig::appendPath(m_site, QStringLiteral("/share/add_share")));
    request->setPostBody(SHSOAuth1Signer::encodeQuery(fields), "application/x-www-form-urlencoded; charset=utf-8");
    send(request, ShareTag);
}

void TXQzoneSharer::shareAnswerArrived(kit::HttpRequest* request, bool failed)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request->responseData());
    const QJsonObject o = doc.object();
    const bool ok = !failed && isSuccessStatus(request->responseStatusCode()) && doc.isObject() && !o.isEmpty()
        && o.value(QStringLiteral("ret")).toInt(0) == 0;
    if (ok) {
        reportFinishShare();
        return;
    }
    // 100013: the token is no longer taken.
    if (o.value(QStringLiteral("ret")).toInt(0) == 100013)
        ClearToken();
    reportFailShare();
}
