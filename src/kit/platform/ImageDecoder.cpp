/*
 * Checks a picture's first bytes and header before any pixel is decoded, then decodes it at the
 * size its ImageFit works out. pictureSize() and decode() both start with openReader(), so they
 * refuse the same bytes at that stage; decode() then applies the fit's limit on the source side,
 * the scaling and the read itself. Failure shows as an invalid size or a null image. Nothing is
 * kept between calls.
 */
#include "kit/platform/ImageDecoder.h"

#include "kit/core/BuildSettings.h"

#include <QBuffer>
#include <QImageReader>

namespace kit {

namespace {

constexpr qint64 kDefaultMaxPixels = 25'000'000; // 5000 × 5000

// A reader bound to one format: with detection off it never hands the bytes to another plugin.
bool openReader(QImageReader& reader, QBuffer& buffer, const QByteArray& bytes, qint64 maxPixels, QSize* size)
{
    const QByteArray format = ImageDecoder::sniffFormat(bytes);
    if (format.isEmpty())
        return false;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    reader.setDevice(&buffer);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return false;
    const QSize s = reader.size();
    // Widened to 64 bits before multiplying: 50000 × 50000 is 2.5 billion, past what an int holds.
    if (!s.isValid() || s.isEmpty() || qint64(s.width()) * s.height() > maxPixels)
        return false;
    *size = s;
    return true;
}

} // namespace

QSize ImageFit::scaledSize(const QSize& source) const
{
    const QSize b = box.isEmpty() ? QSize(kDefaultSide, kDefaultSide) : box;
    if (source.isEmpty())
        return source;
    const bool wider = source.width() > b.width(), taller = source.height() > b.height();
    // Without `cover`, one side over the box is enough: 4000 × 3000 becomes 2048 × 1536 in the
    // default box. With it both must be over, since covering 100 × 100 from 3000 × 80 would mean
    // enlarging.
    if (cover ? !(wider && taller) : !(wider || taller))
        return source;
    QSize s = source.scaled(b, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // A 10000 × 1 strip scales to 2048 × 0; neither side may drop below 1.
    return s.expandedTo(QSize(1, 1));
}

QByteArray ImageFit::key() const
{
    const QSize b = box.isEmpty() ? QSize(kDefaultSide, kDefaultSide) : box;
    QByteArray k = QByteArray::number(b.width()) + 'x' + QByteArray::number(b.height());
    if (cover)
        k += 'c';
    if (maxSourceSide > 0)
        k += 'm' + QByteArray::number(maxSourceSide);
    return k;
}

qint64 ImageDecoder::maxPixels()
{
    const double v = BuildSettings::shared().number(QStringLiteral("maxImagePixels"), double(kDefaultMaxPixels));
    // A zero or broken setting must not turn the limit off.
    return v >= 1 && v < 9.0e15 ? qint64(v) : kDefaultMaxPixels;
}

QByteArray ImageDecoder::sniffFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}

QSize ImageDecoder::pictureSize(const QByteArray& bytes, qint64 maxPixels)
{
    QBuffer buffer;
    QImageReader reader;
    QSize size;
    return openReader(reader, buffer, bytes, maxPixels, &size) ? size : QSize();
}

QImage ImageDecoder::decode(const QByteArray& bytes, const ImageFit& fit, qint64 maxPixels)
{
    // Declared before the reader, which holds a pointer to it, so that it is destroyed after the
    // reader.
    QBuffer buffer;
    QImageReader reader;
    QSize size;
    if (!openReader(reader, buffer, bytes, maxPixels, &size))
        return {};
    if (fit.maxSourceSide > 0 && (size.width() > fit.maxSourceSide || size.height() > fit.maxSourceSide))
        return {};
    const QSize target = fit.scaledSize(size);
    if (target != size)
        reader.setScaledSize(target);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    // A reader that ignored the scaled size (or a header that lied) still ends at the fit.
    if (image.size() != target && (image.width() > target.width() || image.height() > target.height()))
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace kit
