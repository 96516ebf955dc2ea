#include "kit/ui/PngReader.h"

#include <QFile>
#include <png.h>

namespace kit::ui {

QSize PngReader::size(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Signature, then the IHDR chunk: length, type, width and height (big-endian).
    const QByteArray head = file.read(24);
    if (head.size() < 24 || png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) != 0
        || head.mid(12, 4) != "IHDR")
        return {};
    auto be32 = [&](int at) {
        const auto* b = reinterpret_cast<const uchar*>(head.constData() + at);
        return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    };
    const quint32 w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return {};
    return QSize(int(w), int(h));
}

QImage PngReader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.constData(), size_t(data.size())))
        return {};
    // Pictures of the kit are small; anything past this is no picture of ours.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return {};
    }
    // BGRA bytes are QImage's ARGB32 on a little-endian machine, RGBA its RGBA8888 everywhere.
    image.format = PNG_FORMAT_RGBA;
    QImage out(int(image.width), int(image.height), QImage::Format_RGBA8888);
    if (out.isNull()) {
        png_image_free(&image);
        return {};
    }
    if (!png_image_finish_read(&image, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out;
}

} // namespace kit::ui
