/*
 * Turns left-button mouse events into touch signals and keeps the selected, highlighted and
 * tracking flags; state() combines the first two with the widget's enabled flag. A press starts
 * tracking, and moves and the release count only while it lasts. Changes of state are passed to
 * stateChanged(), which a subclass overrides to refresh what it shows.
 */
#include "kit/ui/Control.h"

#include <QMouseEvent>

namespace kit::ui {

Control::Control(const QRectF& frame, QWidget* parent) : View(frame, parent) {}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
}

ControlState Control::state() const
{
    ControlState s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!isEnabled())
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

// Emits the signals only: it neither checks that the control is enabled nor touches highlight or
// tracking.
void Control::sendActionsForControlEvents(ControlEvents events)
{
    if (events & ControlEventTouchDown)
        emit touchDown();
    if (events & ControlEventTouchUpInside)
        emit touchUpInside();
    if (events & ControlEventTouchUpOutside)
        emit touchUpOutside();
    if (events & ControlEventTouchCancel)
        emit touchCancel();
    if (events & ControlEventValueChanged)
        emit valueChanged();
}

bool Control::touchInside(const QPointF& p) const
{
    // A control 100 wide accepts x from -40 to 140, so a finger may stray a little without losing
    // the touch.
    return bounds().adjusted(-40, -40, 40, 40).contains(p);
}

void Control::touchesCancelled()
{
    if (!m_tracking)
        return;
    // With tracking cleared, the later mouse release is ignored, so no touch-up follows a cancel.
    m_tracking = false;
    setHighlighted(false);
    emit touchCancel();
}

void Control::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    m_tracking = true;
    setHighlighted(true);
    event->accept();
    emit touchDown();
}

void Control::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    setHighlighted(touchInside(event->position()));
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    const bool inside = touchInside(event->position());
    setHighlighted(false);
    if (inside)
        emit touchUpInside();
    else
        emit touchUpOutside();
}

void Control::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // The flags are set directly so that stateChanged() runs once for the whole change; a
            // touch cut off here emits no touchCancel.
            m_tracking = false;
            m_highlighted = false;
        }
        stateChanged();
    }
    View::changeEvent(event);
}

} // namespace kit::ui
