/*
 * Takes the ranking center, its filter and its share sheet through a set of states and shoots each
 * one. The steps work on the shared ranking criteria, so each holds a Criteria object that puts
 * them back on any return. A step pushes a fresh center, waits for its search to end, checks what
 * it shows and then shoots. A failed check is reported through ctx.fail(), and the step goes on
 * where it still has a screen to show.
 */
#include "ranking/ZYRankingTour.h"

#include "app/chrome/SCNavigationBar.h"
#include "kit/automation/Tour.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingFilterByRankingViewController.h"
#include "ranking/ZYRankingFilterViewController.h"
#include "ranking/ZYRankingSearchDataSource.h"

#include <QPointer>
#include <QSemaphore>
#include <memory>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// Milliseconds. It bounds both the wait for a list and the time a gated search is held, so neither
// can hang the tour.
constexpr int kSearchMs = 15000;

// The criteria as a step found them, put back when it ends.
class Criteria {
public:
    // selected() returns a copy, so what the step selects later does not reach the saved list.
    Criteria() : m_saved(ZYRankingSearchDataSource::dataSource().selected()) {}
    ~Criteria()
    {
        ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
        // Reset comes first because selecting only appends; without it the step's own bands would
        // stay in front of the restored ones. With nothing saved the loop does nothing, and the
        // reset alone restores the all-selected state.
        criteria.reset();
        for (const QString& band : m_saved)
            criteria.selectRankingDescription(band);
    }

private:
    QStringList m_saved;
};

// Waits until the search has ended and its progress overlay is gone. A timeout or a center deleted
// meanwhile fails the step and returns false.
bool waitForList(TourContext& ctx, ZYRankingCenterViewController* center)
{
    // Turns null if the screen is deleted during the wait, so the condition ends the wait instead
    // of asking a dead object.
    QPointer<ZYRankingCenterViewController> guard(center);
    const bool done = ctx.driver().waitFor([guard] { return !guard || (!guard->isSearching() && !guard->progressHUD()); },
                                           kSearchMs);
    ctx.settle();
    if (!done || !guard)
        ctx.fail(QStringLiteral("the ranking list did not come"));
    return done && guard;
}

// Returns the center even when its list did not come; waitForList() has reported that by then.
ZYRankingCenterViewController* pushCenter(TourContext& ctx)
{
    auto* center = new ZYRankingCenterViewController;
    ctx.push(center);
    waitForList(ctx, center);
    return center;
}

void overlay(TourContext& ctx)
{
    Criteria keep;
    ZYRankingSearchDataSource::dataSource().reset();
    // The search waits until the overlay is shot.
    auto gate = std::make_shared<QSemaphore>(0);
    // Set before the center is made, so that its first search already meets the gate. The hook
    // shares ownership of the semaphore, which therefore lives as long as any copy of the hook
    // does.
    ZYRankingCenterViewController::setSearchHookForTesting([gate] { gate->tryAcquire(1, kSearchMs); });
    // Pushed by hand, because pushCenter() would wait for the very list that the gate holds back.
    auto* center = new ZYRankingCenterViewController;
    ctx.push(center);
    if (!center->progressHUD())
        ctx.fail(QStringLiteral("no progress overlay"));
    ctx.shot(QStringLiteral("501-ranking-overlay"));
    gate->release();
    // The single permit lets one waiting search through. Clearing the hook keeps later searches
    // from stopping at a gate that has no permit left.
    ZYRankingCenterViewController::setSearchHookForTesting({});
    waitForList(ctx, center);
}

void list(TourContext& ctx)
{
    Criteria keep;
    ZYRankingSearchDataSource::dataSource().reset();
    ZYRankingCenterViewController* center = pushCenter(ctx);
    if (center->schools().isEmpty())
        ctx.fail(QStringLiteral("the ranking list is empty"));
    ctx.shot(QStringLiteral("502-ranking-list-480"));
    // The unranked ones at the end.
    const int rows = center->tableView()->numberOfRowsInSection(0);
    center->tableView()->scrollToRowAtIndexPath(IndexPath{0, rows - 1}, TableViewScrollPosition::Bottom, false);
    ctx.settle();
    ctx.shot(QStringLiteral("503-ranking-list-end"));
    ctx.withWindow(true, [&](Window* window) {
        auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
        auto* tall = new ZYRankingCenterViewController;
        // The plain controller underneath makes the center the second screen of the stack, as it
        // is after a push.
        nav->setViewControllers({new ViewController, tall});
        window->setRootViewController(nav);
        ctx.settle();
        waitForList(ctx, tall);
        ctx.shot(QStringLiteral("502-ranking-list-568"));
    });
}

// Opens the filter by the center's own action and reads it back from the top of the stack. If
// there is no stack, or another screen is on top, the step fails and the result is null.
ZYRankingFilterViewController* pushFilter(TourContext& ctx, ZYRankingCenterViewController* center)
{
    center->filterAction();
    ctx.settle();
    NavigationController* nav = ctx.navigationController();
    auto* filter = qobject_cast<ZYRankingFilterViewController*>(nav ? nav->topViewController() : nullptr);
    if (!filter)
        ctx.fail(QStringLiteral("the ranking filter did not open"));
    return filter;
}

void filter(TourContext& ctx)
{
    Criteria keep;
    ZYRankingCenterViewController* center = pushCenter(ctx);
    ZYRankingFilterViewController* filter = pushFilter(ctx, center);
    if (!filter)
        return;
    ctx.shot(QStringLiteral("510-ranking-filter-480"));
    // Two bands chosen.
    ZYRankingFilterByRankingViewController* panel = filter->rankingViewController();
    // Rows count from 0, and a row past the end is skipped: with three bands only row 1 is chosen.
    for (int row : {1, 3}) {
        if (row < panel->rankings().size())
            panel->tableViewDidSelectRowAtIndexPath(panel->tableView(), IndexPath{0, row});
    }
    ctx.settle();
    ctx.shot(QStringLiteral("511-ranking-filter-chosen"));
    filter->finish();
    ctx.settle();
    // The same center is waited on again, so that the shot does not catch it in the middle of a
    // search.
    waitForList(ctx, center);
    ctx.shot(QStringLiteral("512-ranking-list-bands"));

    ctx.withWindow(true, [&](Window* window) {
        auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
        auto* tallFilter = new ZYRankingFilterViewController;
        nav->setViewControllers({new ViewController, tallFilter});
        window->setRootViewController(nav);
        ctx.settle();
        ctx.shot(QStringLiteral("510-ranking-filter-568"));
    });
}

void noMatch(TourContext& ctx)
{
    Criteria keep;
    ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
    // Emptied first so that the made-up band is the only one. A school needs to lie in just one
    // chosen band, so a real band left over could fill the list.
    criteria.reset();
    // A band no table row describes holds no school.
    criteria.selectRankingDescription(QStringLiteral("tour-no-such-band"));
    ZYRankingCenterViewController* center = pushCenter(ctx);
    if (!center->schools().isEmpty())
        ctx.fail(QStringLiteral("a band of no school listed schools"));
    ctx.shot(QStringLiteral("513-ranking-no-match"));
}

void shareSheet(TourContext& ctx)
{
    Criteria keep;
    ZYRankingCenterViewController* center = pushCenter(ctx);
    center->shareAction();
    ctx.settle();
    if (!center->actionSheet())
        ctx.fail(QStringLiteral("the share sheet did not show"));
    ctx.shot(QStringLiteral("520-ranking-share-sheet"));
}

} // namespace

// The numbers order the steps and also start the shots' names. Step 502 takes shot 503 as well,
// and step 510 takes 511 and 512, so those numbers are no steps of their own.
void registerRankingTour()
{
    Tour::registerStep(501, QStringLiteral("ranking-overlay"), overlay);
    Tour::registerStep(502, QStringLiteral("ranking-list"), list);
    Tour::registerStep(510, QStringLiteral("ranking-filter"), filter);
    Tour::registerStep(513, QStringLiteral("ranking-no-match"), noMatch);
    Tour::registerStep(520, QStringLiteral("ranking-share-sheet"), shareSheet);
}
