// The eight verbs answered over raw HTTP, checked against the exact answer shapes.
#include "ServiceFixture.h"
#include "service/ContentServer.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using plenx::service::ContentServer;

namespace {

// The service may send topIndexID as a number or as a decimal string, so both forms are reduced to
// qint64 and the tests can compare plain lists. The order of the answer is kept. An item without
// the key reads as 0, which matches no seeded headline.
QList<qint64> ids(const QJsonArray& content)
{
    QList<qint64> out;
    for (const QJsonValue& v : content) {
        const QJsonValue id = v.toObject().value(QStringLiteral("topIndexID"));
        out << (id.isString() ? id.toString().toLongLong() : qint64(id.toDouble()));
    }
    return out;
}

// Builds expected pages in the order the service answers, highest ID first. range(30, 28) gives
// 30, 29, 28. A from smaller than to gives an empty list.
QList<qint64> range(qint64 from, qint64 to) // descending from..to inclusive
{
    QList<qint64> out;
    for (qint64 i = from; i >= to; --i)
        out << i;
    return out;
}

} // namespace

// All the slots talk to one server that initTestCase starts, and Qt Test runs them in declaration
// order. The expected lists rest on the seed: headline n is dated n * 1000, so 25 has date 25000.
// Headlines 1 to 10 match school 12, 11 to 15 match 7 and 30, 16 to 20 match no school, 21 to 25
// match 30, and 26 to 30 match 12 and 99. Tests that add a headline or change the offered versions
// come last, because earlier ones count on 30 being the newest.
class tst_ContentVerbs : public fixture::SeededServiceTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        startService();
        // A failed check inside a helper only returns from that helper. The test has to ask for
        // the failure itself before it uses m_server.
        if (QTest::currentTestFailed())
            return;
        // The port is read from the running server, so the expected address is built from it and
        // not written down.
        QCOMPARE(m_server->baseURL(), QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    }
    void cleanupTestCase() { stopService(); }

    // Each row is the tail of a query plus the IDs it must return, in order. With dates of ID *
    // 1000, both bounds can be read off as IDs.
    void headlinePage_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QList<qint64>>("expected");
        // All 30 headlines match, but maxCount cuts the page to the newest 20, which are 30 down
        // to 11.
        QTest::newRow("everything, newest 20") << QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=20")
                                               << range(30, 11);
        QTest::newRow("newer than nothing held")
            << QStringLiteral("&fromPublishDate=-2147483648&toPublishDate=2147483647&maxCount=20") << range(30, 11);
        // Headline 25 has date 25000 exactly and is in the answer, so 25 to 30 make six items.
        QTest::newRow("newer than 25000, bound inclusive")
            << QStringLiteral("&fromPublishDate=25000&toPublishDate=2147483647&maxCount=20") << range(30, 25);
        // The upper bound is inclusive too: headline 11 at 11000 is the first of the eleven
        // results.
        QTest::newRow("older than 11000") << QStringLiteral("&fromPublishDate=0&toPublishDate=11000&maxCount=20")
                                          << range(11, 1);
        // 25 headlines match and the cut drops the oldest ones, so the page is 25 down to 6 and
        // not 20 down to 1.
        QTest::newRow("older than 25000, most recent first")
            << QStringLiteral("&fromPublishDate=0&toPublishDate=25000&maxCount=20") << range(25, 6);
        QTest::newRow("maxCount 3") << QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=3")
                                    << range(30, 28);
        // Zero means no items at all; it is not read as "no limit".
        QTest::newRow("maxCount 0") << QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=0")
                                    << QList<qint64>{};
        QTest::newRow("empty window") << QStringLiteral("&fromPublishDate=40000&toPublishDate=2147483647&maxCount=20")
                                      << QList<qint64>{};
        // A window whose start lies after its end is answered as an empty page with status 200,
        // not as an error.
        QTest::newRow("inverted window") << QStringLiteral("&fromPublishDate=20000&toPublishDate=10000&maxCount=20")
                                         << QList<qint64>{};
    }
    void headlinePage()
    {
        // The types named in QFETCH must be the ones given to addColumn, or the test aborts at run
        // time.
        QFETCH(QString, params);
        QFETCH(QList<qint64>, expected);
        const auto r = get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"), params));
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(QString::fromStdString(r->get_header_value("Content-Type")), QStringLiteral("application/json; charset=utf-8"));
        const QJsonObject page = fixture::json(r).object();
        // toInt() on a value that is not a number gives 0, which would pass in the rows that
        // expect an empty page. The type is therefore checked first.
        QVERIFY(page.value(QStringLiteral("count")).isDouble());
        // count is the number of items on this page, not the number of matches: the first row
        // matches 30 headlines and expects 20.
        QCOMPARE(page.value(QStringLiteral("count")).toInt(), expected.size());
        // A missing content would turn into an empty array and slip through the empty rows, hence
        // the explicit check.
        QVERIFY(page.value(QStringLiteral("content")).isArray());
        QCOMPARE(ids(page.value(QStringLiteral("content")).toArray()), expected);
    }

    // Looks at the JSON types of single items, which ids() deliberately hides. The seed mixes
    // number and text forms, and each headline must come back in its own form.
    void headlineItemShape()
    {
        // The upper bound 30000 is the date of headline 30, so with inclusive bounds and
        // maxCount=30 the whole seed arrives in one page.
        const auto r = get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                                         QStringLiteral("&fromPublishDate=0&toPublishDate=30000&maxCount=30")));
        const QJsonArray content = fixture::json(r).object().value(QStringLiteral("content")).toArray();
        QCOMPARE(content.size(), 30);
        // Keyed by the numeric ID whichever form it came in, so the checks below don't depend on
        // the position in the page. Looking up an absent ID gives an empty object, and the
        // comparisons then fail without a crash.
        QHash<qint64, QJsonObject> byID;
        for (const QJsonValue& v : content) {
            const QJsonObject o = v.toObject();
            const QJsonValue id = o.value(QStringLiteral("topIndexID"));
            byID.insert(id.isString() ? id.toString().toLongLong() : qint64(id.toDouble()), o);
        }
        const QJsonObject one = byID.value(1);
        // Comparing QJsonValue objects also compares the type: the number 1 and the text "1" are
        // different here.
        QCOMPARE(one.value(QStringLiteral("topIndexID")), QJsonValue(1));
        QCOMPARE(one.value(QStringLiteral("topTitle")).toString(), QStringLiteral("头条1"));
        QCOMPARE(one.value(QStringLiteral("topIntro")).toString(), QStringLiteral("简介1"));
        QCOMPARE(one.value(QStringLiteral("topContent")).toString(), QStringLiteral("<p>正文1</p>"));
        QCOMPARE(one.value(QStringLiteral("topURL")).toString(), QStringLiteral("http://www.plenx.example/news/1.html"));
        QCOMPARE(one.value(QStringLiteral("topPublishDate")), QJsonValue(1000));
        QCOMPARE(one.value(QStringLiteral("SchoolID")), QJsonValue(12));        // single school, number form
        QCOMPARE(byID.value(2).value(QStringLiteral("SchoolID")), QJsonValue(QStringLiteral("12"))); // text form
        QCOMPARE(byID.value(11).value(QStringLiteral("SchoolID")), QJsonValue(QStringLiteral("7,30")));
        // Headline 16 belongs to no school. The key is left out altogether, not sent as an empty
        // text or null.
        QVERIFY(!byID.value(16).contains(QStringLiteral("SchoolID")));
        // The contract allows decimal strings for the integers; headline 5 uses them.
        QCOMPARE(byID.value(5).value(QStringLiteral("topIndexID")), QJsonValue(QStringLiteral("5")));
        QCOMPARE(byID.value(5).value(QStringLiteral("topPublishDate")), QJsonValue(QStringLiteral("5000")));
    }

    // Checks which headlines a school list selects. A headline matches when at least one of its
    // schools is in the requested list.
    void schoolPage_data()
    {
        QTest::addColumn<QString>("schools");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<qint64>>("expected");
        const QString all = QStringLiteral("&fromPublishDate=-2147483648&toPublishDate=2147483647&maxCount=20");
        // School 12 is found both as a member of "12,99" (30 to 26) and on its own (10 to 1),
        // which makes 15 items, below the limit of 20.
        QTest::newRow("one school 12") << QStringLiteral("12") << all << (range(30, 26) + range(10, 1));
        QTest::newRow("one school 7") << QStringLiteral("7") << all << range(15, 11);
        // Headlines 16 to 20 carry no school and are skipped, so the 20 items are ten from 30 to
        // 21 and ten from 15 to 6. Headlines 15 to 11 match both 7 and 30 but appear once each.
        QTest::newRow("list 12,7,30, newest 20") << QStringLiteral("12,7,30") << all << (range(30, 21) + range(15, 6));
        // The inclusive bound 21000 lets in headline 21; 20 to 16 have no school, and 15 to 1
        // follow, 16 items in all.
        QTest::newRow("list 12,7,30 older than 21000")
            << QStringLiteral("12,7,30") << QStringLiteral("&fromPublishDate=0&toPublishDate=21000&maxCount=20")
            << (QList<qint64>{21} + range(15, 1));
        // Repeating a school in the request must not repeat its headlines.
        QTest::newRow("list with a school listed twice") << QStringLiteral("30,30") << all
                                                         << (range(25, 21) + range(15, 11));
        // A school nobody has heard of is a valid question with an empty answer, unlike the
        // malformed lists further down, which get 400.
        QTest::newRow("unknown school") << QStringLiteral("4242") << all << QList<qint64>{};
        QTest::newRow("school 99 only in a list") << QStringLiteral("99") << all << range(30, 26);
    }
    void schoolPage()
    {
        QFETCH(QString, schools);
        QFETCH(QString, window);
        QFETCH(QList<qint64>, expected);
        const auto r = get(fixture::verb(QStringLiteral("getNewsByPublishDateRangeForSchools"),
                                         u"&schoolID=" + schools + window));
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QJsonObject page = fixture::json(r).object();
        QCOMPARE(page.value(QStringLiteral("count")).toInt(), expected.size());
        QCOMPARE(ids(page.value(QStringLiteral("content")).toArray()), expected);
    }

    // The count verb takes the same schools and window as the page verb but no maxCount.
    void count_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<int>("expected");
        // 15 is the sum of headlines 26 to 30 and 1 to 10.
        QTest::newRow("12 from 0") << QStringLiteral("&schoolID=12&fromPublishDate=0&toPublishDate=2147483647") << 15;
        // The lower bound is inclusive, so "after 20000" is written as 20001. That leaves
        // headlines 21 to 30, all of which match the list.
        QTest::newRow("12,7,30 after 20000")
            << QStringLiteral("&schoolID=12,7,30&fromPublishDate=20001&toPublishDate=2147483647") << 10;
        QTest::newRow("after the newest") << QStringLiteral("&schoolID=12,7,30&fromPublishDate=30001&toPublishDate=2147483647")
                                          << 0;
        // 25 is every seeded headline except the five without a school. It is above the 20 used as
        // page size elsewhere, so a leftover cap would show.
        QTest::newRow("no maxCount cap") << QStringLiteral("&schoolID=12,7,30,99&fromPublishDate=0&toPublishDate=2147483647")
                                         << 25;
    }
    void count()
    {
        QFETCH(QString, params);
        QFETCH(int, expected);
        const auto r = get(fixture::verb(QStringLiteral("getNewsCountByPublishDateRangeForSchools"), params));
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QJsonObject answer = fixture::json(r).object();
        // The answer must hold count and nothing else; comparing the whole key list catches extra
        // members.
        QCOMPARE(answer.keys(), QStringList{QStringLiteral("count")});
        QCOMPARE(answer.value(QStringLiteral("count")), QJsonValue(expected));
    }

    // A found headline comes as count 1 with the item under top. An unknown ID is still status
    // 200, with count 0 and no top key, so clients must look at count.
    void oneHeadline()
    {
        auto r = get(fixture::verb(QStringLiteral("getNewsByIndexID"), QStringLiteral("&IndexID=26")));
        QVERIFY(r);
        QJsonObject answer = fixture::json(r).object();
        QCOMPARE(answer.value(QStringLiteral("count")), QJsonValue(1));
        const QJsonObject top = answer.value(QStringLiteral("top")).toObject();
        QCOMPARE(top.value(QStringLiteral("topIndexID")), QJsonValue(26));
        QCOMPARE(top.value(QStringLiteral("topTitle")).toString(), QStringLiteral("头条26"));
        QCOMPARE(top.value(QStringLiteral("SchoolID")), QJsonValue(QStringLiteral("12,99")));

        r = get(fixture::verb(QStringLiteral("getNewsByIndexID"), QStringLiteral("&IndexID=999")));
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        answer = fixture::json(r).object();
        QCOMPARE(answer.value(QStringLiteral("count")), QJsonValue(0));
        QVERIFY(!answer.contains(QStringLiteral("top")));
    }

    // The answer is a bare array, not an object with count and content as for headlines.
    void photos()
    {
        auto r = get(fixture::verb(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=12")));
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QJsonDocument doc = fixture::json(r);
        QVERIFY(doc.isArray());
        const QJsonArray list = doc.array();
        QCOMPARE(list.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const QJsonObject photo = list.at(i).toObject();
            // The image address is absolute and starts with the server's own base address, while
            // the page address under URL is passed on as seeded.
            QCOMPARE(photo.value(QStringLiteral("imageUrl")).toString(),
                     m_server->baseURL() + QStringLiteral("/static/photos/12/%1.jpg").arg(i + 1));
            QCOMPARE(photo.value(QStringLiteral("URL")).toString(),
                     QStringLiteral("http://school.plenx.example/12/photos/%1").arg(i + 1));
            // The fourth photo is seeded with a text schoolId, the first three with a number, and
            // both forms must survive.
            QCOMPARE(photo.value(QStringLiteral("schoolId")), i == 3 ? QJsonValue(QStringLiteral("12")) : QJsonValue(12));
        }
        // The address it names is served.
        const QString path = QUrl(list.at(0).toObject().value(QStringLiteral("imageUrl")).toString()).path();
        // Only the path is requested, because the client already holds the host and port.
        const auto image = get(path.toStdString());
        QVERIFY(image);
        QCOMPARE(image->status, 200);
        QCOMPARE(image->get_header_value("Content-Type"), std::string("image/jpeg"));

        r = get(fixture::verb(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=7")));
        // array() on a document that is not an array is empty as well, so isArray() has to be
        // checked separately.
        QVERIFY(fixture::json(r).isArray());
        QVERIFY(fixture::json(r).array().isEmpty());
    }

    // The two version verbs differ in shape: the catalogue version is an array with one object,
    // the app version a plain object.
    void versions()
    {
        auto r = get(fixture::verb(QStringLiteral("getDBVersion")));
        QVERIFY(r);
        const QJsonDocument db = fixture::json(r);
        QVERIFY(db.isArray());
        QCOMPARE(db.array().size(), 1);
        const QJsonObject first = db.array().first().toObject();
        // Version 1.1 goes out as a number. offeredVersionsChangeTheAnswers() covers a version
        // that can't be a number without losing a digit.
        QCOMPARE(first.value(QStringLiteral("dbVersion")), QJsonValue(1.1));
        QCOMPARE(first.value(QStringLiteral("dbUrl")).toString(), m_server->baseURL() + QStringLiteral("/catalogue/plenx-1.1.db"));

        r = get(fixture::verb(QStringLiteral("getIPhoneVersion")));
        QVERIFY(r);
        // The whole object is compared, so additional keys fail too. The outer parentheses keep
        // the macro from splitting its arguments at the comma inside the braces.
        QCOMPARE(fixture::json(r).object(), (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.0")}}));
    }

    // Follows dbUrl the way a client would and checks that the length is announced up front and
    // that the body equals the seeded bytes.
    void catalogueDownloadCarriesLength()
    {
        const auto r = get(fixture::verb(QStringLiteral("getDBVersion")));
        const QUrl url(fixture::json(r).array().first().toObject().value(QStringLiteral("dbUrl")).toString());
        const auto file = get(url.path().toStdString());
        QVERIFY(file);
        QCOMPARE(file->status, 200);
        // A missing header reads as an empty string, so its presence is checked by itself to make
        // the failure clear.
        QVERIFY(file->has_header("Content-Length"));
        QCOMPARE(file->get_header_value("Content-Length"), std::to_string(fixture::catalogueBytes().size()));
        QCOMPARE(QByteArray::fromStdString(file->body), fixture::catalogueBytes());
    }

    // The links in an answer are built from the request's Host header, but only if it is a plain
    // host with an optional port. Anything else falls back to baseURL().
    void hostHeaderOnlyNamesAnAuthority()
    {
        // The client is called directly because these requests need a Host header of their own.
        // This one carries a path and a question mark, so it can't be used as an authority.
        const auto r = m_client->Get(fixture::verb(QStringLiteral("getDBVersion")).c_str(),
                                     httplib::Headers{{"Host", "evil.example/x?"}});
        QVERIFY(r);
        const QString url = fixture::json(r).array().first().toObject().value(QStringLiteral("dbUrl")).toString();
        QCOMPARE(url, m_server->baseURL() + QStringLiteral("/catalogue/plenx-1.1.db"));
        // localhost:8765 is well formed and is used as given, even though the server listens on
        // another port.
        const auto other = m_client->Get(fixture::verb(QStringLiteral("getDBVersion")).c_str(),
                                         httplib::Headers{{"Host", "localhost:8765"}});
        QCOMPARE(fixture::json(other).array().first().toObject().value(QStringLiteral("dbUrl")).toString(),
                 QStringLiteral("http://localhost:8765/catalogue/plenx-1.1.db"));
    }

    // The form values arrive encoded as UTF-8 twice, and the stored submission must hold the
    // original text again.
    void estimateUndoesTheExtraEncoding()
    {
        // What the app sends for 张三, 北京, the channel and the numbers (numbers encoded once).
        auto twice = [](const QString& text) {
            // Each UTF-8 byte is taken as one Latin-1 character and encoded as UTF-8 once more. 张
            // is E5 BC A0, which becomes C3 A5 C2 BC C2 A0 and is then percent-encoded. Plain
            // ASCII comes out of the second encoding unchanged.
            return QString::fromLatin1(text.toUtf8()).toUtf8().toPercentEncoding();
        };
        const QByteArray name = "%C3%A5%C2%BC%C2%A0%C3%A4%C2%B8%C2%89";
        // Pins the helper to a literal value first, so that an error in it can't cancel out
        // against the server's decoding.
        QCOMPARE(twice(QStringLiteral("张三")), name);
        const QByteArray body = "UserFullname=" + name + "&UserProvince=" + twice(QStringLiteral("北京"))
            + "&UserTel=13800000000&gra_Time=2013&gra_Time_month=7&ApplySchool_id=1234&channel="
            + twice(QStringLiteral("免费评估-plenxapp-iPhone")) + "&gra_AvgScore=3.8";
        // Counted relative to what is already there, so the test doesn't depend on other
        // submissions to the same server.
        const auto before = m_server->estimateSubmissions().size();
        const auto r = m_client->Post(fixture::verb(QStringLiteral("setFreeEstimate")).c_str(), body.toStdString(),
                                      "application/x-www-form-urlencoded; charset=utf-8");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const auto list = m_server->estimateSubmissions();
        QCOMPARE(list.size(), before + 1);
        // New submissions are appended, so the last entry is the one just posted.
        const QJsonObject fields = list.last();
        QCOMPARE(fields.value(QStringLiteral("UserFullname")).toString(), QStringLiteral("张三"));
        QCOMPARE(fields.value(QStringLiteral("UserProvince")).toString(), QStringLiteral("北京"));
        // Numbers are kept as text: toString() would give an empty string for a JSON number.
        QCOMPARE(fields.value(QStringLiteral("UserTel")).toString(), QStringLiteral("13800000000"));
        QCOMPARE(fields.value(QStringLiteral("gra_Time")).toString(), QStringLiteral("2013"));
        QCOMPARE(fields.value(QStringLiteral("gra_Time_month")).toString(), QStringLiteral("7"));
        QCOMPARE(fields.value(QStringLiteral("ApplySchool_id")).toString(), QStringLiteral("1234"));
        QCOMPARE(fields.value(QStringLiteral("gra_AvgScore")).toString(), QStringLiteral("3.8"));
        QCOMPARE(fields.value(QStringLiteral("channel")).toString(), QStringLiteral("免费评估-plenxapp-iPhone"));
    }

    // A known verb with the wrong HTTP method gives 405, whichever way round; an unknown verb
    // gives 404.
    void wrongMethodAndUnknownVerb()
    {
        auto r = m_client->Post(fixture::verb(QStringLiteral("getDBVersion")).c_str(), "", "text/plain");
        QVERIFY(r);
        QCOMPARE(r->status, 405);
        r = get(fixture::verb(QStringLiteral("setFreeEstimate")));
        QVERIFY(r);
        QCOMPARE(r->status, 405);
        r = get(fixture::verb(QStringLiteral("dropTables")));
        QVERIFY(r);
        QCOMPARE(r->status, 404);
        // ssact names a real verb here, but the action parameter is not the expected one, and that
        // alone makes it 404.
        r = get("/apimobile_plenx/index.php?action=other&ssact=getDBVersion");
        QVERIFY(r);
        QCOMPARE(r->status, 404);
    }

    // Each path starts with the verb name and already contains its parameters, so it goes to
    // fixture::verb() as a single argument.
    void malformedParameters_data()
    {
        QTest::addColumn<QString>("path");
        const QString page = QStringLiteral("getNewsByPublishDateRange");
        const QString schools = QStringLiteral("getNewsByPublishDateRangeForSchools");
        QTest::newRow("letters in a date") << page + QStringLiteral("&fromPublishDate=abc&toPublishDate=1&maxCount=20");
        // 2147483648 is one more than the largest signed 32-bit value, which the other tests use
        // as the open upper bound. It must be refused, not wrapped or clamped.
        QTest::newRow("date beyond 32 bits") << page + QStringLiteral("&fromPublishDate=0&toPublishDate=2147483648&maxCount=20");
        QTest::newRow("fractional maxCount") << page + QStringLiteral("&fromPublishDate=0&toPublishDate=1&maxCount=1.5");
        QTest::newRow("empty date") << page + QStringLiteral("&fromPublishDate=&toPublishDate=1&maxCount=20");
        QTest::newRow("lone minus") << page + QStringLiteral("&fromPublishDate=-&toPublishDate=1&maxCount=20");
        QTest::newRow("empty school list") << schools + QStringLiteral("&schoolID=&fromPublishDate=0&toPublishDate=1&maxCount=20");
        // An empty entry anywhere makes the whole list invalid; it is not skipped to leave 1 and
        // 2.
        QTest::newRow("hole in school list") << schools + QStringLiteral("&schoolID=1,,2&fromPublishDate=0&toPublishDate=1&maxCount=20");
        QTest::newRow("trailing comma") << schools + QStringLiteral("&schoolID=1,2,&fromPublishDate=0&toPublishDate=1&maxCount=20");
        QTest::newRow("SQL in school list") << schools + QStringLiteral("&schoolID=1)%20OR%201=1--&fromPublishDate=0&toPublishDate=1");
        QTest::newRow("no school list") << schools + QStringLiteral("&fromPublishDate=0&toPublishDate=1&maxCount=20");
        QTest::newRow("count without schools") << QStringLiteral("getNewsCountByPublishDateRangeForSchools&fromPublishDate=0");
        QTest::newRow("no IndexID") << QStringLiteral("getNewsByIndexID");
        // %00 decodes to a NUL after the 1. Code that treats the value as a C string would stop
        // there and see a valid 1.
        QTest::newRow("IndexID with NUL") << QStringLiteral("getNewsByIndexID&IndexID=1%00");
        // The photo verb takes exactly one school, unlike the headline verbs, which accept a list.
        QTest::newRow("photos of a list") << QStringLiteral("getPictureBySchool&schoolID=12,7");
    }
    void malformedParameters()
    {
        QFETCH(QString, path);
        const auto r = get(fixture::verb(path));
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        // Errors are JSON objects as well, so a client can parse the body whatever the status.
        QVERIFY(fixture::json(r).isObject());
        // Still serving.
        const auto again = get(fixture::verb(QStringLiteral("getIPhoneVersion")));
        QVERIFY(again);
        QCOMPARE(again->status, 200);
    }

    // Changes the seed for good: from here on headline 31 is the newest. Tests that expect 30 on
    // top have to be declared above this one.
    void publishedHeadlineIsFreshNow()
    {
        // Taken before publishing, so the headline's date can't be earlier than this second.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const qint32 id = m_server->publishHeadline(
            QJsonObject{{QStringLiteral("topTitle"), QStringLiteral("新头条")}, {QStringLiteral("SchoolID"), QStringLiteral("12,7")}});
        // The next ID follows the highest seeded one, 30.
        QCOMPARE(id, 31);
        // The window starts one second after the newest seeded date, 30000, so only the new
        // headline can be counted. Asking for school 7 also shows that its list "12,7" was split.
        auto r = get(fixture::verb(QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
                                   QStringLiteral("&schoolID=7&fromPublishDate=30001&toPublishDate=2147483647")));
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")), QJsonValue(1));
        r = get(fixture::verb(QStringLiteral("getNewsByIndexID"), QStringLiteral("&IndexID=31")));
        const QJsonObject top = fixture::json(r).object().value(QStringLiteral("top")).toObject();
        QCOMPARE(top.value(QStringLiteral("topTitle")).toString(), QStringLiteral("新头条"));
        // No content was given above, yet the item must have some.
        QVERIFY(!top.value(QStringLiteral("topContent")).toString().isEmpty());
        QCOMPARE(top.value(QStringLiteral("SchoolID")), QJsonValue(QStringLiteral("12,7")));
        QVERIFY(top.value(QStringLiteral("topPublishDate")).toDouble() >= double(before));
        // Newest first in the global page too.
        r = get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                              QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=1")));
        QCOMPARE(ids(fixture::json(r).object().value(QStringLiteral("content")).toArray()), QList<qint64>{31});
    }

    // Offers take effect on the running server without a restart.
    void offeredVersionsChangeTheAnswers()
    {
        m_server->offerAppVersion(QStringLiteral("1.0.1"));
        // The same file is offered under another version; only the version text matters for this
        // test.
        m_server->offerCatalogue(QStringLiteral("1.10"), m_data.filePath(QStringLiteral("catalogue/plenx-1.1.db")));
        auto r = get(fixture::verb(QStringLiteral("getIPhoneVersion")));
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("version")), QJsonValue(QStringLiteral("1.0.1")));
        r = get(fixture::verb(QStringLiteral("getDBVersion")));
        // 1.10 as a number would read back as 1.1: it stays text.
        QCOMPARE(fixture::json(r).array().first().toObject().value(QStringLiteral("dbVersion")),
                 QJsonValue(QStringLiteral("1.10")));
        // Puts the seeded versions back on the shared server, the ones versions() expects.
        m_server->offerAppVersion(QStringLiteral("1.0.0"));
        m_server->offerCatalogue(QStringLiteral("1.1"), m_data.filePath(QStringLiteral("catalogue/plenx-1.1.db")));
    }
};

// Nothing here needs a GUI, so a plain core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(tst_ContentVerbs)
#include "tst_ContentVerbs.moc"
