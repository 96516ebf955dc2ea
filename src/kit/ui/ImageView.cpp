/*
 * Shows a plain or a highlighted picture inside the view's bounds, placed by the content mode.
 * Setting the plain picture starts its decoding early, while the highlighted one is decoded when
 * first drawn. Measuring goes by the plain picture alone; imageRect() and draw() go by whichever
 * one currentImage() picks.
 */
#include "kit/ui/ImageView.h"

#include <QPainter>

namespace kit::ui {

ImageView::ImageView(const Image& image, QWidget* parent)
    : View(QRectF(QPointF(0, 0), image.size()), parent), m_image(image)
{
    setUserInteractionEnabled(false);
    m_image.decodeAhead();
}

ImageView::ImageView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image)
{
    // The size is taken before the swap because contentDidChange() is due only when it differs:
    // one 20 x 20 picture replacing another just repaints.
    const QSizeF before = m_image.isNull() ? QSizeF() : m_image.size();
    m_image = image;
    m_image.decodeAhead(); // the view shows it next
    if ((m_image.isNull() ? QSizeF() : m_image.size()) != before)
        contentDidChange();
    update();
}

void ImageView::setHighlightedImage(const Image& image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const { return m_image.size(); }

QRectF ImageView::imageRect() const
{
    const Image img = currentImage();
    const QRectF b = bounds();
    const QSizeF s = img.size();
    if (img.isNull() || s.isEmpty())
        return {};
    switch (m_mode) {
    case ContentMode::ScaleToFill: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A 100 x 50 picture in 200 x 200 bounds becomes 200 x 100 at y 50 when fitted, and 400 x
        // 200 at x -100 when filled.
        const QSizeF t = s.scaled(b.size(), m_mode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio
                                                                                  : Qt::KeepAspectRatioByExpanding);
        return QRectF(b.center().x() - t.width() / 2, b.center().y() - t.height() / 2, t.width(), t.height());
    }
    case ContentMode::Center: return QRectF(b.center().x() - s.width() / 2, b.center().y() - s.height() / 2, s.width(), s.height());
    case ContentMode::Top: return QRectF(b.center().x() - s.width() / 2, 0, s.width(), s.height());
    case ContentMode::Bottom: return QRectF(b.center().x() - s.width() / 2, b.height() - s.height(), s.width(), s.height());
    case ContentMode::Left: return QRectF(0, b.center().y() - s.height() / 2, s.width(), s.height());
    case ContentMode::Right: return QRectF(b.width() - s.width(), b.center().y() - s.height() / 2, s.width(), s.height());
    }
    return b;
}

void ImageView::draw(QPainter& p)
{
    const Image img = currentImage();
    if (img.isNull())
        return;
    p.save();
    // Filling usually overhangs the bounds along one axis, and so does centring a larger picture.
    if (m_mode == ContentMode::ScaleAspectFill || m_mode == ContentMode::Center)
        p.setClipRect(bounds());
    // A stretchable picture covers the whole bounds whatever the mode, since its caps keep the
    // borders undistorted.
    img.draw(p, img.isStretchable() ? bounds() : imageRect());
    p.restore();
}

} // namespace kit::ui
