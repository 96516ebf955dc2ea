/*
 * Draws the panels, sheet backgrounds and buttons of the overlays in code from gradients, and
 * supplies their fonts and pictures. The two background functions paint into the caller's painter
 * and rectangle and keep nothing between calls, though paintAlertPanel leaves its own pen, brush
 * and antialiasing set on the painter. The button classes replace QPushButton's drawing entirely
 * and pick their colours at each paint from the pressed state and a role fixed at construction.
 */
#include "kit/overlays/OverlayStyle.h"

#include "kit/core/Resources.h"
#include "kit/ui/Font.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kit::overlay_style {

QFont font(int pixelSize, bool bold)
{
    return bold ? ui::Font::boldSystemFontOfSize(pixelSize) : ui::Font::systemFontOfSize(pixelSize);
}

QPixmap picture(const QString& name, const QWidget* forWidget)
{
    const qreal dpr = forWidget ? forWidget->devicePixelRatioF() : 1.0;
    // A density of 1.25 asks for the normal picture, 1.5 for the double one. Without a widget the
    // density counts as 1.
    const int scale = dpr > 1.4 ? 2 : 1;
    const QString path = Resources::imagePath(name, scale);
    if (path.isEmpty())
        return {};
    QPixmap pm(path);
    if (pm.isNull())
        return {};
    // The ratio follows the file actually found, not the scale asked for: a 64 pixel wide "@2x."
    // file draws 32 wide, while other files draw at their pixel size.
    pm.setDevicePixelRatio(path.contains(QLatin1String("@2x.")) ? 2.0 : 1.0);
    return pm;
}

void paintAlertPanel(QPainter& p, const QRectF& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 2 wide pen falls outside the box, so the inset of 1.5 keeps the rim within r.
    const QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(28, 48, 98, 235));
    g.setColorAt(1, QColor(6, 20, 62, 235));
    p.setPen(QPen(QColor(255, 255, 255, 230), 2));
    p.setBrush(g);
    p.drawRoundedRect(box, 9, 9);
    // The gloss over the upper part of the panel.
    QPainterPath gloss;
    // The rim's inner side lies 2.5 from the edge and the gloss starts at 3.5, so it stays clear
    // of the rim.
    const QRectF top(box.left() + 2, box.top() + 2, box.width() - 4, 26);
    gloss.addRoundedRect(top, 7, 7);
    QLinearGradient gg(top.topLeft(), top.bottomLeft());
    gg.setColorAt(0, QColor(255, 255, 255, 70));
    gg.setColorAt(1, QColor(255, 255, 255, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(gg);
    p.drawPath(gloss);
}

void paintSheetBackground(QPainter& p, const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(40, 44, 52, 235));
    g.setColorAt(1, QColor(10, 12, 16, 235));
    p.fillRect(r, g);
    // A light line one unit high along the top edge, drawn after the gradient so that it stays
    // visible.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 60));
}

AlertButton::AlertButton(const QString& title, bool cancel, QWidget* parent)
    : QPushButton(title, parent)
    , m_cancel(cancel)
{
    // The qualified name is needed because QWidget::font() hides the free function inside the
    // class.
    setFont(overlay_style::font(17, true));
    setCursor(Qt::PointingHandCursor);
    // Without focus on click, touching a button does not take the keyboard from an alert's text
    // field.
    setFocusPolicy(Qt::NoFocus);
}

void AlertButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 wide outline on whole pixels, which keeps it sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Tested before the role, so a pressed cancel button lights up like the others.
    if (isDown()) {
        g.setColorAt(0, QColor(60, 110, 200, 240));
        g.setColorAt(1, QColor(20, 60, 150, 240));
    } else if (m_cancel) {
        g.setColorAt(0, QColor(255, 255, 255, 45));
        g.setColorAt(1, QColor(0, 0, 0, 40));
    } else {
        g.setColorAt(0, QColor(255, 255, 255, 90));
        g.setColorAt(0.5, QColor(255, 255, 255, 45));
        g.setColorAt(1, QColor(255, 255, 255, 25));
    }
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    // The dark copy goes one pixel higher and first, so the white text covers all but a thin
    // shadow along its top.
    p.setPen(QColor(0, 0, 0, 120));
    p.setFont(font());
    p.drawText(rect().translated(0, -1), Qt::AlignCenter, text());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}

SheetButton::SheetButton(const QString& title, Kind kind, QWidget* parent)
    : QPushButton(title, parent)
    , m_kind(kind)
{
    setFont(overlay_style::font(19, true));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SheetButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Only the light normal pill keeps the dark text; the other branches switch to white.
    QColor textColor = QColor(20, 20, 20);
    if (isDown()) {
        g.setColorAt(0, QColor(5, 140, 245));
        g.setColorAt(1, QColor(1, 93, 230));
        textColor = Qt::white;
    } else if (m_kind == Kind::Cancel) {
        g.setColorAt(0, QColor(110, 110, 110));
        g.setColorAt(1, QColor(60, 60, 60));
        textColor = Qt::white;
    } else if (m_kind == Kind::Destructive) {
        g.setColorAt(0, QColor(230, 90, 90));
        g.setColorAt(1, QColor(190, 20, 20));
        textColor = Qt::white;
    } else {
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(222, 222, 222));
    }
    p.setPen(QPen(QColor(0, 0, 0, 180), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 9, 9);
    p.setFont(font());
    p.setPen(textColor);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kit::overlay_style
