#pragma once
#include <QObject>
#include <functional>

namespace kit::ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Block animations in the phone's manner: property changes made inside `changes` (a view's frame
// and alpha, a scroll view's content offset, ...) take their new model value at once and are shown
// moving from the old value to the new one over `duration` seconds.
//
// One global switch makes every animation instant: changes apply, completions run synchronously,
// transitions are only recorded. Tests and the tour turn animations off.
class Animation {
public:
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {},
                        AnimationCurve curve = AnimationCurve::EaseInOut, double delay = 0);

    // A free-running tween: step(t) for t from 0 to 1 (curve applied), step(1) last, then
    // completion. With animations off: step(1) and completion at once. `owner` ends it early
    // (without completion) when it is destroyed.
    static void tween(QObject* owner, double duration, std::function<void(double t)> step,
                      std::function<void(bool finished)> completion = {},
                      AnimationCurve curve = AnimationCurve::EaseInOut);

    // For views: inside animate()'s changes block a setter registers how it moves from its old
    // to its new value instead of jumping there; step(1) must show the final value.
    static bool isRecording();
    static void recordStep(QObject* target, std::function<void(double t)> step);

    // Jumps every running animation to its end (completions run). For tests and the tour.
    static void finishAll();
    // Holds every running animation at `progress` (0 to 1 of its duration, before the curve) until
    // finishAll: a picture of a moment in motion, without depending on the clock.
    static void holdAllAt(double progress);
    static int runningCount();
};

} // namespace kit::ui
