/*
 * Posts a text, or a picture with a caption, to Renren's REST address. Both share methods first
 * ask beginShare, then collect the fields, sign them, append the signature and hand the request to
 * sendShare, which keeps at most one share under way through m_share. shareAnswerArrived ends the
 * round by clearing what was shared and reporting the verdict.
 */
#include "RenRenSharer.h"

#include "SHSShareTimeout.h"
#include "oauth/SHSMultipartForm.h"
#include "oauth/SHSOAuth1Signer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QSysInfo>
#include <algorithm>

namespace {

// Trailing slashes go first, so a site path of "/api/" or "/api" gives "/api/restserver.do" either
// way. The site is a copy; m_site stays as it was.
QUrl restAddress(QUrl site)
{
    QString path = site.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    site.setPath(path + QStringLiteral("/restserver.do"));
    return site;
}

QByteArray userAgent()
{
    return QStringLiteral("RenrenSDK 2.0 (%1; %2 %3)")
        .arg(QSysInfo::currentCpuArchitecture(), QSysInfo::productType(), QSysInfo::productVersion())
        .toUtf8();
}

} // namespace

QString RenRenSharer::signatureOf(const QList<QPair<QString, QString>>& fields, const QString& secret)
{
    // Sorted in a copy, so the request keeps its own field order. For v=1.0 and format=json with
    // the secret "s", the hashed text is "format=jsonv=1.0s". Values go in as plain UTF-8, before
    // any form encoding.
    QList<QPair<QString, QString>> sorted = fields;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    QByteArray text;
    for (const auto& [name, value] : sorted)
        text += name.toUtf8() + '=' + value.toUtf8();
    text += secret.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

void RenRenSharer::shareText(const QString& text)
{
    // A refusal from beginShare ends the share before any request is made.
    if (!beginShare(text, QImage()))
        return;
    QList<QPair<QString, QString>> fields{{QStringLiteral("method"), QStringLiteral("status.set")},
                                          {QStringLiteral("status"), text},
                                          {QStringLiteral("v"), QStringLiteral("1.0")},
                                          {QStringLiteral("format"), QStringLiteral("json")},
                                          {QStringLiteral("access_token"), accessToken()}};
    // The signature covers the five fields above but not itself, so a new field has to be added
    // before this line.
    fields.append({QStringLiteral("sig"), signatureOf(fields, secretKey())});
    auto* request = new kit::HttpRequest(restAddress(m_site));
    request->setHeader("User-Agent", userAgent());
    request->setPostBody(SHSOAuth1Signer::encodeQuery(fields), "application/x-www-form-urlencoded; charset=utf-8");
    sendShare(request);
}

void RenRenSharer::shareTextAndImage(const QString& text, const QImage& image)
{
    // Without a picture this becomes a plain status, and shareText makes its own beginShare call.
    if (image.isNull()) {
        shareText(text);
        return;
    }
    if (!beginShare(text, image))
        return;
    QList<QPair<QString, QString>> fields{{QStringLiteral("method"), QStringLiteral("photos.upload")},
                                          {QStringLiteral("caption"), text},
                                          {QStringLiteral("access_token"), accessToken()},
                                          {QStringLiteral("format"), QStringLiteral("json")},
                                          {QStringLiteral("v"), QStringLiteral("1.0")}};
    // Only the text fields are signed; the picture joins later as a file part.
    fields.append({QStringLiteral("sig"), signatureOf(fields, secretKey())});
    // Sent as the JPEG it is labelled, the picture part last.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 75);
    const SHSMultipartForm form = SHSMultipartForm::withTextFieldsAndFileFields(fields, {{QStringLiteral("upload"), jpeg}});
    auto* request = new kit::HttpRequest(restAddress(m_site));
    request->setHeader("User-Agent", userAgent());
    // Renren's own client writes a blank after the semicolon.
    request->setPostBody(form.body, "multipart/form-data; boundary=" + form.boundary);
    sendShare(request);
}

void RenRenSharer::sendShare(kit::HttpRequest* request)
{
    // A newer share replaces one still under way.
    if (m_share)
        m_share->cancel();
    request->setTimeoutSeconds(60);
    request->setDeadlineSeconds(SHSShareTimeout::seconds(60));
    m_share = request;
    send(request, ShareTag);
}

void RenRenSharer::shareAnswerArrived(kit::HttpRequest* request, bool failed)
{
    // Cleared whether the share succeeded or failed, and before the verdict goes out, so whoever
    // hears it finds no share pending.
    m_share = nullptr;
    setSharedText(QString());
    setSharedImage(QImage());
    reportShareVerdict(SHSShareAnswer::renren(replyOf(request, failed)));
}
