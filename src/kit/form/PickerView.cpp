/*
 * Turns the rows supplied by a data source and a delegate into wheels that can be dragged, tapped
 * and scrolled. reloadAllComponents asks both for counts and sizes and keeps the answers in
 * m_wheels, which layout, drawing and hit testing then read; titles are fetched from the delegate
 * at each draw. Press, move and release share m_pressComponent, m_pressPos and m_dragging. Pointer
 * input and pickRowInComponent end in settle, which moves the wheel and then tells the delegate.
 * Setting a data source or delegate only stores a pointer, so a reload has to follow before new
 * rows appear.
 */
#include "kit/form/PickerView.h"

#include "kit/ui/Font.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace kit::form {

namespace {
const QColor kRim(0x2C, 0x6B, 0x59);
const QColor kWheelTop(0xE6, 0xF4, 0xEF);
const QColor kText(0x22, 0x22, 0x22);
const QColor kBand(0x63, 0xB8, 0x9E, 60);
const QColor kBandLine(0x3F, 0x8F, 0x78);
// Vertical travel, in points, below which a press still counts as a tap.
constexpr double kDragThreshold = 6;
} // namespace

PickerView::PickerView(const QRectF& frame, QWidget* parent)
    : View(frame.isNull() ? QRectF(0, 0, 320, kDefaultHeight) : frame, parent)
{
    setBackgroundColor(kRim);
    setObjectName(QStringLiteral("pickerView"));
}

PickerView::~PickerView() = default;

// Selections survive by index and are pulled into the new range: a wheel on row 7 that now has 5
// rows lands on 4. A drag in progress is dropped, because each Wheel is built afresh.
void PickerView::reloadAllComponents()
{
    QList<Wheel> old = m_wheels;
    m_wheels.clear();
    const int n = m_dataSource ? qMax(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
    for (int c = 0; c < n; ++c) {
        Wheel w;
        w.rows = qMax(0, m_dataSource->pickerViewNumberOfRowsInComponent(this, c));
        if (m_delegate) {
            w.width = m_delegate->pickerViewWidthForComponent(this, c);
            const double h = m_delegate->pickerViewRowHeightForComponent(this, c);
            // Drawing and dragging divide by the row height, so zero or a negative answer falls
            // back to 44.
            w.rowHeight = h > 0 ? h : 44;
        }
        w.selected = c < old.size() ? qBound(0, old[c].selected, qMax(0, w.rows - 1)) : 0;
        m_wheels.append(w);
    }
    update();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_wheels.size() ? m_wheels[component].rows : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= m_wheels.size())
        return -1;
    // An empty wheel stores 0 as its selection but reports -1, since it has no row 0.
    return m_wheels[component].rows > 0 ? m_wheels[component].selected : -1;
}

// Clamps instead of refusing: row 9 of 5 becomes 4. The move is immediate whatever the third
// argument says.
void PickerView::selectRowInComponent(int row, int component, bool)
{
    if (component < 0 || component >= m_wheels.size())
        return;
    Wheel& w = m_wheels[component];
    if (w.rows <= 0)
        return;
    w.selected = qBound(0, row, w.rows - 1);
    w.drag = 0;
    update();
}

// Unlike selectRowInComponent, this ignores a row out of range, so the delegate hears nothing of
// it.
void PickerView::pickRowInComponent(int row, int component)
{
    if (component < 0 || component >= m_wheels.size() || row < 0 || row >= m_wheels[component].rows)
        return;
    settle(component, row);
}

// The component must exist. The delegate gets the stored row, after clamping, not the one asked
// for.
void PickerView::settle(int component, int row)
{
    selectRowInComponent(row, component);
    if (m_delegate)
        m_delegate->pickerViewDidSelectRowInComponent(this, m_wheels[component].selected, component);
}

// Wheels without a width of their own share what is left. In a view 320 wide, 302 remain inside
// the margins; with three wheels, one of them 100 wide, the other two get (302 - 8 - 100) / 2 = 97
// each. If the total is narrower than the view, the row of wheels is centred.
QRectF PickerView::rectForComponent(int component) const
{
    const int n = int(m_wheels.size());
    if (component < 0 || component >= n)
        return {};
    const QRectF b = bounds().adjusted(9, 0, -9, 0);
    double given = 0;
    int open = 0;
    for (const Wheel& w : m_wheels) {
        given += w.width;
        open += w.width > 0 ? 0 : 1;
    }
    const double gaps = kComponentGap * (n - 1);
    const double share = open > 0 ? qMax(0.0, (b.width() - gaps - given) / open) : 0;
    const double total = given + share * open + gaps;
    double x = b.left() + qMax(0.0, (b.width() - total) / 2);
    for (int c = 0; c < component; ++c)
        x += (m_wheels[c].width > 0 ? m_wheels[c].width : share) + kComponentGap;
    const double width = m_wheels[component].width > 0 ? m_wheels[component].width : share;
    return QRectF(x, 6, width, b.height() - 12);
}

QRectF PickerView::selectionBandForComponent(int component) const
{
    const QRectF r = rectForComponent(component);
    if (r.isNull())
        return {};
    // At height 216 a wheel runs from 6 to 210 with its centre at 108, so a 44-point row gives a
    // band from 86 to 130.
    const double h = m_wheels[component].rowHeight;
    return QRectF(r.left(), r.center().y() - h / 2, r.width(), h);
}

QString PickerView::titleForRowInComponent(int row, int component) const
{
    return m_delegate ? m_delegate->pickerViewTitleForRowForComponent(const_cast<PickerView*>(this), row, component)
                      : QString();
}

int PickerView::componentAt(const QPointF& p) const
{
    for (int c = 0; c < m_wheels.size(); ++c) {
        if (rectForComponent(c).contains(p))
            return c;
    }
    return -1;
}

void PickerView::draw(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int c = 0; c < m_wheels.size(); ++c) {
        const Wheel& w = m_wheels[c];
        const QRectF r = rectForComponent(c);
        // A drum: pale at the rim, white in the middle.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kWheelTop.darker(115));
        g.setColorAt(0.35, Qt::white);
        g.setColorAt(0.65, Qt::white);
        g.setColorAt(1, kWheelTop.darker(115));
        painter.setPen(Qt::NoPen);
        painter.setBrush(g);
        painter.drawRoundedRect(r, 3, 3);

        painter.save();
        painter.setClipRect(r);
        painter.setFont(ui::Font::boldSystemFontOfSize(20));
        const double mid = r.center().y();
        // Rows to try on each side of the chosen one: 204 / 44 / 2 rounds up to 3, plus one for a
        // partly visible row. The loop widens this by the rows already dragged past, or a long
        // drag would leave part of the wheel blank.
        const int span = int(std::ceil(r.height() / w.rowHeight / 2)) + 1;
        const int shift = int(std::lround(w.drag / w.rowHeight));
        for (int i = -span - qAbs(shift); i <= span + qAbs(shift); ++i) {
            const int row = w.selected + i;
            if (row < 0 || row >= w.rows)
                continue;
            const double y = mid - w.rowHeight / 2 + i * w.rowHeight + w.drag;
            if (y + w.rowHeight < r.top() || y > r.bottom())
                continue;
            // Rows fade towards the rim, as on a turning drum.
            const double distance = qAbs(y + w.rowHeight / 2 - mid) / (r.height() / 2);
            QColor ink = kText;
            // For a wheel 204 high, the row next to the chosen one is 44 / 102 = 0.43 of the way
            // to the rim, giving an alpha of about 0.74.
            ink.setAlphaF(float(qBound(0.25, 1.0 - distance * 0.6, 1.0)));
            painter.setPen(ink);
            painter.drawText(QRectF(r.left() + 6, y, r.width() - 12, w.rowHeight), Qt::AlignCenter,
                             titleForRowInComponent(row, c));
        }
        painter.restore();

        // Painted after the rows; its translucent fill lets the chosen title show through.
        const QRectF band = selectionBandForComponent(c);
        painter.setPen(QPen(kBandLine, 1));
        painter.setBrush(kBand);
        painter.drawRect(band.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PickerView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position();
    m_pressComponent = componentAt(m_pressPos);
    m_dragging = false;
    event->accept();
}

void PickerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressComponent < 0)
        return;
    const double dy = event->position().y() - m_pressPos.y();
    if (!m_dragging && qAbs(dy) < kDragThreshold)
        return;
    // Once set, this holds until release, so moving back near the starting point does not turn the
    // drag into a tap.
    m_dragging = true;
    Wheel& w = m_wheels[m_pressComponent];
    // Not past the first or the last row.
    const double maxDown = w.selected * w.rowHeight;
    const double maxUp = (w.rows - 1 - w.selected) * w.rowHeight;
    // With row 1 of 5 chosen at 44 points a row, the drag stays between -132 and 44.
    w.drag = qBound(-maxUp, dy, maxDown);
    update();
}

void PickerView::mouseReleaseEvent(QMouseEvent* event)
{
    const int c = m_pressComponent;
    m_pressComponent = -1;
    if (c < 0 || c >= m_wheels.size() || m_wheels[c].rows <= 0)
        return;
    Wheel& w = m_wheels[c];
    int row = w.selected;
    if (m_dragging) {
        // Rows moving down bring earlier ones into the band, hence the minus: a drag of 50 at 44
        // points a row goes back one row.
        row = w.selected - int(std::lround(w.drag / w.rowHeight));
    } else {
        // A tap counts rows from the band's centre: 60 points below it is one row on. A tap inside
        // the band keeps the row, yet still reaches the delegate.
        const double offset = event->position().y() - selectionBandForComponent(c).center().y();
        row = w.selected + int(std::lround(offset / w.rowHeight));
    }
    // Gesture state is cleared before settle, so the delegate's callback finds no drag pending.
    m_dragging = false;
    w.drag = 0;
    row = qBound(0, row, w.rows - 1);
    settle(c, row);
}

void PickerView::wheelEvent(QWheelEvent* event)
{
    const int c = componentAt(event->position());
    // One step per 120 units of delta; smaller turns divide to 0 and change nothing. A positive
    // delta moves towards row 0.
    const int steps = event->angleDelta().y() / 120;
    if (c < 0 || steps == 0)
        return;
    settle(c, qBound(0, m_wheels[c].selected - steps, qMax(0, m_wheels[c].rows - 1)));
    event->accept();
}

} // namespace kit::form
