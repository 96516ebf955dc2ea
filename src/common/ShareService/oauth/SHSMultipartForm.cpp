/*
 * Assembles a multipart/form-data request body in memory, together with the boundary and the
 * Content-Type value that have to be sent with it. The boundary is settled first, by searching the
 * values of all fields, because every later step writes it. Each field is then appended behind its
 * own boundary line, and a file's type and extension come from the first bytes of its data.
 */
#include "SHSMultipartForm.h"

#include <QRandomGenerator>

#include <cstring>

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

// Data of no recognized type gets ".jpg" as well, although its Content-Type stays
// application/octet-stream.
QByteArray extensionOf(const QByteArray& type)
{
    if (type == "image/png")
        return ".png";
    if (type == "image/gif")
        return ".gif";
    return ".jpg";
}

bool contains(const QByteArray& haystack, const QByteArray& needle)
{
    // The explicit lengths carry the search past zero bytes, which picture data is full of.
    return memmem(haystack.constData(), size_t(haystack.size()), needle.constData(), size_t(needle.size())) != nullptr;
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
    // The C library's search: a picture's megabytes took the Boyer-Moore matcher three times as long.
    auto occurs = [&](const QByteArray& b) {
        for (const auto& [name, value] : textFields)
            if (contains(value.toUtf8(), b))
                return true;
        for (const auto& [name, data] : fileFields)
            if (contains(data, b))
                return true;
        return false;
    };
    QByteArray b(kBoundary);
    // Two 64-bit numbers in base 36 take at most 13 digits each, so a random boundary has at most
    // 5 + 26 = 31 characters, below the 70 that multipart allows.
    while (occurs(b))
        b = "plenx" + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    SHSMultipartForm form;
    form.boundary = b;
    form.contentType = "multipart/form-data;boundary=" + b;
    // An upper estimate, so that appending a large picture does not regrow the buffer. A UTF-16
    // unit becomes at most 3 bytes, in UTF-8 or as an escape such as %22; a file's name is written
    // twice, hence 6. A name of 4 and a value of 10 count 96 + 12 + 30 = 138.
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
    // The two dashes after the boundary end the form; without any fields this line is the whole
    // body.
    form.body += "--" + b + "--\r\n";
    return form;
}
