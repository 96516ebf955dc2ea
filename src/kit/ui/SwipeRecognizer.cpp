#include "kit/ui/SwipeRecognizer.h"

#include <cmath>

namespace kit::ui {

void SwipeRecognizer::press(const QPointF& at)
{
    m_pressed = true;
    m_swiped = false;
    m_pressPos = at;
}

bool SwipeRecognizer::move(const QPointF& at)
{
    if (!m_pressed || m_swiped)
        return false;
    const QPointF d = at - m_pressPos;
    // Half again as much across as along: a scroll that drifts sideways is no swipe.
    m_swiped = std::abs(d.x()) > m_distance && std::abs(d.x()) > std::abs(d.y()) * 1.5;
    return m_swiped;
}

} // namespace kit::ui
