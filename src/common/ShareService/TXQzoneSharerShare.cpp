/*
 * Shares to QQ Zone by posting the editor's fields, together with the login's token and open ID,
 * as a form. Both entry points lead to the same request, and the image argument is ignored like
 * the text. The answer returns under ShareTag and is turned into a verdict.
 */
#include "TXQzoneSharer.h"

#include "SHSShareTimeout.h"
#include "oauth/SHSConfig.h"
#include "oauth/SHSOAuth1Signer.h"

void TXQzoneSharer::shareText(const QString& text)
{
    // The text is not sent (the editor's fields are), so an empty one still shares.
    if (!isVerified())
        return;
    shareTextAndImage(text, QImage());
}

void TXQzoneSharer::shareTextAndImage(const QString&, const QImage&)
{
    // This check also loads m_openId, which the "openid" field below needs. If it fails, the share
    // ends here without any report.
    if (!isVerified())
        return;
    reportBeginShare();
    SHSParameters fields;
    // Null means not set and leaves the field out; an empty but non-null title is still sent, as
    // "title=".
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
    request->setDeadlineSeconds(SHSShareTimeout::seconds());
    send(request, ShareTag);
}

void TXQzoneSharer::shareAnswerArrived(kit::HttpRequest* request, bool failed)
{
    reportShareVerdict(SHSShareAnswer::qqZone(replyOf(request, failed)));
}
