#pragma once
#include "kit/platform/ImageDecoder.h"
#include "kit/ui/ScrollView.h"

#include <QImage>
#include <QUrl>

namespace kit::ui {
class ImageView;
}

namespace kit {

// One page of the photo browser: the picture fitted to the page, zoomed by a double tap (in and
// back out), the wheel or a pinch, and panned by dragging while zoomed. Unzoomed it lets
// sideways drags through to the pager around it.
class PhotoView : public ui::ScrollView {
    Q_OBJECT
public:
    static constexpr double kMaximumZoomScale = 3.0;
    static constexpr double kDoubleTapZoomScale = 2.5;
    // Pictures are decoded to the screen (320 × 568 points) at the deepest zoom.
    static constexpr double kScreenWidth = 320;
    static constexpr double kScreenHeight = 568;
    static ImageFit decodeFit();

    explicit PhotoView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~PhotoView() override;

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Through the image downloader; the placeholder shows until the picture arrives.
    void setImageURL(const QUrl& url, const QString& placeholderName = QStringLiteral("photoloading.png"));
    void setImage(const QImage& image);
    void setPlaceholder(const QString& placeholderName);
    QUrl imageURL() const { return m_url; }
    QImage image() const { return m_image; }
    bool showsPlaceholder() const { return m_image.isNull(); }
    ui::ImageView* imageView() const { return m_imageView; }

    double zoomScale() const { return m_scale; }
    // Keeps the point `anchor` (view coordinates) under the same place of the picture.
    void setZoomScale(double scale, const QPointF& anchor);
    void setZoomScale(double scale) { setZoomScale(scale, bounds().center()); }
    bool isZoomed() const { return m_scale > 1.001; }
    // What a double tap at `point` does: zoom in there, or back out.
    void toggleZoom(const QPointF& point);
    // Emptied for reuse by the browser: no picture, no download, not zoomed.
    void prepareForReuse();

signals:
    void tapped();

protected:
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QSizeF fittedSize() const;
    void applyZoom(const QPointF& picturePoint, const QPointF& anchor);

    ui::ImageView* m_imageView = nullptr;
    QImage m_image;
    QUrl m_url;
    QString m_placeholder = QStringLiteral("photoloading.png");
    double m_scale = 1.0;
    double m_pinchStart = 1.0;
    int m_index = -1;
};

} // namespace kit
