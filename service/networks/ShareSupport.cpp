/*
 * Recognizes a picture by its leading bytes and writes that finding into the call's record beside
 * the name and type the client declared. The share handlers call both functions, first to record
 * and then to refuse what is unknown.
 */
#include "ShareEndpoints.h"

#include <QJsonArray>

namespace plenx::service::networks::support {

QString sniffedType(const std::string& c)
{
    // char may be signed, so without the uchar casts a 0xFF byte could compare as -1. The size
    // tests come first so that no index runs past short content.
    if (c.size() >= 3 && uchar(c[0]) == 0xFF && uchar(c[1]) == 0xD8 && uchar(c[2]) == 0xFF)
        return QStringLiteral("image/jpeg");
    if (c.size() >= 8 && c.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return QStringLiteral("image/png");
    if (c.size() >= 6 && (c.compare(0, 6, "GIF87a") == 0 || c.compare(0, 6, "GIF89a") == 0))
        return QStringLiteral("image/gif");
    return QStringLiteral("unknown");
}

void recordPicture(Call& call, const httplib::MultipartFormData& file)
{
    call.record.insert(QStringLiteral("picture"),
                       QJsonObject{{QStringLiteral("name"), QString::fromStdString(file.name)},
                                   {QStringLiteral("filename"), QString::fromStdString(file.filename)},
                                   {QStringLiteral("type"), QString::fromStdString(file.content_type)},
                                   {QStringLiteral("decodesAs"), sniffedType(file.content)},
                                   {QStringLiteral("size"), qint64(file.content.size())}});
}

} // namespace plenx::service::networks::support
