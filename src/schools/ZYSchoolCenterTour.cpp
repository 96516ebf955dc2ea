/*
 * Takes the school center, its filter panels and the school picker through their states and shoots
 * each one. Most steps run along the same path: pushCenter() brings up a center after the launch
 * checks, openFilter() opens the filter from it, and confirm() goes back to the list with the
 * choice applied. The sort order travels through the user defaults, so a step that cares about it
 * writes it before the center is made. Waits for logos are bounded and a shot is taken even when
 * some are still to come.
 */
#include "schools/ZYSchoolCenterTour.h"

#include "kit/automation/Tour.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RemoteImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolCell.h"
#include "schools/ZYSchoolCenterViewController.h"
#include "schools/ZYSchoolFilterByKeyWordViewController.h"
#include "schools/ZYSchoolFilterListViewController.h"
#include "schools/ZYSchoolFilterViewController.h"
#include "schools/ZYSchoolSearchField.h"
#include "schools/ZYSchoolSelectedViewController.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

#include <QPointer>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// Stores the tab and the direction under the school center's own keys. Nothing is handed to the
// screen itself, so call this before making the center.
void setSortChoice(int tab, int direction)
{
    kit::UserDefaults& d = kit::UserDefaults::standard();
    d.setInteger(QString::fromLatin1(ZYSchoolCenterViewController::kSortIndexKey), tab);
    d.setInteger(QString::fromLatin1(ZYSchoolCenterViewController::kSortDirectionKey), direction);
    d.synchronize();
}

// Logos of the rows in view, or a few seconds when the service is slow.
void waitForLogos(TourContext& ctx, TableView* table)
{
    QPointer<TableView> guard(table);
    // The result is dropped on purpose: a logo that does not come within the time is no failure of
    // the step.
    ctx.driver().waitFor(
        [guard] {
            // A table deleted during the wait ends it, as there is nothing left to wait for.
            if (!guard)
                return true;
            // Only rows in view count, and cells of another class are passed over. A table with no
            // rows satisfies the test at once, so an empty search result does not use up the wait.
            for (TableViewCell* c : guard->visibleCells())
                if (auto* cell = qobject_cast<ZYSchoolCell*>(c))
                    if (!cell->sIconView()->isShowingRemoteImage())
                        return false;
            return true;
        },
        4000);
    ctx.settle();
}

// The launch's catalogue and version checks may still be answering; their alerts would come up
// over these screens. Once both have answered, the step starts again from the clean state.
void quietLaunchChecks(TourContext& ctx)
{
    const kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // Only the presence of the two keys is tested, not their values, so keys that are already
    // stored end the wait at once.
    const bool answered = ctx.driver().waitFor(
        [&defaults] {
            return defaults.contains(QStringLiteral("TimeOfCheckingDatabase"))
                && defaults.contains(QStringLiteral("TimeOfCheckingAppVersion"));
        },
        3000);
    if (answered)
        ctx.settle();
    // Done on both paths: when no answer comes in the time given, the step still starts from the
    // clean state.
    ctx.reset();
}

ZYSchoolCenterViewController* pushCenter(TourContext& ctx)
{
    // Has to come before the push, because it ends with a reset of the tour's state.
    quietLaunchChecks(ctx);
    auto* center = new ZYSchoolCenterViewController;
    ctx.push(center);
    waitForLogos(ctx, center->tableView());
    return center;
}

// Reads the filter back from the top of the navigation stack. Null means that no filter is there;
// the failure is reported here, so callers just leave the step.
ZYSchoolFilterViewController* openFilter(TourContext& ctx, ZYSchoolCenterViewController* center)
{
    center->openFilter();
    ctx.settle();
    NavigationController* nav = ctx.navigationController();
    auto* filter = nav ? qobject_cast<ZYSchoolFilterViewController*>(nav->topViewController()) : nullptr;
    if (!filter)
        ctx.fail(QStringLiteral("the filter screen did not open"));
    return filter;
}

void tapRowNamed(TourContext& ctx, ZYSchoolFilterListViewController* panel, const QString& item)
{
    // Found by its text, so a step does not depend on where the row stands. A missing text gives
    // -1 and fails the step without a tap.
    const int row = int(panel->rows().indexOf(item));
    if (row < 0) {
        ctx.fail(QStringLiteral("no row %1 in the panel").arg(item));
        return;
    }
    TableView* table = panel->tableView();
    // Brought into view without animation and settled first, so that the tap meets a row that is
    // on screen.
    table->scrollToRowAtIndexPath(IndexPath{0, row}, TableViewScrollPosition::Middle, false);
    ctx.settle();
    table->tapRowAtIndexPath(IndexPath{0, row});
    ctx.settle();
}

// Confirms the filter and waits for the school center's list.
ZYSchoolCenterViewController* confirm(TourContext& ctx, ZYSchoolFilterViewController* filter)
{
    // Fetched before finish(), after which the filter is not used again. It can be null, so the
    // callers check what they get back.
    ZYSchoolCenterViewController* center = filter->centerViewController();
    filter->finish();
    ctx.settle();
    if (center)
        waitForLogos(ctx, center->tableView());
    return center;
}

void typeKeyword(TourContext& ctx, ZYSchoolFilterViewController* filter, const QString& keyword)
{
    filter->filterByKeyWord();
    ZYSchoolSearchField* field = filter->keywordViewController()->searchField();
    // type() names no target, so the field needs the focus before the driver starts typing.
    field->textField()->becomeFirstResponder();
    ctx.settle();
    ctx.driver().type(keyword);
    ctx.settle();
}

// One sort order to shoot: the step's number, the stored tab and direction, and the name used for
// both the step and its shot.
struct SortShot {
    int order;
    int tab;
    int direction;
    const char* name;
};

// Tab 0 sorts by hits, 1 by rank and 2 by letter. For each tab direction 2 is the plain order and
// 1 the reversed one.
constexpr SortShot kSortShots[] = {
    {400, 1, 2, "school-center-rank"},       {401, 1, 1, "school-center-rank-reversed"},
    {402, 0, 2, "school-center-hits"},       {403, 0, 1, "school-center-hits-reversed"},
    {404, 2, 2, "school-center-letter"},     {405, 2, 1, "school-center-letter-reversed"},
};

} // namespace

void ZYSchoolCenterTour::registerSteps()
{
    for (const SortShot& s : kSortShots) {
        const QString name = QString::fromLatin1(s.name);
        // Both are copied into the step, because name ends with this pass of the loop.
        Tour::registerStep(s.order, name, [s, name](TourContext& ctx) {
            setSortChoice(s.tab, s.direction);
            ZYSchoolCenterViewController* center = pushCenter(ctx);
            if (center->schools().isEmpty())
                ctx.fail(QStringLiteral("the school center lists no school"));
            // The first entry gives "400-school-center-rank".
            ctx.shot(QStringLiteral("%1-%2").arg(s.order).arg(name));
            // Back to the plain rank order, so that steps which set no order, such as 410, do not
            // inherit the last one shot.
            setSortChoice(1, 2);
        });
    }

    Tour::registerStep(406, QStringLiteral("school-center-tall"), [](TourContext& ctx) {
        setSortChoice(1, 2);
        // The tall window gets a stack of its own, so pushCenter(), which pushes through the
        // tour's context, cannot serve here.
        ctx.withWindow(true, [&ctx](Window* window) {
            auto* center = new ZYSchoolCenterViewController;
            auto* nav = new NavigationController(center);
            window->setRootViewController(nav);
            ctx.settle();
            waitForLogos(ctx, center->tableView());
            ctx.shot(QStringLiteral("406-school-center-568"));
        });
    });

    Tour::registerStep(410, QStringLiteral("school-filter-keyword"), [](TourContext& ctx) {
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        ctx.shot(QStringLiteral("410-school-filter-keyword"));
        typeKeyword(ctx, filter, QStringLiteral("hafo"));
        ctx.shot(QStringLiteral("410-school-filter-keyword-typed"));
        // Ends the editing that typeKeyword() began. This step does not confirm the filter, so
        // nothing else in it would.
        filter->keywordViewController()->searchField()->endEditing();
    });

    Tour::registerStep(411, QStringLiteral("school-filter-area"), [](TourContext& ctx) {
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        filter->filterByCountry();
        ctx.settle();
        ctx.shot(QStringLiteral("411-school-filter-area"));
        tapRowNamed(ctx, filter->countryViewController(), QStringLiteral("俄亥俄州"));
        ctx.shot(QStringLiteral("411-school-filter-area-chosen"));
    });

    Tour::registerStep(412, QStringLiteral("school-filter-city"), [](TourContext& ctx) {
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        filter->filterByCountry();
        // A state is chosen before the city panel opens, so that the panel's rows are read with
        // the state in place.
        tapRowNamed(ctx, filter->countryViewController(), QStringLiteral("俄亥俄州"));
        filter->filterByCity();
        ctx.settle();
        // Takes the third row, whatever city it names. With two rows or fewer nothing is tapped,
        // and the panel is shot as it is without a failure.
        if (filter->cityViewController()->rows().size() > 2)
            tapRowNamed(ctx, filter->cityViewController(), filter->cityViewController()->rows().at(2));
        ctx.shot(QStringLiteral("412-school-filter-city"));
    });

    Tour::registerStep(413, QStringLiteral("school-filter-ranking"), [](TourContext& ctx) {
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        filter->filterByRanking();
        ctx.settle();
        const QStringList bands = filter->rankingViewController()->rows();
        // Takes the second band; with fewer than two the panel is shot with no band tapped.
        if (bands.size() > 1)
            tapRowNamed(ctx, filter->rankingViewController(), bands.at(1));
        ctx.shot(QStringLiteral("413-school-filter-ranking"));
    });

    Tour::registerStep(414, QStringLiteral("school-filter-tall"), [](TourContext& ctx) {
        ctx.withWindow(true, [&ctx](Window* window) {
            auto* center = new ZYSchoolCenterViewController;
            auto* nav = new NavigationController(center);
            window->setRootViewController(nav);
            ctx.settle();
            // Pushed directly with its center, because openFilter() looks for the filter on the
            // tour's own stack and not on this window's.
            nav->pushViewController(new ZYSchoolFilterViewController(center), false);
            ctx.settle();
            auto* filter = qobject_cast<ZYSchoolFilterViewController*>(nav->topViewController());
            if (filter) {
                filter->filterByCountry();
                ctx.settle();
            }
            ctx.shot(QStringLiteral("414-school-filter-area-568"));
        });
    });

    Tour::registerStep(420, QStringLiteral("school-center-search-state"), [](TourContext& ctx) {
        setSortChoice(1, 2);
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        filter->filterByCountry();
        tapRowNamed(ctx, filter->countryViewController(), QStringLiteral("俄亥俄州"));
        ZYSchoolCenterViewController* center = confirm(ctx, filter);
        // Search mode is checked as well as the list: the full, unfiltered list is not empty
        // either and would pass for a result.
        if (!center || !center->inSearchMode() || center->schools().isEmpty())
            ctx.fail(QStringLiteral("no search result for 俄亥俄州"));
        ctx.shot(QStringLiteral("420-school-center-search-state"));
    });

    Tour::registerStep(421, QStringLiteral("school-center-search-keyword"), [](TourContext& ctx) {
        setSortChoice(1, 2);
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        typeKeyword(ctx, filter, QStringLiteral("hf"));
        ZYSchoolCenterViewController* center = confirm(ctx, filter);
        if (!center || center->schools().isEmpty())
            ctx.fail(QStringLiteral("no search result for hf"));
        ctx.shot(QStringLiteral("421-school-center-search-hf"));
    });

    Tour::registerStep(422, QStringLiteral("school-center-search-empty"), [](TourContext& ctx) {
        ZYSchoolFilterViewController* filter = openFilter(ctx, pushCenter(ctx));
        if (!filter)
            return;
        // Here the check is turned round: the keyword has to find no school, and a list with rows
        // fails the step.
        typeKeyword(ctx, filter, QStringLiteral("_"));
        ZYSchoolCenterViewController* center = confirm(ctx, filter);
        if (!center || !center->schools().isEmpty())
            ctx.fail(QStringLiteral("\"_\" found schools"));
        ctx.shot(QStringLiteral("422-school-center-search-empty"));
    });

    Tour::registerStep(425, QStringLiteral("school-picker"), [](TourContext& ctx) {
        // The picker is pushed without pushCenter(), so the launch checks have to be quieted here.
        quietLaunchChecks(ctx);
        auto* picker = new ZYSchoolSelectedViewController;
        ctx.push(picker);
        waitForLogos(ctx, picker->tableView());
        ctx.shot(QStringLiteral("425-school-picker"));
    });
}
