#pragma once

namespace kit {

// Durations of the overlays' animations and delayed hides. Animations are also instant while
// ui::Animation's animations are off. Tests make animations instant and
// shrink delays so that a 1.5 s notice hides within milliseconds; the requested delays stay
// readable on the overlays themselves.
class OverlayTiming {
public:
    static int animation(int milliseconds); // scaled; 0 means "no animation"
    static int delay(int milliseconds);     // scaled, never negative

    static void setAnimationScale(double scale); // 1 normal, 0 instant
    static void setDelayScale(double scale);     // 1 normal, 0 next turn of the event loop
    static double animationScale();
    static double delayScale();
};

} // namespace kit
