/*
 * Scales requested durations by two process-wide factors, one for animations and one for delays,
 * held in atomics so that threads can read and set them.
 */
#include "kit/overlays/OverlayTiming.h"

#include "kit/ui/Animation.h"

#include <QtGlobal>
#include <atomic>
#include <cmath>

namespace kit {

namespace {
std::atomic<double> g_animationScale{1.0};
std::atomic<double> g_delayScale{1.0};

int scaled(int ms, double scale)
{
    // Zero or negative input gives 0. Otherwise the result is rounded to the nearest millisecond:
    // 1500 at 0.01 gives 15.
    if (ms <= 0 || scale <= 0)
        return 0;
    return int(std::lround(ms * scale));
}
} // namespace

int OverlayTiming::animation(int milliseconds)
{
    // The kit's one switch for instant animations (tests, the tour) applies here too.
    if (!ui::Animation::animationsEnabled())
        return 0;
    return scaled(milliseconds, g_animationScale.load());
}
int OverlayTiming::delay(int milliseconds) { return scaled(milliseconds, g_delayScale.load()); }
// A negative scale is stored as 0, which makes animations instant.
void OverlayTiming::setAnimationScale(double scale) { g_animationScale = qMax(0.0, scale); }
void OverlayTiming::setDelayScale(double scale) { g_delayScale = qMax(0.0, scale); }
double OverlayTiming::animationScale() { return g_animationScale.load(); }
double OverlayTiming::delayScale() { return g_delayScale.load(); }

} // namespace kit
