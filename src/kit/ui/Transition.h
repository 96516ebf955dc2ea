#pragma once
#include "kit/ui/Animation.h"

namespace kit::ui {

// A transition laid over a view's content ("added to its layer"): the view's next visual change
// is shown as the old picture giving way to the new one.
struct Transition {
    enum class Type { Fade, MoveIn, Push, Reveal };
    enum class Subtype { None, FromRight, FromLeft, FromTop, FromBottom };

    Type type = Type::Fade;
    Subtype subtype = Subtype::None;
    double duration = 0.25;
    AnimationCurve timing = AnimationCurve::EaseInOut;

    static Transition fade(double duration, Subtype subtype = Subtype::None,
                           AnimationCurve timing = AnimationCurve::Linear)
    {
        return {Type::Fade, subtype, duration, timing};
    }
    static Transition moveIn(double duration, Subtype subtype,
                             AnimationCurve timing = AnimationCurve::Linear)
    {
        return {Type::MoveIn, subtype, duration, timing};
    }
    bool operator==(const Transition&) const = default;
};

} // namespace kit::ui
