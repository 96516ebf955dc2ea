#include "kit/ui/RemoteImageView.h"

#include "kit/platform/ImageDownloader.h"

#include <QPixmap>

namespace kit::ui {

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
    if (d && !m_url.isEmpty())
        d->cancel(this);
    m_url = url;
    m_loaded = false;
    setImage(placeholder);
    const QString scheme = url.scheme().toLower();
    if (!d || !url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // The memory cache answers at once, so a row scrolled back into view shows its logo without
    // a frame of placeholder.
    const QImage cached = d->cachedImage(url);
    if (!cached.isNull()) {
        show(cached);
        return;
    }
    d->fetch(url, this, [this](const QImage& image, const QUrl& from) {
        if (from != m_url)
            return;
        show(image);
    });
}

void RemoteImageView::show(const QImage& image)
{
    if (image.isNull() || image.width() > m_maxPixelSize || image.height() > m_maxPixelSize) {
        emit imageFailed(m_url);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(Image::screenScale());
    setImage(Image::fromPixmap(pixmap, m_url.toString()));
    m_loaded = true;
    emit imageLoaded(m_url);
}

} // namespace kit::ui
