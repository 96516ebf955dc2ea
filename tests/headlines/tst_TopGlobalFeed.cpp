// The global headline feed against the local content service: windows, the 180-second rule,
// paging with the footer, trims, failures and the grey of read headlines.
#include "HeadlinesFixture.h"
#include "headlines/ZYTopCell.h"
#include "headlines/ZYTopGlobalTableViewController.h"
#include "kit/core/Clock.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QtTest>

using namespace kit::ui;
using headlines_test::ids;

namespace {
// Doubles as the key for setFault(), answerWith() and failHeadlines() and as the "ssact" value
// expected in the log. Newer and older pages go out under this same verb, so a fault set for it
// hits both directions.
const QString kVerb = QStringLiteral("getNewsByPublishDateRange");
} // namespace

// Drives the real feed against a service in the same process. A test first prepares the service
// with published headlines, a canned answer or a fault. appear() then brings the feed up, which
// may start a request, and waitIdle() lets that request finish before the list, the footer and the
// cache are read. Checks placed between the two see the loading state. m_log holds the requests
// sent, and tests clear it when they want to count from a later point. QObject has to stay the
// first base class, because moc requires it.
class tst_TopGlobalFeed : public QObject, private headlines_test::FeedStage<ZYTopGlobalTableViewController> {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row too, so no row inherits headlines, faults or clock
    // changes through the stage. When the QVERIFY fails, the test function itself is skipped.
    void init() { QVERIFY(startStage()); }
    void cleanup() { stopStage(); }

    // With no earlier load on record the request spans the whole range of a signed 32-bit date.
    // The checks before waitIdle() need the answer to be still outstanding; afterwards the header
    // is back to Normal and the load time is stored, which is what the 180-second rule compares
    // against.
    void firstUseAsksForEverything()
    {
        appear();
        QVERIFY(m_feed->tops().isEmpty());
        QVERIFY(!m_feed->isFooterAttached());
        QCOMPARE(m_feed->refreshHeaderView()->state(), PullToRefreshHeaderView::State::Loading);
        QCOMPARE(m_feed->refreshHeaderView()->statusText(), QStringLiteral("正在刷新"));
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("ssact"), kVerb);
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("-2147483648"));
        QCOMPARE(m_log->last("toPublishDate"), QStringLiteral("2147483647"));
        QCOMPARE(m_log->last("maxCount"), QStringLiteral("20"));
        waitIdle();
        QCOMPARE(m_feed->refreshHeaderView()->state(), PullToRefreshHeaderView::State::Normal);
        QVERIFY(kit::UserDefaults::standard().dateValue(QStringLiteral("key_last_update_time")).has_value());
    }

    // The limit itself still counts as fresh: 180 s sends nothing, 181 s sends one request. A
    // stored time ahead of the clock counts as stale; otherwise a clock set back would block
    // refreshing until it had caught up.
    void refreshesOnlyWhenStale_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("100 s") << 100 << false;
        QTest::newRow("180 s") << 180 << false;
        QTest::newRow("181 s") << 181 << true;
        QTest::newRow("clock set back") << -60 << true;
    }
    // The first appearance stores the load time, and clearing the log afterwards leaves just the
    // second appearance to be counted. publish(3, 1, 1000) gives dates 1000 to 1002, so a refresh
    // has to ask from 1002, the newest headline held.
    void refreshesOnlyWhenStale()
    {
        QFETCH(int, after);
        QFETCH(bool, refreshes);
        m_service.publish(3, 1, 1000);
        appear();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 3);
        m_log->clear();
        // For the row -60 the stored time is moved instead of the clock: addSecs(-after) puts it
        // 60 s ahead of now.
        if (after >= 0) {
            kit::Clock::advance(after);
        } else {
            // The last load lies in the future.
            kit::UserDefaults::standard().setDate(QStringLiteral("key_last_update_time"),
                                                  kit::Clock::now().addSecs(-after));
        }
        appear();
        QCOMPARE(m_log->count(), refreshes ? 1 : 0);
        if (refreshes)
            QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("1002"));
        // Lets a refresh started by the second appearance end inside its own row.
        waitIdle();
    }

    // The 400 ms delay keeps the first request open while a second appearance and a direct
    // refresh() arrive. Both are swallowed rather than queued, so the count stays 1.
    void noRefreshWhileLoading()
    {
        plenx::service::Fault slow;
        slow.delayMs = 400;
        m_service.server->setFault(kVerb, slow);
        appear();
        appear();
        m_feed->refresh();
        QCOMPARE(m_log->count(), 1);
        waitIdle();
    }

    // The canned answer ignores maxCount and carries 25 headlines, ids 1 to 25 with dates 1000 to
    // 1024. The feed has to cut it itself: ids 25 down to 6 stay, and the stored list is cut to
    // the same twenty.
    void longAnswerIsTrimmedToTwenty()
    {
        m_service.answerWith(kVerb, headlines_test::pageBody(25, 1, 1000));
        appear();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        QCOMPARE(m_feed->tops().first().indexID, 25);
        QCOMPARE(m_feed->tops().last().indexID, 6);
        QCOMPARE(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeGlobal).size(), 20);
        QVERIFY(m_feed->isFooterAttached());
        QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("显示下20条"));
        QVERIFY(m_feed->footerSpinner()->isHidden());
        // These two dates steer paging: the newest becomes the lower bound of the next refresh,
        // the oldest the upper bound of the next older page. After the trim they must describe the
        // twenty kept rows, 1005 to 1024, and not the 25 received.
        QCOMPARE(m_feed->visibleMaxPublishDate(), 1024);
        QCOMPARE(m_feed->visibleMinPublishDate(), 1005);
        QCOMPARE(m_feed->tableView()->numberOfRowsInSection(0), 20);
        QCOMPARE(m_feed->tableView()->rectForRowAtIndexPath(IndexPath{0, 3}).height(), 64.0);
    }

    // With 27 published, ids 27 to 8 show first; the older request returns 8 headlines, one of
    // them already shown, so 7 are added and the short page removes the footer. With 45, the
    // answer is a full 20 of which 19 are new, giving 39. The footer stays, so it is judged by the
    // size of the answer before the duplicate is dropped.
    void olderPagesFromTheFooter_data()
    {
        QTest::addColumn<int>("published");
        QTest::addColumn<int>("shownAfter");
        QTest::addColumn<bool>("footerStays");
        // The service's bounds are inclusive: the oldest shown headline comes back and is dropped.
        QTest::newRow("7 older") << 27 << 27 << false;
        QTest::newRow("20 in the page") << 45 << 39 << true;
    }
    void olderPagesFromTheFooter()
    {
        QFETCH(int, published);
        QFETCH(int, shownAfter);
        QFETCH(bool, footerStays);
        m_service.publish(published, 1, 1000);
        appear();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        QVERIFY(m_feed->isFooterAttached());
        // Has to be read before the touch, since appending the older page moves this date down.
        const qint32 oldest = m_feed->visibleMinPublishDate();
        m_log->clear();

        // Goes through the button's own action instead of next(), so its wiring is covered as
        // well. The title and spinner are checked without running the event loop, which means they
        // must change at once.
        m_feed->footerButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("正在载入..."));
        QVERIFY(!m_feed->footerSpinner()->isHidden());
        QVERIFY(m_feed->footerSpinner()->isAnimating());
        QCOMPARE(m_log->count(), 1);
        // An older page asks from 0, unlike the very first load, which asks from the smallest
        // 32-bit value.
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("0"));
        QCOMPARE(m_log->last("toPublishDate"), QString::number(oldest));
        QCOMPARE(m_log->last("maxCount"), QStringLiteral("20"));
        waitIdle();

        QCOMPARE(m_feed->tops().size(), shownAfter);
        // Appended below, still newest first.
        for (int i = 1; i < m_feed->tops().size(); ++i)
            QVERIFY(m_feed->tops().at(i - 1).publishDate > m_feed->tops().at(i).publishDate);
        QCOMPARE(m_feed->isFooterAttached(), footerStays);
        if (footerStays)
            QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("显示下20条"));
    }

    // Pages made of strictly older headlines only, as a service with exclusive bounds would send.
    void olderPageOfExactSize_data()
    {
        // 19 and 20 sit on either side of the page size: one headline short of a full page already
        // means the end of the archive.
        QTest::addColumn<int>("older");
        QTest::addColumn<bool>("footerStays");
        QTest::newRow("7 older") << 7 << false;
        QTest::newRow("19 older") << 19 << false;
        QTest::newRow("20 older") << 20 << true;
    }
    // The first twenty have dates from 1000 up and the canned page starts at 900, so even its
    // largest date, 919 for 20 headlines, lies below them and nothing is dropped as a duplicate.
    // Row 19 is then the last of the old list and row 20 the newest of the appended ones, id 500 +
    // older - 1.
    void olderPageOfExactSize()
    {
        QFETCH(int, older);
        QFETCH(bool, footerStays);
        m_service.publish(20, 1, 1000);
        appear();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        m_service.answerWith(kVerb, headlines_test::pageBody(older, 500, 900));
        m_feed->footerButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20 + older);
        QCOMPARE(m_feed->tops().at(19).indexID, 1);   // the newest 20 stay on top
        QCOMPARE(m_feed->tops().at(20).indexID, 500 + older - 1);
        QCOMPARE(m_feed->tops().last().indexID, 500);
        QCOMPARE(m_feed->isFooterAttached(), footerStays);
        QCOMPARE(m_feed->visibleMinPublishDate(), 900);
        if (footerStays) {
            QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("显示下20条"));
            QVERIFY(m_feed->footerSpinner()->isHidden());
        }
    }

    // Two older pages add 19 each, as their boundary headline repeats: 20 + 19 + 19 = 58. The pull
    // asks from 1069, the newest date held. Although nothing new was published, its answer cuts
    // the list back to ids 70 to 51, and the footer must be there to reach the removed rows again.
    void pullAfterOlderPagesReturnsToNewestTwenty()
    {
        m_service.publish(70, 1, 1000);
        appear();
        waitIdle();
        for (int page = 0; page < 2; ++page) {
            m_feed->next();
            waitIdle();
        }
        QCOMPARE(m_feed->tops().size(), 58);
        m_log->clear();

        // A finger's pull past the threshold.
        TableView* table = m_feed->tableView();
        table->dragFromTo(QPointF(160, 50), QPointF(160, 350), 20, 300);
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("1069"));
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        QCOMPARE(m_feed->tops().first().indexID, 70);
        QCOMPARE(m_feed->tops().last().indexID, 51);
        QVERIFY(m_feed->isFooterAttached());
    }

    // The two directions treat a failure differently. A failed older page leaves all 39 rows and
    // resets the footer so it can be touched again; a failed refresh still cuts to 20. The notice
    // is checked before refresh(), because expectFailureNotice() accepts exactly one overlay and
    // the second failure may bring another.
    void failureShowsTheNoticeAndStillTrims()
    {
        m_service.publish(45, 1, 1000);
        appear();
        waitIdle();
        m_feed->next();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 39);

        m_service.failHeadlines(kVerb);
        m_feed->next();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 39); // an older page that failed cuts nothing
        QVERIFY(m_feed->isFooterAttached());
        QCOMPARE(m_feed->footerButton()->currentTitle(), QStringLiteral("显示下20条"));
        expectFailureNotice();

        m_feed->refresh();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20); // a newer request trims even when it fails
        QVERIFY(m_feed->isFooterAttached());
    }

    void failureNoticeNamesTheCause_data()
    {
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no answer") << false << QStringLiteral("请检查您的网络是否正常");
        // Past the answer limit (8 MiB) the network is not to blame.
        QTest::newRow("over the answer limit") << true << QStringLiteral("内容过大，无法显示");
    }
    // The large body is 9 MiB of spaces followed by a valid page. Leading white space is legal in
    // JSON, so size is the sole reason for refusing it, and the text must differ from that of a
    // dead network.
    void failureNoticeNamesTheCause()
    {
        QFETCH(bool, tooLarge);
        QFETCH(QString, notice);
        if (tooLarge)
            m_service.answerWith(kVerb, QByteArray(9 << 20, ' ') + headlines_test::pageBody(1, 1, 1000));
        else
            m_service.failHeadlines(kVerb);
        appear();
        waitIdle();
        const auto huds = kit::ProgressHUD::allHUDsForView(m_window.get());
        QCOMPARE(huds.size(), 1);
        QCOMPARE(huds.first()->labelText(), notice);
        QCOMPARE(huds.first()->mode(), kit::ProgressHUD::Mode::CustomView);
        QCOMPARE(huds.first()->pendingHideDelay().value_or(0), 1.5);
        QVERIFY(m_feed->tops().isEmpty());
    }

    // In the last row the items are well formed but the count says 0, and the count wins: none of
    // the ids from 900 up may appear.
    void notAPageCountsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html error page") << QByteArray("<html><body>500</body></html>");
        QTest::newRow("array") << QByteArray("[1,2,3]");
        QTest::newRow("count 0 with items") << headlines_test::pageBody(3, 900, 5000).replace("\"count\":3", "\"count\":0");
    }
    // An unreadable body is taken as an empty page and not as a failure, so no notice comes up. In
    // answer to next() that removes the footer; refresh() then brings it back with the twenty rows
    // kept.
    void notAPageCountsAsEmpty()
    {
        QFETCH(QByteArray, body);
        m_service.publish(25, 1, 1000);
        appear();
        waitIdle();
        m_service.answerWith(kVerb, body);
        m_feed->next();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        QVERIFY(!m_feed->isFooterAttached()); // after an older page: the end of the archive
        QVERIFY(kit::ProgressHUD::allHUDsForView(m_window.get()).isEmpty());
        m_feed->refresh();
        waitIdle();
        QCOMPARE(m_feed->tops().size(), 20);
        QVERIFY(m_feed->isFooterAttached());
    }

    // Unlike a second refresh, an older page may run beside a refresh. The log is not cleared
    // here, so 3 means the first load plus these two. Both answers are delayed and outstanding
    // together, so each must be tied to the direction it was asked for; id 102 on top shows the
    // refresh was merged as newer.
    void footerDuringRefreshKeepsBothDirections()
    {
        m_service.publish(40, 1, 1000);
        appear();
        waitIdle();
        m_service.publish(3, 100, 2000);
        plenx::service::Fault slow;
        slow.delayMs = 500;
        m_service.server->setFault(kVerb, slow);
        m_feed->refresh();
        m_feed->next(); // the footer does not wait for the refresh
        QCOMPARE(m_log->count(), 3);
        waitIdle();
        // The refresh answer is read as newer (trimmed), the footer's as older: neither is mistaken.
        QCOMPARE(m_feed->tops().first().indexID, 102);
        QVERIFY(m_feed->isFooterAttached());
    }

    // The read mark is set behind the feed's back, in the user's store. The clock stands within
    // the 180 s, so the grey on row 1 can come just from reading the marks again on appearing, not
    // from a new answer.
    void readHeadlinesAreGrey()
    {
        m_service.publish(3, 1, 1000);
        appear();
        waitIdle();
        ZYAppDataController::dataController().setTopRead(m_feed->tops().at(1));
        appear(); // within 180 s: re-read, no request
        auto* unread = qobject_cast<ZYTopCell*>(m_feed->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
        auto* read = qobject_cast<ZYTopCell*>(m_feed->tableView()->cellForRowAtIndexPath(IndexPath{0, 1}));
        QVERIFY(unread && read);
        QVERIFY(!unread->isRead());
        QVERIFY(read->isRead());
        QCOMPARE(read->titleLabel()->textColor(), QColor(170, 170, 170));
        QCOMPARE(unread->titleLabel()->textColor(), QColor(0, 0, 0));
        QCOMPARE(read->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        QCOMPARE(read->reuseIdentifier(), QStringLiteral("TopGlobalNewsCell"));
    }

    // Five headlines make 0 to 4 the valid range. One past either end gives an empty result and is
    // not clamped to the nearest headline.
    void dataSourceFollowsTheList()
    {
        m_service.publish(5, 1, 1000);
        appear();
        waitIdle();
        QCOMPARE(m_feed->numberOfTops(), 5);
        QCOMPARE(m_feed->topAtIndex(0)->indexID, 5);
        QVERIFY(!m_feed->topAtIndex(5));
        QVERIFY(!m_feed->topAtIndex(-1));
    }

    // The 300 ms delay holds the answer back until after the delete. The count of 1 beforehand
    // matters: without a request on its way the empty cache at the end would prove nothing.
    void goneFeedHearsNothing()
    {
        m_service.publish(3, 1, 1000);
        plenx::service::Fault slow;
        slow.delayMs = 300;
        m_service.server->setFault(kVerb, slow);
        appear();
        QCOMPARE(m_log->count(), 1);
        delete m_feed;
        // Once the queue has let go of the request, its answer has been delivered or dropped.
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
        // The answer was dropped unread: nothing reached the cache.
        QVERIFY(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeGlobal).isEmpty());
    }

private:
    // A failing QCOMPARE in here records the failure but returns from this helper alone, so the
    // calling test runs on. value_or(0) turns a notice without a hide timer into a mismatch with
    // 1.5.
    void expectFailureNotice()
    {
        const auto huds = kit::ProgressHUD::allHUDsForView(m_window.get());
        QCOMPARE(huds.size(), 1);
        QCOMPARE(huds.first()->labelText(), QStringLiteral("请检查您的网络是否正常"));
        QCOMPARE(huds.first()->mode(), kit::ProgressHUD::Mode::CustomView);
        QCOMPARE(huds.first()->pendingHideDelay().value_or(0), 1.5);
    }

};

// The time zone is set before anything can format a date. The test object is declared after the
// application and so is destroyed before it, as widgets must not outlive QApplication.
int main(int argc, char** argv)
{
    headlines_test::useChinaTimeZone();
    QApplication app(argc, argv);
    tst_TopGlobalFeed test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TopGlobalFeed.moc"
