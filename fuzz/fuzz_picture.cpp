// The decoder of pictures from the network (kit::ImageDecoder) on any bytes: only what announces
// itself as PNG, JPEG or GIF ever decodes, never past the pixel limit, and never larger than the
// fit asked for.
//
// Input: byte 0 picks the fit (bits 0-5 the box's side in steps of 8 pixels, bit 6 cover, bit 7
// a limit on the source's side); the rest is the picture.
#include "FuzzSupport.h"
#include "kit/platform/ImageDecoder.h"

// Small enough that a hostile header costs little time per input.
constexpr qint64 kMaxPixels = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    kit::ImageFit fit;
    const int side = 1 + (data[0] & 63) * 8;
    fit.box = QSize(side, side);
    fit.cover = (data[0] & 64) != 0;
    fit.maxSourceSide = (data[0] & 128) ? 4 * side : 0;
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);

    const QSize source = kit::ImageDecoder::pictureSize(bytes, kMaxPixels);
    const QImage image = kit::ImageDecoder::decode(bytes, fit, kMaxPixels);
    if (kit::ImageDecoder::sniffFormat(bytes).isEmpty()) {
        FUZZ_CHECK(!source.isValid());
        FUZZ_CHECK(image.isNull());
        return 0;
    }
    if (source.isValid())
        FUZZ_CHECK(qint64(source.width()) * source.height() <= kMaxPixels);
    if (image.isNull())
        return 0;
    FUZZ_CHECK(source.isValid());
    if (fit.maxSourceSide > 0)
        FUZZ_CHECK(source.width() <= fit.maxSourceSide && source.height() <= fit.maxSourceSide);
    const QSize most = fit.scaledSize(source);
    FUZZ_CHECK(image.width() <= most.width() && image.height() <= most.height());
    return 0;
}
