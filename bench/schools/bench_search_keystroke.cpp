// The first keystroke in a school search field against a later one, on the school picker: the
// field, its keyword's matches, the sort and the table's reload. Before the first, a new
// catalogue list has just been read and the field has started building its index on a worker
// thread while the user reaches for it (waited for outside the timing, as a user's tap takes
// longer than the build); the later keystroke finds the index of the list it searched before.
#include "data/ZYDataController.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolSearchField.h"
#include "schools/ZYSchoolSelectedViewController.h"
#include "schools/search/ZYSchoolSearchIndex.h"

#include "support/BenchRatio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace kit::ui;

namespace {

const QStringList kKeywords = {QStringLiteral("哈佛"), QStringLiteral("mit"), QStringLiteral("加州"),
                               QStringLiteral("nvzi"), QStringLiteral("state")};

void keystrokes(benchmark::State& state, bool newCatalogue)
{
    Window window;
    auto* nav = new NavigationController(nullptr);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    qsizetype k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (newCatalogue)
            ZYDataController::sharedDataController().catalogueInstalled(); // the next read is a new list
        auto* picker = new ZYSchoolSelectedViewController;
        nav->setViewControllers({picker}, false);
        picker->view();
        const ZYSchoolListSnapshot list = ZYDataController::sharedDataController().schoolList();
        QElapsedTimer waited;
        waited.start();
        while (!ZYSchoolSearchIndex::isReady(list) && waited.elapsed() < 10000)
            QThread::msleep(1);
        const QString keyword = kKeywords.at(k++ % kKeywords.size());
        state.ResumeTiming();
        picker->searchField()->setKeyword(keyword);
        benchmark::DoNotOptimize(picker->schools().size());
    }
    nav->setViewControllers({}, false);
}

void BM_FirstKeystroke(benchmark::State& state) { keystrokes(state, true); }
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LaterKeystroke(benchmark::State& state) { keystrokes(state, false); }
BENCHMARK(BM_LaterKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setAnimationsEnabled(false);
    QTemporaryDir home;
    kit::Paths::setRootOverride(home.path());
    kit::UserDefaults::resetStandard();
    ZYDataController::sharedDataController().schoolList();

    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double first = reporter.time("BM_FirstKeystroke"), later = reporter.time("BM_LaterKeystroke");
    bench::printRatio("schools.firstKeystrokeVsLater", first, later, 2.0, "us");
    kit::Paths::setRootOverride(QString());
    return first > 0 && later > 0 && first / later > 2.0 ? 1 : 0;
}
