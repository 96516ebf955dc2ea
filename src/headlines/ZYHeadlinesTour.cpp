/*
 * Registers the tour steps that bring the headline screens into each state and take their
 * pictures. The helpers build on each other: pushTab opens the tab, pushLoadedTab also waits for
 * its feed, and openReader goes on to tap a headline and wait for the page. Steps that need a slow
 * or failing service set a fault on one request kind and clear it before they end, so that it does
 * not reach later steps. Steps that change the user's subscriptions or collected headlines put
 * them back.
 */
#include "headlines/ZYHeadlinesTour.h"

#include "data/ZYAppDataController.h"
#include "data/ZYTopDataController.h"
#include "headlines/ZYSubscriptionsScope.h"
#include "headlines/ZYTopCell.h"
#include "headlines/ZYTopGlobalTableViewController.h"
#include "headlines/ZYTopScrollViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "headlines/ZYTopTabViewController.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"
#include "kit/web/WebView.h"

#include <QJsonObject>
#include <QPointer>
#include <utility>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// The longest time each wait below may take, for a feed as well as for an article page.
constexpr int kLoadMs = 15000;
const QString kGlobalVerb = QStringLiteral("getNewsByPublishDateRange");
const QString kSchoolsVerb = QStringLiteral("getNewsByPublishDateRangeForSchools");
constexpr qint32 kSchoolWithoutHeadlines = 99999999; // in no catalogue: no headline names it

// The local content service holds or fails answers on request, so the loading states and the
// failure notice can be shot as they really come. A service elsewhere refuses; the steps then
// shoot what they can.
bool holdAnswers(TourContext& ctx, const QString& verb, int milliseconds)
{
    // The result tells whether the service accepted the fault; the steps use it to decide what
    // they can show.
    return setServiceFault(ctx, verb, QJsonObject{{"delayMs", milliseconds}});
}

bool failAnswers(TourContext& ctx, const QString& verb)
{
    return setServiceFault(ctx, verb, QJsonObject{{"dropConnection", true}});
}

bool waitIdle(TourContext& ctx, ZYTopFeedViewController* feed)
{
    QPointer<ZYTopFeedViewController> guard(feed);
    // A feed destroyed during the wait ends it at once instead of using up the whole time. The
    // guard is tested again in the result because the feed may also go away while things settle,
    // so true means idle and still there.
    const bool idle = ctx.driver().waitFor([guard] { return !guard || !guard->isLoading(); }, kLoadMs);
    ctx.settle();
    return idle && guard;
}

ZYTopTabViewController* pushTab(TourContext& ctx, bool subscribed)
{
    auto* tab = new ZYTopTabViewController;
    // Chosen before the push, so the tab comes up with the subscribed feed already selected.
    if (subscribed)
        tab->setSelectedViewController(tab->subscribedViewController());
    ctx.push(tab);
    return tab;
}

ZYTopTabViewController* pushLoadedTab(TourContext& ctx, bool subscribed = false)
{
    ZYTopTabViewController* tab = pushTab(ctx, subscribed);
    // The two feeds are different classes; the cast to their common base gives both branches one
    // type.
    ZYTopFeedViewController* feed = subscribed ? static_cast<ZYTopFeedViewController*>(tab->subscribedViewController())
                                               : tab->globalViewController();
    // A time-out is recorded as a failure, yet the tab is still returned, so callers need no null
    // check and can shoot what is there.
    if (!waitIdle(ctx, feed))
        ctx.fail(QStringLiteral("the headline feed did not finish loading"));
    return tab;
}

// Opens the first headline of the global feed in the reader and waits for its page.
ZYTopScrollViewController* openReader(TourContext& ctx)
{
    ZYTopTabViewController* tab = pushLoadedTab(ctx);
    ZYTopGlobalTableViewController* feed = tab->globalViewController();
    if (feed->tops().isEmpty()) {
        ctx.fail(QStringLiteral("the content service sent no headlines"));
        return nullptr;
    }
    // A headline that concerns schools shows the whole toolbar; of those, the longest article
    // shows how the page sets several paragraphs (the newest may be a one-line notice).
    int row = 0;
    // Pairs compare by their first member, then by the second. Headlines ranked {false, 900},
    // {true, 200} and {true, 650} select row 2: naming a school outweighs any length. The start
    // value of -1 lets even an empty article win over nothing, and the strict comparison keeps the
    // earlier row on a tie.
    std::pair<bool, qsizetype> best{false, -1};
    for (int i = 0; i < feed->tops().size(); ++i) {
        const ZYTop& top = feed->tops().at(i);
        const std::pair<bool, qsizetype> rank{!top.schoolIDs.isEmpty(), top.content.size()};
        if (rank > best) {
            best = rank;
            row = i;
        }
    }
    // Moved without animation, so the row is already in place when it is tapped.
    feed->tableView()->scrollToRowAtIndexPath(IndexPath{0, row}, TableViewScrollPosition::Middle, false);
    ctx.settle();
    feed->tableView()->tapRowAtIndexPath(IndexPath{0, row});
    ctx.settle();
    auto* reader = qobject_cast<ZYTopScrollViewController*>(ctx.driver().frontNavigationController()
                                                                ? ctx.driver().frontNavigationController()->topViewController()
                                                                : nullptr);
    // Null both when there is no front navigation controller and when its top screen is something
    // other than the reader.
    if (!reader) {
        ctx.fail(QStringLiteral("the reader did not open"));
        return nullptr;
    }
    QPointer<kit::WebView> page = reader->webViewAtIndex(reader->activeIndex());
    bool finished = false;
    if (page)
        QObject::connect(page, &kit::WebView::didFinishLoad, page, [&finished] { finished = true; });
    // Three things end the wait: the finished signal, the page being destroyed, or a page no
    // longer loading. The last covers a load that was over before the signal was connected. A
    // time-out is not reported; the reader is returned as it stands.
    ctx.driver().waitFor([&] { return finished || !page || !page->isLoading(); }, kLoadMs);
    ctx.settle(300); // the engine draws the page after the load
    return reader;
}

} // namespace

// The number of a step also begins the names of its pictures. The step functions capture nothing,
// so each opens the screens it needs itself and shares no variables with the others.
void registerHeadlinesTourSteps()
{
    Tour::registerStep(300, QStringLiteral("headlines-global-first-load"), [](TourContext& ctx) {
        // The first visit asks for everything: the empty list under the refreshing header.
        const bool held = holdAnswers(ctx, kGlobalVerb, 4000);
        // The fault has to be set before this push, because showing the tab is what starts the
        // first load.
        ZYTopTabViewController* tab = pushTab(ctx, false);
        // When the service refuses the delay and the list already has headlines, there is no
        // loading state to show and the picture is left out.
        if (tab->globalViewController()->tops().isEmpty() || held)
            ctx.shot(QStringLiteral("300-headlines-global-refreshing"));
        // Cleared before the wait, so later requests are answered without the delay. The 4000 ms
        // hold is well inside the 15000 ms limit of waitIdle.
        clearServiceFaults(ctx);
        waitIdle(ctx, tab->globalViewController());
    });

    Tour::registerStep(301, QStringLiteral("headlines-global"), [](TourContext& ctx) {
        ZYTopTabViewController* tab = pushLoadedTab(ctx);
        if (tab->globalViewController()->tops().isEmpty())
            ctx.fail(QStringLiteral("the content service sent no headlines"));
        ctx.shot(QStringLiteral("301-headlines-global"));
    });

    Tour::registerStep(302, QStringLiteral("headlines-global-footer"), [](TourContext& ctx) {
        ZYTopTabViewController* tab = pushLoadedTab(ctx);
        ZYTopGlobalTableViewController* feed = tab->globalViewController();
        if (!feed->isFooterAttached()) {
            ctx.fail(QStringLiteral("no footer under the global feed"));
            return;
        }
        TableView* table = feed->tableView();
        // The footer lies under the last row, so the list goes to its end before the picture and
        // the tap.
        table->setContentOffset(table->maximumContentOffset());
        ctx.shot(QStringLiteral("302-headlines-global-footer"));
        // Set only after pushLoadedTab has returned: the first load uses the same verb, and an
        // earlier hold would delay that one instead of the footer's.
        holdAnswers(ctx, kGlobalVerb, 4000);
        ctx.driver().tap(feed->footerButton());
        ctx.shot(QStringLiteral("302-headlines-global-footer-loading"));
        clearServiceFaults(ctx);
        waitIdle(ctx, feed);
    });

    Tour::registerStep(303, QStringLiteral("headlines-global-pull"), [](TourContext& ctx) {
        ZYTopTabViewController* tab = pushLoadedTab(ctx);
        ZYTopGlobalTableViewController* feed = tab->globalViewController();
        Driver& d = ctx.driver();
        // The pull stays unreleased until endPull(), so the header can be shot in mid-drag. If it
        // fails, the step can simply return, since no fault has been set yet.
        if (!d.pull(feed->tableView(), 90, false)) {
            ctx.fail(d.lastError());
            return;
        }
        ctx.shot(QStringLiteral("303-headlines-global-pulling"));
        // Placed between drag and release: the release starts the refresh, whose answer must
        // already be held for the refreshing header to be visible.
        holdAnswers(ctx, kGlobalVerb, 4000);
        d.endPull();
        ctx.shot(QStringLiteral("303-headlines-global-pull-refreshing"));
        clearServiceFaults(ctx);
        waitIdle(ctx, feed);
    });

    Tour::registerStep(304, QStringLiteral("headlines-failure-notice"), [](TourContext& ctx) {
        ZYTopTabViewController* tab = pushLoadedTab(ctx);
        ZYTopGlobalTableViewController* feed = tab->globalViewController();
        if (failAnswers(ctx, kGlobalVerb)) {
            // The feed is loaded by now, so only this refresh meets the dropped connection and the
            // notice appears over existing headlines.
            feed->refresh();
            ctx.driver().waitFor([feed] { return !feed->isLoading(); }, kLoadMs);
        } else {
            feed->showFailureNotice(); // a service we cannot fail: the notice as it shows
        }
        ctx.shot(QStringLiteral("304-headlines-failure-notice"));
        clearServiceFaults(ctx);
    });

    Tour::registerStep(305, QStringLiteral("headlines-subscribed-none"), [](TourContext& ctx) {
        // Must exist before the tab is pushed, so that the feed loads with the changed school
        // list.
        ZYSubscriptionsScope none({});
        pushLoadedTab(ctx, true);
        ctx.shot(QStringLiteral("305-headlines-subscribed-none"));
        // Runs while the scope is still alive: the user's schools are put back only when the step
        // returns, after the reset.
        ctx.reset();
    });

    Tour::registerStep(306, QStringLiteral("headlines-subscribed-empty"), [](TourContext& ctx) {
        // Unlike the step before, there is one subscription here, but no headline matches it, so
        // the feed is empty for a different reason.
        ZYSubscriptionsScope quiet({kSchoolWithoutHeadlines});
        pushLoadedTab(ctx, true);
        ctx.shot(QStringLiteral("306-headlines-subscribed-empty"));
        ctx.reset();
    });

    Tour::registerStep(307, QStringLiteral("headlines-subscribed"), [](TourContext& ctx) {
        // The schools of the newest global headlines that name any.
        QList<qint32> schools;
        for (const ZYTop& top : ZYTopDataController::dataController().allTopsWithType(ZYTopTypeGlobal)) {
            // Takes at most five different positive ids, in the order they turn up: 12, 12, 0, 7
            // gives 12 and 7. Once five are found, the remaining headlines add nothing.
            for (qint32 id : ZYTop::parseSchoolIDFromCommaSeparatedString(top.schoolIDs))
                if (id > 0 && !schools.contains(id) && schools.size() < 5)
                    schools.append(id);
        }
        // The step loads no global headlines itself; it depends on those the data controller
        // already holds.
        if (schools.isEmpty()) {
            ctx.fail(QStringLiteral("no headline names a school to subscribe to"));
            return;
        }
        ZYSubscriptionsScope some(schools);
        pushLoadedTab(ctx, true);
        ctx.shot(QStringLiteral("307-headlines-subscribed"));
        ctx.reset();
    });

    Tour::registerStep(308, QStringLiteral("headlines-reader"), [](TourContext& ctx) {
        // openReader has already recorded why it returned null, so the step only has to stop.
        if (!openReader(ctx))
            return;
        ctx.shot(QStringLiteral("308-headlines-reader"));
    });

    Tour::registerStep(309, QStringLiteral("headlines-reader-sheets"), [](TourContext& ctx) {
        ZYTopScrollViewController* reader = openReader(ctx);
        if (!reader)
            return;
        ctx.driver().tap(reader->shareButton());
        ctx.shot(QStringLiteral("309-headlines-reader-share-sheet"));
        ctx.reset();
        // The reset ends the screens of the first half, so the reader is opened anew and the old
        // pointer is not used again.
        reader = openReader(ctx);
        // openReader prefers a headline that names schools but may find none; then this button is
        // hidden and the second picture is left out.
        if (reader && !reader->schoolsButton()->isHidden()) {
            ctx.driver().tap(reader->schoolsButton());
            ctx.shot(QStringLiteral("309-headlines-reader-related-schools"));
        }
    });

    Tour::registerStep(310, QStringLiteral("headlines-reader-composers"), [](TourContext& ctx) {
        ZYTopScrollViewController* reader = openReader(ctx);
        if (!reader || !reader->visibleTop())
            return;
        const ZYTop top = *reader->visibleTop();
        // What the reader hands the two composers, shown even where the desktop cannot send.
        auto* mail = new kit::MailComposeViewController;
        mail->setSubject(ZYTopScrollViewController::emailSubject(top));
        mail->setMessageBodyIsHTML(ZYTopScrollViewController::emailBody(top), true);
        ctx.present(mail);
        ctx.shot(QStringLiteral("310-headlines-reader-mail"));
        // The mail composer has to be gone before the next one is presented, hence no animation
        // and a pause to settle.
        reader->dismissModalViewControllerAnimated(false);
        ctx.settle();

        auto* sms = new kit::MessageComposeViewController;
        sms->setBody(ZYTopScrollViewController::smsBody(top));
        ctx.present(sms);
        ctx.shot(QStringLiteral("310-headlines-reader-message"));
        reader->dismissModalViewControllerAnimated(false);
        ctx.settle();

        // This picture depends on the machine: it is taken only where mail cannot be sent.
        if (!kit::MailComposeViewController::canSendMail()) {
            reader->showEmailPicker();
            ctx.shot(QStringLiteral("310-headlines-reader-mail-unavailable"));
        }
    });

    Tour::registerStep(311, QStringLiteral("headlines-reader-collect"), [](TourContext& ctx) {
        ZYTopScrollViewController* reader = openReader(ctx);
        if (!reader || !reader->visibleTop())
            return;
        // A copy, because the headline is still needed after ctx.reset() has taken the reader
        // away.
        const ZYTop top = *reader->visibleTop();
        const bool wasMarked = ZYAppDataController::dataController().isTopMarked(top);
        if (wasMarked)
            reader->favorite(); // start from "not collected"
        // The headline is uncollected at this point in either case, so the tap collects it and the
        // picture shows the same state on each run.
        ctx.driver().tap(reader->favoriteButton());
        ctx.shot(QStringLiteral("311-headlines-reader-collected"));
        ctx.reset();
        ZYAppDataController& user = ZYAppDataController::dataController();
        // Restores the user's own mark. If it was set, favorite() cleared it and the tap set it
        // again, so nothing is left to do; if it was not, the tap set it and it is cleared here.
        if (user.isTopMarked(top) != wasMarked)
            user.setTopMarked(top, wasMarked);
    });
}
