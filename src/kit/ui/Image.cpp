#include "kit/ui/Image.h"

#include "kit/core/Resources.h"
#include "kit/ui/PictureCache.h"
#include "kit/ui/PngReader.h"

#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace kit::ui {

namespace {
// A picture file's pixels in the format the raster painter draws from, so turning them into a
// pixmap copies nothing: mapped from the picture cache when an earlier start decoded them, else
// decoded and kept there. Safe on any thread.
QImage decodePicture(const QString& path)
{
    QImage cached = PictureCache::load(path);
    if (!cached.isNull())
        return cached;
    QImage png = PngReader::read(path);
    if (png.isNull())
        return png;
    QImage pixels = PictureCache::drawable(std::move(png));
    PictureCache::store(path, pixels);
    return pixels;
}

// Two workers: a screen's pictures are decoded in time for its first frame, and starting more
// threads would cost the main thread more than it saves.
QThreadPool& decoders()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}
} // namespace

// The pixels of one picture file, decoded on first use (or ahead, on a worker, once a view is
// set to show it), or a pixmap handed over.
struct Image::Picture {
    QString path;
    QSize pixelSize;
    // Pixels per point: 60 by 40 pixels at ratio 2 measure 30 by 20 points.
    double ratio = 1;
    mutable QPixmap pixmap;
    mutable bool decoded = false;
    // Valid only between decodeAhead() and the first call of pixels().
    mutable QFuture<QImage> ahead;

    void decodeAhead() const
    {
        if (decoded || ahead.isValid() || path.isEmpty())
            return;
        // Pixels kept by an earlier start are only mapped: no worker is worth starting for that.
        if (QImage cached = PictureCache::load(path); !cached.isNull()) {
            ahead = QtFuture::makeReadyFuture(std::move(cached));
            return;
        }
        ahead = QtConcurrent::run(&decoders(), [file = path] { return decodePicture(file); });
    }

    const QPixmap& pixels() const
    {
        if (!decoded) {
            decoded = true;
            QImage png = ahead.isValid() ? ahead.result() : decodePicture(path);
            ahead = {};
            if (!png.isNull())
                pixmap = QPixmap::fromImage(std::move(png), Qt::NoFormatConversion);
            else
                pixmap.load(path);
            if (!pixmap.isNull())
                pixmap.setDevicePixelRatio(ratio);
        }
        return pixmap;
    }
};

namespace {
QHash<QString, std::shared_ptr<Image::Picture>>& cache()
{
    static QHash<QString, std::shared_ptr<Image::Picture>> c;
    return c;
}
} // namespace

double Image::screenScale()
{
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Only scales 1 and 2 are used: a ratio of 1.5 gives 1 and a ratio of 3 gives 2.
    return ratio >= 2.0 ? 2.0 : 1.0;
}

Image Image::named(const QString& name)
{
    Image image;
    image.m_name = name;
    if (name.isEmpty())
        return image;
    const int scale = int(screenScale());
    // The scale is part of the key because the same name can lead to a different file at each
    // scale.
    const QString key = name + QLatin1Char('#') + QString::number(scale);
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) {
        image.m_picture = *it;
        return image;
    }
    std::shared_ptr<Picture> picture;
    const QString path = kit::Resources::imagePath(name, scale);
    if (!path.isEmpty()) {
        // The header alone gives the size; a file it cannot read is no picture.
        QSize pixels = PngReader::size(path);
        if (!pixels.isValid())
            pixels = QImageReader(path).size();
        if (pixels.isValid() && !pixels.isEmpty()) {
            picture = std::make_shared<Picture>();
            picture->path = path;
            picture->pixelSize = pixels;
            // A file named @2x holds two pixels per point.
            picture->ratio = path.contains(QLatin1String("@2x.")) ? 2.0 : 1.0;
        }
    }
    // A missing picture is stored too, as a null pointer, so its name is not searched for again
    // until clearCache().
    cache().insert(key, picture);
    image.m_picture = picture;
    return image;
}

Image Image::fromPixmap(const QPixmap& pixmap, const QString& name)
{
    Image image;
    image.m_name = name;
    if (!pixmap.isNull()) {
        auto picture = std::make_shared<Picture>();
        picture->pixmap = pixmap;
        // Marked as decoded because there is no path to load from; pixels() then returns the
        // pixmap as given.
        picture->decoded = true;
        picture->pixelSize = pixmap.size();
        picture->ratio = pixmap.devicePixelRatio();
        image.m_picture = picture;
    }
    return image;
}

// Images already handed out keep their Picture alive. A later named() builds a new one, which does
// not compare equal to the old.
void Image::clearCache() { cache().clear(); }

// For a named picture, false means only that a size could be read; the pixels may still fail to
// load, and draw() then paints nothing.
bool Image::isNull() const { return !m_picture; }

QPixmap Image::pixmap() const { return m_picture ? m_picture->pixels() : QPixmap(); }

bool Image::waitForDecodingAhead(int msecs) { return decoders().waitForDone(msecs); }

void Image::decodeAhead() const
{
    if (m_picture)
        m_picture->decodeAhead();
}

bool Image::isDecoded() const { return m_picture && m_picture->decoded; }

bool Image::operator==(const Image& o) const
{
    if (m_name != o.m_name || m_caps != o.m_caps)
        return false;
    if (m_picture == o.m_picture)
        return true;
    // Handed-over pixmaps compare by their pixels' identity.
    return m_picture && o.m_picture && m_picture->path.isEmpty() && o.m_picture->path.isEmpty()
        && m_picture->pixmap.cacheKey() == o.m_picture->pixmap.cacheKey();
}

QSizeF Image::size() const
{
    if (!m_picture)
        return {};
    return QSizeF(m_picture->pixelSize) / m_picture->ratio;
}

Image Image::stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const
{
    // The phone's rule: the right cap is what remains after the left cap and one point.
    const QSizeF s = size();
    // A width of 20 with a left cap of 6 leaves 13 on the right and one point to stretch. A cap of
    // zero sets none on the far side either, so that axis stretches as a whole.
    const double right = leftCapWidth > 0 ? qMax(0.0, s.width() - leftCapWidth - 1) : 0;
    const double bottom = topCapHeight > 0 ? qMax(0.0, s.height() - topCapHeight - 1) : 0;
    return resizableImageWithCapInsets(QMarginsF(leftCapWidth, topCapHeight, right, bottom));
}

Image Image::resizableImageWithCapInsets(const QMarginsF& caps) const
{
    Image copy = *this;
    copy.m_caps = caps;
    copy.m_stretchable = true;
    return copy;
}

void Image::draw(QPainter& painter, const QRectF& target, double opacity) const
{
    if (!m_picture || target.isEmpty())
        return;
    const QPixmap& pixels = m_picture->pixels();
    if (pixels.isNull())
        return;
    const double saved = painter.opacity();
    // Multiplied so that a fade already set on the painter still applies; each later exit puts the
    // old value back.
    painter.setOpacity(saved * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_stretchable || m_caps.isNull()) {
        painter.drawPixmap(target, pixels, QRectF(QPointF(0, 0), QSizeF(pixels.size())));
        painter.setOpacity(saved);
        return;
    }
    const double r = pixels.devicePixelRatio();
    const QSizeF s = size();
    // Caps never take more than the target has.
    double l = qMin(m_caps.left(), target.width() / 2), rt = qMin(m_caps.right(), target.width() / 2);
    double t = qMin(m_caps.top(), target.height() / 2), b = qMin(m_caps.bottom(), target.height() / 2);
    const double xs[4] = {0, m_caps.left(), s.width() - m_caps.right(), s.width()};
    const double ys[4] = {0, m_caps.top(), s.height() - m_caps.bottom(), s.height()};
    // Caps of 6 and 13 on a target 100 wide put the edges at 0, 6, 87 and 100, so the middle point
    // is stretched to 81. On a target 16 wide the right cap is squeezed to 8, giving 0, 6, 8 and
    // 16.
    const double xd[4] = {target.left(), target.left() + l, target.right() - rt, target.right()};
    const double yd[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            // Source rectangles are in pixels, hence the factor: a cap of 6 points at ratio 2
            // covers 12 pixels.
            const QRectF src(xs[ix] * r, ys[iy] * r, (xs[ix + 1] - xs[ix]) * r, (ys[iy + 1] - ys[iy]) * r);
            const QRectF dst(xd[ix], yd[iy], xd[ix + 1] - xd[ix], yd[iy + 1] - yd[iy]);
            // A zero cap leaves an empty strip. With no top or bottom cap, only the middle row is
            // drawn.
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
                continue;
            painter.drawPixmap(dst, pixels, src);
        }
    }
    painter.setOpacity(saved);
}

} // namespace kit::ui
