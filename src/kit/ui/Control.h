#pragma once
#include "kit/ui/View.h"

namespace kit::ui {

enum ControlStateFlag {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};
using ControlState = int;

enum ControlEvent {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchUpInside = 1 << 1,
    ControlEventTouchUpOutside = 1 << 2,
    ControlEventTouchCancel = 1 << 3,
    ControlEventValueChanged = 1 << 4,
};
using ControlEvents = int;

// A view that tracks a touch (the mouse as a finger): highlighted while the touch is inside,
// touch-down on press, touch-up-inside on release inside. A scroll view that turns the touch
// into a drag cancels it. Disabled (QWidget::setEnabled(false)) it takes no touches.
class Control : public View {
    Q_OBJECT
public:
    explicit Control(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return m_tracking; }

    // As if the events had happened (the tour's taps use it too).
    void sendActionsForControlEvents(ControlEvents events);

    void touchesCancelled() override;

signals:
    void touchDown();
    void touchUpInside();
    void touchUpOutside();
    void touchCancel();
    void valueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void stateChanged() { update(); }
    // Where a touch still counts as inside (the phone allows a margin around the control).
    bool touchInside(const QPointF& p) const;

private:
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
};

} // namespace kit::ui
