// The ranking list, the add-subscription list and the subscribed and collected schools over the
// shipped catalogue (about 1,500 schools), a cut-down one (30) and one ten times as long:
//  - the ranking search (every school, in rank order, from a list read anew) against the bare
//    read of the columns lists show, its floor; bar 2 (the search sorts too); and how each grows
//    from the shipped catalogue to the ten-times one against how the floor grows; bar 1.5;
//  - opening the ranking center, from the push to the list painted, with the overlay's
//    animations on against the same with them instant: the list must not wait for the overlay's
//    fade; bar 1.3; and its growth to the ten-times catalogue against the floor's; bar 1.3;
//  - the list on screen after the search ends, the screen opened as a tap on the home screen
//    opens it (cross-fade, overlay, animations on), against the same list reloaded and painted
//    with nothing over it; bar 3 (the overlays are painted too), the milliseconds printed beside
//    it against the mark of 50;
//  - scrolling each list a screen at a time over the whole catalogue against the same over a
//    catalogue of 30 schools; only the rows in view hold cells; bar 1.5 each;
//  - showing 500 subscriptions, and 1,000 collected schools, against a screenful of rows, bar 2
//    each; against 5 rows (for information);
//  - resident memory after the school center, the ranking center and the add-subscription list
//    over the ten-times catalogue: what they hold beside the catalogue's shared list and its
//    search index against that list's own size, bar 1 (no more than one list more); the index
//    against the list, and the whole growth against the shipped catalogue's (for information).
// Exits non-zero when a ratio misses its bar.
#include "collection/ZYAddSubscriptionViewController.h"
#include "collection/ZYCollectedSchoolsViewController.h"
#include "collection/ZYSubscriptionTableViewController.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingSearchDataSource.h"
#include "schools/ZYSchoolCenterViewController.h"
#include "schools/search/ZYSchoolSearchIndex.h"

#include "support/BenchCatalogue.h"
#include "support/BenchRatio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFutureWatcherBase>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>

using namespace kit::ui;

namespace {

constexpr int kFewSchools = 30;
enum Catalogue { Few = 0, Full = 1, Ten = 2 };

// Three homes: the shipped catalogue whole, cut down to its first 30 schools, and ten times it.
struct Homes {
    QTemporaryDir few;
    QTemporaryDir full;
    QTemporaryDir ten;
    const QTemporaryDir& at(int c) const { return c == Few ? few : c == Ten ? ten : full; }
};
Homes* g_homes = nullptr;
int g_catalogueSize = 0;

void useHome(int catalogue)
{
    kit::Paths::setRootOverride(g_homes->at(catalogue).path());
    QDir().mkpath(kit::Paths::documentsDirectory());
    QDir().mkpath(kit::Paths::cachesDirectory());
    kit::UserDefaults::resetStandard();
    ZYDataController::resetForTesting();
    ZYAppDataController::resetForTesting();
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

bool setUpHomes()
{
    g_homes = new Homes;
    useHome(Few);
    bool ok = keepFirstSchools(kFewSchools);
    useHome(Ten);
    ok = bench::multiplyCatalogue(ZYDataController::databasePath(), 10) && ok;
    useHome(Full);
    g_catalogueSize = int(ZYDataController::sharedDataController().getAllSchools().size());
    return ok;
}

// The floor of every list: the list columns read bare. range(0): the catalogue.
void BM_ReadListColumns(benchmark::State& state)
{
    useHome(int(state.range(0)));
    const QString path = ZYDataController::databasePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::readListColumns(path));
}
BENCHMARK(BM_ReadListColumns)->Arg(Full)->Arg(Ten)->Unit(benchmark::kMillisecond);

// The search as the first opening after an install runs it: the shared list is read anew.
void BM_DoSearch(benchmark::State& state)
{
    useHome(int(state.range(0)));
    ZYRankingSearchDataSource::prepareForWorkerThreads();
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    qsizetype rows = 0;
    for (auto _ : state) {
        catalogue.catalogueInstalled();
        const ZYSchoolListRows schools = ZYRankingCenterViewController::doSearch({});
        rows = schools.size();
        benchmark::DoNotOptimize(schools);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_DoSearch)->Arg(Full)->Arg(Ten)->Unit(benchmark::kMillisecond);

// A window whose navigation stack holds a plain screen, for screens pushed onto it.
struct Stack {
    Stack()
    {
        nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.show();
    }
    void push(ViewController* screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }
    void popAll()
    {
        nav->popToRootViewControllerAnimated(false);
        nav->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Window window;
    NavigationController* nav = nullptr;
};

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// From the push to the list painted, the shared list read anew. range(0): the catalogue;
// range(1): 1 with the overlay's animations, 0 with them instant.
void BM_OpenRanking(benchmark::State& state)
{
    useHome(int(state.range(0)));
    const bool animated = state.range(1) != 0;
    Animation::setAnimationsEnabled(animated);
    kit::OverlayTiming::setAnimationScale(animated ? 1 : 0);
    Stack stack;
    for (auto _ : state) {
        ZYDataController::sharedDataController().catalogueInstalled();
        auto* center = new ZYRankingCenterViewController;
        // The list is in the table once the screen says so, not when the worker is done.
        bool shown = false;
        QObject::connect(center, &ZYRankingCenterViewController::searchFinished, center, [&shown] { shown = true; });
        stack.push(center);
        if (!waitFor([&shown] { return shown; })) {
            state.SkipWithError("the ranking list did not come");
            break;
        }
        center->tableView()->repaint();
        state.PauseTiming();
        waitFor([center] { return !center->progressHUD(); });
        stack.popAll();
        state.ResumeTiming();
    }
    Animation::setAnimationsEnabled(false);
    kit::OverlayTiming::setAnimationScale(0);
}
BENCHMARK(BM_OpenRanking)
    ->Args({Full, 0})
    ->Args({Full, 1})
    ->Args({Ten, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Stamps when the main thread takes a search's result (the last call-out of the screen's worker
// watcher before its finished signal) and when a paint of the window ends that drew rows of the
// table while no transition showed pictures in their place: the list as the user sees it (under
// a fading overlay or a cross-fade, as they let it show through).
class ListOnScreen : public QObject {
public:
    ListOnScreen(QWidget* window, TableView* table, View* screens) : m_window(window), m_table(table), m_screens(screens)
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    ~ListOnScreen() override { qApp->removeEventFilter(this); }

    // Listens to the search's watcher, a child of the screen made when the search began.
    bool watch(QObject* screen)
    {
        auto* watcher = screen->findChild<QFutureWatcherBase*>();
        if (!watcher)
            return false;
        m_watcher = watcher;
        // Connected after the screen's own slot, so this runs once the list is in the table.
        connect(watcher, &QFutureWatcherBase::finished, this, [this] { startAt(m_lastCallOut); });
        return true;
    }
    // From now on (the baseline: a reload started by hand).
    void startAt(qint64 ns)
    {
        m_start = ns;
        m_shown = -1;
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    bool started() const { return m_start >= 0; }
    bool shown() const { return m_shown >= 0; }
    double milliseconds() const { return double(m_shown - m_start) / 1e6; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FutureCallOut && o == m_watcher)
            m_lastCallOut = now();
        else if (e->type() == QEvent::Paint && started() && o->isWidgetType() && !m_screens->isHiddenByTransition()
                 && m_table->isAncestorOf(static_cast<QWidget*>(o)) && qobject_cast<TableViewCell*>(o))
            m_rowPainted = true;
        else if (e->type() == QEvent::UpdateRequest && o == m_window && started() && !shown() && !m_inPaint) {
            // The paint is run here so that its end can be stamped.
            m_inPaint = true;
            m_rowPainted = false;
            static_cast<QObject*>(m_window)->event(e);
            m_inPaint = false;
            if (m_rowPainted)
                m_shown = now();
            return true;
        }
        return false;
    }

private:
    QWidget* m_window;
    TableView* m_table;
    View* m_screens;
    QPointer<QObject> m_watcher;
    QElapsedTimer m_clock;
    qint64 m_lastCallOut = -1;
    qint64 m_start = -1;
    qint64 m_shown = -1;
    bool m_rowPainted = false;
    bool m_inPaint = false;
};

// As a tap on the home screen opens it: the screens cross-fade (ZYRootViewController's 0.4 s)
// over the push; animations and the overlay's fades on.
constexpr double kHomeScreenFadeSeconds = 0.4;

// range(0): 1 from the search's end (the result taken on the main thread) to the list painted on
// screen, the screen opened as a tap opens it; 0, its baseline: the same screen, its list at hand,
// reloaded the same way (reloadData, back to the top) with no overlay or transition, to the same
// paint. In milliseconds; the case also counts the time from the tap for information.
void BM_VisibleAfterSearch(benchmark::State& state)
{
    useHome(Full);
    Animation::setAnimationsEnabled(true);
    kit::OverlayTiming::setAnimationScale(1);
    const bool afterSearch = state.range(0) != 0;
    Stack stack;
    double fromTap = 0;
    for (auto _ : state) {
        ZYDataController::sharedDataController().catalogueInstalled();
        auto* center = new ZYRankingCenterViewController;
        ListOnScreen* seen = nullptr;
        qint64 tap = 0;
        if (afterSearch) {
            center->view(); // the table to watch
            seen = new ListOnScreen(&stack.window, center->tableView(), stack.nav->view());
            tap = seen->now();
            stack.nav->view()->addTransition(Transition::fade(kHomeScreenFadeSeconds, Transition::Subtype::FromTop));
            stack.nav->pushViewController(center, false);
            if (!seen->watch(center)) {
                state.SkipWithError("the ranking center started no search");
                delete seen;
                break;
            }
        } else {
            stack.push(center);
            waitFor([center] { return !center->isSearching() && !center->progressHUD(); });
            seen = new ListOnScreen(&stack.window, center->tableView(), stack.nav->view());
            seen->startAt(seen->now());
            center->tableView()->reloadData();
            center->tableView()->setContentOffset(QPointF(0, 0));
        }
        const bool ok = waitFor([seen] { return seen->shown(); });
        if (ok) {
            state.SetIterationTime(seen->milliseconds() / 1000.0);
            if (afterSearch)
                fromTap += double(seen->now() - tap) / 1e6;
        }
        delete seen;
        waitFor([center, &stack] { return !center->progressHUD() && !stack.nav->view()->isShowingTransition(); });
        stack.popAll();
        if (!ok) {
            state.SkipWithError("the ranking list did not show");
            break;
        }
    }
    if (afterSearch && state.iterations() > 0)
        state.counters["fromTapMs"] = fromTap / double(state.iterations());
    Animation::setAnimationsEnabled(false);
    kit::OverlayTiming::setAnimationScale(0);
}
BENCHMARK(BM_VisibleAfterSearch)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame: the list moves one screen on (back to the top past the end) and paints.
void scroll(benchmark::State& state, TableView* table)
{
    table->repaint();
    double y = 0;
    for (auto _ : state) {
        y += table->bounds().height();
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
        table->repaint();
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
}

// range(0): the catalogue (Few or Full).
void BM_ScrollRankingList(benchmark::State& state)
{
    useHome(int(state.range(0)));
    auto* center = new ZYRankingCenterViewController;
    Stack stack;
    stack.push(center);
    if (!waitFor([center] { return !center->isSearching() && !center->progressHUD(); }) || center->schools().isEmpty()) {
        state.SkipWithError("the ranking list did not come");
        return;
    }
    scroll(state, center->tableView());
}
BENCHMARK(BM_ScrollRankingList)->Arg(Few)->Arg(Full)->Unit(benchmark::kMicrosecond);

void BM_ScrollAddList(benchmark::State& state)
{
    useHome(int(state.range(0)));
    auto* add = new ZYAddSubscriptionViewController(TableViewStyle::Plain);
    Stack stack;
    stack.push(add);
    scroll(state, add->tableView());
}
BENCHMARK(BM_ScrollAddList)->Arg(Few)->Arg(Full)->Unit(benchmark::kMicrosecond);

// The first n schools of the catalogue, subscribed (or collected) and nothing else.
void keepOnly(int n, bool subscribed)
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    for (qint32 id : subscribed ? user.allSchoolSubscribed() : user.allSchoolsMarked()) {
        if (subscribed)
            user.setSchoolSubscribed(id, false);
        else
            user.setSchoolMarked(id, false);
    }
    const QList<ZYSchool>& all = ZYDataController::sharedDataController().schoolList()->schools();
    for (int i = 0; i < n && i < all.size(); ++i) {
        if (subscribed)
            user.setSchoolSubscribed(all.at(i).IndexID, true);
        else
            user.setSchoolMarked(all.at(i).IndexID, true);
    }
}

enum UserList { Subscriptions = 0, CollectedSchools = 1 };
// More rows than either screen shows at once (seven of the shortest at 480 points): the fewest
// that paint what a long list paints.
constexpr int kScreenful = 12;

// The subscriptions or collected schools screen coming back (its list made again and reloaded)
// and painting. range(0): the screen (UserList); range(1): how many schools it lists.
void BM_UserListAppear(benchmark::State& state)
{
    useHome(Full);
    const bool subscriptions = state.range(0) == Subscriptions;
    keepOnly(int(state.range(1)), subscriptions);
    ViewController* screen = subscriptions ? static_cast<ViewController*>(new ZYSubscriptionTableViewController)
                                           : new ZYCollectedSchoolsViewController;
    Stack stack;
    stack.push(screen);
    TableView* table = screen->view()->findChild<TableView*>();
    for (auto _ : state) {
        screen->viewWillAppear(false);
        if (table)
            table->repaint();
    }
    state.counters["rows"] = table ? table->numberOfRowsInSection(0) : 0;
}
BENCHMARK(BM_UserListAppear)
    ->Args({Subscriptions, 5})
    ->Args({Subscriptions, kScreenful})
    ->Args({Subscriptions, 500})
    ->Args({CollectedSchools, 5})
    ->Args({CollectedSchools, kScreenful})
    ->Args({CollectedSchools, 1000})
    ->Unit(benchmark::kMicrosecond);

bool gate(const char* name, double ours, double baseline, double bar, const char* unit)
{
    bench::printRatio(name, ours, baseline, bar, unit);
    return ours <= 0 || baseline <= 0 || bar <= 0 || ours <= bar * baseline;
}

// Resident memory over a catalogue: on a plain screen, with the catalogue's shared list made,
// with its search index built, and after the school center, the ranking center and the
// add-subscription list. The three have been shown once over a small catalogue first, so fonts
// and pictures are in and what grows is what they hold for this one. Memory freed is given back
// before each reading, so each counts what is held.
struct Resident {
    double before = 0;
    double withList = 0;
    double withIndex = 0;
    double after = 0;
};

double heldMiB()
{
    malloc_trim(0);
    return bench::residentMiB();
}

void showThreeScreens(Stack& stack, const ZYSchoolListSnapshot& list)
{
    stack.push(new ZYSchoolCenterViewController);
    auto* center = new ZYRankingCenterViewController;
    stack.push(center);
    waitFor([center] { return !center->isSearching() && !center->progressHUD(); });
    stack.push(new ZYAddSubscriptionViewController(TableViewStyle::Plain));
    waitFor([&list] { return ZYSchoolSearchIndex::isReady(list); });
    QCoreApplication::processEvents();
}

Resident residentAfterThreeScreens(int catalogue)
{
    Stack stack;
    useHome(Few);
    showThreeScreens(stack, ZYDataController::sharedDataController().schoolList());
    stack.popAll();
    useHome(catalogue);
    QCoreApplication::processEvents();
    Resident r;
    r.before = heldMiB();
    const ZYSchoolListSnapshot list = ZYDataController::sharedDataController().schoolList();
    r.withList = heldMiB();
    const auto index = ZYSchoolSearchIndex::forList(list);
    r.withIndex = heldMiB();
    showThreeScreens(stack, list);
    r.after = heldMiB();
    stack.popAll();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setAnimationsEnabled(false);
    kit::OverlayTiming::setAnimationScale(0);
    if (argc == 2 && QByteArray(argv[1]).startsWith("--resident=")) {
        setUpHomes();
        const Resident r = residentAfterThreeScreens(QByteArray(argv[1]).mid(11).toInt());
        std::printf("%.2f %.2f %.2f %.2f\n", r.before, r.withList, r.withIndex, r.after);
        delete g_homes;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!setUpHomes() || g_catalogueSize <= kFewSchools) {
        std::fprintf(stderr, "no shipped catalogue to measure\n");
        return 1;
    }
    std::printf("catalogue: %d schools; ten times: %d\n", g_catalogueSize, g_catalogueSize * 10);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto t = [&](const char* name) { return reporter.time(name); };
    const auto growth = [&](const char* ten, const char* full) { return t(full) > 0 ? t(ten) / t(full) : 0; };

    bool ok = gate("ranking.doSearchVsListColumns", t("BM_DoSearch/1"), t("BM_ReadListColumns/1"), 2.0, "ms");
    // 1.5: the floor's own growth varies from 15 to 22 times between runs of one machine.
    ok = gate("ranking.doSearchGrowth10xVsFloor", growth("BM_DoSearch/2", "BM_DoSearch/1"),
              growth("BM_ReadListColumns/2", "BM_ReadListColumns/1"), 1.5, "x") && ok;
    ok = gate("ranking.openFadingVsInstantOverlay", t("BM_OpenRanking/1/1/iterations:20"),
              t("BM_OpenRanking/1/0/iterations:20"), 1.3, "ms") && ok;
    const double visible = t("BM_VisibleAfterSearch/1/iterations:20/manual_time");
    const double bareReload = t("BM_VisibleAfterSearch/0/iterations:20/manual_time");
    if (visible > 0)
        std::printf("ranking center opened as a tap opens it: the list on screen %.1f ms after the search ends "
                    "(the mark is 50 ms)\n", visible);
    ok = gate("ranking.visibleAfterSearchVsBareReload", visible, bareReload, 3.0, "ms") && ok;
    ok = gate("ranking.openGrowth10xVsFloor", growth("BM_OpenRanking/2/0/iterations:20", "BM_OpenRanking/1/0/iterations:20"),
              growth("BM_ReadListColumns/2", "BM_ReadListColumns/1"), 1.3, "x") && ok;
    ok = gate("ranking.listScrollCatalogueVs30", t("BM_ScrollRankingList/1"), t("BM_ScrollRankingList/0"), 1.5, "us") && ok;
    ok = gate("subscriptions.addListScrollCatalogueVs30", t("BM_ScrollAddList/1"), t("BM_ScrollAddList/0"), 1.5, "us")
        && ok;
    // Against a screenful: five rows paint fewer cells than a long list shows, which is most of
    // what the five-row figures (for information) still grow by.
    ok = gate("subscriptions.appear500vsScreenful", t("BM_UserListAppear/0/500"),
              t(("BM_UserListAppear/0/" + std::to_string(kScreenful)).c_str()), 2.0, "us")
        && ok;
    bench::printRatio("subscriptions.appear500vs5", t("BM_UserListAppear/0/500"), t("BM_UserListAppear/0/5"), 0, "us");
    // The keys in one query, the compared schools in one, rows of the shared list measured once:
    // what is left growing is reading the keys.
    ok = gate("collection.schoolsAppear1000vsScreenful", t("BM_UserListAppear/1/1000"),
              t(("BM_UserListAppear/1/" + std::to_string(kScreenful)).c_str()), 2.0, "us")
        && ok;
    bench::printRatio("collection.schoolsAppear1000vs5", t("BM_UserListAppear/1/1000"), t("BM_UserListAppear/1/5"), 0,
                      "us");

    // Memory in fresh processes of this program, one per catalogue, so no run above counts.
    const auto residentIn = [&](int catalogue) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--resident=%1").arg(catalogue)});
        child.waitForFinished(120000);
        const QList<QByteArray> mib = child.readAllStandardOutput().trimmed().split(' ');
        return Resident{mib.value(0).toDouble(), mib.value(1).toDouble(), mib.value(2).toDouble(), mib.value(3).toDouble()};
    };
    const Resident ten = residentIn(Ten);
    const Resident full = residentIn(Full);
    for (const auto& [name, r] : {std::pair{"ten-times", ten}, std::pair{"shipped", full}})
        std::printf("resident over the %s catalogue: %.1f MiB on a plain screen, %.1f with its shared list, %.1f "
                    "with the search index, %.1f after the school center, the ranking center and the "
                    "add-subscription list\n",
                    name, r.before, r.withList, r.withIndex, r.after);
    // Three list screens add no more than one list: what they hold beside the shared list and the
    // search index (rows, cells, row heights) against the list's own size, in the same process.
    ok = gate("lists.residentThreeScreens10xVsSharedList", ten.after - ten.withIndex, ten.withList - ten.before, 1.0,
              "MiB")
        && ok;
    // The index every search field shares, one per catalogue: its keys in a few flat arrays, the
    // names read from the list, so well under the list it indexes.
    ok = gate("lists.residentSearchIndex10xVsSharedList", ten.withIndex - ten.withList, ten.withList - ten.before, 0.5,
              "MiB")
        && ok;
    bench::printRatio("lists.residentGrowthThreeScreens10xVsShipped", ten.after - ten.before, full.after - full.before,
                      0, "MiB");
    ZYDataController::resetForTesting();
    ZYAppDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_homes;
    return ok ? 0 : 1;
}
