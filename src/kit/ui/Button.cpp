/*
 * Shows an image and a title side by side over a background, each picked from a map keyed by
 * control state. The title is a Label child, while draw() paints the background and the image
 * itself; imageRect() and titleRect() repeat the same width sum so that the two line up. A state
 * change arrives through stateChanged(), which reloads the label from the maps and repaints.
 * Setters that alter the text or the room for it also run layoutSubviews(), because the label's
 * frame is stored, not computed at drawing time.
 */
#include "kit/ui/Button.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

namespace kit::ui {

Button::Button(Type type, const QRectF& frame, QWidget* parent) : Control(frame, parent), m_type(type)
{
    m_titleLabel = new Label(QRectF(), this);
    m_titleLabel->setFont(Font::boldSystemFontOfSize(type == Type::RoundedRect ? 15 : 18));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setShadowOffset(QSizeF(0, 0));
    if (type == Type::RoundedRect) {
        m_titleColors.insert(ControlStateNormal, palette::barTintDeep());
        m_titleColors.insert(ControlStateHighlighted, Qt::white);
        m_titleColors.insert(ControlStateDisabled, QColor(0xA2, 0xAA, 0xA7)); // greyed, as the phone's
    } else {
        m_titleColors.insert(ControlStateNormal, Qt::white);
    }
    // Only a disclosure button made without a usable frame gets this default size; its origin is
    // kept.
    if (type == Type::DetailDisclosure && frame.isEmpty())
        setFrame(QRectF(frame.topLeft(), QSizeF(29, 31)));
    refreshTitle();
}

Button::~Button() = default;

// Looks for the exact combination first, then for disabled, selected and highlighted alone, in
// that order, and last for normal. Highlighted plus selected is 1 | 4 = 5: with entries for 0 and
// 1 only, 5 and 4 are missing and the entry for 1 wins. With no normal entry either, the result is
// a default value, such as a null image or an invalid colour.
template <typename T> T Button::lookup(const QMap<int, T>& map, ControlState s) const
{
    auto it = map.constFind(s);
    if (it != map.constEnd())
        return *it;
    if (s & ControlStateDisabled) {
        it = map.constFind(ControlStateDisabled);
        if (it != map.constEnd())
            return *it;
    }
    if (s & ControlStateSelected) {
        it = map.constFind(ControlStateSelected);
        if (it != map.constEnd())
            return *it;
    }
    if (s & ControlStateHighlighted) {
        it = map.constFind(ControlStateHighlighted);
        if (it != map.constEnd())
            return *it;
    }
    return map.value(ControlStateNormal);
}

void Button::setImage(const Image& image, ControlState state)
{
    // Only a null image without a name clears the entry. A named picture that was not found is
    // stored, so that state shows nothing rather than falling back to the normal image.
    if (image.isNull() && image.name().isEmpty())
        m_images.remove(state);
    else
        m_images.insert(state, image);
    // The normal picture is what the button shows next; the others wait until drawn.
    if (state == ControlStateNormal)
        image.decodeAhead();
    // The title starts where the image ends, so a new image width moves the label.
    layoutSubviews();
    update();
}

void Button::setBackgroundImage(const Image& image, ControlState state)
{
    if (image.isNull() && image.name().isEmpty())
        m_backgrounds.remove(state);
    else
        m_backgrounds.insert(state, image);
    update();
}

void Button::setTitle(const QString& title, ControlState state)
{
    // A null string removes the entry and lets the state fall back; an empty but non-null one
    // stays and blanks the title for that state.
    if (title.isNull())
        m_titles.remove(state);
    else
        m_titles.insert(state, title);
    refreshTitle();
}

void Button::setTitleColor(const QColor& color, ControlState state)
{
    m_titleColors.insert(state, color);
    refreshTitle();
}

void Button::setTitleShadowColor(const QColor& color, ControlState state)
{
    m_shadowColors.insert(state, color);
    refreshTitle();
}

Image Button::imageForState(ControlState state) const { return lookup(m_images, state); }
Image Button::backgroundImageForState(ControlState state) const { return lookup(m_backgrounds, state); }
QString Button::titleForState(ControlState state) const { return lookup(m_titles, state); }
QColor Button::titleColorForState(ControlState state) const { return lookup(m_titleColors, state); }

void Button::setContentEdgeInsets(const QMarginsF& insets)
{
    m_contentInsets = insets;
    layoutSubviews();
    update();
}

void Button::setImageEdgeInsets(const QMarginsF& insets)
{
    m_imageInsets = insets;
    layoutSubviews();
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    layoutSubviews();
}

void Button::setAdjustsImageWhenHighlighted(bool on)
{
    m_adjustsHighlighted = on;
    update();
}

void Button::setAdjustsImageWhenDisabled(bool on)
{
    m_adjustsDisabled = on;
    update();
}

void Button::setContentHorizontalAlignment(HorizontalAlignment a)
{
    m_hAlign = a;
    layoutSubviews();
    update();
}

void Button::refreshTitle()
{
    const ControlState s = state();
    m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    m_titleLabel->setShadowColor(lookup(m_shadowColors, s));
    m_titleLabel->setHidden(m_titleLabel->text().isEmpty());
    // The new text may have another width, so the label's frame has to be worked out again.
    layoutSubviews();
}

void Button::stateChanged()
{
    refreshTitle();
    update();
}

namespace {
// Shrinks an image that is too large, keeping its proportions, and never enlarges one: 60 by 30 in
// a room of 40 by 40 becomes 40 by 20. Insets larger than the button make the room negative, which
// is why it is raised to zero before scaling.
QSizeF fittedImageSize(QSizeF s, const QSizeF& room)
{
    if (s.width() > room.width() || s.height() > room.height())
        s = s.scaled(room.expandedTo(QSizeF(0, 0)), Qt::KeepAspectRatio);
    return s;
}
} // namespace

QRectF Button::imageRect() const
{
    const Image img = currentImage();
    if (img.isNull())
        return {};
    const QRectF content = bounds().marginsRemoved(m_contentInsets);
    const QSizeF isz = fittedImageSize(img.size(), content.size());
    const QSizeF tsz = m_titleLabel->text().isEmpty() ? QSizeF() : m_titleLabel->sizeThatFits(QSizeF(qMax(0.0, content.width() - isz.width()), 0));
    // Image and title are aligned as one block. In a content width of 200, an image of 20 and a
    // title of 60 make 80, so the image starts 60 from the left edge and the title at 80.
    const double total = isz.width() + tsz.width();
    double x = content.left() + (content.width() - total) / 2;
    if (m_hAlign == HorizontalAlignment::Left)
        x = content.left();
    else if (m_hAlign == HorizontalAlignment::Right)
        x = content.right() - total;
    const double y = content.top() + (content.height() - isz.height()) / 2;
    QRectF r(x, y, isz.width(), isz.height());
    // Image insets shift the picture without resizing it, by left minus right and top minus
    // bottom; equal insets on opposite sides cancel out.
    return r.translated(m_imageInsets.left() - m_imageInsets.right(), m_imageInsets.top() - m_imageInsets.bottom());
}

QRectF Button::titleRect() const
{
    const QRectF content = bounds().marginsRemoved(m_contentInsets);
    const Image img = currentImage();
    const QSizeF isz = img.isNull() ? QSizeF() : fittedImageSize(img.size(), content.size());
    // Unlike the image's insets, the title's also reduce the width the text may take, besides
    // shifting it at the end.
    const double room = qMax(0.0, content.width() - isz.width() - m_titleInsets.left() - m_titleInsets.right());
    QSizeF tsz = m_titleLabel->sizeThatFits(QSizeF(room, 0));
    // The label may ask for more than there is, so the width is cut to the room left beside the
    // image.
    tsz.setWidth(qMin(tsz.width(), room));
    const double total = isz.width() + tsz.width();
    double x = content.left() + (content.width() - total) / 2;
    if (m_hAlign == HorizontalAlignment::Left)
        x = content.left();
    else if (m_hAlign == HorizontalAlignment::Right)
        x = content.right() - total;
    else if (m_hAlign == HorizontalAlignment::Fill) {
        // Fill gives the label all the remaining width, so the label's own text alignment decides
        // where the words sit.
        x = content.left();
        tsz.setWidth(room);
    }
    x += isz.width();
    const double y = content.top() + (content.height() - tsz.height()) / 2;
    return QRectF(x, y, tsz.width(), tsz.height())
        .translated(m_titleInsets.left() - m_titleInsets.right(), m_titleInsets.top() - m_titleInsets.bottom());
}

// Ignores the offered size and measures the image at its full size. An image of 20 by 20, a title
// of 50 by 18 and side insets of 10 give 90 by 20; a background of 100 by 30 raises that to 100 by
// 30.
QSizeF Button::sizeThatFits(const QSizeF&) const
{
    const Image img = currentImage();
    const QSizeF isz = img.isNull() ? QSizeF() : img.size();
    const QSizeF tsz = m_titleLabel->text().isEmpty() ? QSizeF() : m_titleLabel->sizeThatFits(QSizeF());
    const Image bg = currentBackgroundImage();
    QSizeF s(isz.width() + tsz.width(), qMax(isz.height(), tsz.height()));
    s += QSizeF(m_contentInsets.left() + m_contentInsets.right(), m_contentInsets.top() + m_contentInsets.bottom());
    if (!bg.isNull())
        s = s.expandedTo(bg.size());
    return s;
}

void Button::layoutSubviews()
{
    // Only the label needs a stored frame; the image is placed by imageRect() on each draw.
    if (m_titleLabel)
        m_titleLabel->setFrame(titleRect());
}

void Button::draw(QPainter& p)
{
    const ControlState s = state();
    const bool highlighted = s & ControlStateHighlighted;
    const bool disabled = s & ControlStateDisabled;
    const Image bg = currentBackgroundImage();
    // True when the picture in use was set for this exact state or for highlighted, so it already
    // shows the touch and must not be darkened as well.
    const bool ownHighlightBg = m_backgrounds.contains(s) || (highlighted && m_backgrounds.contains(ControlStateHighlighted));
    const bool ownHighlightImg = m_images.contains(s) || (highlighted && m_images.contains(ControlStateHighlighted));
    p.setRenderHint(QPainter::Antialiasing);
    if (m_type == Type::RoundedRect && bg.isNull()) {
        // A pen of width 1 is centred on its path, so moving the path in by half a point keeps the
        // whole border inside the bounds.
        const QRectF r = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(0xA8, 0xB0, 0xAD), 1));
        p.setBrush(highlighted ? palette::barTint() : QColor(Qt::white));
        p.drawRoundedRect(r, 9, 9);
    }
    if (m_type == Type::DetailDisclosure) {
        // Centres a disc of 22 in the button, whatever its size: at 29 by 31 the offsets are 3.5
        // and 4.5. The inset of 1 below leaves room for half of the 2 wide pen.
        const QRectF c = QRectF(0, 0, 22, 22).translated((width() - 22) / 2.0, (height() - 22) / 2.0);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(highlighted ? palette::barTintDeep() : palette::barTintDark());
        p.drawEllipse(c.adjusted(1, 1, -1, -1));
        QPainterPath chevron;
        chevron.moveTo(c.center() + QPointF(-2.5, -5));
        chevron.lineTo(c.center() + QPointF(2.5, 0));
        chevron.lineTo(c.center() + QPointF(-2.5, 5));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
    }
    // Dimming takes precedence: when both flags are set the image is darkened and not faded.
    auto drawDimmed = [&](const Image& image, const QRectF& target, bool dim, bool fade) {
        if (image.isNull())
            return;
        if (!dim) {
            image.draw(p, target, fade ? 0.4 : 1.0);
            return;
        }
        // Darken only where the picture has paint.
        const double dpr = devicePixelRatioF();
        // The layer is sized in device pixels to stay sharp: a target of 30 by 20 at ratio 2 needs
        // 60 by 40. At least one pixel is kept, since a painter cannot open on an empty image.
        QImage layer((target.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            image.draw(lp, QRectF(QPointF(0, 0), target.size()));
            // SourceAtop keeps the alpha already in the layer, so clear pixels stay clear. Black
            // at 90 of 255 takes away about 35 percent: an opaque channel of 200 falls to about
            // 129.
            lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            lp.fillRect(QRectF(QPointF(0, 0), target.size()), QColor(0, 0, 0, 90));
        }
        p.drawImage(target, layer);
    };
    // The background goes first so that the image lies over it. Fading is skipped when a disabled
    // picture was set, as that one is shown as it is.
    drawDimmed(bg, bounds(), highlighted && !ownHighlightBg && m_adjustsHighlighted, disabled && m_adjustsDisabled && !m_backgrounds.contains(ControlStateDisabled));
    drawDimmed(currentImage(), imageRect(), highlighted && !ownHighlightImg && m_adjustsHighlighted, disabled && m_adjustsDisabled && !m_images.contains(ControlStateDisabled));
}

} // namespace kit::ui
