#include "kit/ui/RemoteImageView.h"

#include "kit/platform/ImageDownloader.h"

#include <QCache>
#include <QCoreApplication>
#include <QtMath>
#include <QPixmap>

namespace kit::ui {

namespace {

// Pictures as shown, already scaled to their view: a row scrolled back into view takes its logo
// from here without converting or scaling it again.
QCache<QString, QPixmap>& shownPictures()
{
    static QCache<QString, QPixmap> cache(24 * 1024 * 1024);
    // Pixmaps must go while the application still exists, not with the statics after it.
    static const bool cleared = [] {
        qAddPostRoutine([] { shownPictures().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return cache;
}

QString shownKey(const QUrl& url, const QSize& pixels)
{
    return url.toString() + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height());
}

} // namespace

RemoteImageView::RemoteImageView(const QRectF& frame, QWidget* parent)
    : ImageView(frame, parent)
{
}

RemoteImageView::~RemoteImageView()
{
    if (ImageDownloader* d = downloader())
        d->cancel(this);
}

ImageDownloader* RemoteImageView::downloader() const
{
    return m_downloader ? m_downloader.data() : ImageDownloader::shared();
}

void RemoteImageView::setImageURL(const QUrl& url, const Image& placeholder)
{
    ImageDownloader* d = downloader();
    // Only m_url can be waited for: cancelling by address leaves the downloader's other
    // fetches unvisited, as a cell reused for every row of a long list asks for each one.
    if (d && !m_url.isEmpty())
        d->cancel(m_url, this);
    m_url = url;
    m_loaded = false;
    setImage(placeholder);
    const QString scheme = url.scheme().toLower();
    if (!d || !url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // The caches answer at once, so a row scrolled back into view shows its logo without a
    // frame of placeholder.
    if (const QPixmap* shown = shownPictures().object(shownKey(url, pixelSize()))) {
        setImage(Image::fromPixmap(*shown, m_url.toString()));
        m_loaded = true;
        return;
    }
    const kit::ImageFit fit = decodeFit();
    const QImage cached = d->cachedImage(url, fit);
    if (!cached.isNull()) {
        show(cached);
        return;
    }
    d->fetch(
        url, this,
        [this](const QImage& image, const QUrl& from) {
            if (from != m_url)
                return;
            show(image);
        },
        fit);
}

kit::ImageFit RemoteImageView::decodeFit() const
{
    // Decoded to the view's pixels; a view not laid out yet takes the downloader's default.
    kit::ImageFit fit;
    const QSize pixels = pixelSize();
    if (!pixels.isEmpty())
        fit.box = pixels;
    fit.maxSourceSide = m_maxPixelSize;
    return fit;
}

QSize RemoteImageView::pixelSize() const
{
    const double scale = Image::screenScale();
    return QSize(qCeil(bounds().width() * scale), qCeil(bounds().height() * scale));
}

void RemoteImageView::show(const QImage& image)
{
    if (image.isNull() || image.width() > m_maxPixelSize || image.height() > m_maxPixelSize) {
        emit imageFailed(m_url);
        return;
    }
    const double scale = Image::screenScale();
    const QSize pixels = pixelSize();
    QImage fitted = image;
    // Scaled down once to the view's pixels (keeping its aspect), not at every paint.
    if (!pixels.isEmpty() && (image.width() > pixels.width() || image.height() > pixels.height()))
        fitted = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(fitted);
    pixmap.setDevicePixelRatio(scale);
    shownPictures().insert(shownKey(m_url, pixels), new QPixmap(pixmap),
                           qMax<qsizetype>(1, qsizetype(fitted.sizeInBytes())));
    setImage(Image::fromPixmap(pixmap, m_url.toString()));
    m_loaded = true;
    emit imageLoaded(m_url);
}

} // namespace kit::ui
