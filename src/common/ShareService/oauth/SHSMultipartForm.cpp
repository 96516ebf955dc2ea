#include "SHSMultipartForm.h"

#include <QByteArrayMatcher>
#include <QRandomGenerator>

namespace {

QByteArray typeOf(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return "image/gif";
    return "application/octet-stream";
}

QByteArray extensionOf(const QByteArray& type)
{
    if (type == "image/png")
        return ".png";
    if (type == "image/gif")
        return ".gif";
    return ".jpg";
}

// Field names go into quoted header values: keep them from breaking out of the quotes or the line.
QByteArray safeName(const QString& name)
{
    QByteArray n = name.toUtf8();
    n.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return n;
}

} // namespace

SHSMultipartForm SHSMultipartForm::withTextFieldsAndFileFields(const QList<QPair<QString, QString>>& textFields,
                                                               const QList<QPair<QString, QByteArray>>& fileFields)
{
    // The boundary must not occur in any part, or the server would cut the content there.
    auto occurs = [&](const QByteArray& b) {
        const QByteArrayMatcher matcher(b);
        for (const auto& [name, value] : textFields)
            if (matcher.indexIn(value.toUtf8()) >= 0)
                return true;
        for (const auto& [name, data] : fileFields)
            if (matcher.indexIn(data) >= 0)
                return true;
        return false;
    };
    QByteArray b(kBoundary);
    while (occurs(b))
        b = "plenx" + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    SHSMultipartForm form;
    form.contentType = "multipart/form-data; boundary=" + b;
    qsizetype size = 0;
    for (const auto& [name, value] : textFields)
        size += 96 + name.size() * 3 + value.size() * 3;
    for (const auto& [name, data] : fileFields)
        size += 160 + name.size() * 6 + data.size();
    form.body.reserve(size + b.size() * (textFields.size() + fileFields.size() + 1));
    for (const auto& [name, value] : textFields)
        form.body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + safeName(name) + "\"\r\n\r\n"
            + value.toUtf8() + "\r\n";
    for (const auto& [name, data] : fileFields) {
        const QByteArray n = safeName(name);
        const QByteArray type = typeOf(data);
        form.body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + n + "\"; filename=\"" + n
            + extensionOf(type) + "\"\r\nContent-Type: " + type + "\r\n\r\n";
        form.body += data;
        form.body += "\r\n";
    }
    form.body += "--" + b + "--\r\n";
    return form;
}
