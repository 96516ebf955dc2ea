/*
 * Runs property changes over time by recording them as steps and driving each step with a progress
 * from 0 to 1. While animate() executes its block, g_recorder is set, and recordStep() collects
 * steps there instead of applying them fully. start() then hands them to a QVariantAnimation
 * listed in running(), which finishAll(), holdAllAt() and runningCount() work on. The shared state
 * has no locking, so all calls belong on one thread.
 */
#include "kit/ui/Animation.h"

#include <QEasingCurve>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>

namespace kit::ui {

namespace {

bool g_enabled = true;

// hadTarget separates a step that never had a target, which always runs, from one whose target has
// since been destroyed, which is skipped.
struct Step {
    QPointer<QObject> target;
    bool hadTarget;
    std::function<void(double)> apply;
};

struct Recorder {
    QList<Step> steps;
};

// Points to a local variable of animate() and is valid just while its block runs.
Recorder* g_recorder = nullptr;
QList<QPointer<QVariantAnimation>>& running()
{
    static QList<QPointer<QVariantAnimation>> list;
    return list;
}

QEasingCurve easing(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseIn: return QEasingCurve(QEasingCurve::InQuad);
    case AnimationCurve::EaseOut: return QEasingCurve(QEasingCurve::OutQuad);
    case AnimationCurve::Linear: return QEasingCurve(QEasingCurve::Linear);
    case AnimationCurve::EaseInOut: break;
    }
    return QEasingCurve(QEasingCurve::InOutQuad);
}

void runSteps(const QList<Step>& steps, double t)
{
    for (const Step& s : steps) {
        if (s.hadTarget && !s.target)
            continue;
        s.apply(t);
    }
}

// Drives `steps` from 0 to 1; the animation object lives on the application and dies when done.
void start(QObject* owner, double duration, AnimationCurve curve, QList<Step> steps,
           std::function<void(bool)> completion, double delay)
{
    auto* anim = new QVariantAnimation(owner);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Seconds become whole milliseconds, at least one: 0.25 gives 250, and 0.0004 would round down
    // to 0 but gives 1.
    anim->setDuration(qMax(1, int(duration * 1000)));
    anim->setEasingCurve(easing(curve));
    auto shared = std::make_shared<QList<Step>>(std::move(steps));
    QObject::connect(anim, &QVariantAnimation::valueChanged, anim,
                     [shared](const QVariant& v) { runSteps(*shared, v.toDouble()); });
    // The steps are set to exactly 1.0 and the animation leaves the list before the completion
    // runs, so a completion that starts or counts animations no longer meets this one. If the
    // owner dies first, the animation goes with it and the completion is not called.
    QObject::connect(anim, &QAbstractAnimation::finished, anim, [anim, shared, completion] {
        runSteps(*shared, 1.0);
        running().removeAll(anim);
        anim->deleteLater();
        if (completion)
            completion(true);
    });
    running().append(anim);
    if (delay > 0) {
        QTimer::singleShot(int(delay * 1000), anim, [anim] {
            // finishAll() or holdAllAt() may have started this animation during the delay; it must
            // not be started a second time.
            if (running().contains(anim) && anim->state() == QAbstractAnimation::Stopped && anim->currentTime() == 0)
                anim->start();
        });
    } else {
        anim->start();
    }
}

QObject* appOwner()
{
    static QObject* owner = new QObject;
    return owner;
}

} // namespace

void Animation::setAnimationsEnabled(bool enabled)
{
    // Cleared before finishing, so animations begun by completions jump straight to their end.
    g_enabled = enabled;
    if (!enabled)
        finishAll();
}

bool Animation::animationsEnabled() { return g_enabled; }

void Animation::animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool)> completion, AnimationCurve curve, double delay)
{
    // With no recorder set, the steps made by the block apply at their final value at once. In a
    // nested block they join the outer recorder, and the inner completion runs right away.
    if (!g_enabled || duration <= 0 || g_recorder) {
        // Nested blocks join the outer one's timing through the outer recorder.
        if (changes)
            changes();
        if (completion)
            completion(true);
        return;
    }
    Recorder recorder;
    g_recorder = &recorder;
    if (changes)
        changes();
    g_recorder = nullptr;
    // Without steps the animation still serves as a timer when there is a delay or a completion;
    // with neither there is nothing to run.
    if (recorder.steps.isEmpty() && delay <= 0 && !completion)
        return;
    start(appOwner(), duration, curve, std::move(recorder.steps), std::move(completion), delay);
}

void Animation::tween(QObject* owner, double duration, std::function<void(double)> step,
                      std::function<void(bool)> completion, AnimationCurve curve)
{
    if (!g_enabled || duration <= 0) {
        if (step)
            step(1.0);
        if (completion)
            completion(true);
        return;
    }
    QList<Step> steps;
    // The owner is both the parent and the step's target, so its destruction stops the tween.
    steps.append(Step{owner, owner != nullptr, std::move(step)});
    start(owner ? owner : appOwner(), duration, curve, std::move(steps), std::move(completion), 0);
}

bool Animation::isRecording() { return g_recorder != nullptr; }

void Animation::recordStep(QObject* target, std::function<void(double)> step)
{
    if (!g_recorder) {
        step(1.0);
        return;
    }
    // Puts the target at its starting state at once, so it does not show the final one before the
    // first tick or during a delay.
    step(0.0);
    g_recorder->steps.append(Step{target, target != nullptr, std::move(step)});
}

void Animation::finishAll()
{
    // Completions may start new animations; finish those too, within reason.
    for (int round = 0; round < 16 && !running().isEmpty(); ++round) {
        // A copy is walked because finishing an animation removes it from running().
        const auto list = running();
        for (const auto& a : list) {
            if (!a)
                continue;
            // Delayed and held animations are not running and must be started before the jump to
            // the end can finish them.
            if (a->state() != QAbstractAnimation::Running)
                a->start();
            a->setCurrentTime(a->duration());
        }
        running().removeAll(nullptr);
    }
}

void Animation::holdAllAt(double progress)
{
    running().removeAll(nullptr);
    const auto list = running();
    for (const auto& a : list) {
        if (!a)
            continue;
        // A stopped animation cannot be paused, so delayed ones are started first.
        if (a->state() == QAbstractAnimation::Stopped)
            a->start();
        a->pause();
        // Progress is a share of the time, not of the eased value: 0.25 of 200 ms is 50 ms, where
        // ease-in-out gives the steps 0.125.
        a->setCurrentTime(int(qBound(0.0, progress, 1.0) * a->duration()));
    }
}

int Animation::runningCount()
{
    // Entries whose animation was destroyed are dropped first; delayed and held ones still count.
    running().removeAll(nullptr);
    return int(running().size());
}

} // namespace kit::ui
