/*
 * Walks the subscription screens through their main states and takes numbered screenshots,
 * reporting a failure where an expected state is not reached. Each step first holds a
 * ZYSubscriptionsScope with the IDs it needs, then creates the screen, which reads its
 * subscriptions as it appears; the scope therefore has to come first and live to the end of the
 * step. The steps work the real table, alert and search field, so they also exercise the screens'
 * callbacks. registerSubscriptionTour ties them to their order numbers.
 */
#include "collection/ZYSubscriptionTour.h"

#include "app/chrome/SCNavigationBar.h"
#include "collection/ZYAddSubscriptionViewController.h"
#include "collection/ZYSubscriptionTableViewController.h"
#include "data/ZYDataController.h"
#include "headlines/ZYSubscriptionsScope.h"
#include "kit/automation/Tour.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolSearchField.h"

using namespace kit::automation;
using namespace kit::ui;

namespace {

// Schools the steps subscribe to, by English name as the catalogue has them.
const QStringList kSampleSchools = {QStringLiteral("Yale University"), QStringLiteral("Brown University"),
                                    QStringLiteral("Stanford University"), QStringLiteral("Massachusetts Institute of Technology"),
                                    QStringLiteral("University of California-Berkeley")};

QList<qint32> sampleIndexIDs()
{
    // The IDs come in catalogue order, not in the order of the names above. A name the catalogue
    // lacks is skipped without a word, so the result may be shorter than five or empty, and
    // callers check for that where it matters.
    QList<qint32> ids;
    for (const ZYSchool& s : ZYDataController::sharedDataController().getAllSchools()) {
        if (kSampleSchools.contains(s.E_Name))
            ids.append(s.IndexID);
    }
    return ids;
}

// The pointer is for the calling step, which goes on to drive the pushed screen.
ZYSubscriptionTableViewController* pushList(TourContext& ctx)
{
    auto* list = new ZYSubscriptionTableViewController;
    ctx.push(list);
    return list;
}

void emptyOnBothHeights(TourContext& ctx)
{
    ZYSubscriptionsScope none({});
    // The screen picks its empty picture by screen height while loading, so each height needs a
    // fresh window and a fresh screen.
    for (bool tall : {false, true}) {
        ctx.withWindow(tall, [&](Window* window) {
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            // The plain controller underneath makes the list the second screen on the stack, as
            // when it is opened by a push.
            nav->setViewControllers({new ViewController, new ZYSubscriptionTableViewController});
            window->setRootViewController(nav);
            ctx.settle();
            ctx.shot(tall ? QStringLiteral("651-subscriptions-empty-568") : QStringLiteral("651-subscriptions-empty-480"));
        });
    }
}

void withSchools(TourContext& ctx)
{
    ZYSubscriptionsScope some(sampleIndexIDs());
    ZYSubscriptionTableViewController* list = pushList(ctx);
    if (list->subscriptions().isEmpty())
        ctx.fail(QStringLiteral("no subscribed school listed"));
    ctx.shot(QStringLiteral("652-subscriptions"));
}

// A subscription the catalogue no longer holds: listed after the others, without an arrow; a
// touch offers to unsubscribe.
void withALostSchool(TourContext& ctx)
{
    constexpr qint32 lost = 424242;
    // With two samples found the list has three rows. The lost school has no initial and sorts to
    // the end, so it is expected at row 2.
    ZYSubscriptionsScope some(sampleIndexIDs().mid(0, 2) + QList<qint32>{lost});
    ZYSubscriptionTableViewController* list = pushList(ctx);
    const int row = int(list->subscriptions().size()) - 1;
    // Also covers an empty list, where row is -1; going on would index outside it.
    if (row < 0 || list->subscriptions().at(row).school) {
        ctx.fail(QStringLiteral("the lost school is not listed last"));
        return;
    }
    ctx.shot(QStringLiteral("652-subscriptions-lost-school"));
    list->tableView()->tapRowAtIndexPath(IndexPath{0, row});
    ctx.settle();
    if (!list->confirmationAlert())
        ctx.fail(QStringLiteral("touching the lost school offered nothing"));
    ctx.shot(QStringLiteral("652-subscriptions-lost-school-alert"));
    // Button 1 is "返回": the alert is answered without unsubscribing. The null check is needed
    // because the step carries on after the failure above.
    if (kit::AlertView* alert = list->confirmationAlert())
        alert->clickButtonAtIndex(1);
    ctx.settle();
}

void manageMode(TourContext& ctx)
{
    ZYSubscriptionsScope some(sampleIndexIDs());
    ZYSubscriptionTableViewController* list = pushList(ctx);
    // Called directly, as a touch on the manage button would do.
    list->removeAction();
    ctx.settle();
    ctx.shot(QStringLiteral("653-subscriptions-manage"));
}

void unsubscribeAlert(TourContext& ctx)
{
    ZYSubscriptionsScope some(sampleIndexIDs());
    ZYSubscriptionTableViewController* list = pushList(ctx);
    if (list->subscriptions().isEmpty()) {
        ctx.fail(QStringLiteral("no subscribed school listed"));
        return;
    }
    // The swipe only uncovers the row's delete button, which gets its own picture; the commit
    // below is what makes the screen raise its confirmation.
    list->tableView()->swipeToDeleteRowAtIndexPath(IndexPath{0, 0});
    ctx.settle();
    ctx.shot(QStringLiteral("654-subscriptions-swiped"));
    list->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 0});
    ctx.settle();
    // The alert is left unanswered, so no school is unsubscribed in this step.
    if (!list->confirmationAlert())
        ctx.fail(QStringLiteral("the confirmation did not show"));
    ctx.shot(QStringLiteral("655-subscriptions-alert"));
}

void addScreen(TourContext& ctx)
{
    // One subscribed school at most, so that the add screen opens with nearly everything still
    // unchecked.
    ZYSubscriptionsScope some(sampleIndexIDs().mid(0, 1));
    pushList(ctx);
    auto* add = new ZYAddSubscriptionViewController(TableViewStyle::Plain);
    ctx.push(add);
    // A couple of checked rows show both pictures.
    add->tableViewAccessoryButtonTappedForRowWithIndexPath(add->tableView(), IndexPath{0, 1});
    add->tableViewAccessoryButtonTappedForRowWithIndexPath(add->tableView(), IndexPath{0, 3});
    ctx.settle();
    ctx.shot(QStringLiteral("656-subscriptions-add"));
    // Finding a school by a short name.
    add->searchField()->setKeyword(QStringLiteral("MIT"));
    ctx.settle();
    if (add->tableView()->numberOfRowsInSection(0) == 0)
        ctx.fail(QStringLiteral("the search found no school"));
    ctx.shot(QStringLiteral("657-subscriptions-add-search"));
    // A keyword meant to match no school, to bring up the row that says so.
    add->searchField()->setKeyword(QStringLiteral("Qzxqzx"));
    ctx.settle();
    if (!add->showsNoContentRow())
        ctx.fail(QStringLiteral("a search without match shows no word of it"));
    ctx.shot(QStringLiteral("658-subscriptions-add-no-match"));
    add->searchField()->endEditing();
}

} // namespace

void registerSubscriptionTour()
{
    Tour::registerStep(651, QStringLiteral("subscriptions-empty"), emptyOnBothHeights);
    Tour::registerStep(652, QStringLiteral("subscriptions"), withSchools);
    // Shares order 652 with the step before; the names tell them apart. Orders 655, 657 and 658
    // have no step of their own, as the steps at 654 and 656 take those pictures too.
    Tour::registerStep(652, QStringLiteral("subscriptions-lost-school"), withALostSchool);
    Tour::registerStep(653, QStringLiteral("subscriptions-manage"), manageMode);
    Tour::registerStep(654, QStringLiteral("subscriptions-alert"), unsubscribeAlert);
    Tour::registerStep(656, QStringLiteral("subscriptions-add"), addScreen);
}
