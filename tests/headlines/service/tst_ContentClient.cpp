// The client against the in-process content service: every verb, the answer shapes that matter,
// failures, time-outs and callers that go away.
#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "headlines/service/ZYFreeEstimateForm.h"
#include "kit/core/BuildSettings.h"
#include "kit/platform/HttpRequest.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using plenx::service::ContentServer;
using plenx::service::Fault;

namespace {

// What one callback reported, copied out while the request is at hand so that a test can check it
// afterwards. A default-made value means no answer came: `finished` is false and `status` is 0.
// Recorder fills it by position, so the order of the fields matters.
struct Outcome {
    bool finished = false;
    int status = 0;
    QString body;
    bool timedOut = false;
    bool onMainThread = false;
    int tag = 0;
};

// Keeps every answer it is called with, in order of arrival. Both callbacks go through record(),
// so success and failure differ only in the `finished` flag and a test can see which of the two
// was called.
class Recorder : public QObject, public kit::HttpRequestDelegate {
public:
    // Counted for the class and not per object, so that goneCallerHearsNothing() can still read it
    // after its recorder is deleted. init() sets it back to 0, since it would otherwise carry over
    // from one test to the next.
    static inline int s_callbacks = 0;
    QList<Outcome> outcomes;

    void requestFinished(kit::HttpRequest* r) override { record(r, true); }
    void requestFailed(kit::HttpRequest* r) override { record(r, false); }

private:
    void record(kit::HttpRequest* r, bool finished)
    {
        ++s_callbacks;
        // The braces fill Outcome by position: finished, status, body, timedOut, onMainThread,
        // tag. The thread is compared here because only inside the callback is the current thread
        // the one that delivers the answer.
        outcomes.append({finished, r->responseStatusCode(), r->responseString(), r->timedOut(),
                         QThread::currentThread() == QCoreApplication::instance()->thread(), r->tag()});
    }
};

QString J(const char* text) { return QString::fromUtf8(text); }

// `count` is written as given and not taken from `items`, so a test can make the two disagree:
// page(3, many) announces 3 and carries 25. The items are pasted in as raw JSON text, which also
// lets a row pass `null` or an incomplete object.
QByteArray page(int count, const QStringList& items)
{
    return QStringLiteral("{\"count\":%1,\"content\":[%2]}").arg(count).arg(items.join(QLatin1Char(','))).toUtf8();
}

// The title goes into the JSON unescaped and before the date is filled in, so it must hold no
// quotes, backslashes or place markers such as %3.
QString item(int id, int date, const QString& title = QStringLiteral("头条"))
{
    return QStringLiteral("{\"topIndexID\":%1,\"topTitle\":\"%2\",\"topContent\":\"<p>x</p>\",\"topPublishDate\":%3}")
        .arg(id)
        .arg(title)
        .arg(date);
}

// Sorted, so that comparisons don't depend on the order in which the cache returns its headlines.
// Expected lists must therefore be written in ascending order.
QList<qint32> ids(const QList<ZYTop>& tops)
{
    QList<qint32> out;
    for (const ZYTop& t : tops)
        out << t.indexID;
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class tst_ContentClient : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headlinePagesFeedTheCache_data();
    void headlinePagesFeedTheCache();
    void schoolListTravelsInOrder();
    void pageShapes_data();
    void pageShapes();
    void cachedIndexIDIsNotReplaced();
    void countForSchools();
    void oneHeadline_data();
    void oneHeadline();
    void photoList();
    void versions();
    void estimateArrives();
    void estimateRejectedIsAFailure_data();
    void estimateRejectedIsAFailure();
    void heldRequestFailsAtItsTimeout();
    void droppedConnectionFails();
    void goneCallerHearsNothing();

private:
    // Issues a request through `start` and turns the event loop until its first answer is in.
    Outcome runOne(const std::function<void(Recorder*)>& start);
    ZYTopDataController& cache() { return ZYTopDataController::dataController(); }
    ContentServer* server() const { return m_service->server(); }

    // One directory for the whole run, on which init() builds a new service for each test. It is
    // declared before m_service so that it is destroyed after it, while the service may still be
    // using the path.
    QTemporaryDir m_serviceData;
    std::unique_ptr<testing::ServiceHome> m_service; // its home re-reads the settings
};

// Runs before each test function and each data row, so every row gets its own service, an empty
// cache and a callback count of 0. If the service isn't up, the failed check keeps the test body
// from running.
void tst_ContentClient::init()
{
    m_service = std::make_unique<testing::ServiceHome>(m_serviceData.path());
    QVERIFY(m_service->isServing());
    ZYTopDataController::resetForTesting();
    Recorder::s_callbacks = 0;
}

void tst_ContentClient::cleanup()
{
    // Puts back the default time-out even when a test that shortened it stopped early at a failed
    // check. It has to be done here, because the setting outlives the test and would cut short the
    // requests of the next one.
    ZYContentService::setRequestTimeoutSeconds(0);
    // Let every outstanding answer be delivered (or dropped) before the next test's server.
    QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
    ZYTopDataController::resetForTesting();
    m_service.reset();
}

// The recorder lives on this stack frame, so `start` should issue just one request: only the first
// outcome is returned, and the recorder is gone after that. With no answer within 10 seconds the
// result is a default Outcome, which fails a test's `finished` check.
Outcome tst_ContentClient::runOne(const std::function<void(Recorder*)>& start)
{
    Recorder r;
    start(&r);
    if (!QTest::qWaitFor([&] { return !r.outcomes.isEmpty(); }, 10000))
        return Outcome{};
    // QVERIFY leaves the enclosing function with a plain `return;`, which can't compile in a
    // function that returns an Outcome. Inside the lambda it only ends the lambda: the failure is
    // recorded and the outcome is still returned.
    [&] { QVERIFY(r.outcomes.first().onMainThread); }();
    return r.outcomes.first();
}

void tst_ContentClient::headlinePagesFeedTheCache_data()
{
    QTest::addColumn<int>("kind"); // 0 global, 1 school list, 2 one school
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<qint32>>("expected");
    QTest::newRow("global") << 0 << 1 << QList<qint32>{101, 102, 103};
    // Schools 12, 7 and 30 are asked for. Headline 101 belongs to both 12 and 30 but is expected
    // once, 102 belongs to 7, and 103 belongs only to 99 and stays out.
    QTest::newRow("subscribed schools") << 1 << 16 << QList<qint32>{101, 102};
    QTest::newRow("one school") << 2 << 256 << QList<qint32>{102};
}

void tst_ContentClient::headlinePagesFeedTheCache()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QList<qint32>, expected);

    // The three headlines give SchoolID in different shapes: a list as text, a bare number and a
    // single school as text. School matching has to work for the first two, and the number has to
    // come back from the cache as text.
    server()->publishHeadline(QJsonDocument::fromJson(R"({"topIndexID":101,"topTitle":"A","topContent":"<p>a</p>","topPublishDate":1000,"SchoolID":"12,30","topIntro":"简介","topURL":"http://portal/101"})").object());
    server()->publishHeadline(QJsonDocument::fromJson(R"({"topIndexID":102,"topTitle":"B","topContent":"<p>b</p>","topPublishDate":1001,"SchoolID":7})").object());
    server()->publishHeadline(QJsonDocument::fromJson(R"({"topIndexID":103,"topTitle":"C","topContent":"<p>c</p>","topPublishDate":1002,"SchoolID":"99"})").object());

    const Outcome o = runOne([&](Recorder* r) {
        if (kind == 0)
            ZYContentService::requestNewsByPublishDateRange(ZYContentService::kMinPublishDate,
                                                            ZYContentService::kMaxPublishDate, r);
        else if (kind == 1)
            ZYContentService::requestNewsForSchools({12, 7, 30}, ZYContentService::kMinPublishDate,
                                                    ZYContentService::kMaxPublishDate, r);
        else
            ZYContentService::requestNewsForSchool(7, 0, ZYContentService::kMaxPublishDate, r);
    });
    QVERIFY(o.finished);
    QCOMPARE(o.status, 200);

    const ZYHeadlinePage read = ZYContentAnswers::readHeadlinePage(o.body, type);
    // The count is that of the headlines matching the request, not of all three published: 3, 2
    // and 1 for the three rows.
    QCOMPARE(read.count, expected.size());
    QVERIFY(!read.olderPageMayExist());
    const QList<ZYTop> stored = cache().allTopsWithType(type);
    QCOMPARE(ids(stored), expected);
    // A page must land only under the type it was read with. Reading the school list with type 16,
    // for example, must leave types 1 and 256 empty.
    for (int other : {1, 16, 256}) {
        if (other != type)
            QVERIFY(cache().allTopsWithType(other).isEmpty());
    }
    // Checks the fields of whichever headlines the row stored. The "one school" row holds only
    // 102, so the checks on 101 don't run there.
    for (const ZYTop& t : stored) {
        if (t.indexID == 101) {
            QCOMPARE(t.schoolIDs, QStringLiteral("12,30"));
            QCOMPARE(t.intro, QStringLiteral("简介"));
            QCOMPARE(t.url, QStringLiteral("http://portal/101"));
            QCOMPARE(t.publishDate, 1000);
        }
        if (t.indexID == 102)
            QCOMPARE(t.schoolIDs, QStringLiteral("7")); // sent as a number
    }
}

void tst_ContentClient::schoolListTravelsInOrder()
{
    // The spy has to exist before the request is issued, or the start signal could be missed.
    QSignalSpy started(kit::HttpQueue::shared(), &kit::HttpQueue::requestStarted);
    double timeout = 0;
    const Outcome o = runOne([&](Recorder* r) {
        // The time-out is read from the returned request at once, before runOne() turns the event
        // loop and the request can finish.
        timeout = ZYContentService::requestNewsForSchools({12, 7, 30}, 0, ZYContentService::kMaxPublishDate, r)
                      ->timeoutSeconds();
    });
    QCOMPARE(timeout, 30.0);
    QVERIFY(o.finished);
    QCOMPARE(o.status, 200); // the service took the list as one
    QCOMPARE(started.size(), 1);
    const QUrl url = started.first().first().toUrl();
    // Looks at the encoded address, so commas sent as %2C would fail. The ids must keep the
    // caller's order 12, 7, 30 and not be sorted, and the `&` on both sides makes sure that this
    // is the whole value.
    QVERIFY2(url.toEncoded().contains("&schoolID=12,7,30&"), url.toEncoded().constData());
}

void tst_ContentClient::pageShapes_data()
{
    // A status of 0 means the service answers normally with `body` in place of its own. Any other
    // value is the error status to send.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<qint32>>("stored");
    QTest::addColumn<bool>("older");

    QStringList many;
    QList<qint32> manyIds;
    // Ids 1 to 25 with dates 5001 to 5025, more than the 20 of the full-page row below.
    for (int i = 1; i <= 25; ++i) {
        many << item(i, 5000 + i);
        manyIds << i;
    }
    QStringList twenty = many.mid(0, 20);

    // A count of 0 wins over the content: the three items sent along must not be stored.
    QTest::newRow("count 0 with items") << 0 << page(0, many.mid(0, 3)) << QList<qint32>{} << false;
    // A count that isn't 0 doesn't limit what is read, so all 25 items are stored. No older page
    // is expected all the same, as the count says 3.
    QTest::newRow("count 3 with 25 items") << 0 << page(3, many) << manyIds << false;
    // Item 2 lacks its content and the third entry is null. Both are skipped without giving up the
    // page, so 1 and 3 are kept.
    QTest::newRow("count 3 with invalid ones")
        << 0
        << page(3, {item(1, 10), J(R"({"topIndexID":2,"topTitle":"no content"})"), J("null"), item(3, 11)})
        << QList<qint32>{1, 3} << false;
    // The only row where an older page may exist: count and content both give 20.
    QTest::newRow("full page") << 0 << page(20, twenty) << manyIds.mid(0, 20) << true;
    QTest::newRow("count as text") << 0 << QByteArray(R"({"count":"2","content":[)" + item(1, 1).toUtf8() + ","
                                                      + item(2, 2).toUtf8() + "]}")
                                   << QList<qint32>{1, 2} << false;
    QTest::newRow("html error page") << 500 << QByteArray() << QList<qint32>{} << false;
    // The body is read whatever the status, so a well-formed page sent with a 404 still fills the
    // cache.
    QTest::newRow("404 json") << 404 << page(2, {item(1, 1), item(2, 2)}) << QList<qint32>{1, 2} << false;
    QTest::newRow("not json") << 0 << QByteArray("count=3") << QList<qint32>{} << false;
    QTest::newRow("array top level") << 0 << QByteArray("[" + item(1, 1).toUtf8() + "]") << QList<qint32>{}
                                     << false;
}

void tst_ContentClient::pageShapes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QList<qint32>, stored);
    QFETCH(bool, older);

    Fault f;
    f.status = status;
    f.body = body;
    // The body is swapped only for the rows with a normal status; error rows rely on `status` and
    // `body` alone.
    f.replaceBody = status == 0;
    server()->setFault(QStringLiteral("getNewsByPublishDateRange"), f);

    const Outcome o = runOne([](Recorder* r) {
        ZYContentService::requestNewsByPublishDateRange(0, ZYContentService::kMaxPublishDate, r);
    });
    // An error status with a body is an answer, not a failure.
    QVERIFY(o.finished);
    // Row status 0 stands for a normal answer, which arrives as 200; 404 and 500 must arrive
    // unchanged.
    QCOMPARE(o.status, status ? status : 200);
    const ZYHeadlinePage read = ZYContentAnswers::readHeadlinePage(o.body, 1);
    QCOMPARE(read.olderPageMayExist(), older);
    QCOMPARE(ids(cache().allTopsWithType(1)), stored);
}

// Reads two pages that both hold id 5. The cache must keep the first copy whole while still taking
// in the new id 6 from the second page.
void tst_ContentClient::cachedIndexIDIsNotReplaced()
{
    Fault f;
    f.replaceBody = true;
    f.body = page(1, {J(R"({"topIndexID":5,"topTitle":"first","topContent":"c"})")});
    server()->setFault(QStringLiteral("getNewsByPublishDateRange"), f);
    // Sends a new request at each call, so the second call gets the body set in between.
    auto fetch = [this] {
        return runOne([](Recorder* r) { ZYContentService::requestNewsByPublishDateRange(0, 100, r); });
    };
    ZYContentAnswers::readHeadlinePage(fetch().body, 1);

    f.body = page(2, {item(5, 99, QStringLiteral("second")), item(6, 98)});
    server()->setFault(QStringLiteral("getNewsByPublishDateRange"), f);
    ZYContentAnswers::readHeadlinePage(fetch().body, 1);

    const QList<ZYTop> stored = cache().allTopsWithType(1);
    // The parentheses keep the comma inside the braces from being taken as a separator between
    // macro arguments.
    QCOMPARE(ids(stored), (QList<qint32>{5, 6}));
    for (const ZYTop& t : stored) {
        if (t.indexID == 5) {
            QCOMPARE(t.title, QStringLiteral("first"));
            QCOMPARE(t.publishDate, 0); // the first copy had no date
        }
    }
}

void tst_ContentClient::countForSchools()
{
    // School 5 gets dates 2000, 2001 and 2002, school 6 gets 2005, and school 8 gets nothing.
    // Asking for schools 5 and 8 from 2001 on gives 2: the start date itself counts, 2000 is too
    // early and school 6 wasn't asked for.
    for (int i = 0; i < 3; ++i)
        server()->publishHeadline(QJsonObject{{"topTitle", "t"}, {"topContent", "c"}, {"topPublishDate", 2000 + i},
                                              {"SchoolID", "5"}});
    server()->publishHeadline(QJsonObject{{"topTitle", "t"}, {"topContent", "c"}, {"topPublishDate", 2005},
                                          {"SchoolID", "6"}});

    QSignalSpy started(kit::HttpQueue::shared(), &kit::HttpQueue::requestStarted);
    const Outcome o = runOne([](Recorder* r) { ZYContentService::requestNewsCountForSchools({5, 8}, 2001, r); });
    QVERIFY(o.finished);
    QCOMPARE(ZYContentAnswers::parseCount(o.body), std::optional<qint32>(2));
    QCOMPARE(started.size(), 1);
    // The caller gives no end date, so the request fills in 2147483647, the largest 32-bit signed
    // value.
    QVERIFY(started.first().first().toUrl().toEncoded().endsWith(
        "&schoolID=5,8&fromPublishDate=2001&toPublishDate=2147483647"));
}

void tst_ContentClient::oneHeadline_data()
{
    QTest::addColumn<QByteArray>("faultBody"); // empty: the real answer
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("opens");
    QTest::newRow("published") << QByteArray() << true << true;
    QTest::newRow("unknown id") << QByteArray() << false << false;
    // The headline itself is well formed, but an answer for one id that announces two is not
    // opened.
    QTest::newRow("count 2") << QByteArray(R"({"count":2,"top":)" + item(77, 1).toUtf8() + "}") << true << false;
    QTest::newRow("count 1 no top") << QByteArray(R"({"count":1})") << true << false;
}

void tst_ContentClient::oneHeadline()
{
    QFETCH(QByteArray, faultBody);
    QFETCH(bool, known);
    QFETCH(bool, opens);
    const qint32 id = server()->publishHeadline(
        QJsonObject{{"topIndexID", 77}, {"topTitle", "推送"}, {"topContent", "<p>c</p>"}, {"topPublishDate", 3}});
    QCOMPARE(id, 77);
    if (!faultBody.isEmpty()) {
        Fault f;
        f.replaceBody = true;
        f.body = faultBody;
        server()->setFault(QStringLiteral("getNewsByIndexID"), f);
    }
    // Only 77 is published, so 78 asks for an id the service doesn't have. That must still finish
    // as an answer, with nothing to open, and not as a failed request.
    const Outcome o = runOne([&](Recorder* r) { ZYContentService::requestNewsByIndexID(known ? 77 : 78, r); });
    QVERIFY(o.finished);
    const auto top = ZYContentAnswers::parseOneHeadline(o.body);
    QCOMPARE(top.has_value(), opens);
    if (opens) {
        QCOMPARE(top->indexID, 77);
        QCOMPARE(top->title, QStringLiteral("推送"));
    }
}

void tst_ContentClient::photoList()
{
    // The service has been given no pictures here, and the answer must read as an empty list.
    Outcome o = runOne([](Recorder* r) { ZYContentService::requestPicturesBySchool(12, r); });
    QVERIFY(o.finished);
    QVERIFY(ZYContentAnswers::parsePhotoList(o.body).isEmpty());

    Fault f;
    f.replaceBody = true;
    // The second entry has no imageUrl and is dropped. The third has no URL but is kept, since
    // only the picture address is required. `schoolId` comes once as text and once as a number,
    // and the text form must be read as 12.
    f.body = R"([{"imageUrl":"http://127.0.0.1/a.jpg","URL":"http://portal/a","schoolId":"12"},{"URL":"x","schoolId":12},{"imageUrl":"http://127.0.0.1/b.jpg","schoolId":12}])";
    server()->setFault(QStringLiteral("getPictureBySchool"), f);
    o = runOne([](Recorder* r) { ZYContentService::requestPicturesBySchool(12, r); });
    const QList<ZYImage> photos = ZYContentAnswers::parsePhotoList(o.body);
    // Checked before the entries are indexed: a failed comparison leaves the test here, so
    // photos[1] isn't reached on a shorter list.
    QCOMPARE(photos.size(), 2);
    QCOMPARE(photos[0].imageURL, QStringLiteral("http://127.0.0.1/a.jpg"));
    QCOMPARE(photos[0].URL, QStringLiteral("http://portal/a"));
    QCOMPARE(photos[0].schoolID, 12);
    QCOMPARE(photos[1].imageURL, QStringLiteral("http://127.0.0.1/b.jpg"));
}

void tst_ContentClient::versions()
{
    QTemporaryFile file;
    // The file must be opened first, because a QTemporaryFile has no name until then. It stays on
    // disk until the end of the test, so the catalogue on offer exists while the requests run.
    QVERIFY(file.open());
    server()->offerCatalogue(QStringLiteral("1.1"), file.fileName());
    server()->offerAppVersion(QStringLiteral("2.0.1"));

    Outcome o = runOne([](Recorder* r) { ZYContentService::requestDBVersion(r); });
    QVERIFY(o.finished);
    const auto db = ZYContentAnswers::parseDatabaseVersion(o.body);
    // Ends the test if nothing was parsed, before `db` is dereferenced below.
    QVERIFY(db);
    QCOMPARE(db->version, QStringLiteral("1.1"));
    QVERIFY2(db->url.startsWith(server()->baseURL() + QStringLiteral("/catalogue/")), qPrintable(db->url));

    o = runOne([](Recorder* r) { ZYContentService::requestIPhoneVersion(r); });
    QVERIFY(o.finished);
    QCOMPARE(ZYContentAnswers::parseAppVersion(o.body), std::optional<QString>(QStringLiteral("2.0.1")));
}

void tst_ContentClient::estimateArrives()
{
    ZYFreeEstimateForm form;
    form.UserFullname = QStringLiteral("张三");
    form.UserProvince = QStringLiteral("北京");
    form.UserTel = QStringLiteral("13800000000");
    form.gra_Time = 2013;
    form.gra_Time_month = 6;
    form.ApplySchool_Name = QStringLiteral("哈佛大学");
    form.ApplySchool_id = 321;

    const Outcome o = runOne([&](Recorder* r) { form.submit(r, 8); });
    QVERIFY(o.finished);
    // The tag passed to submit() must come back on the request that reports the answer, so that a
    // caller can tell its requests apart.
    QCOMPARE(o.tag, 8);
    const QList<QJsonObject> got = server()->estimateSubmissions();
    QCOMPARE(got.size(), 1);
    const QJsonObject fields = got.first();
    QCOMPARE(fields.value("UserFullname").toString(), QStringLiteral("张三"));
    QCOMPARE(fields.value("UserProvince").toString(), QStringLiteral("北京"));
    QCOMPARE(fields.value("ApplySchool_Name").toString(), QStringLiteral("哈佛大学"));
    QCOMPARE(fields.value("channel").toString(), QStringLiteral("免费评估-plenxapp-iPhone"));
    // Read through a variant so that the check holds whether the number was stored as a JSON
    // number or as text.
    QCOMPARE(fields.value("gra_Time").toVariant().toString(), QStringLiteral("2013"));
    QCOMPARE(fields.value("ApplySchool_id").toVariant().toString(), QStringLiteral("321"));
    // This field was not filled in on the form, and it must be left out of the submission and not
    // sent empty.
    QVERIFY(!fields.contains("gra_SchoolName"));
}

void tst_ContentClient::estimateRejectedIsAFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
    QTest::newRow("404") << 404;
}

// Unlike the headline requests, where a 404 or 500 still finishes as an answer, a form submission
// with such a status must go to requestFailed(). The status stays readable on the failed request.
void tst_ContentClient::estimateRejectedIsAFailure()
{
    QFETCH(int, status);
    Fault f;
    f.status = status;
    server()->setFault(QStringLiteral("setFreeEstimate"), f);
    ZYFreeEstimateForm form;
    form.UserFullname = QStringLiteral("张三");
    const Outcome o = runOne([&](Recorder* r) { form.submit(r); });
    QVERIFY(!o.finished); // never "sent" for a form the service did not take
    QCOMPARE(o.status, status);
    QVERIFY(server()->estimateSubmissions().isEmpty());
}

void tst_ContentClient::heldRequestFailsAtItsTimeout()
{
    // Must be set before the request is made. The service holds its answer for 8 seconds, far
    // beyond this half second, so only the time-out can end the request early.
    ZYContentService::setRequestTimeoutSeconds(0.5);
    Fault f;
    f.delayMs = 8000;
    server()->setFault(QStringLiteral("getNewsByPublishDateRange"), f);
    QElapsedTimer t;
    t.start();
    const Outcome o = runOne([](Recorder* r) { ZYContentService::requestNewsByPublishDateRange(0, 1, r); });
    QVERIFY(!o.finished);
    QVERIFY(o.timedOut);
    // The limit lies between the 0.5 second time-out and the 8 second delay, leaving room for a
    // slow machine while still catching a client that waited for the answer.
    QVERIFY2(t.elapsed() < 6000, "the answer was waited for instead of timing out");
    QCOMPARE(ZYContentService::requestTimeoutSeconds(), 0.5);
    // Setting 0 restores the default, which then reads as 30 seconds and not as 0.
    ZYContentService::setRequestTimeoutSeconds(0);
    QCOMPARE(ZYContentService::requestTimeoutSeconds(), 30.0);
}

void tst_ContentClient::droppedConnectionFails()
{
    Fault f;
    f.dropConnection = true;
    server()->setFault(QStringLiteral("getDBVersion"), f);
    const Outcome o = runOne([](Recorder* r) { ZYContentService::requestDBVersion(r); });
    QVERIFY(!o.finished);
    // A lost connection is a failure of its own kind and must not be reported as a time-out.
    QVERIFY(!o.timedOut);
}

void tst_ContentClient::goneCallerHearsNothing()
{
    Fault f;
    // Holds both answers back, so they can arrive only after the recorder is deleted.
    f.delayMs = 300;
    server()->setFault(QStringLiteral("getIPhoneVersion"), f);
    server()->setFault(QStringLiteral("setFreeEstimate"), f);

    auto* gone = new Recorder;
    ZYContentService::requestIPhoneVersion(gone);
    ZYFreeEstimateForm form; // a form the service takes
    form.UserFullname = QStringLiteral("张三");
    form.UserProvince = QStringLiteral("北京");
    form.UserTel = QStringLiteral("1");
    form.submit(gone);
    // Deleted with both requests outstanding and without cancelling them. The requests must notice
    // that their delegate is gone and must not call into freed memory.
    delete gone;

    // The queue lets go of a request in the same call that delivers its answer.
    QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
    // Means something only once the queue is idle: both answers have then had their chance to be
    // delivered, so 0 shows that they were dropped and not merely late.
    QCOMPARE(Recorder::s_callbacks, 0);
    QCOMPARE(server()->estimateSubmissions().size(), 1); // it was sent all the same
}

// Runs on a QCoreApplication without a GUI. That provides the event loop the requests need and the
// instance whose thread Recorder compares with.
QTEST_GUILESS_MAIN(tst_ContentClient)
#include "tst_ContentClient.moc"
