/*
 * Registers the tour steps that open the school screens, wait for their content and take the
 * screenshots, recording a failure where something expected is missing. The helpers push a screen
 * for a fixed school and wait on feeds or map tiles; the steps combine them. Waiting lets other
 * work run, so the waits hold guarded pointers and end early if the screen is gone. Steps that
 * break the service on purpose do so before pushing the screen and repair it before they end.
 */
#include "schools/ZYSchoolDetailTour.h"

#include "app/chrome/SCNavigationBar.h"
#include "data/ZYDataController.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/core/BuildSettings.h"
#include "kit/map/MapView.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "kit/web/WebView.h"
#include "schools/ZYSchoolDetailViewController.h"
#include "schools/ZYSchoolGoogleMapViewController.h"
#include "schools/ZYSchoolIntroViewController.h"
#include "schools/ZYSchoolOverviewViewController.h"
#include "schools/ZYSchoolTimesPmViewController.h"
#include "schools/ZYSchoolTopTableViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <utility>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// Upper bound in milliseconds for each wait on a feed, a map or a page.
constexpr int kLoadMs = 15000;
// In the shipped catalogue: a ranked school with headlines in the demo content, and an unranked one.
constexpr qint32 kRankedSchool = 204796;   // Ohio State University
constexpr qint32 kUnrankedSchool = 222178; // Abilene Christian University
constexpr qint32 kTuitionOnlySchool = 115083; // Golden Gate University: 2013's tuition, no living costs
constexpr qint32 kClimbingSchool = 110662;  // University of California-Los Angeles
constexpr qint32 kFallingSchool = 129020;   // University of Connecticut
// The service call that step 435 breaks to make the headlines fail.
const QString kSchoolVerb = QStringLiteral("getNewsByPublishDateRangeForSchools");

// Returns whether the fault was set. A caller that gets true must call clearServiceFaults() before
// its step ends, or later steps would meet the same dropped connections.
bool failAnswers(TourContext& ctx, const QString& verb)
{
    return setServiceFault(ctx, verb, QJsonObject{{"dropConnection", true}});
}

// An IndexID of 0 marks a school that was not found. The failure is recorded but the blank school
// is still returned, so a caller that cannot use one has to check, as pushDetail() does.
ZYSchool school(TourContext& ctx, qint32 indexID)
{
    const ZYSchool s = ZYDataController::sharedDataController().getSchoolWithIndexID(indexID);
    if (s.IndexID == 0)
        ctx.fail(QStringLiteral("school %1 is not in the catalogue").arg(indexID));
    return s;
}

// Returns null, with the failure already recorded, when the school is missing; callers then just
// stop. The tab is chosen before the push, so the screen opens on it. The steps use 0 for the
// overview, 1 for the headlines and 3 for the history.
ZYSchoolDetailViewController* pushDetail(TourContext& ctx, qint32 indexID, int tab = 0)
{
    settleLaunchChecks(ctx);
    const ZYSchool s = school(ctx, indexID);
    if (s.IndexID == 0)
        return nullptr;
    auto* detail = new ZYSchoolDetailViewController(s);
    detail->setSelectedIndex(tab);
    ctx.push(detail);
    return detail;
}

void waitForFeed(TourContext& ctx, ZYSchoolTopTableViewController* feed)
{
    QPointer<ZYSchoolTopTableViewController> guard(feed);
    // Not loading is also true before the load has begun, so an update time is required as well.
    // The result of the wait is not passed on; callers look at the feed itself.
    ctx.driver().waitFor([guard] { return !guard || (!guard->isLoading() && guard->lastUpdateTime()); }, kLoadMs);
    ctx.settle();
}

// True only when the wait succeeded and the map still exists. A null map ends the wait at once and
// gives false.
bool waitForTiles(TourContext& ctx, kit::map::MapView* map)
{
    QPointer<kit::map::MapView> guard(map);
    // A map that has not yet worked out its tiles is not loading either, so at least one visible
    // tile is asked for too. That tile need not have arrived: step 438 checks
    // loadedVisibleTileCount() for that.
    const bool done = ctx.driver().waitFor(
        [guard] { return !guard || (!guard->isLoadingTiles() && guard->visibleTileCount() > 0); }, kLoadMs);
    ctx.settle();
    return done && guard;
}

void shootOverview(TourContext& ctx, qint32 indexID, const QString& name)
{
    ZYSchoolDetailViewController* detail = pushDetail(ctx, indexID);
    if (!detail)
        return;
    ctx.shot(name + QStringLiteral("-top"));
    TableView* table = detail->overviewViewController()->schoolTableView();
    // indexOf() gives -1 when the overview has no map section, and the map shot is then left out.
    const int mapSection = int(detail->overviewViewController()->sections().indexOf(ZYSchoolOverviewViewController::SectionMap));
    if (mapSection > 0) {
        table->scrollToRowAtIndexPath(IndexPath{mapSection, 0}, TableViewScrollPosition::Top, false);
        // Looked up after the scroll, once the map's row has been brought on screen.
        waitForTiles(ctx, table->findChild<kit::map::MapView*>());
        ctx.shot(name + QStringLiteral("-map"));
    }
    // Indexes start at 0: with 5 sections and 3 rows in the last one, this scrolls to section 4,
    // row 2.
    const int last = table->numberOfSections() - 1;
    table->scrollToRowAtIndexPath(IndexPath{last, table->numberOfRowsInSection(last) - 1}, TableViewScrollPosition::Bottom,
                                  false);
    ctx.settle();
    ctx.shot(name + QStringLiteral("-scrolled"));
}

// Scrolls the overview to its cost section: the title at the top, or with atEnd the rate under
// the section at the bottom. False when the section already shows whole (nothing more to see).
bool scrollToCost(TourContext& ctx, ZYSchoolDetailViewController* detail, bool atEnd = false)
{
    ZYSchoolOverviewViewController* overview = detail->overviewViewController();
    const int section = int(overview->sections().indexOf(ZYSchoolOverviewViewController::SectionCost));
    if (section < 0) {
        ctx.fail(QStringLiteral("the overview has no cost section"));
        return false;
    }
    TableView* table = overview->schoolTableView();
    const double headerTop = table->rectForHeaderInSection(section).top();
    // The offset at which the section's end meets the bottom of the visible area, above the inset.
    // With the header at 600, the section's end at 1100, a table 460 high and an inset of 44, it
    // is 1100 - 416 = 684. That is past 600, so there is more to see and the table scrolls there.
    // With the end at 900 it is 484, so the whole section already shows with its header at the
    // top, and the result is false.
    const double endTop = table->rectForSection(section).bottom() - (table->bounds().height() - table->contentInset().bottom());
    if (atEnd && endTop <= headerTop)
        return false;
    table->setContentOffset(QPointF(0, std::max(0.0, atEnd ? endTop : headerTop)), false);
    ctx.settle();
    return true;
}

// Takes one shot, or two when the section is too long to show whole; the second ends in "-rate".
void shootCost(TourContext& ctx, qint32 indexID, const QString& name)
{
    ZYSchoolDetailViewController* detail = pushDetail(ctx, indexID);
    if (!detail)
        return;
    scrollToCost(ctx, detail);
    ctx.shot(name);
    if (scrollToCost(ctx, detail, true))
        ctx.shot(name + QStringLiteral("-rate"));
}

// Pushes the map screen and returns its map, or null with a failure recorded when the school has
// no coordinates. Tile source, attribution and zoom are replaced after the push; step 439 shows
// the screen with its own settings.
kit::map::MapView* pushMap(TourContext& ctx)
{
    const ZYSchool s = school(ctx, kRankedSchool);
    const std::optional<ZYDisplayMap> pin = ZYDisplayMap::forSchool(s);
    if (!pin) {
        ctx.fail(QStringLiteral("the school has no coordinates"));
        return nullptr;
    }
    auto* map = new ZYSchoolGoogleMapViewController;
    map->setSchoolDisplayMap(*pin);
    ctx.push(map);
    // The local content service draws the tiles the tour shows.
    map->mapView()->setTileURLTemplate(kit::BuildSettings::shared().contentServiceBaseURL()
                                       + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    map->mapView()->setAttribution(QStringLiteral("U.S. Census Bureau"));
    // Far enough out that the state outlines show.
    map->mapView()->setZoomLevel(7);
    return map->mapView();
}

} // namespace

// Only registers the steps; the screens are opened when a step's function is called. The number
// given first also begins the names of that step's shots, so the two should be changed together.
void registerZYSchoolDetailTourSteps()
{
    Tour::registerStep(430, QStringLiteral("school-detail-overview-ranked"), [](TourContext& ctx) {
        shootOverview(ctx, kRankedSchool, QStringLiteral("430-school-overview-ranked"));
        ctx.reset();
        ctx.withWindow(true, [&](Window* window) {
            // This window gets its own navigation controller with the customized bar, as
            // pushDetail() is not used for it.
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            nav->setViewControllers({new ZYSchoolDetailViewController(school(ctx, kRankedSchool))});
            window->setRootViewController(nav);
            ctx.settle();
            ctx.shot(QStringLiteral("430-school-overview-ranked-568"));
        });
    });
    Tour::registerStep(440, QStringLiteral("school-detail-cost"), [](TourContext& ctx) {
        shootCost(ctx, kRankedSchool, QStringLiteral("440-school-overview-cost"));
        // Only 2013's tuition, no living costs: the missing part and no total.
        shootCost(ctx, kTuitionOnlySchool, QStringLiteral("440-school-overview-cost-missing"));
        ctx.reset();
        ctx.withWindow(true, [&](Window* window) {
            auto* detail = new ZYSchoolDetailViewController(school(ctx, kRankedSchool));
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            nav->setViewControllers({detail});
            window->setRootViewController(nav);
            // The new window has to be laid out before scrollToCost() measures the table's
            // rectangles.
            ctx.settle();
            scrollToCost(ctx, detail);
            ctx.shot(QStringLiteral("440-school-overview-cost-568"));
            if (scrollToCost(ctx, detail, true))
                ctx.shot(QStringLiteral("440-school-overview-cost-568-rate"));
        });
    });
    Tour::registerStep(431, QStringLiteral("school-detail-overview-unranked"), [](TourContext& ctx) {
        shootOverview(ctx, kUnrankedSchool, QStringLiteral("431-school-overview-unranked"));
    });
    Tour::registerStep(432, QStringLiteral("school-detail-hotline"), [](TourContext& ctx) {
        ZYSchoolDetailViewController* detail = pushDetail(ctx, kRankedSchool);
        if (!detail)
            return;
        detail->showHotlinePrompt();
        ctx.settle();
        ctx.shot(QStringLiteral("432-school-hotline-prompt"));
        const QString display = kit::BuildSettings::shared().string(QStringLiteral("hotlineDisplay"));
        // The button is found by its text, which holds the number from the build settings, so a
        // changed number needs no change here. If it is not found, the step stops before the
        // second shot, which would show the wrong prompt.
        if (!ctx.driver().tap(QStringLiteral("拨打 ") + display)) {
            ctx.fail(QStringLiteral("no hotline button"));
            return;
        }
        ctx.settle();
        ctx.shot(QStringLiteral("432-school-call-prompt"));
    });
    Tour::registerStep(433, QStringLiteral("school-detail-share-sheet"), [](TourContext& ctx) {
        ZYSchoolDetailViewController* detail = pushDetail(ctx, kRankedSchool);
        if (!detail)
            return;
        ctx.driver().tap(detail->overviewViewController()->shareButton());
        ctx.settle();
        ctx.shot(QStringLiteral("433-school-share-sheet"));
    });
    Tour::registerStep(434, QStringLiteral("school-detail-headlines"), [](TourContext& ctx) {
        ZYSchoolDetailViewController* detail = pushDetail(ctx, kRankedSchool, 1);
        if (!detail)
            return;
        waitForFeed(ctx, detail->topTableViewController());
        // A feed without headlines fails the step, but the shot is still taken and shows what was
        // there. The unranked school below is not checked, since an empty list is what its shot is
        // for.
        if (detail->topTableViewController()->tops().isEmpty())
            ctx.fail(QStringLiteral("the school's headlines did not arrive"));
        ctx.shot(QStringLiteral("434-school-headlines"));
        // Screens from before the reset must not be used after it, so detail is assigned anew by
        // the next push.
        ctx.reset();
        detail = pushDetail(ctx, kUnrankedSchool, 1);
        if (!detail)
            return;
        waitForFeed(ctx, detail->topTableViewController());
        ctx.shot(QStringLiteral("434-school-headlines-empty"));
    });
    Tour::registerStep(435, QStringLiteral("school-detail-headlines-failure"), [](TourContext& ctx) {
        // Set before the push, so that the screen's first request already fails.
        const bool faulted = failAnswers(ctx, kSchoolVerb);
        // An id that no other step here uses, so none of them has loaded its headlines before.
        ZYSchoolDetailViewController* detail = pushDetail(ctx, 110671, 1);
        if (detail) {
            QPointer<ZYSchoolTopTableViewController> feed = detail->topTableViewController();
            // waitForFeed() also wants an update time, which a failed load cannot be counted on to
            // give, so only the end of loading is awaited.
            ctx.driver().waitFor([feed] { return !feed || !feed->isLoading(); }, kLoadMs);
            ctx.settle(100);
            ctx.shot(QStringLiteral("435-school-headlines-failure"));
        }
        // Outside the block above, so the fault is cleared even when the screen could not be
        // pushed.
        if (faulted)
            clearServiceFaults(ctx);
    });
    Tour::registerStep(436, QStringLiteral("school-detail-history"), [](TourContext& ctx) {
        if (!pushDetail(ctx, kRankedSchool, 3))
            return;
        ctx.shot(QStringLiteral("436-school-history-ranked"));
        // Newest years at the top of the chart and at its bottom: the label finds room elsewhere.
        for (const auto& [id, name] : {std::pair{kClimbingSchool, "436-school-history-ucla"},
                                       std::pair{kFallingSchool, "436-school-history-uconn"}}) {
            // Each school starts from a reset tour, so the history screens do not pile up on one
            // another.
            ctx.reset();
            if (!pushDetail(ctx, id, 3))
                return;
            ctx.shot(QString::fromLatin1(name));
        }
        ctx.reset();
        if (!pushDetail(ctx, kUnrankedSchool, 3))
            return;
        ctx.shot(QStringLiteral("436-school-history-unranked"));
    });
    // Pushes the introduction page directly, without going through the school's detail screen.
    Tour::registerStep(437, QStringLiteral("school-detail-intro"), [](TourContext& ctx) {
        auto* intro = new ZYSchoolIntroViewController;
        intro->setIntroText(school(ctx, kRankedSchool).Intro);
        ctx.push(intro);
        QPointer<kit::WebView> page = intro->webView();
        ctx.driver().waitFor([page] { return !page || !page->isLoading(); }, kLoadMs);
        // The end of loading does not mean the text has been painted, so the page gets a little
        // longer before the shot.
        ctx.settle(300);
        ctx.shot(QStringLiteral("437-school-intro"));
    });
    Tour::registerStep(438, QStringLiteral("school-detail-map"), [](TourContext& ctx) {
        kit::map::MapView* map = pushMap(ctx);
        if (!map)
            return;
        // Two things can go wrong: the wait runs out, or it ends with tiles in view of which none
        // has loaded.
        if (!waitForTiles(ctx, map) || map->loadedVisibleTileCount() == 0)
            ctx.fail(QStringLiteral("no map tiles arrived"));
        ctx.shot(QStringLiteral("438-school-map-tiles"));
        // Dragged as a finger does: the map follows and fetches what comes into view.
        const kit::geo::Coordinate before = map->centerCoordinate();
        // Dragging to the left brings the east into view, so the centre's longitude must grow:
        // from -83 to -82 passes, staying at -83 fails.
        if (!ctx.driver().swipe(kit::automation::SwipeDirection::Left))
            ctx.fail(ctx.driver().lastError());
        else if (map->centerCoordinate().longitude <= before.longitude)
            ctx.fail(QStringLiteral("the map did not follow the drag"));
        waitForTiles(ctx, map);
        ctx.shot(QStringLiteral("438-school-map-dragged"));
        ctx.reset();
        // The tile server down: what is not cached falls back to the outlines.
        const bool faulted = failAnswers(ctx, QStringLiteral("tiles"));
        map = pushMap(ctx);
        if (map) {
            // The added query gives the tiles new addresses, so those fetched under the earlier
            // ones do not answer for them. The wait's result is ignored below, because tiles are
            // not expected to arrive.
            map->setTileURLTemplate(map->tileURLTemplate() + QStringLiteral("?down"));
            waitForTiles(ctx, map);
            ctx.shot(QStringLiteral("438-school-map-tile-server-down"));
        }
        if (faulted)
            clearServiceFaults(ctx);
    });
    // Shows the map as the screen itself sets it up, without the zoom and tile source that
    // pushMap() puts in. A school without coordinates ends this step quietly; step 438 uses the
    // same school and reports it.
    Tour::registerStep(439, QStringLiteral("school-detail-map-close"), [](TourContext& ctx) {
        const ZYSchool s = school(ctx, kRankedSchool);
        const std::optional<ZYDisplayMap> pin = ZYDisplayMap::forSchool(s);
        if (!pin)
            return;
        auto* map = new ZYSchoolGoogleMapViewController;
        map->setSchoolDisplayMap(*pin);
        ctx.push(map);
        waitForTiles(ctx, map->mapView());
        ctx.shot(QStringLiteral("439-school-map-school"));
    });
}
