/*
 * Paints four small views from member state: a setter stores a value and draw() turns it into
 * shapes on a later repaint. The switch and the page dots also take taps and send valueChanged
 * from their release handlers, not from their setters, so a change made in code is silent. The
 * spinner steps a phase by a timer that runs from start to stop, and the badge re-places itself
 * when its parent view's frame changes.
 */
#include "kit/ui/Switch.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Font.h"
#include "kit/ui/Text.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <cmath>

namespace kit::ui {

// Only the frame's top-left corner is used; its size gives way to the fixed one.
Switch::Switch(const QRectF& frame, QWidget* parent)
    : Control(QRectF(frame.topLeft(), QSizeF(79, 27)), parent), m_onTint(palette::barTint())
{
    setAccessibilityLabel(QStringLiteral("switch"));
}

// isOn() gives the new value at once, even while the knob is still sliding. Setting the present
// value does nothing.
void Switch::setOn(bool on, bool animated)
{
    if (m_on == on)
        return;
    m_on = on;
    // The slide starts where the knob is drawn now, so a flip at 0.4 back to off runs from 0.4 to
    // 0 without a jump.
    const double from = m_knob, to = on ? 1.0 : 0.0;
    // The tween's callback can come after the switch is deleted, so it checks this pointer first.
    QPointer<Switch> self(this);
    if (animated)
        Animation::tween(this, 0.2, [self, from, to](double t) {
            if (!self)
                return;
            self->m_knob = from + (to - from) * t;
            self->update();
        });
    else {
        m_knob = to;
        update();
    }
}

void Switch::setOnTintColor(const QColor& color)
{
    m_onTint = color;
    update();
}

void Switch::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base handler runs, as that call may change the tracking state.
    const bool wasTracking = isTracking();
    const bool inside = touchInside(event->position());
    Control::mouseReleaseEvent(event);
    if (wasTracking && inside && isEnabled()) {
        // The state flips before the signal goes out, so a listener that asks isOn() gets the new
        // value.
        setOn(!m_on, true);
        emit valueChanged();
    }
}

void Switch::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = b.height() / 2;
    const double knobD = b.height() - 2;
    // At 79 x 27, b is 78 x 26 and the knob 24 wide, so knobX runs from 1.5 (off) to 53.5 (on).
    const double knobX = b.left() + 1 + m_knob * (b.width() - knobD - 2);
    QColor track = m_on ? m_onTint : QColor(0xEE, 0xEE, 0xEE);
    if (!isEnabled())
        p.setOpacity(0.5);
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, track.darker(110));
    g.setColorAt(1, track.lighter(105));
    p.setPen(QPen(QColor(0xA8, 0xA8, 0xA8), 1));
    p.setBrush(g);
    p.drawRoundedRect(b, r, r);
    p.setFont(Font::boldSystemFontOfSize(13));
    p.setPen(m_on ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
    // The word sits in the free part of the track and changes sides at the middle of the slide,
    // while its colour follows m_on at once.
    if (m_knob > 0.5)
        p.drawText(QRectF(b.left(), b.top(), knobX - b.left(), b.height()), Qt::AlignCenter, QStringLiteral("开"));
    else
        p.drawText(QRectF(knobX + knobD, b.top(), b.right() - knobX - knobD, b.height()), Qt::AlignCenter, QStringLiteral("关"));
    QLinearGradient kg(QPointF(0, b.top()), QPointF(0, b.bottom()));
    kg.setColorAt(0, isHighlighted() ? QColor(0xDD, 0xDD, 0xDD) : QColor(Qt::white));
    kg.setColorAt(1, QColor(0xE4, 0xE4, 0xE4));
    p.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 1));
    p.setBrush(kg);
    p.drawEllipse(QRectF(knobX, b.top() + 1, knobD, knobD));
}

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent) : View(QRectF(), parent), m_style(style)
{
    setUserInteractionEnabled(false);
    setStyle(style);
    setHidden(true);
}

// Also resets the colour and size, so a custom setColor() must come after this call.
void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    m_color = style == Style::Gray ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white);
    const double s = style == Style::WhiteLarge ? 37 : 20;
    setSize(QSizeF(s, s));
    update();
}

void ActivityIndicatorView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::startAnimating()
{
    // A second timer would overwrite the id of the first, which could then no longer be killed.
    if (m_animating)
        return;
    m_animating = true;
    // Twelve steps of 83 ms make one turn in about a second.
    m_timer = startTimer(83);
    show();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    killTimer(m_timer);
    m_timer = 0;
    if (m_hidesWhenStopped)
        hide();
    update();
}

// Turning this off does not show a spinner that is already hidden.
void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (hides && !m_animating)
        hide();
}

void ActivityIndicatorView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    m_phase = (m_phase + 1) % 12;
    update();
}

void ActivityIndicatorView::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = bounds();
    const double r = qMin(b.width(), b.height()) / 2;
    p.translate(b.center());
    const double w = r * 0.18;
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Steps since spoke i was the leading one. With m_phase 3, spoke 3 has age 0 and full
        // alpha, spoke 2 has age 1 and 0.92, and spoke 4 has age 11, raised from 0.08 to the floor
        // of 0.18.
        const int age = (m_phase - i + 12) % 12;
        c.setAlphaF(float(m_animating ? qMax(0.18, 1.0 - age / 12.0) : 0.5));
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.92));
        p.rotate(30);
    }
}

PageControl::PageControl(const QRectF& frame, QWidget* parent)
    : Control(frame, parent), m_dot(255, 255, 255, 90), m_currentDot(Qt::white)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Going from 5 pages to 3 moves current page 4 to 2. The inner qMax keeps the upper bound at 0
    // when there are no pages.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    refreshVisibility();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSingle = hides;
    refreshVisibility();
}

void PageControl::setPageIndicatorColor(const QColor& c)
{
    m_dot = c;
    update();
}

void PageControl::setCurrentPageIndicatorColor(const QColor& c)
{
    m_currentDot = c;
    update();
}

// With the flag off, visibility is left as it is.
void PageControl::refreshVisibility()
{
    if (m_hidesForSingle)
        setHidden(m_pages <= 1);
}

QSizeF PageControl::sizeForNumberOfPages(int pages) const { return QSizeF(qMax(0, pages) * 16.0, 36); }

void PageControl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasTracking = isTracking();
    Control::mouseReleaseEvent(event);
    if (!wasTracking || !isEnabled() || m_pages <= 1)
        return;
    // A tap at the exact middle counts as forward. At either end the page stays and no signal is
    // sent.
    const int next = event->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    if (next < 0 || next >= m_pages)
        return;
    m_current = next;
    update();
    emit valueChanged();
}

void PageControl::draw(QPainter& p)
{
    if (m_pages <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double spacing = 16, d = 7;
    // Three dots take 2 * 16 + 7 = 39, so in a width of 100 the first starts at 30.5.
    const double total = (m_pages - 1) * spacing + d;
    double x = (width() - total) / 2;
    const double y = (height() - d) / 2;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentDot : m_dot);
        p.drawEllipse(QRectF(x + i * spacing, y, d, d));
    }
}

// The badge is a child of its target and listens to its frame changes to stay on the corner.
BadgeView::BadgeView(View* target, const QPointF& offset)
    : View(QRectF(), target), m_offset(offset), m_color(palette::badgeRed())
{
    setUserInteractionEnabled(false);
    setObjectName(QStringLiteral("badge"));
    if (target)
        connect(target, &View::frameChanged, this, &BadgeView::place);
    show();
    place();
}

void BadgeView::setBadgeText(const QString& text)
{
    m_text = text;
    setAccessibilityLabel(text);
    // New text can change the width, so the badge is centred again.
    place();
    update();
}

void BadgeView::setPositionOffset(const QPointF& offset)
{
    m_offset = offset;
    place();
}

void BadgeView::setBadgeColor(const QColor& color)
{
    m_color = color;
    update();
}

QSizeF BadgeView::sizeThatFits(const QSizeF&) const
{
    const QSizeF t = sizeWithFont(m_text, Font::boldSystemFontOfSize(13));
    const double h = 22;
    // Never narrower than high: text 30 wide gives 44, while text up to 8 wide gives a 22 x 22
    // circle.
    return QSizeF(qMax(h, t.width() + 14), h);
}

void BadgeView::place()
{
    auto* target = qobject_cast<View*>(parentWidget());
    if (!target)
        return;
    const QSizeF s = sizeThatFits(QSizeF());
    const QPointF c(target->bounds().width() + m_offset.x(), m_offset.y());
    setFrame(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()));
    raise();
}

void BadgeView::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 2-wide border falls outside the path, so the inset of 1 keeps it within the
    // bounds.
    const QRectF b = bounds().adjusted(1, 1, -1, -1);
    const double r = b.height() / 2;
    p.setPen(QPen(Qt::white, 2));
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, m_color.lighter(125));
    g.setColorAt(1, m_color.darker(105));
    p.setBrush(g);
    p.drawRoundedRect(b, r, r);
    p.setPen(Qt::white);
    p.setFont(Font::boldSystemFontOfSize(13));
    p.drawText(b, Qt::AlignCenter, m_text);
}

} // namespace kit::ui
