// Malformed answers of every verb, sent by the local content service's fault injection, against
// the parts of the app that read them: the headline pages as the feeds store them, the one
// headline and the photo list, the data sniffer's three checks and the catalogue download. None
// may crash or change a store (catalogue file, version keys, headline cache rows); afterwards the
// same part still takes a good answer.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/HttpRequest.h"
#include "service/ContentDatabase.h"
#include "service/ContentServer.h"
#include "support/Files.h"
#include "support/ServiceHome.h"
#include "support/Stores.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <sqlite3.h>

using plenx::service::Fault;
using testing::readAll;
using testing::writeAll;

namespace {

// Each verb name is the key its fault is set under, the first part of its row names and the
// selector in exercise(). A new verb needs a branch there, or the row fails with "unknown verb",
// and its own check of the good answer at the end of malformedAnswer().
const QString kGlobal = QStringLiteral("getNewsByPublishDateRange");
const QString kSchools = QStringLiteral("getNewsByPublishDateRangeForSchools");
const QString kCount = QStringLiteral("getNewsCountByPublishDateRangeForSchools");
const QString kOne = QStringLiteral("getNewsByIndexID");
const QString kPhotos = QStringLiteral("getPictureBySchool");
const QString kDBVersion = QStringLiteral("getDBVersion");
const QString kAppVersion = QStringLiteral("getIPhoneVersion");
// The school that ties the data together: init() subscribes to it and tags the cached headlines
// with it, initTestCase() gives it to the headlines and the photo, and exercise() asks for it.
constexpr qint32 kSchool = 12;

// Delegate for the requests that exercise() sends itself. It counts both outcomes, so a wait for
// answers + failures == 1 ends whether the bad answer is delivered or reported as an error.
class Reader : public QObject, public kit::HttpRequestDelegate {
public:
    // Called inside requestFinished(), while the request is at hand to be read. A failed request
    // skips it, so the result fields keep the values exercise() cleared them to.
    std::function<void(kit::HttpRequest*)> onAnswer;
    int answers = 0;
    int failures = 0;
    void requestFinished(kit::HttpRequest* r) override
    {
        ++answers;
        if (onAnswer)
            onAnswer(r);
    }
    void requestFailed(kit::HttpRequest*) override { ++failures; }
};

// Notes the sniffer's callbacks by name and in order. mutatedCatalogue() compares the whole list,
// so a second or contradictory callback shows up as well as a wrong one.
class Listener : public QObject, public ZYDataSnifferDelegate {
public:
    QStringList events;
    void dataSnifferDidFinishCheckingSubscribedTops(ZYDataSniffer*) override { events << "tops"; }
    void dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer*) override { events << "database"; }
    void dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer*) override { events << "app"; }
    void dataSnifferNetworkConnectionError(ZYDataSniffer*) override { events << "network error"; }
    void dataSnifferDidFinishDownloadingDatabase(ZYDataSniffer*) override { events << "downloaded"; }
    void dataSnifferDownloadingDatabaseError(ZYDataSniffer*) override { events << "download error"; }
};

kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
ZYDataSniffer* sniffer() { return ZYDataSniffer::dataSniffer(); }

// Every row of the headline cache, in a fixed order.
QStringList cacheRows()
{
    QStringList rows;
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, so taking a snapshot cannot itself make or
    // alter the cache file.
    if (sqlite3_open_v2(QFile::encodeName(ZYTopDataController::databasePath()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, and it must be closed; closing a
        // null handle does nothing.
        sqlite3_close(db);
        // A marker row, so that a cache that cannot be opened does not look like one without rows.
        return {QStringLiteral("cannot open")};
    }
    // A table name cannot be bound as a statement parameter, so it is joined into the SQL; the
    // names come from this fixed list. Without ORDER BY, SQLite promises no row order, and equal
    // caches could compare as different.
    for (const char* table : {"global_top", "subscribed_top", "school_top"}) {
        const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY IndexID, publishDate, topTitle";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            // A missing table leaves a row of its own, so dropping a table differs from emptying
            // it.
            rows << QStringLiteral("no table ") + QLatin1String(table);
            sqlite3_finalize(st);
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The table name leads the row, so a headline that moved from one table to another
            // counts as a change.
            QStringList cells{QLatin1String(table)};
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                // sqlite3_column_text gives a null pointer for SQL NULL. The marker keeps NULL
                // apart from an empty string.
                cells << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            rows << cells.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Snapshot of what a malformed answer must leave alone. malformedAnswer() takes one on each side
// of exercise() and compares them field by field, so a new field here needs its own comparison
// there.
struct Stores {
    QByteArray catalogue;
    QStringList versions;
    QStringList cache;
    int freshTopCount = 0;
    bool hasNewDatabase = false;
    bool hasNewAppVersion = false;

    static Stores now()
    {
        Stores s;
        s.catalogue = readAll(ZYDataController::databasePath());
        // Entries read "key=value", for example "RemoteAppVersion=1.0.0", and malformedAnswer()
        // looks for that exact text after a good answer. "<absent>" tells a removed key from one
        // set to an empty string.
        for (const char* key : {"LocalDatabaseVersion", "RemoteDatabaseVersion", "RemoteDatabaseURL",
                                "RemoteAppVersion", "LastInstalledAppVersion", "MaxSubscribedTopPublishDate"}) {
            const QString k = QLatin1String(key);
            s.versions << k + QLatin1Char('=') + (defaults().contains(k) ? defaults().stringForKey(k) : QStringLiteral("<absent>"));
        }
        s.cache = cacheRows();
        s.freshTopCount = sniffer()->freshTopCount();
        s.hasNewDatabase = sniffer()->hasNewDatabase();
        s.hasNewAppVersion = sniffer()->hasNewAppVersion();
        return s;
    }
};

// Repeats the opening character and closes nothing; a caller that wants balanced brackets appends
// them. With '[' each character opens a further level, while "{{" is already a syntax error, since
// an object must go on with a key or a closing brace.
QByteArray deepNesting(char open, int depth)
{
    return QByteArray(depth, open);
}

QByteArray binaryGarbage()
{
    QByteArray b;
    // 7919 is odd, so each run of 256 steps gives all 256 byte values once, zero included: 13,
    // 252, 235 and so on, 16 rounds in 4096 bytes. A fixed formula makes a failure repeatable.
    for (int i = 0; i < 4096; ++i)
        b.append(char((i * 7919 + 13) & 0xff));
    return b;
}

// The verbs that answer with an array at the top level; the rest answer with an object.
bool answersArray(const QString& verb) { return verb == kPhotos || verb == kDBVersion; }

} // namespace

// The service's content is written once for the run, while the app's stores, the sniffer and the
// service are set up afresh for each data row, because Qt Test calls init() and cleanup() around
// each one.
class tst_MalformedAnswers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void malformedAnswer_data();
    void malformedAnswer();
    void mutatedCatalogue_data();
    void mutatedCatalogue();

private:
    // Makes the app read one answer of the verb the way its owner does; returns once it is read.
    void exercise(const QString& verb);
    // Declared before m_service, so it is destroyed after it and the directory outlasts the
    // service that was started on it. It also holds the offered catalogue.
    QTemporaryDir m_serviceData;
    std::unique_ptr<testing::ServiceHome> m_service;
    // The sniffer gets a plain pointer to this, so it must live until the sniffer has been reset;
    // cleanup() keeps that order.
    std::unique_ptr<Listener> m_listener;
    // Path of the catalogue on offer. init() makes a whole copy there for each row, and
    // mutatedCatalogue() overwrites it with damaged bytes.
    QString m_offeredCatalogue;
    // Results of the last exercise of the non-storing readers.
    std::optional<ZYTop> m_oneHeadline;
    QList<ZYImage> m_photos;
    // Largest number of headlines read from a page in the last exercise(): -1 if no page was read,
    // 0 if the pages read held none.
    int m_pageTops = -1;
};

void tst_MalformedAnswers::initTestCase()
{
    using plenx::service::HeadlineRow;
    using plenx::service::PhotoRow;
    // Gives IDs 501 to 505 and dates 5001 to 5005, apart from and later than what init() caches.
    // exercise() asks for 501 by ID, and malformedAnswer() expects a fresh count of 5, so changing
    // the number of headlines means changing that check.
    QList<HeadlineRow> headlines;
    for (int i = 1; i <= 5; ++i) {
        HeadlineRow h;
        h.indexID = 500 + i;
        h.title = QStringLiteral("新头条%1").arg(i);
        h.content = QStringLiteral("<p>正文%1</p>").arg(i);
        h.publishDate = 5000 + i;
        h.schoolIDs = {kSchool};
        headlines << h;
    }
    PhotoRow photo;
    photo.schoolID = kSchool;
    photo.imagePath = QStringLiteral("photos/12/1.jpg");
    photo.pageURL = QStringLiteral("http://school.plenx.example/12/photos/1");
    QVERIFY(plenx::service::contentdb::write(m_serviceData.filePath(QStringLiteral("content.db")), headlines, {photo},
                                             {{QStringLiteral("appVersion"), QStringLiteral("9.0.0")}}));
}

// Order matters here: the stores are emptied before the shipped catalogue is installed, and that
// catalogue must be in place before it can be copied as the one on offer.
void tst_MalformedAnswers::init()
{
    m_service = std::make_unique<testing::ServiceHome>(m_serviceData.path());
    QVERIFY(m_service->isServing());
    testing::resetStores();
    ZYDataSniffer::resetForTesting();
    ZYDataController::sharedDataController(); // installs the shipped catalogue
    QVERIFY(!readAll(ZYDataController::databasePath()).isEmpty());
    ZYAppDataController::dataController().setSchoolSubscribed(kSchool, true);

    // Something in every store, so a change would show.
    auto& cache = ZYTopDataController::dataController();
    // The three types exercise() reads pages as: 1 for the global feed, 16 for the subscribed
    // feed, 256 for a school's list. The rows get IDs 101, 116 and 356 and dates 1001, 1016 and
    // 1256, none of them shared with the service's headlines.
    for (int type : {1, 16, 256}) {
        ZYTop top;
        top.indexID = 100 + type;
        top.title = QStringLiteral("旧头条");
        top.content = QStringLiteral("<p>旧</p>");
        top.publishDate = 1000 + type;
        top.schoolIDs = QString::number(kSchool);
        cache.storeTopWithType(top, type);
    }
    // These values differ from both the "99.1" in the malformed bodies and the good answers' 99.5
    // and 9.0.0, so a write from either source is visible.
    defaults().setString(QStringLiteral("RemoteDatabaseVersion"), QStringLiteral("1.0"));
    defaults().setString(QStringLiteral("RemoteDatabaseURL"), QStringLiteral("http://127.0.0.1:1/old.db"));
    defaults().setString(QStringLiteral("RemoteAppVersion"), QStringLiteral("1.0.0"));
    // Neither 0 nor the 5 of a good answer, so a count that is reset by a bad answer is caught as
    // well as one that is overwritten.
    sniffer()->setFreshTopCount(3);
    m_listener = std::make_unique<Listener>();
    sniffer()->setDelegate(m_listener.get());

    // A whole catalogue on offer, under a newer version.
    m_offeredCatalogue = m_serviceData.filePath(QStringLiteral("offered.db"));
    // QFile::copy does not overwrite, and the previous row left its file, perhaps a damaged one,
    // under this name.
    QFile::remove(m_offeredCatalogue);
    QVERIFY(QFile::copy(ZYDataController::databasePath(), m_offeredCatalogue));
    // QFile::copy carries over the source's permissions; a read-only source would leave a copy
    // that mutatedCatalogue() could not write to.
    QFile::setPermissions(m_offeredCatalogue, QFile::ReadOwner | QFile::WriteOwner);
    m_service->server()->offerCatalogue(QStringLiteral("99.5"), m_offeredCatalogue);
}

void tst_MalformedAnswers::cleanup()
{
    // Requests still under way could call back into objects that the next lines tear down, so the
    // queue has to drain first.
    QVERIFY(QTest::qWaitFor([&] { return testing::httpQueueIdle(); }, 15000));
    // The sniffer is reset while its delegate still exists; the listener is freed after that.
    ZYDataSniffer::resetForTesting();
    testing::resetStores();
    m_listener.reset();
    m_service.reset();
}

// A failed QVERIFY in here returns from this function alone: the row is marked as failed, but the
// caller carries on with its own checks.
void tst_MalformedAnswers::exercise(const QString& verb)
{
    // Lives on the stack, so the branches that pass it to a request wait for that request to end
    // before they return.
    Reader reader;
    // Cleared on each call, so what the good answer yields cannot be mistaken for a leftover of
    // the bad one, or the reverse.
    m_oneHeadline.reset();
    m_photos.clear();
    m_pageTops = -1;
    if (verb == kGlobal || verb == kSchools) {
        // As the feeds read their pages: the subscribed feed and a school's list share the verb.
        const QList<int> types = verb == kGlobal ? QList<int>{1} : QList<int>{16, 256};
        // One request at a time: the callback and the counters are shared, so the next type starts
        // once the previous request has ended.
        for (int type : types) {
            // The type is captured by value because the callback runs later, from the event loop.
            reader.onAnswer = [&, type](kit::HttpRequest* r) {
                // Keeping the maximum lets one check cover both pages of the schools verb: if the
                // first yields 2 headlines and the second 0, the result is 2 and the malformed row
                // fails.
                m_pageTops = std::max(m_pageTops, int(ZYContentAnswers::readHeadlinePage(r, type).tops.size()));
            };
            if (type == 1)
                ZYContentService::requestNewsByPublishDateRange(ZYContentService::kMinPublishDate,
                                                                ZYContentService::kMaxPublishDate, &reader);
            else if (type == 16)
                ZYContentService::requestNewsForSchools({kSchool}, 0, ZYContentService::kMaxPublishDate, &reader);
            else
                ZYContentService::requestNewsForSchool(kSchool, 0, ZYContentService::kMaxPublishDate, &reader);
            QVERIFY(QTest::qWaitFor([&] { return reader.answers + reader.failures == 1; }, 10000));
            // Without this, the next type's wait would be satisfied at once by the previous
            // request's count.
            reader.answers = reader.failures = 0;
        }
        return;
    }
    if (verb == kOne || verb == kPhotos) {
        reader.onAnswer = [&](kit::HttpRequest* r) {
            if (verb == kOne)
                m_oneHeadline = ZYContentAnswers::parseOneHeadline(r->responseString());
            else
                m_photos = ZYContentAnswers::parsePhotoList(r->responseString());
        };
        if (verb == kOne)
            ZYContentService::requestNewsByIndexID(501, &reader);
        else
            ZYContentService::requestPicturesBySchool(kSchool, &reader);
        QVERIFY(QTest::qWaitFor([&] { return reader.answers + reader.failures == 1; }, 10000));
        return;
    }
    // The sniffer sends these requests itself and reports to the listener, so their end is seen
    // from the HTTP queue and not from the reader.
    if (verb == kCount)
        sniffer()->sniffFreshTopsImmediately();
    else if (verb == kDBVersion)
        sniffer()->sniffNewDatabaseImmediately(true);
    else if (verb == kAppVersion)
        sniffer()->sniffNewAppVersionImmediately(true);
    else
        QFAIL("unknown verb");
    // The queue lets go of a request in the same call that hands the sniffer its answer.
    QVERIFY(QTest::qWaitFor([&] { return testing::httpQueueIdle(); }, 10000));
}

// Fourteen bodies or faults for each of seven verbs, less the one that does not apply to the
// count: 97 rows.
void tst_MalformedAnswers::malformedAnswer_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<int>("status"); // 0: 200 with the body in place of the answer
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");

    const QByteArray html = "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                            "<body><h1>502 Bad Gateway</h1><p>nginx</p></body></html>";
    for (const QString& verb : {kGlobal, kSchools, kCount, kOne, kPhotos, kDBVersion, kAppVersion}) {
        const QByteArray v = verb.toLatin1();
        auto row = [&](const char* what, int status, const QByteArray& body, bool drop = false) {
            QTest::addRow("%s: %s", v.constData(), what) << verb << status << body << drop;
        };
        // Cut off inside the content array, after a complete count and top object. A reader that
        // salvaged the valid beginning would come away with a headline.
        row("invalid JSON", 0,
            R"({"count":1,"top":{"topTitle":"t","topContent":"c","topIndexID":7},"content":[{"topTitle":"t")");
        // The other shape at the top level, with every key a right answer would have.
        const QByteArray keys = R"("count":2,"content":[{"topTitle":"t","topContent":"c","topIndexID":7}],)"
                                R"("top":{"topTitle":"t","topContent":"c","topIndexID":7},"dbVersion":"99.1",)"
                                R"("dbUrl":"http://127.0.0.1:1/x.db","version":"99.1","imageUrl":"u","schoolId":12)";
        // The keys hold usable values, so the shape alone is wrong; a reader that skips the
        // top-level check would find a version, a headline or a photo to accept.
        row("wrong top level", 0, answersArray(verb) ? QByteArray("{" + keys + "}") : QByteArray("[{" + keys + "}]"));
        // Valid JSON, and by itself it looks like a version number, yet neither an array nor an
        // object.
        row("scalar top level", 0, "\"99.1\"");
        row("nulls everywhere", 0,
            answersArray(verb)
                ? QByteArray(R"([{"dbVersion":null,"dbUrl":null,"imageUrl":null,"schoolId":null,"URL":null},null])")
                : QByteArray(R"({"count":null,"content":[{"topTitle":null,"topContent":null,"topIndexID":null,)"
                             R"("topPublishDate":null,"SchoolID":null},null],"top":null,"version":null})"));
        // Half of what belongs together is null, such as a database version without its URL. The
        // usable half must not be stored alone: RemoteDatabaseVersion has to stay at 1.0.
        if (verb != kCount) // a count answer has no items
            row("nulls in items", 0,
            answersArray(verb)
                ? QByteArray(R"([{"dbVersion":"99.1","dbUrl":null},{"imageUrl":null,"schoolId":12}])")
                : QByteArray(R"({"count":2,"content":[{"topTitle":"t","topContent":null,"topIndexID":7},)"
                             R"({"topTitle":null,"topContent":"c","topIndexID":8}],"top":{"topTitle":"t",)"
                             R"("topContent":"c","topIndexID":null}})"));
        // 4294967296 is 2^32 and becomes 0 when cut to 32 bits, which would pass for an ordinary
        // ID. 1e300 fits no integer type, and casting such a double to one is undefined in C++.
        row("huge numbers", 0,
            answersArray(verb)
                ? QByteArray(R"([{"imageUrl":"u","schoolId":1e300},{"imageUrl":"u","schoolId":-99999999999}])")
                : QByteArray(R"({"count":1e300,"content":[{"topTitle":"t","topContent":"c","topIndexID":4294967296}],)"
                             R"("top":{"topTitle":"t","topContent":"c","topIndexID":-1e300}})"));
        row("deep nesting", 0, deepNesting(answersArray(verb) ? '[' : '{', 100000));
        // Balanced and therefore valid JSON, so unlike the row above it has to be turned down for
        // its depth or its content, not for its syntax.
        row("deep nesting, closed", 0, deepNesting('[', 5000) + QByteArray(5000, ']'));
        row("binary garbage", 0, binaryGarbage());
        row("empty", 0, QByteArray());
        row("HTML page", 0, html);
        row("HTML error page", 500, html);
        row("not found", 404, QByteArray());
        row("connection dropped", 0, QByteArray(), true);
    }
}

void tst_MalformedAnswers::malformedAnswer()
{
    QFETCH(QString, verb);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);

    Fault fault;
    fault.status = status;
    fault.body = body;
    // The flag, not the body's length, says that the answer is replaced, so the "empty" row really
    // sends an empty 200. The 500 and 404 rows leave it false.
    fault.replaceBody = status == 0;
    fault.dropConnection = drop;
    m_service->server()->setFault(verb, fault);

    const Stores before = Stores::now();
    exercise(verb);
    const Stores after = Stores::now();
    QVERIFY(after.catalogue == before.catalogue);
    QCOMPARE(after.versions, before.versions);
    QCOMPARE(after.cache, before.cache);
    // Still the 3 from init(): an unreadable count is not the same as a count of zero.
    QCOMPARE(after.freshTopCount, before.freshTopCount);
    QCOMPARE(after.hasNewDatabase, before.hasNewDatabase);
    QCOMPARE(after.hasNewAppVersion, before.hasNewAppVersion);
    // These three hold for all verbs, because exercise() clears the results first and a verb sets
    // none but its own.
    QVERIFY(!m_oneHeadline.has_value());
    QVERIFY(m_photos.isEmpty());
    // Allows both -1, where the request failed or the verb reads no page, and 0, where a page was
    // read but gave no headlines.
    QVERIFY(m_pageTops <= 0);

    // Still working: the same reader takes the real answer.
    m_service->server()->clearFaults();
    // Nothing is reset in between, so a part that the bad answer left stuck, for instance still
    // waiting for a reply, fails here.
    exercise(verb);
    const Stores good = Stores::now();
    // The expected values come from the setup: the five headlines, one photo and app version 9.0.0
    // from initTestCase(), and catalogue version 99.5 from init().
    if (verb == kGlobal || verb == kSchools)
        QVERIFY(good.cache.size() > before.cache.size());
    else if (verb == kOne)
        QVERIFY(m_oneHeadline.has_value());
    else if (verb == kPhotos)
        QCOMPARE(m_photos.size(), 1);
    else if (verb == kCount)
        QCOMPARE(good.freshTopCount, 5);
    else if (verb == kDBVersion)
        QVERIFY(good.versions.contains(QStringLiteral("RemoteDatabaseVersion=99.5")));
    else
        QVERIFY(good.versions.contains(QStringLiteral("RemoteAppVersion=9.0.0")));
    QCOMPARE(good.catalogue, before.catalogue); // checks never touch the catalogue itself
}

void tst_MalformedAnswers::mutatedCatalogue_data()
{
    QTest::addColumn<QString>("mutation");
    QTest::addColumn<bool>("mustRefuse"); // else: refused, or installed whole and readable
    QTest::newRow("empty") << "empty" << true;
    QTest::newRow("header only") << "header" << true;
    QTest::newRow("cut in half") << "half" << true;
    QTest::newRow("first page zeroed") << "zero-first-page" << true;
    QTest::newRow("random bytes after the magic") << "random" << true;
    QTest::newRow("HTML page") << "html" << true;
    QTest::newRow("page size corrupted") << "page-size" << true;
    // The number is the random seed, read back from the name by mutatedCatalogue(). A flipped bit
    // may fall where the file stays readable, so either outcome is accepted.
    for (int i = 0; i < 8; ++i)
        QTest::addRow("bytes flipped, seed %d", i) << QStringLiteral("flip-%1").arg(i) << false;
    QTest::newRow("pages shuffled") << "shuffle" << false;
}

void tst_MalformedAnswers::mutatedCatalogue()
{
    QFETCH(QString, mutation);
    QFETCH(bool, mustRefuse);
    const QByteArray original = readAll(m_offeredCatalogue);
    // Makes sure the cuts and replacements below stay inside the file and leave something that
    // differs from the original.
    QVERIFY(original.size() > 8192);
    QByteArray bytes = original;
    if (mutation == u"empty") {
        bytes.clear();
    } else if (mutation == u"header") {
        // An SQLite file header is 100 bytes long, so the header survives whole with no page
        // content behind it.
        bytes = original.left(100);
    } else if (mutation == u"half") {
        bytes = original.left(original.size() / 2);
    } else if (mutation == u"zero-first-page") {
        // Keeps the 16-byte SQLite magic and the file's size, and zeroes bytes 16 to 4095. A check
        // of the magic or the length alone would let it through.
        bytes.replace(16, 4096 - 16, QByteArray(4096 - 16, '\0'));
    } else if (mutation == u"random") {
        // The fixed seed gives the same bytes on each run; the loop starts at 16 to leave the
        // magic intact.
        QRandomGenerator rng(7);
        for (qsizetype i = 16; i < bytes.size(); ++i)
            bytes[i] = char(rng.bounded(256));
    } else if (mutation == u"html") {
        // 57 bytes repeated 300 times make 17100, so the page is not given away by being tiny.
        bytes = QByteArray("<html><body>Service temporarily unavailable</body></html>").repeated(300);
    } else if (mutation == u"page-size") {
        // Bytes 16 and 17 of the header hold the page size, high byte first: 0x0301 is 769, which
        // is not a power of two and so not a valid size.
        bytes[16] = '\x03';
        bytes[17] = '\x01';
    } else if (mutation.startsWith(u"flip-")) {
        // "flip-3" gives seed 3. Sixteen times, a random bit of a random byte is inverted, which
        // can also hit the header or the magic.
        QRandomGenerator rng(mutation.mid(5).toUInt());
        for (int k = 0; k < 16; ++k) {
            const qsizetype at = rng.bounded(qint64(bytes.size()));
            bytes[at] = char(bytes[at] ^ (1 << rng.bounded(8)));
        }
    } else if (mutation == u"shuffle") {
        // Swaps bytes 4096 to 8191 with bytes 8192 to 12287. The header and the length stay right,
        // so the damage lies in how the content hangs together.
        const qsizetype page = 4096;
        QVERIFY(bytes.size() >= 4 * page);
        const QByteArray a = bytes.mid(page, page), b = bytes.mid(2 * page, page);
        bytes.replace(page, page, b);
        bytes.replace(2 * page, page, a);
    }
    // Replaces the file under the path and version already on offer, so the check below still
    // announces 99.5 and the damage comes to light in the download.
    QVERIFY(writeAll(m_offeredCatalogue, bytes));

    // The check comes first, since it is what records the offered version and sets
    // hasNewDatabase() for the download.
    sniffer()->sniffNewDatabaseImmediately(true);
    QVERIFY(QTest::qWaitFor([&] { return m_listener->events.contains(QStringLiteral("database")); }, 10000));
    QVERIFY(sniffer()->hasNewDatabase());
    const QString working = ZYDataController::databasePath();
    const QByteArray before = readAll(working);
    const QString localBefore = defaults().stringForKey(QStringLiteral("LocalDatabaseVersion"));

    // Drops the "database" event of the check; otherwise the next wait would end at once and the
    // comparison would fail.
    m_listener->events.clear();
    sniffer()->downloadDatabase();
    QVERIFY(QTest::qWaitFor([&] { return !m_listener->events.isEmpty(); }, 30000));
    // Exactly one error event counts as a refusal. Any other list goes to the branch below, which
    // accepts a single "downloaded" and nothing else.
    const bool refused = m_listener->events == QStringList{QStringLiteral("download error")};
    if (mustRefuse)
        QVERIFY(refused);
    if (refused) {
        // A refusal leaves the old catalogue byte for byte and its version key as it was, so the
        // two still match.
        QVERIFY(readAll(working) == before);
        QCOMPARE(defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")), localBefore);
    } else {
        QCOMPARE(m_listener->events, QStringList{QStringLiteral("downloaded")});
        // An accepted file must be installed exactly as served and recorded as 99.5; a partly
        // written one fails here.
        QVERIFY(readAll(working) == bytes);
        QCOMPARE(defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")), QStringLiteral("99.5"));
    }
    // Either way the store reads a whole catalogue.
    QVERIFY(!ZYDataController::sharedDataController().getAllSchools().isEmpty());
    // No temporary or backup file with "plenx" in its name may stay beside the catalogue, whether
    // the download was refused or installed.
    QCOMPARE(QDir(QFileInfo(working).absolutePath()).entryList(QDir::Files).filter(QStringLiteral("plenx")),
             QStringList{QStringLiteral("plenx.db")});
}

// Runs on a QCoreApplication: no display is needed, but there is an event loop for the requests
// and the qWaitFor calls.
QTEST_GUILESS_MAIN(tst_MalformedAnswers)
#include "tst_MalformedAnswers.moc"
