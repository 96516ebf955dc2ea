// Addresses, answer readers and the estimate form encoding: no server needed.
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "headlines/service/ZYFreeEstimateForm.h"
#include "kit/core/BuildSettings.h"
#include "support/TestHome.h"

#include <QtTest>

// Checks three things on fixed text alone: the addresses ZYContentService builds, what
// ZYContentAnswers reads out of an answer body, and how ZYFreeEstimateForm encodes its fields. Qt
// Test runs a slot once for each row of the slot of the same name ending in _data, and QFETCH
// picks up that row's columns by name. The service address is process-wide state that stays in
// force for the whole run, while each row gets a TestHome of its own. The malformed bodies matter
// as much as the good ones: a reader must answer with an empty page, list or optional.
class tst_ContentAnswers : public QObject {
    Q_OBJECT

private slots:
    // Data tables build addresses before init() runs, so the address is set for the whole run.
    void initTestCase()
    {
        // kBase below spells out the same host and port, so the two have to change together. The
        // reload after the change lets the settings pick up the new value.
        qputenv("PLENX_SERVICE_URL", "http://127.0.0.1:9");
        kit::BuildSettings::reload();
    }
    // Runs once, after the last test, so no row ever finds the variable missing.
    void cleanupTestCase() { qunsetenv("PLENX_SERVICE_URL"); }
    // Called before every data row, not just once per test function; cleanup() drops the home
    // again after the row.
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    void cleanup() { m_home.reset(); }

    void addresses_data();
    void addresses();
    void baseAddressIsASetting();

    void headlinePage_data();
    void headlinePage();
    void headlineItemFields();

    void count_data();
    void count();
    void oneHeadline_data();
    void oneHeadline();
    void photoList_data();
    void photoList();
    void databaseVersion_data();
    void databaseVersion();
    void appVersion_data();
    void appVersion();

    void formEscaping_data();
    void formEscaping();
    void formBody();
    void formLeavesOutEmptyTexts();

private:
    std::unique_ptr<testing::TestHome> m_home;
};

// Raw literals stay out of macros: moc reads this file too.
static QString J(const char* text) { return QString::fromUtf8(text); }

// Ends right after "ssact=", so the expected column of each address row starts with the verb and
// goes on with its parameters.
static const QString kBase = QStringLiteral("http://127.0.0.1:9/apimobile_plenx/index.php?action=service&ssact=");

void tst_ContentAnswers::addresses_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so a plain -2147483648 would have a wider type.
    QTest::newRow("global newer") << ZYContentService::newsByPublishDateRangeURL(-2147483647 - 1, 2147483647, 20)
                                  << "getNewsByPublishDateRange&fromPublishDate=-2147483648&toPublishDate=2147483647&maxCount=20";
    QTest::newRow("global older") << ZYContentService::newsByPublishDateRangeURL(0, 1386000000, 20)
                                  << "getNewsByPublishDateRange&fromPublishDate=0&toPublishDate=1386000000&maxCount=20";
    // The ids are out of numeric order on purpose: 12, 7, 30 must come out as "12,7,30", neither
    // sorted nor split into repeated parameters.
    QTest::newRow("school list") << ZYContentService::newsByPublishDateRangeForSchoolsURL({12, 7, 30}, 5, 2147483647, 20)
                                 << "getNewsByPublishDateRangeForSchools&schoolID=12,7,30&fromPublishDate=5&toPublishDate=2147483647&maxCount=20";
    // A single school goes through the same verb as a list, with a list of one id.
    QTest::newRow("one school") << ZYContentService::newsByPublishDateRangeForSchoolURL(7, 0, 99, 20)
                                << "getNewsByPublishDateRangeForSchools&schoolID=7&fromPublishDate=0&toPublishDate=99&maxCount=20";
    // The count query has a date range like the page queries but no maxCount.
    QTest::newRow("count") << ZYContentService::newsCountByPublishDateRangeForSchoolsURL({3, 4}, 1201, 2147483647)
                           << "getNewsCountByPublishDateRangeForSchools&schoolID=3,4&fromPublishDate=1201&toPublishDate=2147483647";
    QTest::newRow("index id") << ZYContentService::newsByIndexIDURL(4711) << "getNewsByIndexID&IndexID=4711";
    QTest::newRow("photos") << ZYContentService::pictureBySchoolURL(12) << "getPictureBySchool&schoolID=12";
    QTest::newRow("db version") << ZYContentService::dbVersionURL() << "getDBVersion";
    QTest::newRow("app version") << ZYContentService::iPhoneVersionURL() << "getIPhoneVersion";
    QTest::newRow("estimate") << ZYContentService::freeEstimateURL() << "setFreeEstimate";
}

void tst_ContentAnswers::addresses()
{
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    // toString() gives a readable form that may undo some percent escapes, so this match alone
    // does not prove what is sent; the encoded form is compared as well.
    QCOMPARE(url.toString(), kBase + expected);
    // What goes on the wire: nothing of it is escaped.
    QCOMPARE(QString::fromLatin1(url.toEncoded()), kBase + expected);
}

// Shows that the address is read from the settings when a URL is built, not fixed at the first
// use: the same call gives another port after a reload.
void tst_ContentAnswers::baseAddressIsASetting()
{
    qputenv("PLENX_SERVICE_URL", "http://127.0.0.1:4242");
    kit::BuildSettings::reload();
    // Taken while port 4242 is in force and compared only after port 9 is back. A failing QCOMPARE
    // returns at once, and would otherwise leave the wrong address to the tests that follow.
    const QString got = ZYContentService::dbVersionURL().toString();
    qputenv("PLENX_SERVICE_URL", "http://127.0.0.1:9");
    kit::BuildSettings::reload();
    QCOMPARE(got, QStringLiteral("http://127.0.0.1:4242/apimobile_plenx/index.php?action=service&ssact=getDBVersion"));
}

// Builds one headline as JSON text. arg(id) fills every %1 at once, so item(9) has index id 9,
// title "标题9" and content "<p>9</p>". `extra` is raw JSON members without a leading comma; the
// comma is added here only when there is something to add.
static QString item(int id, const QString& extra = QString())
{
    return J(R"({"topIndexID":%1,"topTitle":"标题%1","topContent":"<p>%1</p>"%2})")
        .arg(id)
        .arg(extra.isEmpty() ? QString() : QStringLiteral(",") + extra);
}

// Gives n headlines with ids 1 to n and dates 1001 to 1000 + n, joined by commas but without the
// array brackets, so a row can put them inside any body.
static QString items(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << item(i, QStringLiteral("\"topPublishDate\":%1").arg(1000 + i));
    return out.join(QLatin1Char(','));
}

// Each row gives a body, the count the page must report, the ids it must keep and whether an older
// page may exist. The count and the kept ids are separate expectations because they often differ.
void tst_ContentAnswers::headlinePage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("older");

    // The count decides whether the items are looked at: with 0 the three valid items are ignored.
    QTest::newRow("count 0 with items") << J(R"({"count":0,"content":[%1]})").arg(items(3)) << 0
                                        << QList<int>{} << false;
    // A positive count is no limit on the items: all 25 are kept although it says 3. The older
    // flag follows the count and not the number of items, so it stays false here.
    QTest::newRow("count 3 with 25 items") << J(R"({"count":3,"content":[%1]})").arg(items(25)) << 3
                                           << [] { QList<int> l; for (int i = 1; i <= 25; ++i) l << i; return l; }()
                                           << false;
    QTest::newRow("count as text") << J(R"({"count":"2","content":[%1]})").arg(items(2)) << 2
                                   << QList<int>{1, 2} << false;
    // 20 is also the maxCount in the address rows above. A count that reaches it means the page
    // was full, so there may be more behind it.
    QTest::newRow("count 20 says older") << J(R"({"count":20,"content":[%1]})").arg(items(20)) << 20
                                         << [] { QList<int> l; for (int i = 1; i <= 20; ++i) l << i; return l; }()
                                         << true;
    // A null count reads as 0 and so hides the items, just like a count of 0 that was really sent.
    QTest::newRow("count null") << J(R"({"count":null,"content":[%1]})").arg(items(2)) << 0
                                << QList<int>{} << false;
    // The negative number is reported unchanged, but no items are taken.
    QTest::newRow("negative count") << J(R"({"count":-4,"content":[%1]})").arg(items(2)) << -4
                                    << QList<int>{} << false;
    // A content of the wrong type empties the list without touching the count, so count and
    // tops.size() can disagree.
    QTest::newRow("content not array") << J(R"({"count":2,"content":{"a":1}})") << 2 << QList<int>{}
                                       << false;
    QTest::newRow("content null") << J(R"({"count":2,"content":null})") << 2 << QList<int>{} << false;
    // Of seven entries only the first and the last survive. The others lack the content, are a
    // bare number or null, lack the index id, or have a null title. One bad entry costs neither
    // its neighbours nor the count of 5.
    QTest::newRow("invalid items skipped")
        << J(R"({"count":5,"content":[%1,{"topIndexID":2,"topTitle":"t"},7,null,{"topTitle":"t","topContent":"c"},{"topIndexID":3,"topTitle":null,"topContent":"c"},%2]})")
               .arg(item(1), item(4))
        << 5 << QList<int>{1, 4} << false;
    QTest::newRow("index id as text") << J(R"({"count":1,"content":[{"topIndexID":"77","topTitle":"t","topContent":"c"}]})")
                                      << 1 << QList<int>{77} << false;
    QTest::newRow("top level array") << QStringLiteral("[%1]").arg(items(2)) << 0 << QList<int>{} << false;
    QTest::newRow("html error page") << QStringLiteral("<html><body><h1>500 Internal Server Error</h1></body></html>")
                                     << 0 << QList<int>{} << false;
    QTest::newRow("empty body") << QString() << 0 << QList<int>{} << false;
    // The closing brackets are missing. Both items are complete, yet nothing is salvaged, because
    // the text as a whole is not valid JSON.
    QTest::newRow("truncated json") << J(R"({"count":2,"content":[%1)").arg(items(2)) << 0
                                    << QList<int>{} << false;
}

// Uses the parser that takes no type and only returns the page.
void tst_ContentAnswers::headlinePage()
{
    QFETCH(QString, body);
    QFETCH(int, count);
    QFETCH(QList<int>, ids);
    QFETCH(bool, older);

    const ZYHeadlinePage page = ZYContentAnswers::parseHeadlinePage(body);
    QCOMPARE(page.count, count);
    QList<int> got;
    for (const ZYTop& t : page.tops)
        got << t.indexID;
    // The ids are not sorted first, so the page must keep the headlines in the order of the
    // content array.
    QCOMPARE(got, ids);
    QCOMPARE(page.olderPageMayExist(), older);
}

// The four items send the same fields in different JSON types: dates as text and as a number,
// school ids as a number, as text, as null and not at all. All must end up in the same C++ types.
void tst_ContentAnswers::headlineItemFields()
{
    const QString body = QStringLiteral(
        R"({"count":"4","content":[)"
        R"({"topIndexID":1,"topTitle":"A","topContent":"<p>a</p>","topIntro":"intro","topURL":"http://x/1","topPublishDate":"1386000000","SchoolID":123},)"
        R"({"topIndexID":2,"topTitle":"B","topContent":"b","SchoolID":"123,456","topPublishDate":1386000001},)"
        R"({"topIndexID":3,"topTitle":"C","topContent":"c"},)"
        R"({"topIndexID":4,"topTitle":"D","topContent":"d","SchoolID":null,"topIntro":null}]})");
    const ZYHeadlinePage page = ZYContentAnswers::parseHeadlinePage(body);
    // Also guards the indexing below: a failed QCOMPARE leaves the function before tops[3] could
    // be read out of range.
    QCOMPARE(page.tops.size(), 4);

    const ZYTop& a = page.tops[0];
    QCOMPARE(a.title, QStringLiteral("A"));
    QCOMPARE(a.content, QStringLiteral("<p>a</p>"));
    QCOMPARE(a.intro, QStringLiteral("intro"));
    QCOMPARE(a.url, QStringLiteral("http://x/1"));
    QCOMPARE(a.publishDate, 1386000000);
    QCOMPARE(a.schoolIDs, QStringLiteral("123")); // a number becomes its decimal text

    QCOMPARE(page.tops[1].schoolIDs, QStringLiteral("123,456"));
    QCOMPARE(page.tops[1].publishDate, 1386000001);

    QCOMPARE(page.tops[2].publishDate, 0); // no date reads 0
    // isNull() is stricter than isEmpty(): an absent field must give a null string, not an empty
    // one.
    QVERIFY(page.tops[2].schoolIDs.isNull());
    QVERIFY(page.tops[3].schoolIDs.isNull()); // null counts as absent
    QVERIFY(page.tops[3].intro.isNull());
}

// A count of 0 is a real answer and must stay distinct from no answer. That differs from the page
// reader, where a null count simply reads as 0. When `understood` is false the count column is
// only a filler.
void tst_ContentAnswers::count_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("understood");
    QTest::addColumn<int>("count");
    QTest::newRow("number") << J(R"({"count":5})") << true << 5;
    QTest::newRow("text") << J(R"({"count":"12"})") << true << 12;
    QTest::newRow("zero") << J(R"({"count":0})") << true << 0;
    QTest::newRow("missing") << J(R"({"total":5})") << false << 0;
    QTest::newRow("null") << J(R"({"count":null})") << false << 0;
    QTest::newRow("array") << J(R"([{"count":5}])") << false << 0;
    QTest::newRow("not a number") << J(R"({"count":"many"})") << false << 0;
    QTest::newRow("html") << QStringLiteral("<html>404</html>") << false << 0;
}

void tst_ContentAnswers::count()
{
    QFETCH(QString, body);
    QFETCH(bool, understood);
    QFETCH(int, count);
    const auto c = ZYContentAnswers::parseCount(body);
    QCOMPARE(c.has_value(), understood);
    // An empty optional must not be dereferenced, so the value is compared only where one is
    // expected.
    if (understood)
        QCOMPARE(*c, count);
}

// An expected id of 0 means that no headline may come back. Where the count is wrong, the top
// object itself is complete, so the row fails for the count alone.
void tst_ContentAnswers::oneHeadline_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("indexID");
    QTest::newRow("count 1") << J(R"({"count":1,"top":%1})").arg(item(9)) << 9;
    QTest::newRow("count 1 as text") << J(R"({"count":"1","top":%1})").arg(item(9)) << 9;
    // Only a count of exactly 1 is accepted; 2 is refused even though `top` holds a single valid
    // headline.
    QTest::newRow("count 2") << J(R"({"count":2,"top":%1})").arg(item(9)) << 0;
    QTest::newRow("count 0") << J(R"({"count":0,"top":%1})").arg(item(9)) << 0;
    QTest::newRow("no count") << J(R"({"top":%1})").arg(item(9)) << 0;
    QTest::newRow("top not object") << J(R"({"count":1,"top":[%1]})").arg(item(9)) << 0;
    // The top object lacks topContent, so it is rejected as an invalid page item would be.
    QTest::newRow("top invalid") << J(R"({"count":1,"top":{"topIndexID":9,"topTitle":"t"}})") << 0;
    QTest::newRow("top null") << J(R"({"count":1,"top":null})") << 0;
    QTest::newRow("array") << QStringLiteral("[%1]").arg(item(9)) << 0;
}

void tst_ContentAnswers::oneHeadline()
{
    QFETCH(QString, body);
    QFETCH(int, indexID);
    const auto top = ZYContentAnswers::parseOneHeadline(body);
    QCOMPARE(top.has_value(), indexID != 0);
    if (top)
        QCOMPARE(top->indexID, indexID);
}

void tst_ContentAnswers::photoList_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("images");
    // The second photo has no URL and sends its school id as text. Both are accepted, so only the
    // image address and the school id are required.
    QTest::newRow("two") << J(R"([{"imageUrl":"http://x/a.jpg","URL":"http://x/a","schoolId":12},{"imageUrl":"http://x/b.jpg","schoolId":"12"}])")
                         << QStringList{"http://x/a.jpg", "http://x/b.jpg"};
    // Four of the five entries drop out: no imageUrl, no schoolId, a null imageUrl and a bare
    // number. The last one is still reached.
    QTest::newRow("skips incomplete") << J(R"([{"URL":"u","schoolId":1},{"imageUrl":"http://x/c.jpg"},{"imageUrl":null,"schoolId":1},5,{"imageUrl":"http://x/d.jpg","schoolId":3}])")
                                      << QStringList{"http://x/d.jpg"};
    QTest::newRow("object") << J(R"({"imageUrl":"http://x/a.jpg","schoolId":12})") << QStringList{};
    QTest::newRow("html") << QStringLiteral("<html>404 Not Found</html>") << QStringList{};
    QTest::newRow("empty array") << QStringLiteral("[]") << QStringList{};
}

void tst_ContentAnswers::photoList()
{
    QFETCH(QString, body);
    QFETCH(QStringList, images);
    QStringList got;
    for (const ZYImage& i : ZYContentAnswers::parsePhotoList(body))
        got << i.imageURL;
    QCOMPARE(got, images);
}

// A numeric version has to become plain decimal text, without an exponent or a minus sign on zero.
// A version that was sent as text must pass through untouched.
void tst_ContentAnswers::databaseVersion_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("version"); // null: no answer
    QTest::addColumn<QString>("url");
    QTest::newRow("number") << J(R"([{"dbVersion":1.1,"dbUrl":"http://127.0.0.1/db/plenx.db"}])")
                            << "1.1" << "http://127.0.0.1/db/plenx.db";
    QTest::newRow("integer number") << J(R"([{"dbVersion":2,"dbUrl":"u"}])") << "2" << "u";
    // Round numbers as digits: an exponent would sort before "99999" in numeric text order.
    QTest::newRow("round number") << J(R"([{"dbVersion":100000,"dbUrl":"u"}])") << "100000" << "u";
    // 1e21 is written out as a 1 followed by 21 zeros.
    QTest::newRow("round number written with an exponent") << J(R"([{"dbVersion":1e21,"dbUrl":"u"}])")
                                                           << "1000000000000000000000" << "u";
    QTest::newRow("small fraction") << J(R"([{"dbVersion":0.00001,"dbUrl":"u"}])") << "0.00001" << "u";
    QTest::newRow("zero") << J(R"([{"dbVersion":-0.0,"dbUrl":"u"}])") << "0" << "u";
    // Two rules in one row: "1.10" is not shortened to "1.1", and the first entry is used although
    // the second has the larger version.
    QTest::newRow("text kept") << J(R"([{"dbVersion":"1.10","dbUrl":"u"},{"dbVersion":"9","dbUrl":"v"}])")
                               << "1.10" << "u";
    QTest::newRow("empty array") << QStringLiteral("[]") << QString() << QString();
    QTest::newRow("object") << J(R"({"dbVersion":1.1,"dbUrl":"u"})") << QString() << QString();
    // A version without an address counts as no answer at all, and so does an address whose
    // version is null.
    QTest::newRow("no url") << J(R"([{"dbVersion":1.1}])") << QString() << QString();
    QTest::newRow("null version") << J(R"([{"dbVersion":null,"dbUrl":"u"}])") << QString() << QString();
    QTest::newRow("html") << QStringLiteral("<html>404</html>") << QString() << QString();
}

void tst_ContentAnswers::databaseVersion()
{
    QFETCH(QString, body);
    QFETCH(QString, version);
    QFETCH(QString, url);
    const auto v = ZYContentAnswers::parseDatabaseVersion(body);
    // A null version column is the mark for "no answer", so the test asks isNull() rather than
    // isEmpty().
    QCOMPARE(v.has_value(), !version.isNull());
    if (v) {
        QCOMPARE(v->version, version);
        QCOMPARE(v->url, url);
    }
}

// Here the answer is a single object, whereas the database version comes inside an array; each
// reader refuses the shape of the other. A boolean is not turned into text.
void tst_ContentAnswers::appVersion_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("version");
    QTest::newRow("number") << J(R"({"version":1.2})") << "1.2";
    QTest::newRow("round number") << J(R"({"version":100000})") << "100000";
    QTest::newRow("text") << J(R"({"version":"1.10.2"})") << "1.10.2";
    QTest::newRow("null") << J(R"({"version":null})") << QString();
    QTest::newRow("array") << J(R"([{"version":"2"}])") << QString();
    QTest::newRow("bool") << J(R"({"version":true})") << QString();
}

void tst_ContentAnswers::appVersion()
{
    QFETCH(QString, body);
    QFETCH(QString, version);
    const auto v = ZYContentAnswers::parseAppVersion(body);
    QCOMPARE(v.has_value(), !version.isNull());
    if (v)
        QCOMPARE(*v, version);
}

// Texts are encoded twice and numbers once, which the `text` column selects. encodeText() turns
// every UTF-8 byte into a character of its own, and escape() then writes those characters as UTF-8
// again with percent signs.
void tst_ContentAnswers::formEscaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QByteArray>("wire");
    // 张 is E5 BC A0 in UTF-8. Read as three characters and encoded again, it becomes C3 A5, C2 BC,
    // C2 A0, the first half of the expected value.
    QTest::newRow("张三 twice") << QStringLiteral("张三") << true << QByteArray("%C3%A5%C2%BC%C2%A0%C3%A4%C2%B8%C2%89");
    QTest::newRow("number once") << QStringLiteral("2013") << false << QByteArray("2013");
    QTest::newRow("plain ascii") << QStringLiteral("Ab-9._z") << true << QByteArray("Ab-9._z");
    // A space becomes %20 and not a plus sign, and ~, * and ' are escaped too. Apart from letters
    // and digits, only the characters - . _ of the row above stay as they are.
    QTest::newRow("reserved") << QStringLiteral("a b~c+d&e=f/g*h'") << true
                              << QByteArray("a%20b%7Ec%2Bd%26e%3Df%2Fg%2Ah%27");
    // é is C3 A9 in UTF-8, and those two bytes taken as characters give C3 83 and C2 A9.
    QTest::newRow("latin1 char") << QStringLiteral("é") << true << QByteArray("%C3%83%C2%A9");
}

void tst_ContentAnswers::formEscaping()
{
    QFETCH(QString, value);
    QFETCH(bool, text);
    QFETCH(QByteArray, wire);
    QCOMPARE(ZYFreeEstimateForm::escape(text ? ZYFreeEstimateForm::encodeText(value) : value), wire);
}

// Splits a form body into names and values, leaving the values percent-escaped. That works because
// escape() turns a literal & or = inside a value into %26 or %3D. The map sorts by name, so the
// order of the fields in the body is lost.
static QMap<QByteArray, QByteArray> pairs(const QByteArray& body)
{
    QMap<QByteArray, QByteArray> out;
    for (const QByteArray& p : body.split('&')) {
        const int eq = p.indexOf('=');
        out.insert(p.left(eq), p.mid(eq + 1));
    }
    return out;
}

void tst_ContentAnswers::formBody()
{
    ZYFreeEstimateForm form;
    form.UserFullname = QStringLiteral("张三");
    form.UserProvince = QStringLiteral("北京");
    form.UserTel = QStringLiteral("13800000000");
    form.gra_Time = 2013;
    form.gra_Time_month = 7;
    form.gra_AvgScore = QStringLiteral("3.5");
    form.ApplySchool_Name = QStringLiteral("哈佛大学");
    form.ApplySchool_id = 4321;

    // `channel` is never assigned above; the form adds it to the body by itself.
    const auto p = pairs(form.body());
    QCOMPARE(p.value("UserFullname"), QByteArray("%C3%A5%C2%BC%C2%A0%C3%A4%C2%B8%C2%89"));
    QCOMPARE(p.value("UserTel"), QByteArray("13800000000"));
    QCOMPARE(p.value("gra_Time"), QByteArray("2013"));
    QCOMPARE(p.value("gra_Time_month"), QByteArray("7"));
    QCOMPARE(p.value("ApplySchool_id"), QByteArray("4321"));
    QCOMPARE(p.value("gra_AvgScore"), QByteArray("3.5"));
    // One level is undone by the service: decoding the wire once gives the re-encoded text.
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(p.value("channel"))),
             ZYFreeEstimateForm::encodeText(QStringLiteral("免费评估-plenxapp-iPhone")));
    // Undoes both levels by hand: percent decoding and UTF-8 give the re-encoded text, toLatin1()
    // turns each of its characters back into one byte, and those bytes read as UTF-8 are the
    // school name again.
    QCOMPARE(QString::fromUtf8(QString::fromUtf8(QByteArray::fromPercentEncoding(p.value("ApplySchool_Name"))).toLatin1()),
             QStringLiteral("哈佛大学"));
    QCOMPARE(ZYFreeEstimateForm::contentType(), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
}

void tst_ContentAnswers::formLeavesOutEmptyTexts()
{
    ZYFreeEstimateForm form;
    form.UserFullname = QStringLiteral("李四");
    form.gra_SchoolName = QString(); // entry left empty
    const auto p = pairs(form.body());
    // The keys come sorted from the map, capitals first, so this checks which fields are present
    // and not their order. The two gra_Time numbers are sent even when untouched, as the 0 below
    // shows, while ApplySchool_id is left out.
    QCOMPARE(p.keys(), (QList<QByteArray>{"UserFullname", "channel", "gra_Time", "gra_Time_month"}));
    QCOMPARE(p.value("gra_Time"), QByteArray("0"));
}

// Runs on a QCoreApplication without any GUI. The moc include after it is needed because a class
// with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_ContentAnswers)
#include "tst_ContentAnswers.moc"
