#pragma once
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/ImageView.h"

#include <QPointer>
#include <QUrl>


namespace kit::ui {

// A picture from the network: shows the placeholder, asks the image downloader (memory cache,
// disk cache, then the network) and shows the picture once it arrives. A new address cancels the
// fetch of the old one, so a reused table cell never shows an earlier row's picture. An address
// that is not http(s), a failed download and a picture larger than maxPixelSize() keep the
// placeholder. The picture's name is its address (imageName()).
class RemoteImageView : public ImageView {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxPixelSize = 2048;

    explicit RemoteImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~RemoteImageView() override;

    void setImageURL(const QUrl& url, const Image& placeholder);
    void setImageURL(const QUrl& url, const QString& placeholderName) { setImageURL(url, Image::named(placeholderName)); }
    QUrl imageURL() const { return m_url; }
    // True once the remote picture is shown (false while the placeholder is).
    bool isShowingRemoteImage() const { return m_loaded; }

    // Widest or tallest picture shown, in pixels.
    int maxPixelSize() const { return m_maxPixelSize; }
    void setMaxPixelSize(int pixels) { m_maxPixelSize = pixels; }
    // The downloader to ask (default ImageDownloader::shared()); not owned.
    void setImageDownloader(ImageDownloader* downloader) { m_downloader = downloader; }

signals:
    void imageLoaded(const QUrl& url);
    void imageFailed(const QUrl& url);

private:
    ImageDownloader* downloader() const;
    kit::ImageFit decodeFit() const;
    void show(const QImage& image);
    QSize pixelSize() const;

    QUrl m_url;
    QPointer<ImageDownloader> m_downloader;
    bool m_loaded = false;
    int m_maxPixelSize = kDefaultMaxPixelSize;
};

} // namespace kit::ui
