#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace kit {

// The pixels a picture is decoded to: scaled down (never up, keeping its aspect) to fit inside
// `box`, or with `cover` to cover it (a thumbnail cropped to its area). Decoding to the size
// shown keeps a large photo from costing its full size for as long as it is held.
struct ImageFit {
    static constexpr int kDefaultSide = 2048;
    QSize box = QSize(kDefaultSide, kDefaultSide); // pixels; an empty box: the default
    bool cover = false;
    int maxSourceSide = 0; // pictures wider or taller than this are refused (0: no such limit)

    QSize scaledSize(const QSize& source) const; // what a picture of that size decodes to
    QByteArray key() const;                       // tells fits apart in a cache key
    bool operator==(const ImageFit&) const = default;
};

// Decodes pictures that come from the network. Only PNG, JPEG and GIF, told by their first bytes
// and read by that format's reader alone: never through every image plugin, since some formats
// (SVG) can draw local files. Any thread.
class ImageDecoder {
public:
    // The setting "maxImagePixels": larger pictures are refused before anything is decoded.
    static qint64 maxPixels();

    // The format the first bytes announce ("png", "jpeg", "gif"), empty for any other.
    static QByteArray sniffFormat(const QByteArray& bytes);
    // The picture's size from its header; invalid for what decode() would refuse whatever the fit.
    static QSize pictureSize(const QByteArray& bytes, qint64 maxPixels);
    // The picture as `fit` asks, or a null image.
    static QImage decode(const QByteArray& bytes, const ImageFit& fit, qint64 maxPixels);
};

} // namespace kit
