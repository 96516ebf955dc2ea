#include "SHSMultipartForm.h"

namespace {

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
    const QByteArray b(kBoundary);
    SHSMultipartForm form;
    form.contentType = "multipart/form-data;boundary=" + b;
    for (const auto& [name, value] : textFields)
        form.body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + safeName(name) + "\"\r\n\r\n"
            + value.toUtf8() + "\r\n";
    for (const auto& [name, data] : fileFields) {
        const QByteArray n = safeName(name);
        form.body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + n + "\"; filename=\"" + n
            + ".jpg\"\r\nContent-Type: application/octet-stream\r\n\r\n";
        form.body += data;
        form.body += "\r\n";
    }
    form.body += "--" + b + "--\r\n";
    return form;
}
