/*
 * Shows one picture fitted to its page and zooms it about the point being touched. A picture comes
 * from the image cache or a later fetch and passes through setImage(), which limits its size and
 * resets the zoom; layoutSubviews() then places it at the fitted size times m_scale. Double click,
 * wheel and pinch all end in setZoomScale(), which notes the spot of the picture under the anchor
 * before m_scale changes and leaves applyZoom() to scroll it back there. A null m_image means that
 * the placeholder is showing.
 */
#include "kit/photos/PhotoView.h"

#include "kit/platform/ImageDownloader.h"
#include "kit/ui/ImageView.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>

namespace kit {

PhotoView::PhotoView(const QRectF& frame, QWidget* parent) : ui::ScrollView(frame, parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setBounces(false);
    m_imageView = new ui::ImageView(QRectF());
    m_imageView->setObjectName(QStringLiteral("photoImage"));
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imageView->setUserInteractionEnabled(false);
    addSubview(m_imageView);
    grabGesture(Qt::PinchGesture);
    setPlaceholder(m_placeholder);
}

PhotoView::~PhotoView()
{
    // The fetch callback captures this view, so a pending download must not outlive it.
    ImageDownloader::shared()->cancel(this);
}

void PhotoView::setPlaceholder(const QString& placeholderName)
{
    m_placeholder = placeholderName;
    // While a picture is showing only the name is kept, for the next time the view is emptied.
    if (m_image.isNull()) {
        m_imageView->setContentMode(ui::ContentMode::Center);
        m_imageView->setImage(ui::Image::named(m_placeholder));
    }
}

void PhotoView::setImageURL(const QUrl& url, const QString& placeholderName)
{
    ImageDownloader* downloader = ImageDownloader::shared();
    downloader->cancel(this);
    m_url = url;
    // Cleared before setPlaceholder(), which draws only while m_image is null.
    m_image = QImage();
    setPlaceholder(placeholderName);
    setNeedsLayout();
    if (url.isEmpty() || !url.isValid())
        return;
    const ImageFit fit = decodeFit();
    const QImage cached = downloader->cachedImage(url, fit);
    if (!cached.isNull()) {
        setImage(cached);
        return;
    }
    downloader->fetch(
        url, this,
        [this](const QImage& image, const QUrl& from) {
            // An answer for an earlier address is dropped, and a failed one leaves the placeholder
            // up.
            if (from == m_url && !image.isNull())
                setImage(image);
        },
        fit);
}

ImageFit PhotoView::decodeFit()
{
    // The phone's screen at the deepest zoom, and never more than the downloader's default side.
    const double pixels = ui::Image::screenScale() * kMaximumZoomScale;
    ImageFit fit;
    // At a screen scale of 2, pixels is 6 and the box 1920 × 3408, each side then capped at
    // kDefaultSide.
    fit.box = QSize(qMin(ImageFit::kDefaultSide, qCeil(kScreenWidth * pixels)),
                    qMin(ImageFit::kDefaultSide, qCeil(kScreenHeight * pixels)));
    return fit;
}

void PhotoView::setImage(const QImage& image)
{
    // A picture handed over whole is held no larger than a downloaded one.
    const QSize fitted = decodeFit().scaledSize(image.size());
    // The proportions are settled by scaledSize(), so scaled() has to hit that size exactly. A
    // null picture stays null here, which lets setPlaceholder() draw below.
    m_image = fitted == image.size() ? image : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) {
        setPlaceholder(m_placeholder);
    } else {
        m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
        m_imageView->setImage(ui::Image::fromPixmap(QPixmap::fromImage(m_image), m_url.toString()));
    }
    m_scale = 1.0;
    setNeedsLayout();
    // Laid out at once because setZoomScale() reads the image view's frame, which would otherwise
    // still belong to the previous picture.
    layoutIfNeeded();
}

void PhotoView::prepareForReuse()
{
    ImageDownloader::shared()->cancel(this);
    m_url = QUrl();
    m_image = QImage();
    m_scale = 1.0;
    m_index = -1;
    setPlaceholder(m_placeholder);
    setContentOffset(QPointF(0, 0));
    setNeedsLayout();
}

QSizeF PhotoView::fittedSize() const
{
    const QSizeF page = bounds().size();
    if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0)
        return page;
    const QSizeF picture = m_image.size();
    // The smaller ratio wins, so the whole picture fits: 1600 × 1200 on a 320 × 568 page gives 0.2
    // and 320 × 240. A picture smaller than the page is enlarged, as the factor may exceed 1.
    const double f = qMin(page.width() / picture.width(), page.height() / picture.height());
    return picture * f;
}

void PhotoView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    const QSizeF page = bounds().size();
    const QSizeF shown = fittedSize() * m_scale;
    // The content is never smaller than the page. With 320 × 240 fitted and a scale of 2, 640 ×
    // 480 is shown in content of 640 × 568, 44 points from the top.
    const QSizeF content(qMax(page.width(), shown.width()), qMax(page.height(), shown.height()));
    // Centred while smaller than the page in a direction.
    const QRectF frame((content.width() - shown.width()) / 2, (content.height() - shown.height()) / 2,
                       shown.width(), shown.height());
    if (m_imageView->frame() != frame)
        m_imageView->setFrame(frame);
    if (contentSize() != content)
        setContentSize(content);
}

void PhotoView::applyZoom(const QPointF& picturePoint, const QPointF& anchor)
{
    // The layout has to run first: the frame and the offset limits below must already reflect the
    // new m_scale.
    setNeedsLayout();
    layoutIfNeeded();
    const QRectF f = m_imageView->frame();
    const QPointF inContent(f.x() + picturePoint.x() * f.width(), f.y() + picturePoint.y() * f.height());
    QPointF offset = inContent - anchor;
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    // qBound() needs its lower limit not above its upper one, hence the qMax().
    offset.setX(qBound(lo.x(), offset.x(), qMax(lo.x(), hi.x())));
    offset.setY(qBound(lo.y(), offset.y(), qMax(lo.y(), hi.y())));
    setContentOffset(offset);
}

void PhotoView::setZoomScale(double scale, const QPointF& anchor)
{
    // The range is enforced here, so the gesture handlers can pass any product.
    scale = qBound(1.0, scale, kMaximumZoomScale);
    // Where in the picture (as fractions) the anchor lies now.
    const QRectF f = m_imageView->frame();
    const QPointF inContent = anchor + contentOffset();
    QPointF fraction(0.5, 0.5);
    // An anchor on the empty margin counts as the nearest edge of the picture. A 320 × 240 picture
    // centred on a 320 × 568 page starts at y 164, so (80, 284) gives (0.25, 0.5); at scale 2.5
    // that spot lies at (200, 300) and the wanted offset is (120, 16).
    if (f.width() > 0 && f.height() > 0)
        fraction = QPointF(qBound(0.0, (inContent.x() - f.x()) / f.width(), 1.0),
                           qBound(0.0, (inContent.y() - f.y()) / f.height(), 1.0));
    m_scale = scale;
    applyZoom(fraction, anchor);
}

void PhotoView::toggleZoom(const QPointF& point)
{
    setZoomScale(isZoomed() ? 1.0 : kDoubleTapZoomScale, point);
}

void PhotoView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units. Each one multiplies the scale by 1.25, so two give 1.5625
    // and turning back undoes them; a purely sideways turn is left to the parent.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    setZoomScale(m_scale * std::pow(1.25, steps), event->position());
    event->accept();
}

void PhotoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        toggleZoom(event->position());
        event->accept();
        return;
    }
    ui::ScrollView::mouseDoubleClickEvent(event);
}

void PhotoView::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base class handles the release; letting go after a drag is not a tap.
    if (event->button() == Qt::LeftButton && !isDragging())
        emit tapped();
    ui::ScrollView::mouseReleaseEvent(event);
}

bool PhotoView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The value is the change since the last event, so it builds on the current scale: 0.1
            // at scale 2 gives 2.2.
            setZoomScale(m_scale * (1.0 + g->value()), mapFromGlobal(g->globalPosition()));
            return true;
        }
    }
    if (event->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // totalScaleFactor() counts from the start of the pinch, so it must multiply the scale
            // held then; using m_scale would compound it with every update.
            if (pinch->state() == Qt::GestureStarted)
                m_pinchStart = m_scale;
            setZoomScale(m_pinchStart * pinch->totalScaleFactor(), mapFromGlobal(pinch->centerPoint()));
            g->accept(pinch);
            return true;
        }
    }
    return ui::ScrollView::event(event);
}

} // namespace kit
