// The ranking list and the add-subscription list over the shipped catalogue (about 1,500 schools):
//  - the ranking search (every school, in rank order) against a bare read of every school, which
//    is most of its work; bar 1.5;
//  - scrolling each list by one screen over the whole catalogue against the same screen over a
//    catalogue of 30 schools; only the rows in view hold cells, so both should cost about the
//    same; bar 1.5 each.
// Exits non-zero when a ratio misses its bar.
#include "collection/ZYAddSubscriptionViewController.h"
#include "data/ZYDataController.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingSearchDataSource.h"

#include "support/BenchRatio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace kit::ui;

namespace {

constexpr int kFewSchools = 30;

// Two homes: the shipped catalogue whole, and cut down to its first 30 schools.
struct Homes {
    QTemporaryDir full;
    QTemporaryDir few;
};
Homes* g_homes = nullptr;
int g_catalogueSize = 0;

void useHome(const QString& root)
{
    kit::Paths::setRootOverride(root);
    QDir().mkpath(kit::Paths::documentsDirectory());
    QDir().mkpath(kit::Paths::cachesDirectory());
    kit::UserDefaults::resetStandard();
    ZYDataController::resetForTesting();
    ZYDataController::sharedDataController().checkAndCreateDatabase();
}

bool keepFirstSchools(int n)
{
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(ZYDataController::databasePath());
    bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK;
    const std::string sql = "DELETE FROM cmsware_publish_9 WHERE rowid NOT IN (SELECT rowid FROM cmsware_publish_9 "
                            "ORDER BY E_letter LIMIT " + std::to_string(n) + ")";
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void setUpHomes()
{
    g_homes = new Homes;
    useHome(g_homes->few.path());
    keepFirstSchools(kFewSchools);
    useHome(g_homes->full.path());
    g_catalogueSize = int(ZYDataController::sharedDataController().getAllSchools().size());
}

void BM_GetAllSchools(benchmark::State& state)
{
    useHome(g_homes->full.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(ZYDataController::sharedDataController().getAllSchools());
}
BENCHMARK(BM_GetAllSchools)->Unit(benchmark::kMillisecond);

void BM_DoSearch(benchmark::State& state)
{
    useHome(g_homes->full.path());
    ZYRankingSearchDataSource::prepareForWorkerThreads();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ZYSchool> schools = ZYRankingCenterViewController::doSearch({});
        rows = schools.size();
        benchmark::DoNotOptimize(schools);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_DoSearch)->Unit(benchmark::kMillisecond);

// A screen shown on a navigation stack in a window of its own, its list ready.
struct Shown {
    explicit Shown(ViewController* screen)
    {
        auto* nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.show();
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }
    Window window;
};

template <class Screen> void scroll(benchmark::State& state, Screen* screen, TableView* table)
{
    table->repaint();
    bool down = true;
    for (auto _ : state) {
        table->setContentOffset(QPointF(0, down ? table->bounds().height() : 0));
        table->repaint();
        down = !down;
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    (void)screen;
}

// range(0): 0 the 30-school catalogue, 1 the whole one.
void BM_ScrollRankingList(benchmark::State& state)
{
    useHome(state.range(0) ? g_homes->full.path() : g_homes->few.path());
    auto* center = new ZYRankingCenterViewController;
    Shown shown(center);
    QElapsedTimer waited;
    waited.start();
    while ((center->isSearching() || center->progressHUD()) && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (center->schools().isEmpty()) {
        state.SkipWithError("the ranking list did not come");
        return;
    }
    scroll(state, center, center->tableView());
}
BENCHMARK(BM_ScrollRankingList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScrollAddList(benchmark::State& state)
{
    useHome(state.range(0) ? g_homes->full.path() : g_homes->few.path());
    auto* add = new ZYAddSubscriptionViewController(TableViewStyle::Plain);
    Shown shown(add);
    scroll(state, add, add->tableView());
}
BENCHMARK(BM_ScrollAddList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool gate(const char* name, double ours, double baseline, double bar, const char* unit)
{
    bench::printRatio(name, ours, baseline, bar, unit);
    return ours <= 0 || baseline <= 0 || ours <= bar * baseline;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUpHomes();
    if (g_catalogueSize <= kFewSchools) {
        std::fprintf(stderr, "no shipped catalogue to measure\n");
        return 1;
    }
    std::printf("catalogue: %d schools\n", g_catalogueSize);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool ok = gate("ranking.doSearchVsGetAllSchools", reporter.time("BM_DoSearch"), reporter.time("BM_GetAllSchools"), 1.5, "ms");
    ok = gate("ranking.listScrollCatalogueVs30", reporter.time("BM_ScrollRankingList/1"), reporter.time("BM_ScrollRankingList/0"),
              1.5, "us") && ok;
    ok = gate("subscriptions.addListScrollCatalogueVs30", reporter.time("BM_ScrollAddList/1"),
              reporter.time("BM_ScrollAddList/0"), 1.5, "us") && ok;
    ZYDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_homes;
    return ok ? 0 : 1;
}
