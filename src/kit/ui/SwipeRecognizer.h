#pragma once
#include <QPointF>

namespace kit::ui {

// Follows one press of a view's touches and tells when it becomes a sideways swipe: once the
// finger has gone more than `distance` points across and clearly more across than up or down.
// What is not a swipe is the view's to judge (a tap, a drag it ignores).
class SwipeRecognizer {
public:
    explicit SwipeRecognizer(double distance) : m_distance(distance) {}

    void press(const QPointF& at);
    // True once, on the move that makes the press a swipe.
    bool move(const QPointF& at);
    // Ends the press; hasSwiped() still tells what it was until the next one.
    void release() { m_pressed = false; }
    void cancel() { m_pressed = false; }

    bool isPressed() const { return m_pressed; }
    bool hasSwiped() const { return m_swiped; }
    QPointF pressPosition() const { return m_pressPos; }

private:
    double m_distance;
    bool m_pressed = false;
    bool m_swiped = false;
    QPointF m_pressPos;
};

} // namespace kit::ui
