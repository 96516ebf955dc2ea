/*
 * Builds headline and ticket records from small JSON objects, splits school ID lists, picks a
 * backup mark from a system version, and prices study costs in yuan, comparing each outcome with
 * table rows. A slot ending in _data fills the table, and the slot it is named after then runs
 * once per row, fetching cells by column name. Absent values travel through the tables as markers,
 * "<null>" for texts and NaN for figures, which small helpers translate. The tests that depend on
 * user settings create a TestHome first and write settings through it before calling the code that
 * reads them.
 */
#include "data/ZYFileManager.h"
#include "data/ZYImage.h"
#include "data/ZYStudyCost.h"
#include "data/ZYTop.h"
#include "kit/core/Json.h"
#include "support/TestHome.h"

#include <QtTest>
#include <cmath>

// The "ids" column stores its cells by metatype, so the list type is declared to Qt here, ahead of
// the first addColumn that uses it.
Q_DECLARE_METATYPE(QList<qint32>)

namespace {

QJsonObject object(const char* json)
{
    return kit::json::parse(QString::fromUtf8(json)).object();
}

// A text field as the test tables write it: "<null>" stands for an absent text.
QString shown(const QString& s) { return s.isNull() ? QStringLiteral("<null>") : s; }

} // namespace

class tst_Records : public QObject {
    Q_OBJECT

private slots:
    void topFromDictionary_data();
    void topFromDictionary();
    void parseSchoolIDFromCommaSeparatedString_data();
    void parseSchoolIDFromCommaSeparatedString();
    void ticketFromDictionary_data();
    void ticketFromDictionary();
    void dictionaryFromTicketKeepsAbsentKeysOut();
    void backupMarkFollowsSystemVersion_data();
    void backupMarkFollowsSystemVersion();

    void studyCost_data();
    void studyCost();
    void exchangeRateCaption_data();
    void exchangeRateCaption();
    void exchangeRateFromSettings();
};

// The rows fix which keys a headline needs: topTitle, topContent and topIndexID must be present
// and usable, while the others may be missing without costing the record.
void tst_Records::topFromDictionary_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("intro");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("publishDate");
    QTest::addColumn<int>("indexID");
    QTest::addColumn<QString>("schoolIDs");

    // In Qt a null QString compares equal to an empty one, so a plain comparison could not tell an
    // absent text from "". The marker keeps the two apart.
    const QString n = QStringLiteral("<null>");
    QTest::newRow("complete") << R"({"topTitle":"标题","topIntro":"简介","topContent":"<p>正文</p>","topURL":"http://p/1",
        "topPublishDate":1388361600,"topIndexID":42,"SchoolID":"123,456"})"
                              << true << "标题" << "简介" << "<p>正文</p>" << "http://p/1" << 1388361600 << 42
                              << "123,456";
    // A numeric SchoolID becomes its decimal text, 123 giving "123", so the field holds text
    // whichever way the key arrives.
    QTest::newRow("SchoolID as a number") << R"({"topTitle":"t","topContent":"c","topIndexID":1,"SchoolID":123})"
                                          << true << "t" << n << "c" << n << 0 << 1 << "123";
    QTest::newRow("integers as decimal texts")
        << R"({"topTitle":"t","topContent":"c","topIndexID":"77","topPublishDate":"1388361600"})" << true << "t" << n
        << "c" << n << 1388361600 << 77 << n;
    // A JSON null counts as a missing key: texts stay null and the date falls back to 0.
    QTest::newRow("optional keys null") << R"({"topTitle":"t","topContent":"c","topIndexID":3,"topIntro":null,
        "topURL":null,"topPublishDate":null,"SchoolID":null})"
                                        << true << "t" << n << "c" << n << 0 << 3 << n;
    // An optional key of an unusable kind, here an array, is dropped and leaves the rest of the
    // record standing.
    QTest::newRow("SchoolID of another kind") << R"({"topTitle":"t","topContent":"c","topIndexID":3,"SchoolID":[1]})"
                                              << true << "t" << n << "c" << n << 0 << 3 << n;
    // Required means present, not filled: an empty title still makes a record, and the empty texts
    // come back empty instead of null.
    QTest::newRow("empty texts stay empty") << R"({"topTitle":"","topContent":"","topIndexID":3,"SchoolID":""})"
                                            << true << "" << n << "" << n << 0 << 3 << "";
    // In rows where nothing is made, the cells after false are only fillers, because the test
    // returns before it reads them.
    QTest::newRow("no topContent") << R"({"topTitle":"t","topIndexID":1})" << false << n << n << n << n << 0 << 0 << n;
    QTest::newRow("no topTitle") << R"({"topContent":"c","topIndexID":1})" << false << n << n << n << n << 0 << 0 << n;
    QTest::newRow("no topIndexID") << R"({"topTitle":"t","topContent":"c"})" << false << n << n << n << n << 0 << 0 << n;
    QTest::newRow("topContent null") << R"({"topTitle":"t","topContent":null,"topIndexID":1})" << false << n << n << n
                                     << n << 0 << 0 << n;
    QTest::newRow("topIndexID not a number") << R"({"topTitle":"t","topContent":"c","topIndexID":"x1"})" << false << n
                                             << n << n << n << 0 << 0 << n;
    // 4294967296 is 2 to the power 32. Cut to 32 bits it would turn into index 0, so the record is
    // refused instead.
    QTest::newRow("topIndexID beyond 32 bits") << R"({"topTitle":"t","topContent":"c","topIndexID":4294967296})"
                                               << false << n << n << n << n << 0 << 0 << n;
}

void tst_Records::topFromDictionary()
{
    QFETCH(QString, json);
    QFETCH(bool, made);
    // The QByteArray from toUtf8() lives until the end of this full expression, so the pointer
    // stays valid while object() reads it. Keeping the pointer in a variable of its own would
    // leave it dangling.
    const auto top = ZYTop::topFromDictionary(object(json.toUtf8().constData()));
    // This comparison comes before the fields are read, since dereferencing an empty optional is
    // undefined. On a mismatch QCOMPARE leaves the test here.
    QCOMPARE(top.has_value(), made);
    if (!made)
        return;
    QTEST(shown(top->title), "title");
    QTEST(shown(top->intro), "intro");
    QTEST(shown(top->content), "content");
    QTEST(shown(top->url), "url");
    // QTEST needs the value to have the column's exact type, hence the conversion to int.
    QTEST(int(top->publishDate), "publishDate");
    QTEST(int(top->indexID), "indexID");
    QTEST(shown(top->schoolIDs), "schoolIDs");
}

void tst_Records::parseSchoolIDFromCommaSeparatedString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("ids");

    QTest::newRow("two") << QStringLiteral("12,34") << QList<qint32>{12, 34};
    QTest::newRow("one") << QStringLiteral("123") << QList<qint32>{123};
    // A null text gives an empty list, whereas the empty text in the next row counts as one piece
    // and gives a single 0.
    QTest::newRow("nothing") << QString() << QList<qint32>{};
    QTest::newRow("empty text") << QStringLiteral("") << QList<qint32>{0};
    QTest::newRow("not a number") << QStringLiteral("abc,5") << QList<qint32>{0, 5};
    // Empty pieces are kept as 0 so that positions hold: "12,,3," splits into "12", "", "3" and
    // "", giving 12, 0, 3, 0.
    QTest::newRow("empty piece") << QStringLiteral("12,,3,") << QList<qint32>{12, 0, 3, 0};
    QTest::newRow("decimal form") << QStringLiteral("7.0") << QList<qint32>{7};
    QTest::newRow("blanks and sign") << QStringLiteral(" 12, -3") << QList<qint32>{12, -3};
    // Values beyond 32 bits stop at the nearest limit and do not wrap. The lower limit is written
    // as a subtraction because 2147483648 does not fit an int.
    QTest::newRow("saturates") << QStringLiteral("99999999999,-99999999999")
                               << QList<qint32>{2147483647, -2147483647 - 1};
}

void tst_Records::parseSchoolIDFromCommaSeparatedString()
{
    QFETCH(QString, text);
    QTEST(ZYTop::parseSchoolIDFromCommaSeparatedString(text), "ids");
}

// A ticket needs imageUrl and a schoolId that reads as a number, either as a JSON number or as
// decimal text. URL may be absent or null.
void tst_Records::ticketFromDictionary_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("imageURL");
    QTest::addColumn<QString>("URL");
    QTest::addColumn<int>("schoolID");

    const QString n = QStringLiteral("<null>");
    QTest::newRow("complete") << R"({"imageUrl":"http://i/1.jpg","URL":"http://p/1","schoolId":12})" << true
                              << "http://i/1.jpg" << "http://p/1" << 12;
    QTest::newRow("schoolId as text") << R"({"imageUrl":"http://i/1.jpg","schoolId":"12"})" << true << "http://i/1.jpg"
                                      << n << 12;
    QTest::newRow("URL null") << R"({"imageUrl":"u","URL":null,"schoolId":1})" << true << "u" << n << 1;
    QTest::newRow("no imageUrl") << R"({"URL":"http://p/1","schoolId":12})" << false << n << n << 0;
    QTest::newRow("imageUrl null") << R"({"imageUrl":null,"schoolId":12})" << false << n << n << 0;
    QTest::newRow("no schoolId") << R"({"imageUrl":"u"})" << false << n << n << 0;
    QTest::newRow("schoolId not a number") << R"({"imageUrl":"u","schoolId":"twelve"})" << false << n << n << 0;
}

void tst_Records::ticketFromDictionary()
{
    QFETCH(QString, json);
    QFETCH(bool, made);
    const auto image = ZYImage::ticketFromDictionary(object(json.toUtf8().constData()));
    QCOMPARE(image.has_value(), made);
    if (!made)
        return;
    QTEST(shown(image->imageURL), "imageURL");
    QTEST(shown(image->URL), "URL");
    QTEST(int(image->schoolID), "schoolID");
}

// Writes a ticket whose URL was never set, then reads it back, so the writer and the reader must
// agree on key names and on how absence is expressed.
void tst_Records::dictionaryFromTicketKeepsAbsentKeysOut()
{
    ZYImage image;
    image.imageURL = QStringLiteral("http://i/1.jpg");
    image.schoolID = 9;
    const QJsonObject o = ZYImage::dictionaryFromTicket(image);
    QCOMPARE(o.value(QStringLiteral("imageUrl")).toString(), image.imageURL);
    QVERIFY(!o.contains(QStringLiteral("URL")));
    // Checked apart from the value because the reader also takes decimal text, so the round trip
    // below would not notice a schoolId written as a string.
    QVERIFY(o.value(QStringLiteral("schoolId")).isDouble());
    QCOMPARE(o.value(QStringLiteral("schoolId")).toInt(), 9);

    const auto back = ZYImage::ticketFromDictionary(o);
    QVERIFY(back);
    QCOMPARE(back->imageURL, image.imageURL);
    // isNull() is stricter than isEmpty(): an absent URL must not come back as an empty text.
    QVERIFY(back->URL.isNull());
    QCOMPARE(back->schoolID, 9);
}

// Has to stand outside any function and before the first use of the type in addColumn<Mark>.
Q_DECLARE_METATYPE(ZYFileManager::BackupMark)

void tst_Records::backupMarkFollowsSystemVersion_data()
{
    using Mark = ZYFileManager::BackupMark;
    QTest::addColumn<QString>("system"); // empty: the kit's own
    QTest::addColumn<Mark>("mark");
    QTest::newRow("kit's own version") << "" << Mark::ResourceFlag;
    QTest::newRow("5.1") << "5.1" << Mark::ResourceFlag;
    QTest::newRow("5.10 orders after 5.9") << "5.10" << Mark::ResourceFlag;
    // The rows sit on both sides of two thresholds: 5.0 has no mark, 5.0.1 up to 5.0.9 use the
    // extended attribute, and 5.1 onwards use the resource flag.
    QTest::newRow("5.0.1") << "5.0.1" << Mark::ExtendedAttribute;
    QTest::newRow("5.0.9") << "5.0.9" << Mark::ExtendedAttribute;
    QTest::newRow("5.0") << "5.0" << Mark::None;
    QTest::newRow("4.3") << "4.3" << Mark::None;
}

void tst_Records::backupMarkFollowsSystemVersion()
{
    QFETCH(QString, system);
    QFETCH(ZYFileManager::BackupMark, mark);
    testing::TestHome home;
    if (!system.isEmpty())
        home.writeUserSettings(QJsonObject{{QStringLiteral("systemVersion"), system}});
    const QString path = home.documents() + QStringLiteral("/plenx.db");
    QCOMPARE(ZYFileManager::excludeFromBackup(path), mark);
    // Without a device backup both marks do nothing, and say so by succeeding.
    QVERIFY(ZYFileManager::addSkipBackupAttributeToItemAtURL(path));
    // Both calls run for every row, whichever mark the version selects, so neither may fail on a
    // version meant for the other.
    QVERIFY(ZYFileManager::addSkipBackupAttributeToItemAtURL_IOS5_0_1(path));
}

namespace {

// A cost part as the test table writes it: dollars / yuan, or "暂无数据".
QString shownPart(const ZYStudyCostPart& p)
{
    // An unknown part has no yuan side, and its dollar text alone carries the "暂无数据" wording.
    return p.known ? p.dollarsText() + QStringLiteral(" / ") + p.yuanText() : p.dollarsText();
}

// NaN marks a missing figure and leaves f.value as constructed. It has to be tested with isnan,
// since NaN compares unequal even to itself. The year is set either way.
ZYDatedFigure figure(double value, const char* year = "")
{
    ZYDatedFigure f;
    if (!std::isnan(value))
        f.value = value;
    f.year = QString::fromUtf8(year);
    return f;
}

} // namespace

void tst_Records::studyCost_data()
{
    const double none = std::nan("");
    QTest::addColumn<double>("tuition");
    QTest::addColumn<double>("living");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("tuitionText");
    QTest::addColumn<QString>("livingText");
    QTest::addColumn<QString>("totalText");

    // 53450 × 7 = 374150 and 17658 × 7 = 123606, which add up to 497756.
    QTest::newRow("MIT at 7.0") << 53450.0 << 17658.0 << 7.0 << "53450美元 / 约374150元" << "17658美元 / 约123606元"
                                << "71108美元 / 约497756元";
    // Each part rounds on its own and the total is their sum, so the yuan shown add up.
    QTest::newRow("halves round up, the total adds the rounded parts")
        << 1.0 << 1.0 << 7.5 << "1美元 / 约8元" << "1美元 / 约8元" << "2美元 / 约16元";
    QTest::newRow("below a half rounds down") << 3.0 << 7.0 << 7.1234 << "3美元 / 约21元" << "7美元 / 约50元"
                                              << "10美元 / 约71元";
    // Each part comes to 71235 yuan and the total is twice that, 142470, not the 142469 that 20000
    // × 7.12345 would give.
    QTest::newRow("a rate with more decimals than kept") << 10000.0 << 10000.0 << 7.12345 << "10000美元 / 约71235元"
                                                          << "10000美元 / 约71235元" << "20000美元 / 约142470元";
    // Dollars are rounded before conversion: 100.5 becomes 101 and then 707 yuan, where converting
    // first would give 704. The 0.4 rounds to 0, which counts as no figure, so the total is
    // missing too.
    QTest::newRow("fractional dollars round first") << 100.5 << 0.4 << 7.0 << "101美元 / 约707元" << "暂无数据"
                                                    << "暂无数据";
    QTest::newRow("no tuition: no total") << none << 17658.0 << 7.0 << "暂无数据" << "17658美元 / 约123606元" << "暂无数据";
    QTest::newRow("no living costs: no total") << 33502.0 << none << 7.0 << "33502美元 / 约234514元" << "暂无数据"
                                               << "暂无数据";
    QTest::newRow("zero and negative are no figure") << 0.0 << -5.0 << 7.0 << "暂无数据" << "暂无数据" << "暂无数据";
    // A rate of 700 is replaced by the default 7.0, so 1000 dollars show as 7000 yuan.
    QTest::newRow("an implausible rate falls back to the default") << 1000.0 << 1000.0 << 700.0 << "1000美元 / 约7000元"
                                                                   << "1000美元 / 约7000元" << "2000美元 / 约14000元";
}

void tst_Records::studyCost()
{
    QFETCH(double, tuition);
    QFETCH(double, living);
    QFETCH(double, rate);
    ZYSchoolFigures f;
    // The two figures get different years so that a mix-up between tuition and living costs would
    // show.
    f.tuition = figure(tuition, "2020-21");
    f.livingCost = figure(living, "2013-14");
    const ZYStudyCost cost = ZYStudyCost::estimate(f, ZYExchangeRate(rate, QStringLiteral("2026-12")));
    QTEST(shownPart(cost.tuition), "tuitionText");
    QTEST(shownPart(cost.living), "livingText");
    QTEST(shownPart(cost.total), "totalText");
    if (cost.tuition.known)
        QCOMPARE(cost.tuition.year, QStringLiteral("2020-21"));
    if (cost.living.known)
        QCOMPARE(cost.living.year, QStringLiteral("2013-14"));
    // The parts come from different years, so no single year would be true of the total.
    QVERIFY(cost.total.year.isEmpty());
    QCOMPARE(cost.total.known, cost.tuition.known && cost.living.known);
}

void tst_Records::exchangeRateCaption_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("caption");
    QTest::newRow("month") << 7.0 << "2026-12" << "按 2026年12月 汇率 1美元≈7.0人民币";
    QTest::newRow("day, four decimals") << 7.1234 << "2026-12-31" << "按 2026年12月31日 汇率 1美元≈7.1234人民币";
    QTest::newRow("single-digit month") << 7.25 << "2026-3" << "按 2026年3月 汇率 1美元≈7.25人民币";
    // A date that cannot be read, or has an impossible month as in the next row, drops out of the
    // caption while the rate given is kept.
    QTest::newRow("unreadable date") << 7.1 << "last week" << "按汇率 1美元≈7.1人民币";
    QTest::newRow("month 13") << 7.1 << "2026-13" << "按汇率 1美元≈7.1人民币";
    // A broken rate takes the default with its own date, never a date that was not its own.
    QTest::newRow("zero rate") << 0.0 << "2020-01" << "按 2026年12月 汇率 1美元≈7.0人民币";
    QTest::newRow("not a number") << std::nan("") << "2020-01" << "按 2026年12月 汇率 1美元≈7.0人民币";
}

void tst_Records::exchangeRateCaption()
{
    QFETCH(double, rate);
    QFETCH(QString, date);
    QTEST(ZYExchangeRate(rate, date).caption(), "caption");
}

void tst_Records::exchangeRateFromSettings()
{
    testing::TestHome home;
    // With no rate written yet, the settings must yield the same caption as a default-constructed
    // rate.
    QCOMPARE(ZYExchangeRate::fromSettings().caption(), ZYExchangeRate().caption());
    home.writeUserSettings(QJsonObject{{QStringLiteral("usdToCnyRate"), 7.18}, {QStringLiteral("usdToCnyRateDate"), QStringLiteral("2027-01")}});
    // Read again after the settings change, so a result remembered from the first call would fail
    // here.
    const ZYExchangeRate r = ZYExchangeRate::fromSettings();
    QCOMPARE(r.caption(), QStringLiteral("按 2027年1月 汇率 1美元≈7.18人民币"));
    QCOMPARE(r.toYuan(100), 718);
}

QTEST_GUILESS_MAIN(tst_Records)
#include "tst_Records.moc"
