/*
 * Keeps decoded pictures on disk as a 64-byte header followed by packed 4-byte pixels, and maps
 * them back as images. A decoded picture goes through drawable into one of the two formats that
 * store accepts; store writes it with the source's size and modification time, and load compares
 * these with a fresh stamp before it uses the pixels. Failures are silent: load gives a null image
 * and store simply returns, so a caller still needs a way to decode the picture itself.
 */
#include "kit/ui/PictureCache.h"

#include "kit/core/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::ui {

namespace {

// Change these bytes along with the layout of Header, or load would read old entries by the new
// layout.
constexpr char kMagic[8] = {'P', 'L', 'X', 'P', 'I', 'X', '1', '\0'};
constexpr int kMaxSide = 16384; // as the PNG reader

// 64 bytes, so the rows that follow start aligned for the painter's wide loads.
struct Header {
    char magic[8];
    qint64 sourceSize;
    qint64 sourceModifiedNs;
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    qint32 format;
    // Fills the 40 bytes of fields above up to 64.
    char reserved[24];
};
static_assert(sizeof(Header) == 64);

struct SourceStamp {
    // Stays -1 when the source is missing or no regular file; load and store both stop on that.
    qint64 size = -1;
    qint64 modifiedNs = 0;
};

SourceStamp stampOf(const QString& source)
{
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Both formats take 4 bytes a pixel, which the width * 4 row lengths in load and store rely on.
bool keptFormat(qint32 format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

void unmap(void* info)
{
    // munmap needs the length as well as the address, but QImage hands its cleanup a single
    // pointer, hence the pair allocated in load.
    const auto* region = static_cast<const std::pair<void*, size_t>*>(info);
    ::munmap(region->first, region->second);
    delete region;
}

} // namespace

QString PictureCache::entryPath(const QString& source)
{
    // The path is made absolute first, so a relative and an absolute spelling of one path share an
    // entry.
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(QDir(source).absolutePath()),
                                                    QCryptographicHash::Sha1).toHex();
    return Paths::cachesDirectory() + QStringLiteral("/pictures/") + QString::fromLatin1(key) + QStringLiteral(".pixels");
}

QImage PictureCache::load(const QString& source)
{
    const SourceStamp stamp = stampOf(source);
    if (stamp.size < 0)
        return {};
    const int fd = ::open(QFile::encodeName(entryPath(source)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    void* map = MAP_FAILED;
    // The size must exceed the header before anything is mapped, as the memcpy below reads all 64
    // bytes.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) > sizeof(Header))
        map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return {};
    const size_t length = size_t(st.st_size);
    Header h;
    std::memcpy(&h, map, sizeof h);
    // The sides are bounded before they are multiplied, so the products cannot overflow. A 100 x
    // 50 picture needs 400 bytes a line and a file of exactly 64 + 400 * 50 = 20064 bytes; a
    // shorter one would let the image read past the mapping.
    const bool valid = std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.sourceSize == stamp.size
        && h.sourceModifiedNs == stamp.modifiedNs && keptFormat(h.format) && h.width > 0 && h.height > 0
        && h.width <= kMaxSide && h.height <= kMaxSide && h.bytesPerLine == h.width * 4
        && length == sizeof(Header) + size_t(h.bytesPerLine) * size_t(h.height);
    if (!valid) {
        ::munmap(map, length);
        return {};
    }
    // The image reads the mapped rows in place and unmaps them when its last copy goes. Entries
    // are only ever replaced by a rename, so the mapped file never changes under it.
    auto* region = new std::pair<void*, size_t>(map, length);
    QImage image(static_cast<const uchar*>(map) + sizeof(Header), h.width, h.height, h.bytesPerLine,
                 QImage::Format(h.format), unmap, region);
    if (image.isNull())
        unmap(region);
    return image;
}

void PictureCache::store(const QString& source, const QImage& pixels)
{
    const SourceStamp stamp = stampOf(source);
    if (stamp.size < 0 || pixels.isNull() || !keptFormat(pixels.format()) || pixels.width() > kMaxSide
        || pixels.height() > kMaxSide)
        return;
    const QString path = entryPath(source);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.sourceSize = stamp.size;
    h.sourceModifiedNs = stamp.modifiedNs;
    h.width = pixels.width();
    h.height = pixels.height();
    h.bytesPerLine = pixels.width() * 4;
    h.format = pixels.format();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    bool ok = file.write(reinterpret_cast<const char*>(&h), sizeof h) == qint64(sizeof h);
    // Goes line by line because the image's own lines may be spaced wider than width * 4.
    for (int y = 0; ok && y < pixels.height(); ++y)
        ok = file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), h.bytesPerLine) == h.bytesPerLine;
    if (ok)
        file.commit();
    else
        file.cancelWriting();
}

QImage PictureCache::drawable(QImage decoded)
{
    if (decoded.isNull())
        return decoded;
    QImage pixels = std::move(decoded).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One pixel below alpha 255 settles it. At 255 premultiplied and plain colours are equal, so
    // only a full scan permits the relabelling.
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return pixels;
        }
    }
    // Opaque: the same bytes, read without blending.
    pixels.reinterpretAsFormat(QImage::Format_RGB32);
    return pixels;
}

} // namespace kit::ui
