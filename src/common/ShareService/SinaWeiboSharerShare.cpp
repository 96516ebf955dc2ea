/*
 * Posts a text, with or without a picture, as a Sina Weibo status. A plain text is treated as a
 * share with a null image, so a single method covers both. When beginShare() returns false nothing
 * is sent, and finishVerification() calls in again later.
 */
#include "SinaWeiboSharer.h"

#include <QBuffer>

void SinaWeiboSharer::shareText(const QString& text)
{
    shareTextAndImage(text, QImage());
}

void SinaWeiboSharer::shareTextAndImage(const QString& text, const QImage& image)
{
    if (!beginShare(text, image))
        return;
    if (image.isNull()) {
        loadRequestWithMethodNameHttpMethodParamsPostDataType(QStringLiteral("statuses/update.json"), "POST",
                                                              {{QStringLiteral("status"), text}}, FormBody);
        return;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is written through the buffer straight into the byte array, whose type makes the
    // request builder send it as a file field.
    image.save(&buffer, "JPEG", 75);
    loadRequestWithMethodNameHttpMethodParamsPostDataType(QStringLiteral("statuses/upload.json"), "POST",
                                                          {{QStringLiteral("status"), text}, {QStringLiteral("pic"), jpeg}},
                                                          MultipartBody);
}
