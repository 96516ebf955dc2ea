// The subscribed headline feed against the local content service: the school list, the
// empty-state view, the placeholder row, the refresh on every appearance, the footer rule and
// the newest publish date the data sniffer counts from.
#include "HeadlinesFixture.h"
#include "headlines/ZYTopCell.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "kit/core/Clock.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QtTest>

using namespace kit::ui;

namespace {
// The same name is compared with the logged "ssact" and tells the service which request to slow
// down or fail.
const QString kVerb = QStringLiteral("getNewsByPublishDateRangeForSchools");

// An empty controller: the test that opens the add screen needs only its identity, not its
// content.
class Marker : public ViewController {
public:
    using ViewController::ViewController;
};
} // namespace

// The stage is a private base, and the m_feed, m_nav, m_log, m_service and m_window used below
// come from it.
class tst_TopSubscribedFeed : public QObject, private headlines_test::FeedStage<ZYTopSubscribedTableViewController> {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test and each data row, and skips the test body when it fails.
    void init() { QVERIFY(startStage()); }
    void cleanup()
    {
        // The factory is static and outlives a test. One test installs a lambda that holds a
        // reference to a local variable, so it must be dropped before the next test runs.
        ZYTopSubscribedTableViewController::setAddSubscriptionScreenFactory({});
        stopStage();
    }

    void nothingSubscribedShowsTheEmptyState()
    {
        appear();
        QVERIFY(m_feed->isShowingNoSubscriptionView());
        QVERIFY(!m_feed->refreshHeaderView()->isAttached());
        QVERIFY(!m_feed->isFooterAttached());
        View* empty = m_feed->noSubscriptionView();
        QCOMPARE(empty->frame().size(), m_feed->tableView()->bounds().size());
        QCOMPARE(empty->backgroundColor(), QColor(Qt::white));
        auto* title = empty->findChild<Label*>(QStringLiteral("noSubscriptionTitle"));
        auto* hint = empty->findChild<Label*>(QStringLiteral("noSubscriptionHint"));
        QVERIFY(title && hint);
        QCOMPARE(title->text(), QStringLiteral("您还未订阅任何学校动态"));
        QCOMPARE(title->frame(), QRectF(0, 90, 320, 33));
        QVERIFY(title->font().bold());
        QCOMPARE(hint->text(), QStringLiteral("您可以点击下面按钮添加学校"));
        QCOMPARE(hint->frame(), QRectF(0, 135, 320, 20));
        Button* add = m_feed->addSubscriptionButton();
        // The button is centred in the 320 wide view: 78 left, 164 wide and 78 right. The title
        // ends at 90 + 33 = 123, and the hint runs from 135 to 155.
        QCOMPARE(add->frame(), QRectF(78, 174, 164, 35));
        QCOMPARE(add->imageForState(ControlStateNormal).name(), QStringLiteral("top_button_add_subscriptions_normal.png"));
        QCOMPARE(add->imageForState(ControlStateHighlighted).name(),
                 QStringLiteral("top_button_add_subscriptions_highlighted.png"));
        QVERIFY(!add->imageForState(ControlStateNormal).isNull());

        // No request, and neither a pull nor a refresh starts one.
        m_feed->refresh();
        // Drags 300 down, well past a normal pull. The log is not cleared beforehand, so the zero
        // below covers the appearance, the refresh() call and the pull together.
        m_feed->tableView()->dragFromTo(QPointF(160, 50), QPointF(160, 350), 20, 300);
        QCOMPARE(m_log->count(), 0);
        QVERIFY(!m_feed->isLoading());
    }

    void addButtonOpensTheAddScreen()
    {
        // A QPointer turns null when its object is destroyed, so the check below shows both that
        // the factory ran and that the screen is still alive.
        QPointer<ViewController> opened;
        ZYTopSubscribedTableViewController::setAddSubscriptionScreenFactory([&opened] {
            auto* screen = new Marker;
            opened = screen;
            return screen;
        });
        appear();
        m_feed->addSubscriptionButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The push has to complete before the top of the stack is compared.
        m_nav->finishTransition();
        QVERIFY(opened);
        QCOMPARE(m_nav->topViewController(), opened.data());
    }

    void firstRequestCarriesTheSchoolsInOrder()
    {
        subscribe({5, 9});
        appear();
        QVERIFY(!m_feed->isShowingNoSubscriptionView());
        QVERIFY(m_feed->refreshHeaderView()->isAttached());
        // The placeholder row while nothing is cached.
        QCOMPARE(m_feed->tableView()->numberOfRowsInSection(0), 1);
        TableViewCell* cell = m_feed->tableView()->cellForRowAtIndexPath(IndexPath{0, 0});
        // The placeholder must be a plain cell, so the cast to the headline cell has to give null.
        QVERIFY(cell && !qobject_cast<ZYTopCell*>(cell));
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("TopSubscribedNoCell"));
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("您所订阅的学校暂时没有最头条"));
        QCOMPARE(cell->textLabel()->textAlignment(), TextAlignment::Center);
        QCOMPARE(cell->accessoryType(), TableViewCellAccessoryType::None);

        // Checked before waitIdle(): the request must already be logged when appear() returns.
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("ssact"), kVerb);
        QCOMPARE(m_log->last("schoolID"), QStringLiteral("5,9"));
        // With nothing cached the range is open at both ends: these are the smallest and largest
        // signed 32-bit values.
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("-2147483648"));
        QCOMPARE(m_log->last("toPublishDate"), QStringLiteral("2147483647"));
        QCOMPARE(m_log->last("maxCount"), QStringLiteral("20"));
        waitIdle();

        // Touching the placeholder opens nothing.
        m_feed->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        // If the tap had begun a push, it would finish here and the stack would hold two
        // controllers instead of one.
        m_nav->finishTransition();
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QVERIFY(!m_feed->tableView()->indexPathForSelectedRow());
    }

    // The request asks for at most 20, so 19 and 20 sit on either side of the boundary: only a
    // full answer suggests that more headlines follow.
    void answerSizeDecidesTheFooter_data()
    {
        QTest::addColumn<int>("published");
        QTest::addColumn<bool>("footer");
        QTest::newRow("12") << 12 << false;
        QTest::newRow("19") << 19 << false;
        QTest::newRow("20") << 20 << true;
    }
    void answerSizeDecidesTheFooter()
    {
        QFETCH(int, published);
        QFETCH(bool, footer);
        subscribe({5, 9});
        // Ids count up from 1 and dates from 1000, so 20 headlines carry the dates 1000 to 1019.
        m_service.publish(published, 1, 1000, QStringLiteral("9"));
        // These dates are later than those of school 9, so a leak would show in the row count and
        // also in the recorded newest date.
        m_service.publish(3, 500, 5000, QStringLiteral("77")); // another school's
        appear();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), published);
        QCOMPARE(m_feed->tableView()->numberOfRowsInSection(0), published);
        QCOMPARE(m_feed->isFooterAttached(), footer);
        // For 12 headlines this is 1011, for 20 it is 1019. The fallback of -1 makes a missing
        // setting fail the comparison.
        QCOMPARE(kit::UserDefaults::standard().integerValue(QStringLiteral("MaxSubscribedTopPublishDate")).value_or(-1),
                 qint64(1000 + published - 1));
        QVERIFY(kit::UserDefaults::standard().dateValue(QStringLiteral("subscription_tops_last_update_time")));
        if (!footer)
            return;
        QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("显示下20条"));
        // From here on the log holds only what the footer button sends.
        m_log->clear();
        m_feed->footerButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The title changes at once, before the answer arrives, so it is checked ahead of
        // waitIdle().
        QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("正在载入..."));
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("schoolID"), QStringLiteral("5,9"));
        // The next page lies below the oldest headline shown. That one is dated 1000, so the range
        // runs from 0 to 1000.
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("0"));
        QCOMPARE(m_log->last("toPublishDate"), QStringLiteral("1000"));
        waitIdle();
        // For these schools at most the headline dated 1000 falls in that range, which is far from
        // a full page, so the footer goes away.
        QVERIFY(!m_feed->isFooterAttached());
    }

    void everyAppearanceRefreshes()
    {
        subscribe({5});
        m_service.publish(3, 1, 1000, QStringLiteral("5"));
        appear();
        waitIdle();
        m_log->clear();
        kit::Clock::advance(1);
        appear();
        QCOMPARE(m_log->count(), 1);
        // The cached dates are 1000, 1001 and 1002, and a refresh asks from the newest one on
        // instead of from the minimum.
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("1002"));
        waitIdle();
    }

    void fortyCachedAreCutOnTheRefresh()
    {
        subscribe({5});
        ZYTopDataController& cache = ZYTopDataController::dataController();
        // Fills the cache directly with ids 1 to 40 and dates 1000 to 1039. The service publishes
        // the same range below.
        for (int i = 0; i < 40; ++i)
            cache.storeTopWithType(headlines_test::top(1 + i, 1000 + i, QStringLiteral("5")), ZYTopTypeSubscribed);
        m_service.publish(40, 1, 1000, QStringLiteral("5"));
        plenx::service::Fault slow;
        // The delay keeps the answer away long enough to check the feed as it looks between
        // appearing and being refreshed.
        slow.delayMs = 200;
        m_service.server->setFault(kVerb, slow);
        appear();
        QCOMPARE(m_feed->tops().size(), 40);
        QVERIFY(!m_feed->isFooterAttached()); // only exactly 20 attach it on appearing
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        // The cut applies to the stored headlines too, not just to the list the feed shows.
        QCOMPARE(cache.allTopsWithType(ZYTopTypeSubscribed).size(), 20);
        QVERIFY(m_feed->isFooterAttached());
    }

    void failureStillRecordsTheLoad()
    {
        subscribe({5});
        ZYTopDataController& cache = ZYTopDataController::dataController();
        // 25 cached headlines, dated 1000 to 1024, are more than one page, so the cut to 20 is
        // visible although the request fails.
        for (int i = 0; i < 25; ++i)
            cache.storeTopWithType(headlines_test::top(1 + i, 1000 + i, QStringLiteral("5")), ZYTopTypeSubscribed);
        m_service.failHeadlines(kVerb);
        appear();
        waitIdle();
        // The message is hosted on the window, not on the feed's own view.
        const auto huds = kit::ProgressHUD::allHUDsForView(m_window.get());
        QCOMPARE(huds.size(), 1);
        QCOMPARE(huds.first()->labelText(), QStringLiteral("请检查您的网络是否正常"));
        QCOMPARE(huds.first()->pendingHideDelay().value_or(0), 1.5);
        QCOMPARE(m_feed->tops().size(), 20);
        // No answer came, so this date is taken from the cache: 1000 + 24 = 1024.
        QCOMPARE(kit::UserDefaults::standard().integerValue(QStringLiteral("MaxSubscribedTopPublishDate")).value_or(-1),
                 qint64(1024));
        QVERIFY(kit::UserDefaults::standard().dateValue(QStringLiteral("subscription_tops_last_update_time")));
        // After the cut exactly 20 headlines remain, which is the number that attaches the footer.
        QVERIFY(m_feed->isFooterAttached());
    }

    void unsubscribingEverythingBringsTheEmptyStateBack()
    {
        subscribe({5});
        m_service.publish(3, 1, 1000, QStringLiteral("5"));
        appear();
        waitIdle();
        QVERIFY(!m_feed->isShowingNoSubscriptionView());
        ZYAppDataController::dataController().setSchoolSubscribed(5, false);
        // Unsubscribing and emptying the cache are separate steps. With the old headlines left in
        // place, the later request could start from their newest date, 1002, instead of the
        // minimum.
        ZYTopDataController::dataController().clearSubscribedTops();
        m_log->clear();
        appear();
        QVERIFY(m_feed->isShowingNoSubscriptionView());
        QVERIFY(!m_feed->refreshHeaderView()->isAttached());
        QCOMPARE(m_log->count(), 0);
        // And back: an emptied cache asks for everything for the new list.
        subscribe({9});
        appear();
        QVERIFY(!m_feed->isShowingNoSubscriptionView());
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("schoolID"), QStringLiteral("9"));
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("-2147483648"));
        waitIdle();
    }

    void headlineRowsUseTheirOwnCells()
    {
        subscribe({5});
        m_service.publish(2, 1, 1000, QStringLiteral("5"));
        appear();
        waitIdle();
        auto* cell = qobject_cast<ZYTopCell*>(m_feed->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("TopSubscribedCell"));
        // The two headlines have ids 1 and 2, and the second has the later date, so the newest
        // comes first.
        QCOMPARE(cell->top().indexID, 2);
        QCOMPARE(m_feed->tableView()->rectForRowAtIndexPath(IndexPath{0, 1}).height(), 64.0);
    }

private:
    // Adds to the current subscriptions and removes none, which is why the test that changes
    // schools switches 5 off itself. The tests call it before appear(), since the feed chooses
    // between list and empty state as it appears.
    void subscribe(const QList<qint32>& schools)
    {
        for (qint32 s : schools)
            ZYAppDataController::dataController().setSchoolSubscribed(s, true);
    }
};

int main(int argc, char** argv)
{
    // Set before the application and the test object exist, so that everything after it runs in
    // the same zone.
    headlines_test::useChinaTimeZone();
    QApplication app(argc, argv);
    tst_TopSubscribedFeed test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TopSubscribedFeed.moc"
