/*
 * Posts a text or a text with a picture to Tencent Weibo as signed OAuth 1.0a requests. Each share
 * passes beginShare(), is signed, then gets its body and deadline before it is sent. The answer
 * clears the kept content and becomes a verdict.
 */
#include "TXWeiboSharer.h"

#include "SHSShareTimeout.h"
#include "oauth/SHSConfig.h"
#include "oauth/SHSMultipartForm.h"

#include <QBuffer>

void TXWeiboSharer::shareText(const QString& text)
{
    if (!beginShare(text, QImage()))
        return;
    const SHSParameters fields{{QStringLiteral("content"), text}};
    kit::HttpRequest* request =
        signedRequest("POST", SHSConfig::appendPath(m_site, QStringLiteral("/api/t/add")), accessToken(), {}, {}, fields);
    // The body is encoded from the same fields that were signed; a difference between the two
    // would make the server compute another signature.
    request->setPostBody(SHSOAuth1Signer::encodeQuery(fields), "application/x-www-form-urlencoded");
    request->setDeadlineSeconds(SHSShareTimeout::seconds());
    send(request, ShareTag);
}

void TXWeiboSharer::shareTextAndImage(const QString& text, const QImage& image)
{
    // Handed over before beginShare(), so that the share is begun once, by shareText().
    if (image.isNull()) {
        shareText(text);
        return;
    }
    if (!beginShare(text, image))
        return;
    const SHSParameters fields{{QStringLiteral("content"), text}};
    // The content is signed as a parameter and travels as a form field.
    kit::HttpRequest* request =
        signedRequest("POST", SHSConfig::appendPath(m_site, QStringLiteral("/api/t/add_pic")), accessToken(), {}, {}, fields);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 60);
    const SHSMultipartForm form = SHSMultipartForm::withTextFieldsAndFileFields(fields, {{QStringLiteral("pic"), jpeg}});
    request->setPostBody(form.body, form.contentType);
    request->setDeadlineSeconds(SHSShareTimeout::seconds());
    send(request, ShareTag);
}

void TXWeiboSharer::shareAnswerArrived(kit::HttpRequest* request, bool failed)
{
    // Cleared before the verdict is reported, since a listener may start a new share in response
    // and its text and image must survive.
    setSharedText(QString());
    setSharedImage(QImage());
    reportShareVerdict(SHSShareAnswer::tencentWeibo(replyOf(request, failed)));
}
