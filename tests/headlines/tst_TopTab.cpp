// The headline tab screen: the two-button switch, titles, refresh and back, and the feeds'
// appearance rules across a visit to the reader.
#include "HeadlinesFixture.h"
#include "support/WebEngineMain.h"
#include "headlines/ZYTopCell.h"
#include "headlines/ZYTopGlobalTableViewController.h"
#include "headlines/ZYTopScrollViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "headlines/ZYTopTabViewController.h"
#include "kit/automation/Driver.h"
#include "kit/core/Clock.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QtTest>

using namespace kit::ui;

namespace {
// Milliseconds allowed for both feeds to finish loading; polling ends the wait as soon as they
// have.
constexpr int kWait = 10000;
}

// The tab screen is pushed over a bare root screen by each test, so its first appearance, and the
// request that causes, happens inside the test and is counted by the log.
class tst_TopTab : public QObject {
    Q_OBJECT

private slots:
    // The log is ready before a test creates the tab, so the global feed's first refresh is
    // recorded unless the test clears it.
    void init()
    {
        QVERIFY(m_service.start());
        m_root = new ViewController;
        QVERIFY(headlines_test::showInNavigation(m_window, m_root, m_nav));
        m_log = std::make_unique<headlines_test::RequestLog>();
    }
    void cleanup()
    {
        m_log.reset();
        // The window goes while the service is still up, so a load still under way does not lose
        // its server first.
        m_window.reset();
        m_service.stop();
    }

    void buildsTheSwitchAndBar()
    {
        ZYTopTabViewController* tab = show();
        QCOMPARE(tab->bbImageView()->frame(), QRectF(0, 0, 320, 40));
        QCOMPARE(tab->bbImageView()->imageName(), QStringLiteral("top_button_background.png"));
        // The two buttons meet at x 160 and leave 16 points at either side: 16 + 144 = 160 and 160
        // + 144 = 304. In the 40-point bar, (40 - 28) / 2 gives the 6 above them.
        QCOMPARE(tab->leftButton()->frame(), QRectF(16, 6, 144, 28));
        QCOMPARE(tab->rightButton()->frame(), QRectF(160, 6, 144, 28));
        const QRectF content = tab->contentView()->frame();
        QCOMPARE(content.topLeft(), QPointF(0, 40));
        QCOMPARE(content.height(), tab->view()->bounds().height() - 40);
        QCOMPARE(tab->globalViewController()->view()->frame(), tab->contentView()->bounds());
        // Both feeds point back to the tab screen rather than to themselves, as they are embedded
        // in it.
        QCOMPARE(tab->globalViewController()->topViewController(), tab);
        QCOMPARE(tab->subscribedViewController()->topViewController(), tab);
        BarButtonItem* left = tab->navigationItem()->leftBarButtonItem();
        BarButtonItem* right = tab->navigationItem()->rightBarButtonItem();
        QVERIFY(left && right);
        QCOMPARE(left->customView()->frame().size(), QSizeF(48, 29));
        QCOMPARE(right->customView()->frame().size(), QSizeF(34, 29));
        QCOMPARE(qobject_cast<Button*>(right->customView())->currentBackgroundImageName(), QStringLiteral("top_refresh.png"));
        // The reader shows the toolbar, so the tab has to keep it hidden here and hide it again on
        // return.
        QVERIFY(m_nav->isToolbarHidden());
    }

    void switchBringsAFeedToTheFront()
    {
        ZYTopTabViewController* tab = show();
        QCOMPARE(tab->selectedViewController(), tab->globalViewController());
        QCOMPARE(tab->title(), QStringLiteral("最头条"));
        expectSwitch(tab, true);
        QCOMPARE(frontFeedView(tab), tab->globalViewController()->view());
        QCOMPARE(m_log->count(), 1); // the global feed's first refresh
        waitIdle(tab);

        tab->rightButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(tab->selectedViewController(), tab->subscribedViewController());
        QCOMPARE(tab->title(), QStringLiteral("我的学校动态"));
        expectSwitch(tab, false);
        QCOMPARE(frontFeedView(tab), tab->subscribedViewController()->view());
        // No school is subscribed in this test, so bringing this feed forward shows its empty
        // state and sends no request; the count at the end depends on that.
        QVERIFY(tab->subscribedViewController()->isShowingNoSubscriptionView());
        kit::automation::Driver driver(m_window.get());
        // Goes through what is visible in the window, so it also proves that the global feed no
        // longer covers the message.
        QVERIFY(driver.hasText(QStringLiteral("您还未订阅任何学校动态")));

        tab->leftButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(tab->title(), QStringLiteral("最头条"));
        expectSwitch(tab, true);
        QCOMPARE(m_log->count(), 1); // within 180 s: no second refresh
    }

    void refreshButtonRefreshesTheFrontFeed()
    {
        ZYTopTabViewController* tab = show();
        waitIdle(tab);
        m_log->clear();
        tab->refresh();
        QCOMPARE(m_log->count(), 1);
        // The verb tells the feeds apart: this one names no schools, while the subscribed feed's
        // ends in ForSchools.
        QCOMPARE(m_log->last("ssact"), QStringLiteral("getNewsByPublishDateRange"));
        waitIdle(tab);

        // The subscribed feed with nothing subscribed: nothing happens.
        tab->subscribedButtonPressed();
        m_log->clear();
        // From here the refresh goes through the bar button itself, where the first part called
        // refresh() directly.
        auto* refresh = qobject_cast<Button*>(tab->navigationItem()->rightBarButtonItem()->customView());
        refresh->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(m_log->count(), 0);

        ZYAppDataController::dataController().setSchoolSubscribed(12, true);
        tab->subscribedButtonPressed(); // pressed again: its appearance runs again, and refreshes
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("schoolID"), QStringLiteral("12"));
        waitIdle(tab);
        refresh->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The log has not been cleared since the press above, so this is the appearance's request
        // plus the button's.
        QCOMPARE(m_log->count(), 2);
        QCOMPARE(m_log->last("ssact"), QStringLiteral("getNewsByPublishDateRangeForSchools"));
        waitIdle(tab);
    }

    void subscribedChosenBeforeShowing()
    {
        ZYAppDataController::dataController().setSchoolSubscribed(5, true);
        auto* tab = new ZYTopTabViewController;
        // Chosen before the view is on screen. The push must then start with this feed instead of
        // the default global one.
        tab->setSelectedViewController(tab->subscribedViewController());
        push(tab);
        QCOMPARE(tab->title(), QStringLiteral("我的学校动态"));
        QCOMPARE(frontFeedView(tab), tab->subscribedViewController()->view());
        QVERIFY(tab->subscribedViewController()->isLoading());
        // One request, carrying a school, shows that the global feed did not refresh behind the
        // chosen one.
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("schoolID"), QStringLiteral("5"));
        waitIdle(tab);
    }

    // The global feed refreshes on return only after 180 s, so 60 s stays quiet and 200 s does
    // not. The subscribed feed refreshes on every appearance, so 1 s is enough.
    void readingAndComingBack_data()
    {
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<int>("away");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("global, 60 s") << false << 60 << false;
        QTest::newRow("global, 200 s") << false << 200 << true;
        QTest::newRow("subscribed, 1 s") << true << 1 << true;
    }
    void readingAndComingBack()
    {
        QFETCH(bool, subscribed);
        QFETCH(int, away);
        QFETCH(bool, refreshes);
        // Subscribed in the global rows too, because the last part looks for the read headline in
        // both lists.
        ZYAppDataController::dataController().setSchoolSubscribed(7, true);
        m_service.publish(5, 1, 1000, QStringLiteral("7"));
        ZYTopTabViewController* tab = show();
        waitIdle(tab);
        if (subscribed) {
            tab->subscribedButtonPressed();
            waitIdle(tab);
        }
        // Casting one branch to the shared base lets the other convert to it; the two feed types
        // have no common type otherwise.
        ZYTopFeedViewController* feed = subscribed ? static_cast<ZYTopFeedViewController*>(tab->subscribedViewController())
                                                   : tab->globalViewController();
        QCOMPARE(feed->tops().size(), 5);

        feed->tableView()->tapRowAtIndexPath(IndexPath{0, 2});
        m_nav->finishTransition();
        auto* reader = qobject_cast<ZYTopScrollViewController*>(m_nav->topViewController());
        QVERIFY(reader);
        // The reader opens at the row that was touched, and the next checks tie that index to the
        // same headline in the feed.
        QCOMPARE(reader->activeIndex(), 2);
        QVERIFY(reader->involvedSchoolsAvailable());
        QCOMPARE(reader->visibleTop()->indexID, feed->tops().at(2).indexID);
        QVERIFY(!feed->tableView()->indexPathForSelectedRow());
        QVERIFY(!m_nav->isToolbarHidden());

        // The time passes while the reader is open, so the feed meets it when it appears again.
        kit::Clock::advance(away);
        // Cleared just before going back, so that only a request caused by the return is counted.
        m_log->clear();
        reader->backAction();
        m_nav->finishTransition();
        QCOMPARE(m_nav->topViewController(), tab);
        QCOMPARE(tab->selectedViewController(), static_cast<ViewController*>(feed));
        QVERIFY(m_nav->isToolbarHidden());
        QCOMPARE(m_log->count(), refreshes ? 1 : 0);
        waitIdle(tab);

        // The read headline is grey in both lists.
        const qint32 readID = feed->tops().at(2).indexID;
        for (ZYTopFeedViewController* list : {static_cast<ZYTopFeedViewController*>(tab->globalViewController()),
                                              static_cast<ZYTopFeedViewController*>(tab->subscribedViewController())}) {
            // Called directly, as only one of the feeds is in front. In the global rows the
            // subscribed feed has not been shown yet, and this appearance is what loads its list.
            list->viewWillAppear(false);
            waitIdle(tab);
            // Looked up by id, so the check does not rely on both lists having the same order. A
            // missing id gives -1 and fails below.
            const int row = int(headlines_test::ids(list->tops()).indexOf(readID));
            QVERIFY(row >= 0);
            auto* cell = qobject_cast<ZYTopCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath{0, row}));
            QVERIFY(cell);
            QVERIFY(cell->isRead());
            QCOMPARE(cell->titleLabel()->textColor(), QColor(170, 170, 170));
        }
    }

    void backFadesAndPops()
    {
        ZYTopTabViewController* tab = show();
        waitIdle(tab);
        // Taken before the press, so the comparison below shows exactly one transition added by
        // going back.
        const int before = m_nav->view()->transitionCount();
        // Turns null when the tab screen is destroyed, which shows that nothing still holds it
        // after the pop.
        QPointer<ZYTopTabViewController> guard(tab);
        auto* back = qobject_cast<Button*>(tab->navigationItem()->leftBarButtonItem()->customView());
        QCOMPARE(back->currentBackgroundImageName(), QStringLiteral("back_button.png"));
        back->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_nav->finishTransition();
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QCOMPARE(m_nav->view()->transitionCount(), before + 1);
        QCOMPARE(*m_nav->view()->lastTransition(), Transition::fade(0.4));
        // Polled rather than checked once, since the destruction may come only when the event loop
        // runs.
        QTRY_VERIFY(!guard); // the stack let it go
    }

private:
    // The returned pointer is good only while the screen is on the stack; popping it destroys it,
    // as backFadesAndPops() checks.
    ZYTopTabViewController* show()
    {
        auto* tab = new ZYTopTabViewController;
        push(tab);
        return tab;
    }
    // Pushes without animation and finishes the transition, so callers see the screen settled,
    // with its first appearance done.
    void push(ViewController* screen)
    {
        m_nav->pushViewController(screen, false);
        m_nav->finishTransition();
    }
    // Waits for both feeds, as the one behind may still be loading after a switch.
    void waitIdle(ZYTopTabViewController* tab)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!tab->globalViewController()->isLoading() && !tab->subscribedViewController()->isLoading(),
                                 kWait);
    }
    // Subviews are listed back to front, so the last is the one on top. Null if there are none or
    // the last is not a View.
    static View* frontFeedView(ZYTopTabViewController* tab)
    {
        const QList<QWidget*> views = tab->contentView()->subviews();
        return views.isEmpty() ? nullptr : qobject_cast<View*>(views.last());
    }
    // The selected picture belongs to the side in front. The highlighted state is held to the same
    // picture as the normal one, so pressing a button does not change its look.
    static void expectSwitch(ZYTopTabViewController* tab, bool globalInFront)
    {
        for (ControlState state : {ControlStateNormal, ControlStateHighlighted}) {
            QCOMPARE(tab->leftButton()->backgroundImageForState(state).name(),
                     globalInFront ? QStringLiteral("top_left_button_selected.png") : QStringLiteral("top_left_button_normal.png"));
            QCOMPARE(tab->rightButton()->backgroundImageForState(state).name(),
                     globalInFront ? QStringLiteral("top_right_button_normal.png") : QStringLiteral("top_right_button_selected.png"));
        }
    }

    headlines_test::Service m_service;
    std::unique_ptr<Window> m_window;
    // The screen beneath the tab, and the only one left once the tab is popped.
    ViewController* m_root = nullptr;
    NavigationController* m_nav = nullptr;
    std::unique_ptr<headlines_test::RequestLog> m_log;
};

int main(int argc, char** argv)
{
    // Comes before the web engine and the application start, so the zone is in force for all that
    // follows.
    headlines_test::useChinaTimeZone();
    return testing::runWithWebEngine<tst_TopTab>(argc, argv);
}

#include "tst_TopTab.moc"
