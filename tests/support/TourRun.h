#pragma once
// Header-only: the tour tests link the automation library themselves.
#include "kit/automation/Tour.h"

#include <QImageReader>
#include <QStringList>

namespace testing {

// The registered steps whose order lies outside [first, end): each subsystem keeps to its range.
inline QStringList tourStepsOutside(int first, int end)
{
    QStringList out;
    for (const auto& step : kit::automation::Tour::steps())
        if (step.order < first || step.order >= end)
            out << QStringLiteral("%1 (%2)").arg(step.name).arg(step.order);
    return out;
}

// Runs every registered step in `window`, shooting into PLENX_TEST_TOUR_DIR when set (to look at
// the pictures afterwards), else into `out`. Returns what went wrong: failed steps, steps not
// run, pictures that do not read, expected pictures not taken; empty when all is well.
inline QStringList runTour(kit::ui::Window* window, const QString& out, const QStringList& expectedShots)
{
    const QString keep = qEnvironmentVariable("PLENX_TEST_TOUR_DIR");
    const qsizetype registered = kit::automation::Tour::steps().size();
    const kit::automation::TourResult result = kit::automation::Tour::run(window, keep.isEmpty() ? out : keep);
    QStringList problems = result.failures;
    if (result.stepsRun != registered)
        problems << QStringLiteral("%1 of %2 steps ran").arg(result.stepsRun).arg(registered);
    QStringList names;
    for (const auto& shot : result.shots) {
        names << shot.name;
        if (!QImageReader(shot.path).canRead())
            problems << QStringLiteral("%1: the picture does not read").arg(shot.name);
    }
    for (const QString& expected : expectedShots)
        if (!names.contains(expected))
            problems << QStringLiteral("%1: not taken").arg(expected);
    return problems;
}

} // namespace testing
