// The sniffer against the in-process content service: throttles, the stored answers, the fresh
// headline window and the catalogue download with its refusals.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/Clock.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/HttpRequest.h"
#include "kit/platform/Inflater.h"
#include "kit/platform/LoopbackServer.h"
#include "service/ContentServer.h"
#include "support/Files.h"
#include "support/ServiceHome.h"
#include "support/Stores.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <sqlite3.h>

#include <chrono>
#include <thread>

using plenx::service::ContentServer;
using plenx::service::Fault;

namespace {

// Turns each delegate call into a short word in arrival order, so a test can compare a whole
// outcome with one list. The sniffer gets a plain pointer to it through setDelegate, so init and
// cleanup decide how long it lives.
class Listener : public QObject, public ZYDataSnifferDelegate {
public:
    QStringList events;
    QList<float> progress;
    // Only ever lowered, through &=: one call from another thread keeps it false for the rest of
    // the test, and cleanup() then fails.
    bool allOnMainThread = true;

    void dataSnifferDidFinishCheckingSubscribedTops(ZYDataSniffer*) override { note("tops"); }
    void dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer*) override { note("database"); }
    void dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer*) override { note("app"); }
    void dataSnifferNetworkConnectionError(ZYDataSniffer*) override { note("network error"); }
    // Progress goes to its own list because the number of calls depends on the transfer. Kept out
    // of events, it can't disturb the counts that waitForEvents() relies on, and a good download
    // still reads as exactly "downloaded".
    void dataSnifferDownloadedProgress(ZYDataSniffer*, float f) override
    {
        checkThread();
        progress << f;
    }
    void dataSnifferDidFinishDownloadingDatabase(ZYDataSniffer*) override { note("downloaded"); }
    void dataSnifferDownloadingDatabaseError(ZYDataSniffer*) override { note("download error"); }

private:
    // The application object lives in the main thread, so its thread is the yardstick. It needs a
    // running QCoreApplication, which the main macro at the end provides.
    void checkThread() { allOnMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread(); }
    void note(const char* e)
    {
        checkThread();
        events << QString::fromLatin1(e);
    }
};

kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
ZYDataSniffer* sniffer() { return ZYDataSniffer::dataSniffer(); }

// Edits a database file through the plain SQLite C interface, apart from the stores. Several
// statements may be given, separated by semicolons; sqlite3_exec stops at the first that fails,
// and the caller learns of it only through false.
bool exec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs after a failed open too: sqlite3_open usually hands out a handle even then, and that
    // handle has to be released. Closing null does nothing.
    sqlite3_close(db);
    return ok;
}

} // namespace

// Qt Test runs init() and cleanup() around every data row, not just every test function, so each
// row starts with its own service, listener and request count.
class tst_DataSniffer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void throttle_data();
    void throttle();
    void failedCheckIsNotThrottled();
    void answersAreStored();
    void unusableAnswers_data();
    void unusableAnswers();
    void newerVersion_data();
    void newerVersion();

    void noSubscriptionsNoRequest();
    void freshWindow_data();
    void freshWindow();
    void countZeroKeepsTheLastCount();
    void countWithoutCountIsSilent();

    void downloadInstalls();
    void downloadRefused_data();
    void downloadRefused();
    void hostileDownloads_data();
    void hostileDownloads();
    void downloadWithoutAddress();
    void goneDelegateHearsNothing();

private:
    int sent(const QString& verb) const;
    // Runs the event loop until at least n events are there. The count goes on from the last
    // clear, so a test waiting for its second answer passes 2; more than n also passes, which is
    // why tests compare the list afterwards.
    bool waitForEvents(int n, int ms = 10000) const
    {
        return QTest::qWaitFor([&] { return m_listener->events.size() >= n; }, ms);
    }
    // Borrowed from m_service: valid from init() until cleanup() resets it.
    ContentServer* server() const { return m_service->server(); }
    void offerDownload(const QString& file);
    static QString versionAfterInstalled();
    // The refusal every failed download ends in: an error, the working catalogue and its version
    // as they were, no temporary file.
    void checkRefused(const QByteArray& original, const QString& localBefore);
    // Subscribes one school at a time in the order given, which freshWindow() expects to find
    // again in the request.
    void subscribe(const QList<qint32>& schools)
    {
        for (qint32 s : schools)
            ZYAppDataController::dataController().setSchoolSubscribed(s, true);
    }

    // Belongs to the test object, not to a single test, so files put here stay until the whole run
    // ends. A test that writes a fixed name must expect an older file under it.
    QTemporaryDir m_serviceData;
    std::unique_ptr<testing::ServiceHome> m_service;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<QSignalSpy> m_started;
};

// The order matters: the service comes up before anything could ask it, the shared stores and the
// sniffer are dropped before new ones are made, and the delegate is set after the sniffer's reset.
// The spy comes last, so it counts only what starts from here on.
void tst_DataSniffer::init()
{
    m_service = std::make_unique<testing::ServiceHome>(m_serviceData.path());
    QVERIFY(m_service->isServing());
    testing::resetStores();
    ZYDataSniffer::resetForTesting();
    ZYDataController::sharedDataController(); // installs the shipped catalogue
    m_listener = std::make_unique<Listener>();
    sniffer()->setDelegate(m_listener.get());
    m_started = std::make_unique<QSignalSpy>(kit::HttpQueue::shared(), &kit::HttpQueue::requestStarted);
}

// Waits for running requests before taking anything down, since a late answer would otherwise meet
// a deleted listener or land in the next test. The sniffer is reset while its delegate still
// exists, and the service goes last.
void tst_DataSniffer::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 15000);
    QVERIFY(m_listener->allOnMainThread);
    ZYDataSniffer::resetForTesting();
    testing::resetStores();
    m_started.reset();
    m_listener.reset();
    m_service.reset();
}

// Counts the started requests whose ssact value is exactly the verb. For getDBVersion the key has
// 18 characters, so the character 18 places after the match must be '&' or the address must end
// there. Without that test getNewsCount would also match getNewsCountByPublishDateRangeForSchools.
int tst_DataSniffer::sent(const QString& verb) const
{
    const QByteArray key = "ssact=" + verb.toLatin1();
    int n = 0;
    for (const QList<QVariant>& args : *m_started) {
        const QByteArray url = args.first().toUrl().toEncoded();
        const qsizetype at = url.indexOf(key);
        // The size comparison stands first because at() must not be called with an index equal to
        // the size.
        if (at >= 0 && (at + key.size() == url.size() || url.at(at + key.size()) == '&'))
            ++n;
    }
    return n;
}

// Eight rows, the same four for each kind of check. The requests column includes the first check,
// so 1 means the second was held back and 2 that it went out.
void tst_DataSniffer::throttle_data()
{
    QTest::addColumn<bool>("database"); // else the program-version check
    QTest::addColumn<qint64>("later");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("requests");
    for (bool database : {true, false}) {
        const char* w = database ? "catalogue" : "program";
        QTest::addRow("%s: again at once", w) << database << qint64(0) << false << 1;
        // The limit itself is still too soon: after 86400 seconds nothing is sent, after 86401 the
        // check goes out.
        QTest::addRow("%s: a day later", w) << database << qint64(86400) << false << 1;
        QTest::addRow("%s: a day and a second later", w) << database << qint64(86401) << false << 2;
        QTest::addRow("%s: forced at once", w) << database << qint64(0) << true << 2;
    }
}

// Makes one check that must go out, moves the clock and checks again. Only the second depends on
// the row: it either brings a second event or must leave no trace in the queue, the events or the
// request count.
void tst_DataSniffer::throttle()
{
    QFETCH(bool, database);
    QFETCH(qint64, later);
    QFETCH(bool, forced);
    QFETCH(int, requests);
    const QString verb = database ? QStringLiteral("getDBVersion") : QStringLiteral("getIPhoneVersion");
    const QString event = database ? QStringLiteral("database") : QStringLiteral("app");
    auto check = [&](bool immediately) {
        if (database)
            sniffer()->sniffNewDatabaseImmediately(immediately);
        else
            sniffer()->sniffNewAppVersionImmediately(immediately);
    };

    check(false); // never checked: goes out
    QVERIFY(waitForEvents(1));
    QCOMPARE(m_listener->events, QStringList{event});

    // Moves the program's clock instead of sleeping, so a day passes at once.
    kit::Clock::advance(later);
    check(forced);
    if (requests == 2) {
        QVERIFY(waitForEvents(2));
    } else {
        QVERIFY(testing::httpQueueIdle()); // nothing was even queued
        // Without a request only a posted call could still report: let those run.
        QCoreApplication::processEvents();
        QCOMPARE(m_listener->events.size(), 1);
    }
    QCOMPARE(sent(verb), requests);
}

// Only a check that was answered starts the throttle. The dropped connection leaves no check time
// behind, so the second check goes out although it is not forced and the clock was not moved.
void tst_DataSniffer::failedCheckIsNotThrottled()
{
    Fault drop;
    drop.dropConnection = true;
    server()->setFault(QStringLiteral("getDBVersion"), drop);
    sniffer()->sniffNewDatabaseImmediately(false);
    QVERIFY(waitForEvents(1));
    QCOMPARE(m_listener->events, QStringList{"network error"});
    QVERIFY(!defaults().contains(QStringLiteral("TimeOfCheckingDatabase")));

    server()->clearFaults();
    sniffer()->sniffNewDatabaseImmediately(false);
    QVERIFY(waitForEvents(2));
    QCOMPARE(m_listener->events.last(), QStringLiteral("database"));
    QCOMPARE(sent(QStringLiteral("getDBVersion")), 2);
}

void tst_DataSniffer::answersAreStored()
{
    // An empty file is enough, since only the version and the address are looked at and nothing is
    // downloaded. A QTemporaryFile has no name until it is opened.
    QTemporaryFile file;
    QVERIFY(file.open());
    server()->offerCatalogue(QStringLiteral("1.10"), file.fileName());
    server()->offerAppVersion(QStringLiteral("2.3"));
    // Both checks are under way together and their answers may come in either order, so the test
    // waits for two events and does not look at their sequence.
    sniffer()->sniffNewDatabaseImmediately(true);
    sniffer()->sniffNewAppVersionImmediately(true);
    QVERIFY(waitForEvents(2));

    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteDatabaseVersion")), QStringLiteral("1.10"));
    QVERIFY(sniffer()->newDatabaseURL().startsWith(server()->baseURL() + QStringLiteral("/catalogue/")));
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteDatabaseURL")), sniffer()->newDatabaseURL());
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteAppVersion")), QStringLiteral("2.3"));
    // Compared for equality, which holds only while kit::Clock stands still between the answer and
    // this line.
    QCOMPARE(defaults().dateValue(QStringLiteral("TimeOfCheckingDatabase")), kit::Clock::now());
    QCOMPARE(defaults().dateValue(QStringLiteral("TimeOfCheckingAppVersion")), kit::Clock::now());

    // Synchronised: a restart still knows them.
    defaults().reload();
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteDatabaseVersion")), QStringLiteral("1.10"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteAppVersion")), QStringLiteral("2.3"));
}

// A status of 0 means that the two body columns are sent as the answers; any other status is sent
// in their place.
void tst_DataSniffer::unusableAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("appBody");
    QTest::addColumn<bool>("answered"); // the delegate hears of it and the check time is written
    QTest::newRow("html 404") << 404 << QByteArray() << QByteArray() << true;
    QTest::newRow("empty array") << 0 << QByteArray("[]") << QByteArray("{}") << true;
    // Each check gets the other's shape: the catalogue answer should be an array holding an
    // object, the program answer a bare object.
    QTest::newRow("wrong top level") << 0 << QByteArray(R"({"dbVersion":"9","dbUrl":"u"})")
                                     << QByteArray(R"([{"version":"9"}])") << true;
    QTest::newRow("null values") << 0 << QByteArray(R"([{"dbVersion":null,"dbUrl":null}])")
                                 << QByteArray(R"({"version":null})") << true;
    QTest::newRow("not json") << 0 << QByteArray("version 9") << QByteArray("version 9") << true;
    // The one row that counts as no answer at all: the delegate hears nothing and no check time is
    // written, so the next check is not held back.
    QTest::newRow("no body") << 0 << QByteArray() << QByteArray() << false;
}

// Stores known values first, then lets both checks fail to read their answers. Whether or not the
// answer counts as one, the earlier versions and address must survive it.
void tst_DataSniffer::unusableAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, appBody);
    QFETCH(bool, answered);
    defaults().setString(QStringLiteral("RemoteDatabaseVersion"), QStringLiteral("1.0"));
    defaults().setString(QStringLiteral("RemoteDatabaseURL"), QStringLiteral("http://127.0.0.1:1/old.db"));
    defaults().setString(QStringLiteral("RemoteAppVersion"), QStringLiteral("1.0.0"));
    Fault f;
    f.status = status;
    f.body = body;
    // Only rows without a forced status ask for their body to be sent. In the "no body" row that
    // is a request for an empty answer.
    f.replaceBody = status == 0;
    server()->setFault(QStringLiteral("getDBVersion"), f);
    // The same Fault serves the second verb with only its body exchanged, so both checks see the
    // same status.
    f.body = appBody;
    server()->setFault(QStringLiteral("getIPhoneVersion"), f);

    sniffer()->sniffNewDatabaseImmediately(true);
    sniffer()->sniffNewAppVersionImmediately(true);
    // The queue lets go of a request in the same call that delivers its answer.
    QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
    // Tested after the queue is idle rather than with waitForEvents(), because one row expects no
    // event and there would be nothing to wait for.
    QCOMPARE(m_listener->events.size(), answered ? 2 : 0);
    QCOMPARE(defaults().contains(QStringLiteral("TimeOfCheckingDatabase")), answered);
    QCOMPARE(defaults().contains(QStringLiteral("TimeOfCheckingAppVersion")), answered);
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteDatabaseVersion")), QStringLiteral("1.0"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteDatabaseURL")), QStringLiteral("http://127.0.0.1:1/old.db"));
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteAppVersion")), QStringLiteral("1.0.0"));
}

void tst_DataSniffer::newerVersion_data()
{
    QTest::addColumn<QString>("installed"); // null: not recorded
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("newer");
    // Versions are compared part by part: 10 is after 9. Compared as text, or as the decimal
    // numbers 1.1 and 1.9, the order would be the other way round.
    QTest::newRow("1.10 after 1.9") << "1.9" << "1.10" << true;
    QTest::newRow("equal") << "1.10" << "1.10" << false;
    QTest::newRow("older offered") << "2.0" << "1.10" << false;
    // Without a recorded version there is nothing to compare with, and no offer counts as newer.
    QTest::newRow("nothing installed") << QString() << "1.10" << false;
}

void tst_DataSniffer::newerVersion()
{
    QFETCH(QString, installed);
    QFETCH(QString, offered);
    QFETCH(bool, newer);
    // Installing the catalogue in init() has already recorded a version, so it must go for the row
    // where none is installed.
    defaults().remove(QStringLiteral("LocalDatabaseVersion"));
    if (!installed.isNull()) {
        defaults().setString(QStringLiteral("LocalDatabaseVersion"), installed);
        defaults().setString(QStringLiteral("LastInstalledAppVersion"), installed);
    }
    // Offered as text, so 1.10 stays 1.10.
    Fault db;
    db.replaceBody = true;
    db.body = QString::fromUtf8(R"([{"dbVersion":"%1","dbUrl":"http://127.0.0.1:1/x.db"}])").arg(offered).toUtf8();
    server()->setFault(QStringLiteral("getDBVersion"), db);
    Fault app;
    app.replaceBody = true;
    app.body = QString::fromUtf8(R"({"version":"%1"})").arg(offered).toUtf8();
    server()->setFault(QStringLiteral("getIPhoneVersion"), app);

    // Before any answer has come in, neither question may be answered with yes, whatever is
    // installed.
    QVERIFY(!sniffer()->hasNewDatabase());
    QVERIFY(!sniffer()->hasNewAppVersion());
    sniffer()->sniffNewDatabaseImmediately(true);
    sniffer()->sniffNewAppVersionImmediately(true);
    QVERIFY(waitForEvents(2));
    QCOMPARE(sniffer()->hasNewDatabase(), newer);
    QCOMPARE(sniffer()->hasNewAppVersion(), newer);
}

// With no school subscribed there is nothing to ask about: even the immediate call must send no
// request and report no event.
void tst_DataSniffer::noSubscriptionsNoRequest()
{
    sniffer()->sniffFreshTopsImmediately();
    QVERIFY(testing::httpQueueIdle());
    QCoreApplication::processEvents(); // a request handed to the queue starts on this turn
    QCOMPARE(m_started->size(), 0);
    QVERIFY(m_listener->events.isEmpty());
}

// The window opens one second after the later of the two dates, a missing one counting as 0: 1000
// and 1200 give 1201, 1300 and 1200 give 1301, and nothing at all gives 1.
void tst_DataSniffer::freshWindow_data()
{
    QTest::addColumn<int>("cached");   // newest subscribed headline in the cache, 0: none
    QTest::addColumn<qint64>("saved"); // "MaxSubscribedTopPublishDate", -1: absent
    QTest::addColumn<QByteArray>("from");
    QTest::newRow("saved newer") << 1000 << qint64(1200) << QByteArray("1201");
    QTest::newRow("cache newer") << 1300 << qint64(1200) << QByteArray("1301");
    QTest::newRow("nothing saved") << 1000 << qint64(-1) << QByteArray("1001");
    QTest::newRow("nothing at all") << 0 << qint64(-1) << QByteArray("1");
}

// Sets up both sources of the last known date, publishes headlines around the expected start of
// the window, and then checks the count that comes back as well as the exact query that asked for
// it.
void tst_DataSniffer::freshWindow()
{
    QFETCH(int, cached);
    QFETCH(qint64, saved);
    QFETCH(QByteArray, from);
    subscribe({12, 7, 30});
    if (cached) {
        ZYTop top;
        top.indexID = 1;
        top.title = QStringLiteral("t");
        top.publishDate = cached;
        ZYTopDataController::dataController().storeTopWithType(top, 16);
    }
    // With -1 the key is left out altogether, which is not the same as a stored 0.
    if (saved >= 0)
        defaults().setInteger(QStringLiteral("MaxSubscribedTopPublishDate"), saved);
    // Two fresh headlines for subscribed schools within the window, one before it, one elsewhere.
    const qint32 f = from.toInt();
    // With a start of 1201, the first headline lies on the bound itself and counts, and the
    // second, at 1251, counts through the 30 in its list. The third, at 1200, is too early and the
    // fourth, at 1210, belongs only to 99, so the count is 2.
    server()->publishHeadline(QJsonObject{{"topTitle", "a"}, {"topContent", "c"}, {"topPublishDate", f}, {"SchoolID", "7"}});
    server()->publishHeadline(QJsonObject{{"topTitle", "b"}, {"topContent", "c"}, {"topPublishDate", f + 50}, {"SchoolID", "30,99"}});
    server()->publishHeadline(QJsonObject{{"topTitle", "c"}, {"topContent", "c"}, {"topPublishDate", f - 1}, {"SchoolID", "12"}});
    server()->publishHeadline(QJsonObject{{"topTitle", "d"}, {"topContent", "c"}, {"topPublishDate", f + 9}, {"SchoolID", "99"}});

    sniffer()->sniffFreshTopsImmediately();
    QVERIFY(waitForEvents(1));
    QCOMPARE(m_listener->events, QStringList{"tops"});
    QCOMPARE(sniffer()->freshTopCount(), 2);
    // One request covers all the subscribed schools, not one for each.
    QCOMPARE(m_started->size(), 1);
    const QByteArray url = m_started->first().first().toUrl().toEncoded();
    // The schools stand in the order of subscription, not sorted, with plain commas. The upper
    // bound is the largest signed 32-bit number, which leaves the window open at its end.
    const QByteArray expected = "ssact=getNewsCountByPublishDateRangeForSchools&schoolID=12,7,30&fromPublishDate="
        + from + "&toPublishDate=2147483647";
    QVERIFY2(url.endsWith(expected), url.constData());
}

// An answer of zero is still reported as a finished check, but it leaves the earlier 5 standing.
// Setting the count by hand does bring it to 0.
void tst_DataSniffer::countZeroKeepsTheLastCount()
{
    subscribe({5});
    Fault f;
    f.replaceBody = true;
    f.body = R"({"count":5})";
    server()->setFault(QStringLiteral("getNewsCountByPublishDateRangeForSchools"), f);
    sniffer()->sniffFreshTopsImmediately();
    QVERIFY(waitForEvents(1));
    QCOMPARE(sniffer()->freshTopCount(), 5);

    // The count comes as text this time, where the first answer sent a number.
    f.body = R"({"count":"0"})";
    server()->setFault(QStringLiteral("getNewsCountByPublishDateRangeForSchools"), f);
    sniffer()->sniffFreshTopsImmediately();
    QVERIFY(waitForEvents(2));
    QCOMPARE(m_listener->events, (QStringList{"tops", "tops"}));
    QCOMPARE(sniffer()->freshTopCount(), 5);

    sniffer()->setFreshTopCount(0); // the home screen opening the headlines
    QCOMPARE(sniffer()->freshTopCount(), 0);
}

// Four answers without a usable count: the key missing, an array at the top level, null, and no
// JSON at all. Each is let through to the end before the next is set up, and none may raise an
// event or change the count.
void tst_DataSniffer::countWithoutCountIsSilent()
{
    subscribe({5});
    // Neither 0 nor the 4 found in two of the bodies, so both a cleared count and a wrongly read
    // one would show.
    sniffer()->setFreshTopCount(3);
    for (const QByteArray& body : {QByteArray(R"({"total":4})"), QByteArray(R"([{"count":4}])"),
                                   QByteArray(R"({"count":null})"), QByteArray("<html>500</html>")}) {
        Fault f;
        f.replaceBody = true;
        f.body = body;
        server()->setFault(QStringLiteral("getNewsCountByPublishDateRangeForSchools"), f);
        sniffer()->sniffFreshTopsImmediately();
        // The queue lets go of a request in the same call that delivers its answer.
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
    }
    QVERIFY(m_listener->events.isEmpty());
    QCOMPARE(sniffer()->freshTopCount(), 3);
}

// A version after the installed one, whatever the build ships.
QString tst_DataSniffer::versionAfterInstalled()
{
    // An installed 1.0 gives 1.0.1. The result follows LocalDatabaseVersion, which a successful
    // download changes, so a test that needs the offered version afterwards has to keep it from
    // before.
    return defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")) + QStringLiteral(".1");
}

// Offers the file and runs a forced check, through which the sniffer learns its version and
// address. The events are then cleared, so the caller can wait for one event and know that it
// comes from the download.
void tst_DataSniffer::offerDownload(const QString& file)
{
    const QString version = versionAfterInstalled();
    server()->offerCatalogue(version, file);
    sniffer()->sniffNewDatabaseImmediately(true);
    QVERIFY(waitForEvents(1));
    QCOMPARE(defaults().stringForKey(QStringLiteral("RemoteDatabaseVersion")), version);
    m_listener->events.clear();
}

// Follows an update all the way: offer, download, installed file, recorded version, and the
// running store. The update differs from the working file in one name, so the comparisons at the
// end can tell a replaced file from an untouched one.
void tst_DataSniffer::downloadInstalls()
{
    const QString working = ZYDataController::databasePath();
    const QString localBefore = defaults().stringForKey(QStringLiteral("LocalDatabaseVersion"));
    QVERIFY(!localBefore.isEmpty());
    const QList<ZYSchool> before = ZYDataController::sharedDataController().getAllSchools();
    QVERIFY(!before.isEmpty());

    // The update: the shipped catalogue with one school renamed.
    const QString update = m_serviceData.filePath(QStringLiteral("plenx-update.db"));
    // QFile::copy does not overwrite, so a file left under this name would make it fail.
    QFile::remove(update);
    QVERIFY(QFile::copy(working, update));
    const QByteArray sql = "UPDATE cmsware_publish_9 SET S_Name = '更新后的大学' WHERE IndexID = "
        + QByteArray::number(before.first().IndexID);
    QVERIFY(exec(update, sql.constData()));
    const QString offered = versionAfterInstalled();
    offerDownload(update);
    QVERIFY(sniffer()->hasNewDatabase());

    sniffer()->downloadDatabase();
    QVERIFY(waitForEvents(1, 30000));
    QCOMPARE(m_listener->events, QStringList{"downloaded"});
    QVERIFY(!m_listener->progress.isEmpty());
    for (float p : m_listener->progress)
        QVERIFY(p >= 0.0f && p <= 1.0f);
    // Equal neighbours are allowed, steps back are not. Together with the next line this means
    // that progress climbs to exactly 1.
    QVERIFY(std::is_sorted(m_listener->progress.cbegin(), m_listener->progress.cend()));
    QCOMPARE(m_listener->progress.last(), 1.0f);

    QCOMPARE(testing::readAll(working), testing::readAll(update));
    QCOMPARE(defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")), offered);
    // Reads the settings afresh, so the version must have been written out and not just held in
    // memory.
    defaults().reload();
    QCOMPARE(defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")), offered);
    // The installed version has caught up with the offered one, so the same offer is no longer
    // new.
    QVERIFY(!sniffer()->hasNewDatabase());
    // The store reads the new file at its next query, without reopening.
    QCOMPARE(ZYDataController::sharedDataController().getSchoolWithIndexID(before.first().IndexID).S_Name,
             QStringLiteral("更新后的大学"));
    // The pattern also takes in names that go on after .db, such as SQLite's side files, and the
    // filter keeps those with the catalogue's name. Just one may be left.
    QCOMPARE(QDir(QFileInfo(working).absolutePath()).entryList({QStringLiteral("*.db*")}, QDir::Files).filter(
                 QStringLiteral("plenx")),
             QStringList{QStringLiteral("plenx.db")}); // no temporary left behind
}

// The kinds spoil different things: five the offered file, three the server's answer (404, 500 and
// drop), and the last leaves both good but lowers the size limit.
void tst_DataSniffer::downloadRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("404 page") << "404";
    QTest::newRow("truncated file") << "truncated";
    QTest::newRow("not SQLite") << "text";
    QTest::newRow("foreign database") << "foreign";
    QTest::newRow("connection dropped") << "drop";
    QTest::newRow("a whole catalogue with status 500") << "500";
    QTest::newRow("no schools") << "empty";
    QTest::newRow("a view over an endless query") << "endless view";
    QTest::newRow("larger than its limit") << "oversized";
}

// Starts from a copy of the working catalogue and spoils one thing for each kind, so a refusal can
// be put down to that one thing. checkRefused() then expects the same end for all of them.
void tst_DataSniffer::downloadRefused()
{
    QFETCH(QString, kind);
    const QString working = ZYDataController::databasePath();
    const QByteArray original = testing::readAll(working);
    // Half of more than 4096 bytes still holds the whole 100-byte SQLite header, so the truncated
    // file can't be told by its beginning.
    QVERIFY(original.size() > 4096);
    const QString localBefore = defaults().stringForKey(QStringLiteral("LocalDatabaseVersion"));

    const QString offered = m_serviceData.filePath(QStringLiteral("offered-%1.db").arg(kind));
    QByteArray bytes = original;
    if (kind == u"truncated")
        bytes = bytes.left(bytes.size() / 2);
    else if (kind == u"text")
        bytes = QByteArray("<html><body>Service temporarily unavailable</body></html>").repeated(200);
    // Written before the statements below, which change the file in place.
    QVERIFY(testing::writeAll(offered, bytes));
    // A sound SQLite file in which just the expected table name is missing.
    if (kind == u"foreign")
        QVERIFY(exec(offered, "ALTER TABLE cmsware_publish_9 RENAME TO schools"));
    // The table is there but has no rows; VACUUM also drops the emptied pages, so the file is a
    // proper small database.
    if (kind == u"empty")
        QVERIFY(exec(offered, "DELETE FROM cmsware_publish_9; VACUUM"));
    // The view has the expected name and columns, but its recursion has no end, so a query that
    // reads it through would never return. The refusal has to come while such a query is still
    // running, within the time checkRefused() waits.
    if (kind == u"endless view")
        QVERIFY(exec(offered, "ALTER TABLE cmsware_publish_9 RENAME TO schools;"
                              "CREATE VIEW cmsware_publish_9 AS WITH RECURSIVE r(n) AS "
                              "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT schools.* FROM r, schools"));
    // One byte below the file's size, so a perfectly good catalogue is just too large.
    if (kind == u"oversized")
        m_service->home()->writeUserSettings({{"maxCatalogueBytes", double(original.size() - 1)}});
    offerDownload(offered);

    Fault f;
    if (kind == u"404")
        f.status = 404;
    // The body would pass as a catalogue, so the status alone must cause the refusal.
    if (kind == u"500") {
        f.status = 500;
        f.body = original; // a good file, but not a success
    }
    if (kind == u"drop")
        f.dropConnection = true;
    // For the other kinds no fault is set and the server sends the prepared file as it is.
    if (f.status || f.dropConnection)
        server()->setFault(QStringLiteral("catalogue"), f);

    sniffer()->downloadDatabase();
    checkRefused(original, localBefore);
}

// Waits up to 30 seconds for a single error, then looks at the file, the recorded version, the
// store and the folder in turn.
void tst_DataSniffer::checkRefused(const QByteArray& original, const QString& localBefore)
{
    const QString working = ZYDataController::databasePath();
    QVERIFY(waitForEvents(1, 30000));
    QCOMPARE(m_listener->events, QStringList{"download error"});
    QCOMPARE(testing::readAll(working), original); // byte for byte
    QCOMPARE(defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")), localBefore);
    // Asks the store as well as the file: the running program must still be able to read its
    // schools.
    QVERIFY(!ZYDataController::sharedDataController().getAllSchools().isEmpty());
    // No name pattern here, so a leftover with any ending shows up as long as its name contains
    // the catalogue's.
    QCOMPARE(QDir(QFileInfo(working).absolutePath()).entryList(QDir::Files).filter(QStringLiteral("plenx")),
             QStringList{QStringLiteral("plenx.db")});
}

// Peers that never finish or send far more than they say: each is cut off by its limit.
void tst_DataSniffer::hostileDownloads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("limits"); // small, so each case is over in moments
    // Each limit alone: without it the case would run on past the test's patience.
    QTest::newRow("a byte now and then") << "/drip" << QJsonObject{{"catalogueDownloadDeadlineSeconds", 0.5}};
    // 1 << 20 is 1048576 bytes. The peer sends blocks of 65536, so sixteen fill the limit exactly
    // and the seventeenth passes it.
    QTest::newRow("a body without end") << "/endless" << QJsonObject{{"maxCatalogueBytes", 1 << 20}};
    // The compressed body is far smaller than this limit, so the limit has to be held against the
    // inflated bytes.
    QTest::newRow("gzip inflating far past its limit") << "/bomb" << QJsonObject{{"maxCatalogueBytes", 1 << 20}};
}

// The files come from a separate peer, not the content service, so there is no version check: the
// address and a newer version are written straight into the settings that downloadDatabase() works
// from.
void tst_DataSniffer::hostileDownloads()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, limits);
    const QByteArray original = testing::readAll(ZYDataController::databasePath());
    const QString localBefore = defaults().stringForKey(QStringLiteral("LocalDatabaseVersion"));
    m_service->home()->writeUserSettings(limits); // the time-out of silence stays at 30 s

    // 8 << 20 is 8388608 spaces, eight times the limit set for this case, and a run of one
    // character shrinks to very little.
    const QByteArray bomb = kit::Inflater::gzip(QByteArray(8 << 20, ' '));
    testing::LoopbackServer peer; // after what its handlers use, so it stops first
    // One byte every 50 ms never leaves the line silent for long, so a time-out of silence would
    // not end it. Only the deadline for the whole download does, here after 0.5 s or about ten
    // bytes.
    peer.server.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return sink.write("S", 1); // until the peer hangs up
        });
    });
    peer.server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        // A chunked answer names no length beforehand, so the client can find out only by counting
        // what arrives.
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            return sink.write(block.data(), block.size());
        });
    });
    // Holds the compressed bytes by reference, so they must outlive the server.
    peer.server.Get("/bomb", [&bomb](const httplib::Request&, httplib::Response& res) {
        // Tells the client that the content is compressed; set_content then states the length of
        // the compressed bytes only.
        res.set_header("Content-Encoding", "gzip");
        res.set_content(std::string(bomb.constData(), size_t(bomb.size())), "application/octet-stream");
    });
    QVERIFY(peer.start());
    defaults().setString(QStringLiteral("RemoteDatabaseVersion"), versionAfterInstalled());
    defaults().setString(QStringLiteral("RemoteDatabaseURL"), peer.url(path).toString());

    sniffer()->downloadDatabase();
    checkRefused(original, localBefore);
}

// Without a stored address the download fails before any transfer, yet the error must not arrive
// inside the call itself. A caller can therefore finish its own work before its delegate is told.
void tst_DataSniffer::downloadWithoutAddress()
{
    defaults().remove(QStringLiteral("RemoteDatabaseURL"));
    const QByteArray original = testing::readAll(ZYDataController::databasePath());
    sniffer()->downloadDatabase();
    QVERIFY(m_listener->events.isEmpty()); // reported later, like any outcome
    QVERIFY(waitForEvents(1));
    QCOMPARE(m_listener->events, QStringList{"download error"});
    QCOMPARE(testing::readAll(ZYDataController::databasePath()), original);
}

// The 200 ms delay makes sure that the delegate is deleted while the request is still out. The
// sniffer must then report null as its delegate and call nobody, but still record the time of the
// check.
void tst_DataSniffer::goneDelegateHearsNothing()
{
    Fault slow;
    slow.delayMs = 200;
    server()->setFault(QStringLiteral("getDBVersion"), slow);
    // Made with new because the test deletes it midway. It takes the place of m_listener, which
    // stays alive for cleanup() to look at.
    auto* screen = new Listener;
    sniffer()->setDelegate(screen);
    sniffer()->sniffNewDatabaseImmediately(true);
    delete screen; // the screen went away first
    // The queue lets go of a request in the same call that delivers its answer.
    QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
    QCOMPARE(sniffer()->delegate(), nullptr);
    QVERIFY(defaults().contains(QStringLiteral("TimeOfCheckingDatabase"))); // the answer still counts
}

// Creates a QCoreApplication without any GUI, which supplies the event loop for the waits. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_DataSniffer)
#include "tst_DataSniffer.moc"
