// One school's headlines against the local content service: the 180-second rule kept per school,
// the footer, the placeholder, failures, and headlines that name several schools.
#include "headlines/HeadlinesFixture.h"

#include "headlines/ZYTopScrollViewController.h"
#include "kit/core/Clock.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "schools/ZYSchoolTopTableViewController.h"
#include "support/WebEngineMain.h"

#include <QtTest>

using namespace kit::ui;

namespace {
// In milliseconds, the longest that a wait in these tests may take before it fails.
constexpr int kWait = 10000;
// The ssact of the feed's request. Faults are set under this name, and the log is compared with
// it.
const QString kVerb = QStringLiteral("getNewsByPublishDateRangeForSchools");

ZYSchool schoolWithID(qint32 id)
{
    ZYSchool s;
    s.IndexID = id;
    return s;
}
} // namespace

// Opens one school's feed on a fresh service for each test and looks at both sides: the rows and
// footer on screen, and the requests in m_log. Most page tests publish headlines, call show(),
// then waitIdle(); clearing the log after that leaves only later requests to count. The cache
// tests go to ZYTopDataController directly and need no window.
class SchoolTopFeedTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        m_log = std::make_unique<headlines_test::RequestLog>();
    }
    // The window goes first, so that no feed is still on screen when the log and the service are
    // taken away.
    void cleanup()
    {
        m_window.reset();
        m_log.reset();
        m_service.stop();
    }

    void firstOpeningAsksForEverything()
    {
        ZYSchoolTopTableViewController* feed = show(123);
        // An empty feed still has one row, which carries the placeholder text, so a row count of 1
        // does not prove that there is a headline.
        QCOMPARE(feed->tableView()->numberOfRowsInSection(0), 1);
        QCOMPARE(feed->tableView()->cellForRowAtIndexPath(IndexPath{0, 0})->textLabel()->text(),
                 QStringLiteral("该学校暂时没有最头条"));
        QTRY_COMPARE_WITH_TIMEOUT(m_log->count(), 1, kWait);
        QCOMPARE(m_log->last("ssact"), kVerb);
        QCOMPARE(m_log->last("schoolID"), QStringLiteral("123"));
        // The two dates span the whole signed 32-bit range, so none is left out on a first visit;
        // maxCount alone limits the answer.
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("-2147483648"));
        QCOMPARE(m_log->last("toPublishDate"), QStringLiteral("2147483647"));
        QCOMPARE(m_log->last("maxCount"), QStringLiteral("20"));
        waitIdle(feed);
        // The key ends in the school's number, which is what keeps one school's refresh from
        // holding back another's.
        QVERIFY(kit::UserDefaults::standard().dateValue(QStringLiteral("school_top_last_refresh_time_123")));
    }

    void reopening_data()
    {
        QTest::addColumn<int>("laterSeconds");
        QTest::addColumn<qint32>("otherSchool"); // 0: the same school
        QTest::addColumn<int>("requests");
        // 60 seconds is inside the 180, so nothing is asked; 181 is just past it. School 456 has
        // no saved time of its own, so a minute is enough there.
        QTest::newRow("same school a minute later") << 60 << 0 << 0;
        QTest::newRow("same school after 181 s") << 181 << 0 << 1;
        QTest::newRow("another school a minute later") << 60 << 456 << 1;
    }
    void reopening()
    {
        QFETCH(int, laterSeconds);
        QFETCH(qint32, otherSchool);
        QFETCH(int, requests);
        m_service.publish(3, 1, 1000, QStringLiteral("123"));
        ZYSchoolTopTableViewController* feed = show(123);
        waitIdle(feed);
        QCOMPARE(feed->tops().size(), 3);
        // With the old window gone, what the second feed shows at once can only come from the
        // cache, and whether it asks again from the saved time.
        m_window.reset();
        m_log->clear();
        // Moves the app's clock forward in place of a real wait.
        kit::Clock::advance(laterSeconds);
        feed = show(otherSchool ? otherSchool : 123);
        // The cached headlines are there at once.
        QCOMPARE(feed->tops().size(), otherSchool ? 0 : 3);
        waitIdle(feed);
        QCOMPARE(m_log->count(), requests);
    }

    void footerAfterAFullPage_data()
    {
        QTest::addColumn<int>("published");
        QTest::addColumn<bool>("footer");
        // A request asks for 20 at most. Five headlines are therefore all there are, while a full
        // 20 may have more behind them, so the footer appears.
        QTest::newRow("5") << 5 << false;
        QTest::newRow("20") << 20 << true;
    }
    void footerAfterAFullPage()
    {
        QFETCH(int, published);
        QFETCH(bool, footer);
        m_service.publish(published, 100, 5000, QStringLiteral("7"));
        ZYSchoolTopTableViewController* feed = show(7);
        waitIdle(feed);
        QCOMPARE(feed->tableView()->numberOfRowsInSection(0), published);
        QCOMPARE(feed->isFooterAttached(), footer);
        if (!footer)
            return;
        QCOMPARE(feed->footerButton()->currentTitle(), QStringLiteral("显示下20条"));
        m_service.server->setFault(kVerb, plenx::service::Fault{0, {}, false, 2000, false});
        m_log->clear();
        feed->next();
        // Title and spinner are read straight after next(), before the event loop can bring an
        // answer, so they show the loading state.
        QCOMPARE(feed->footerButton()->currentTitle(), QStringLiteral("正在载入..."));
        QVERIFY(feed->footerSpinner()->isAnimating());
        QTRY_COMPARE_WITH_TIMEOUT(m_log->count(), 1, kWait);
        // The next page runs from 0 up to 5000, the date given to publish() above, and not over
        // the full range of a first request.
        QCOMPARE(m_log->last("fromPublishDate"), QStringLiteral("0"));
        QCOMPARE(m_log->last("toPublishDate"), QString::number(5000));
        m_service.server->clearFaults();
    }

    void failureShowsTheNoticeAndKeepsTheTime()
    {
        m_service.failHeadlines(kVerb);
        ZYSchoolTopTableViewController* feed = show(123);
        waitIdle(feed);
        const auto huds = kit::ProgressHUD::allHUDsForView(m_window.get());
        // The window may hold other HUDs as well, so one with this text is enough.
        QVERIFY(std::any_of(huds.begin(), huds.end(),
                            [](kit::ProgressHUD* h) { return h->labelText() == QStringLiteral("请检查您的网络是否正常"); }));
        // The time is set although the request failed. waitIdle() needs this too: without it, it
        // would run out of time here.
        QVERIFY(feed->lastUpdateTime());
    }

    void severalSchoolsShowUnderEach_data()
    {
        QTest::addColumn<QString>("schoolIDs");
        QTest::addColumn<qint32>("school");
        QTest::addColumn<bool>("listed");
        QTest::newRow("middle") << "12,7,30" << 7 << true;
        QTest::newRow("first") << "7,8" << 7 << true;
        QTest::newRow("last") << "12,7" << 7 << true;
        // A number written with a decimal part still counts as its whole number, so 7.0 is school
        // 7.
        QTest::newRow("dotted") << "12,7.0" << 7 << true;
        QTest::newRow("blanks") << "12, 7" << 7 << true;
        QTest::newRow("alone") << "7" << 7 << true;
        // The digit 7 occurs in both 17 and 70, but numbers are matched whole, so a plain text
        // search would be wrong here.
        QTest::newRow("longer number") << "17,70" << 7 << false;
        QTest::newRow("none") << "" << 7 << false;
    }
    void severalSchoolsShowUnderEach()
    {
        QFETCH(QString, schoolIDs);
        QFETCH(qint32, school);
        QFETCH(bool, listed);
        ZYTopDataController& cache = ZYTopDataController::dataController();
        cache.storeTopWithType(headlines_test::top(1, 100, schoolIDs), ZYTopTypeSchool);
        QCOMPARE(cache.allSchoolTopsWithSchoolIndexID(school).size(), listed ? 1 : 0);
    }

    void severalSchoolsShowOnThePage()
    {
        m_service.server->publishHeadline(headlines_test::item(1, 1000, QStringLiteral("12,7,30")));
        ZYSchoolTopTableViewController* feed = show(7);
        waitIdle(feed);
        QCOMPARE(headlines_test::ids(feed->tops()), QList<qint32>{1});
        // The headline was fetched for school 7, yet it is also found under 30, whose page was
        // never opened.
        QVERIFY(ZYTopDataController::dataController().allSchoolTopsWithSchoolIndexID(30).size() == 1);
    }

    void trimCountsSharedHeadlines()
    {
        ZYTopDataController& cache = ZYTopDataController::dataController();
        // School 7: 22 headlines, two of them (the oldest) shared with school 12.
        QList<ZYTop> tops;
        for (int i = 0; i < 20; ++i)
            tops << headlines_test::top(100 + i, 1000 + i, QStringLiteral("7"));
        // Of the two oldest, headline 1 belongs to 7, 12 and 30, and headline 2 to school 7 alone.
        tops << headlines_test::top(1, 10, QStringLiteral("12,7,30"));
        tops << headlines_test::top(2, 11, QStringLiteral("7"));
        cache.storeTopsWithType(tops, ZYTopTypeSchool);
        QCOMPARE(cache.allSchoolTopsWithSchoolIndexID(7).size(), 22);
        // The cut keeps a school's newest 20. Both old headlines fall outside it for school 7, but
        // only headline 2 has no other school to hold it: 22 - 1 = 21.
        cache.refreshSchoolTopsWithSchoolIndexID(7);
        // The shared one is still among school 12's newest: it stays for 12, though past 7's cut.
        QCOMPARE(cache.allSchoolTopsWithSchoolIndexID(7).size(), 21);
        QCOMPARE(cache.allSchoolTopsWithSchoolIndexID(12).size(), 1);
        // Once it is past school 12's and 30's cuts as well, it goes.
        QList<ZYTop> newer;
        // Twenty newer headlines for each school push headline 1, dated 10, to place 21 in both.
        // If only one of them were filled, the other would still keep it.
        for (int i = 0; i < 20; ++i) {
            newer << headlines_test::top(200 + i, 2000 + i, QStringLiteral("12"));
            newer << headlines_test::top(300 + i, 2000 + i, QStringLiteral("30"));
        }
        cache.storeTopsWithType(newer, ZYTopTypeSchool);
        cache.refreshSchoolTopsWithSchoolIndexID(7);
        QCOMPARE(cache.allSchoolTopsWithSchoolIndexID(7).size(), 20);
        QCOMPARE(cache.allSchoolTopsWithSchoolIndexID(12).size(), 20);
    }

    void readerHasNoRelatedSchools()
    {
        m_service.publish(2, 1, 1000, QStringLiteral("7"));
        ZYSchoolTopTableViewController* feed = show(7);
        waitIdle(feed);
        feed->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZYTopScrollViewController*>(m_nav->topViewController()), kWait);
        auto* reader = qobject_cast<ZYTopScrollViewController*>(m_nav->topViewController());
        // The button may be made after the reader is on top. It has to exist and be hidden, so its
        // presence is awaited before isHidden() is read.
        QTRY_VERIFY_WITH_TIMEOUT(reader->schoolsButton(), kWait);
        QVERIFY(reader->schoolsButton()->isHidden());
    }

private:
    // Gives null if the feed could not be shown. A second call needs m_window to be reset first,
    // as reopening() does.
    ZYSchoolTopTableViewController* show(qint32 school)
    {
        auto* feed = new ZYSchoolTopTableViewController(schoolWithID(school));
        if (!headlines_test::showInNavigation(m_window, feed, m_nav))
            return nullptr;
        return feed;
    }
    // isLoading() alone cannot tell a feed that has finished from one that has not begun, so the
    // update time is asked for as well. A failed QVERIFY leaves only this helper; the test itself
    // goes on.
    void waitIdle(ZYSchoolTopTableViewController* feed)
    {
        QVERIFY(QTest::qWaitFor([&] { return !feed->isLoading() && feed->lastUpdateTime(); }, kWait));
    }

    headlines_test::Service m_service;
    std::unique_ptr<headlines_test::RequestLog> m_log;
    std::unique_ptr<Window> m_window;
    // Filled in by show() and not cleared when m_window is reset, so use it only after a new
    // show().
    NavigationController* m_nav = nullptr;
};

// Replaces QTEST_MAIN, which would create the application object at once; Qt WebEngine needs some
// set-up before that object exists.
int main(int argc, char** argv) { return testing::runWithWebEngine<SchoolTopFeedTest>(argc, argv); }
#include "tst_SchoolTopFeed.moc"
