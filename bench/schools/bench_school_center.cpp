// The school list's real case, against baselines doing the same work in the same run:
// - scrolling 1,504 school rows end to end (heights from wrapped text, logos cached) against 30;
// - reloadData of the 1,504 rows with the heights kept against measuring every row again;
// - entering search mode (combined query, sort, reload) after an install, so the shared list is
//   read anew, against the bare read of the columns lists show, its floor; coming back to it
//   with the list at hand for information;
// - opening the school center over the shipped catalogue and over one ten times as long, its
//   growth against the floor's growth;
// - one keystroke of the extended search against the names' bare LIKE query;
// - building the keyword index over a new catalogue (for information).
#include "data/ZYDataController.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RowHeightCache.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolCell.h"
#include "schools/ZYSchoolCenterViewController.h"
#include "schools/ZYSchoolSelectedViewController.h"
#include "schools/search/ZYSchoolSearchDataSource.h"
#include "schools/search/ZYSchoolSearchIndex.h"
#include "service/ContentServer.h"

#include "support/BenchCatalogue.h"
#include "support/BenchRatio.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace kit::ui;

namespace {

QTemporaryDir* g_home = nullptr;
QTemporaryDir* g_tenHome = nullptr; // the shipped catalogue ten times over
QList<ZYSchool> g_all;

void useHome(QTemporaryDir* home)
{
    kit::Paths::setRootOverride(home->path());
    kit::UserDefaults::resetStandard();
    ZYDataController::resetForTesting();
    ZYDataController::sharedDataController().checkAndCreateDatabase();
}

// A school list showing the schools it is given, as the picker shows every school.
class List : public ZYSchoolSelectedViewController {
public:
    void show(const QList<ZYSchool>& schools, bool measureEveryTime)
    {
        m_measure = measureEveryTime;
        setSchools(ZYSchoolListRows::ofSchools(schools));
        tableView()->reloadData();
    }
    double tableViewHeightForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        if (m_measure && ip.row < m_schools.size())
            return ZYSchoolCell::measureHeight(m_schools.at(ip.row));
        return ZYSchoolListViewController::tableViewHeightForRowAtIndexPath(t, ip);
    }
    bool m_measure = false;
};

struct Screen {
    Window window;
    NavigationController* nav = nullptr;
    List* list = nullptr;
    Screen()
    {
        list = new List;
        nav = new NavigationController(list);
        window.setRootViewController(nav);
        window.show();
        QCoreApplication::processEvents();
    }
};

// Scrolls the whole list once, a screen at a time, letting each screen's logos arrive.
void warmLogos(List* list)
{
    TableView* t = list->tableView();
    for (double y = 0; y < t->contentSize().height(); y += t->bounds().height()) {
        t->setContentOffset(QPointF(0, y));
        t->repaint();
        while (kit::ImageDownloader::shared()->pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    t->setContentOffset(QPointF(0, 0));
}

// One frame: the list moves one screen on (back to the top past the end) and paints.
void BM_SchoolListFrame(benchmark::State& state)
{
    Screen s;
    s.list->show(g_all.mid(0, int(state.range(0))), false);
    warmLogos(s.list);
    if (kit::ImageDownloader::shared()->memoryUsage() == 0) {
        state.SkipWithError("no logo came from the local service");
        return;
    }
    TableView* t = s.list->tableView();
    const double step = t->bounds().height();
    double y = 0;
    for (auto _ : state) {
        y += step;
        if (y > t->maximumContentOffset().y())
            y = 0;
        t->setContentOffset(QPointF(0, y));
        t->repaint();
    }
}
BENCHMARK(BM_SchoolListFrame)->Arg(30)->Arg(1504)->Unit(benchmark::kMicrosecond);

// reloadData of every school: heights kept (arg 0) or measured anew for every row (arg 1).
void BM_SchoolListReload(benchmark::State& state)
{
    Screen s;
    s.list->show(g_all, state.range(0) == 1);
    TableView* t = s.list->tableView();
    for (auto _ : state) {
        t->reloadData();
        t->repaint();
    }
}
BENCHMARK(BM_SchoolListReload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BareGetAllSchools(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZYDataController::sharedDataController().getAllSchools());
}
BENCHMARK(BM_BareGetAllSchools)->Unit(benchmark::kMicrosecond);

// The floor of every list: the columns lists show, read bare. range(0): 1 the ten-times catalogue.
void BM_ReadListColumns(benchmark::State& state)
{
    useHome(state.range(0) ? g_tenHome : g_home);
    const QString path = ZYDataController::databasePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::readListColumns(path));
    useHome(g_home);
}
BENCHMARK(BM_ReadListColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The school center pushed and painted, its list read anew. range(0): 1 the ten-times catalogue.
void BM_OpenSchoolCenter(benchmark::State& state)
{
    useHome(state.range(0) ? g_tenHome : g_home);
    Window window;
    auto* nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.show();
    for (auto _ : state) {
        ZYDataController::sharedDataController().catalogueInstalled();
        auto* center = new ZYSchoolCenterViewController;
        nav->pushViewController(center, false);
        nav->finishTransition();
        center->tableView()->repaint();
        state.PauseTiming();
        nav->popViewControllerAnimated(false);
        nav->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    useHome(g_home);
}
BENCHMARK(BM_OpenSchoolCenter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The school center coming back in search mode: combined query, sort, reload. range(0): 1 with
// the shared list read anew each time (as after an install), 0 with it at hand.
void BM_EnterSearchMode(benchmark::State& state)
{
    Window window;
    auto* center = new ZYSchoolCenterViewController;
    auto* nav = new NavigationController(center);
    window.setRootViewController(nav);
    window.show();
    ZYSchoolSearchDataSource& ds = ZYSchoolSearchDataSource::dataSource();
    ds.reset();
    ds.selectArea(QStringLiteral("加利福尼亚州"));
    ds.selectRankingDescription(QStringLiteral("51-100名"));
    ds.selectRankingDescription(QStringLiteral("151名以后"));
    center->setInSearchMode(true);
    const bool readAnew = state.range(0) != 0;
    for (auto _ : state) {
        if (readAnew)
            ZYDataController::sharedDataController().catalogueInstalled();
        center->viewWillAppear(false);
        center->tableView()->repaint();
    }
    state.counters["found"] = double(center->schools().size());
    ds.reset();
}
BENCHMARK(BM_EnterSearchMode)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

const QStringList kKeystrokes = {QStringLiteral("h"), QStringLiteral("ha"), QStringLiteral("har"),
                                 QStringLiteral("harv"), QStringLiteral("哈"), QStringLiteral("哈佛"),
                                 QStringLiteral("uni"), QStringLiteral("state")};

// The extended search of one typed text, down to the list of schools it finds.
void BM_ExtendedSearchKeystroke(benchmark::State& state)
{
    const ZYSchoolSearchIndex& index = ZYSchoolSearchDataSource::dataSource().searchIndex();
    QHash<qint32, qsizetype> at;
    for (qsizetype i = 0; i < g_all.size(); ++i)
        at.insert(g_all[i].IndexID, i);
    qsizetype k = 0;
    for (auto _ : state) {
        QList<ZYSchool> found;
        for (const ZYSchoolSearchIndex::Match& m : index.search(kKeystrokes[k++ % kKeystrokes.size()]))
            found.append(g_all.at(at.value(m.indexID)));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ExtendedSearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_BareLikeKeystroke(benchmark::State& state)
{
    qsizetype k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ZYDataController::sharedDataController().getSchoolsWithKeyword(kKeystrokes[k++ % kKeystrokes.size()]));
}
BENCHMARK(BM_BareLikeKeystroke)->Unit(benchmark::kMicrosecond);

void BM_IndexBuild(benchmark::State& state)
{
    const QHash<qint32, QStringList> aliases = ZYSchoolSearchIndex::loadAliases();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZYSchoolSearchIndex(g_all, aliases));
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setAnimationsEnabled(false);

    g_tenHome = new QTemporaryDir();
    useHome(g_tenHome);
    if (!bench::multiplyCatalogue(ZYDataController::databasePath(), 10))
        std::fprintf(stderr, "the ten-times catalogue could not be made\n");
    g_home = new QTemporaryDir();
    useHome(g_home);
    // The demo logos from the local content service, on a port of its own.
    plenx::service::ContentServer server(kit::Paths::resourceDirectory() + QStringLiteral("/../plenx-service"));
    const int port = server.start();
    if (port > 0)
        qputenv("PLENX_SERVICE_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    // The settings were read with the homes above; read without this address, every logo would
    // fail and be asked for again at each frame.
    kit::BuildSettings::reload();
    g_all = ZYDataController::sharedDataController().getAllSchools();
    std::printf("catalogue: %lld schools; logos from %s\n", static_cast<long long>(g_all.size()),
                port > 0 ? "the local service" : "nowhere (placeholders)");

    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto t = [&](const char* name) { return reporter.time(name); };
    bench::printRatio("schools.listFrame1504vs30", t("BM_SchoolListFrame/1504"), t("BM_SchoolListFrame/30"), 1.5, "us");
    bench::printRatio("schools.reloadKeptVsMeasured", t("BM_SchoolListReload/0"), t("BM_SchoolListReload/1"), 0.5, "us");
    bench::printRatio("schools.enterSearchModeVsListColumns", t("BM_EnterSearchMode/1"), t("BM_ReadListColumns/0"), 2.0, "us");
    bench::printRatio("schools.backInSearchModeVsListColumns", t("BM_EnterSearchMode/0"), t("BM_ReadListColumns/0"), 0, "us");
    const auto growth = [&](const char* ten, const char* one) { return t(one) > 0 ? t(ten) / t(one) : 0; };
    bench::printRatio("schools.openGrowth10xVsFloor", growth("BM_OpenSchoolCenter/1", "BM_OpenSchoolCenter/0"),
                      growth("BM_ReadListColumns/1", "BM_ReadListColumns/0"), 1.3, "x");
    bench::printRatio("schools.keystrokeVsLike", t("BM_ExtendedSearchKeystroke"), t("BM_BareLikeKeystroke"), 3.0, "us");
    bench::printRatio("schools.indexBuildVsGetAll", t("BM_IndexBuild"), t("BM_BareGetAllSchools"), 0, "us");

    server.stop();
    ZYDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_home;
    delete g_tenHome;
    const auto over = [&](const char* a, const char* b, double bar) {
        const double x = t(a), y = t(b);
        return x > 0 && y > 0 && x / y > bar;
    };
    const bool failed = over("BM_SchoolListFrame/1504", "BM_SchoolListFrame/30", 1.5)
        || over("BM_SchoolListReload/0", "BM_SchoolListReload/1", 0.5)
        || over("BM_EnterSearchMode/1", "BM_ReadListColumns/0", 2.0)
        || (growth("BM_ReadListColumns/1", "BM_ReadListColumns/0") > 0
            && growth("BM_OpenSchoolCenter/1", "BM_OpenSchoolCenter/0") > 1.3 * growth("BM_ReadListColumns/1", "BM_ReadListColumns/0"))
        || over("BM_ExtendedSearchKeystroke", "BM_BareLikeKeystroke", 3.0);
    return failed ? 1 : 0;
}
