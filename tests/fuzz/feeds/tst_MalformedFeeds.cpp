// The two headline feeds, on screen, against malformed answers of their verbs from the local
// content service: each refresh ends (the header returns to normal), the list shows what the
// cache held before, the cache keeps its rows, and the next good answer is taken as usual.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "headlines/ZYTopGlobalTableViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "kit/core/Clock.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "service/ContentDatabase.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"
#include "support/Stores.h"

#include <QApplication>
#include <QtTest>

using namespace kit::ui;
using plenx::service::Fault;

namespace {

// The one school that the served and the cached headlines both name and that init subscribes to.
constexpr qint32 kSchool = 12;

// Keeps the order of the tops, so comparing two results checks sorting as well as membership.
QList<qint32> ids(const QList<ZYTop>& tops)
{
    QList<qint32> out;
    for (const ZYTop& t : tops)
        out << t.indexID;
    return out;
}

// The same 2048 bytes on every run: 7, 138, 13 and so on. Since 131 is odd, each stretch of 256
// bytes holds every byte value once, zero and invalid UTF-8 included.
QByteArray binaryGarbage()
{
    QByteArray b;
    for (int i = 0; i < 2048; ++i)
        b.append(char((i * 131 + 7) & 0xff));
    return b;
}

} // namespace

// Each data row is one feed with one malformed answer. The service database is written once;
// service, stores and window are rebuilt around every row, so no row sees the cache another one
// left.
class tst_MalformedFeeds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void malformedRefresh_data();
    void malformedRefresh();

private:
    QTemporaryDir m_serviceData;
    std::unique_ptr<testing::ServiceHome> m_service;
    std::unique_ptr<Window> m_window;
    ViewController* m_host = nullptr;
};

// The served headlines are 701 to 703 with dates 7001 to 7003. Those dates lie above the cached
// 1001 and 1016, which is why the good refresh at the end expects them ahead of the old row.
void tst_MalformedFeeds::initTestCase()
{
    using plenx::service::HeadlineRow;
    QList<HeadlineRow> headlines;
    for (int i = 1; i <= 3; ++i) {
        HeadlineRow h;
        h.indexID = 700 + i;
        h.title = QStringLiteral("新头条%1").arg(i);
        h.content = QStringLiteral("<p>正文</p>");
        h.publishDate = 7000 + i;
        h.schoolIDs = {kSchool};
        headlines << h;
    }
    QVERIFY(plenx::service::contentdb::write(m_serviceData.filePath(QStringLiteral("content.db")), headlines, {}, {}));
}

void tst_MalformedFeeds::init()
{
    m_service = std::make_unique<testing::ServiceHome>(m_serviceData.path());
    QVERIFY(m_service->isServing());
    testing::resetStores();
    kit::OverlayTiming::setDelayScale(0);
    ZYAppDataController::dataController().setSchoolSubscribed(kSchool, true);
    // The types malformedRefresh uses for the global (1) and the subscribed (16) feed. Their rows
    // get different ids, 101 and 116, so a feed that showed the other one's cache would fail the
    // comparison.
    for (int type : {1, 16}) {
        ZYTop top;
        top.indexID = 100 + type;
        top.title = QStringLiteral("旧头条");
        top.content = QStringLiteral("<p>旧</p>");
        top.publishDate = 1000 + type;
        top.schoolIDs = QString::number(kSchool);
        ZYTopDataController::dataController().storeTopWithType(top, type);
    }
    m_window = std::make_unique<Window>();
    m_host = new ViewController;
    m_window->setRootViewController(new NavigationController(m_host));
    m_window->makeKeyAndVisible();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MalformedFeeds::cleanup()
{
    // The window goes first, while the stores and the service object still exist, so the views are
    // torn down before what they read from.
    m_window.reset();
    m_service->server()->stop();
    testing::resetStores();
    m_service.reset();
}

void tst_MalformedFeeds::malformedRefresh_data()
{
    QTest::addColumn<bool>("subscribed"); // else the global feed
    // Zero asks for the body to replace the real answer; malformedRefresh sets replaceBody only
    // then. Any other value goes to the fault as the status code.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    const QByteArray html = "<html><head><title>502 Bad Gateway</title></head><body><h1>502</h1></body></html>";
    for (bool subscribed : {false, true}) {
        const char* feed = subscribed ? "subscribed" : "global";
        auto row = [&](const char* what, int status, const QByteArray& body, bool drop = false) {
            QTest::addRow("%s: %s", feed, what) << subscribed << status << body << drop;
        };
        // The item is complete but the array and the outer object are never closed, so a reader
        // that salvages what it can would show a headline 9.
        row("invalid JSON", 0, R"({"count":2,"content":[{"topTitle":"t","topContent":"c","topIndexID":9})");
        row("wrong top level", 0, R"([{"count":1,"content":[{"topTitle":"t","topContent":"c","topIndexID":9}]}])");
        row("nulls everywhere", 0, R"({"count":null,"content":[null,{"topTitle":null,"topContent":null,"topIndexID":null}]})");
        // The count promises 20 items that do not exist, so it must not be used to size or index
        // the list.
        row("count without items", 0, R"({"count":20,"content":null})");
        // 1e300 is a well-formed JSON number but far outside the qint32 that ids are held in.
        row("huge numbers", 0,
            R"({"count":1e300,"content":[{"topTitle":"t","topContent":"c","topIndexID":1e300,"topPublishDate":-1e300}]})");
        // Opened 100000 times and never closed, which tests a parser that recurses once per level.
        row("deep nesting", 0, QByteArray(100000, '['));
        row("binary garbage", 0, binaryGarbage());
        row("empty", 0, QByteArray());
        row("HTML page", 0, html);
        row("HTML error page", 503, html);
        row("connection dropped", 0, QByteArray(), true);
    }
}

void tst_MalformedFeeds::malformedRefresh()
{
    QFETCH(bool, subscribed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    const int type = subscribed ? 16 : 1;
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.replaceBody = status == 0;
    fault.dropConnection = drop;
    m_service->server()->setFault(subscribed ? QStringLiteral("getNewsByPublishDateRangeForSchools")
                                  : QStringLiteral("getNewsByPublishDateRange"),
                       fault);

    ZYTopFeedViewController* feed = nullptr;
    if (subscribed)
        feed = new ZYTopSubscribedTableViewController(TableViewStyle::Plain, m_host);
    else
        feed = new ZYTopGlobalTableViewController(TableViewStyle::Plain, m_host);
    feed->setTopViewController(m_host);
    feed->view()->setFrame(m_host->view()->bounds());
    m_host->view()->addSubview(feed->view());
    // Read before the feed appears, as the reference for the list and the cache after the bad
    // answer. The check below makes sure it is exactly init's row, since two empty lists would
    // also compare equal.
    const QList<qint32> cached = ids(ZYTopDataController::dataController().allTopsWithType(type));
    QCOMPARE(cached, QList<qint32>{100 + type});

    // The appearance calls are made by hand, and nothing else here asks for the first refresh.
    feed->viewWillAppear(false);
    feed->viewDidAppear(false);
    QVERIFY(QTest::qWaitFor([&] { return !feed->isLoading(); }, 10000));
    QCOMPARE(feed->refreshHeaderView()->state(), PullToRefreshHeaderView::State::Normal);
    QCOMPARE(ids(feed->tops()), cached);
    QCOMPARE(ids(ZYTopDataController::dataController().allTopsWithType(type)), cached);
    // A feed without tops is expected to have one table row, not zero; with the cached headline
    // kept, the count is 1 as well.
    QCOMPARE(feed->tableView()->numberOfRowsInSection(0), feed->numberOfTops() > 0 ? feed->numberOfTops() : 1);

    // The next refresh gets the real answer.
    m_service->server()->clearFaults();
    kit::Clock::advance(600);
    feed->refresh();
    QVERIFY(QTest::qWaitFor([&] { return !feed->isLoading(); }, 10000));
    // Newest first, with the cached row still at the end: the good answer is merged into the cache
    // and does not replace it.
    QCOMPARE(ids(feed->tops()), (QList<qint32>{703, 702, 701, 100 + type}));
}

QTEST_MAIN(tst_MalformedFeeds)
#include "tst_MalformedFeeds.moc"
