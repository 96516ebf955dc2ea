/*
 * Checks how schools are ranked, ordered, sorted into ranking bands and filtered by state, city,
 * band and keyword, all without a window. The order and band functions mostly get short lists
 * built in code, while the criteria object queries either a six-school catalogue or the shipped
 * one. Every test starts in a new home with the stores reset, and one that wants the small
 * catalogue has to call useSmallCatalogue() before its first query. Results are mostly compared as
 * lists of IndexID, so the order counts as well as the schools found.
 */
#include "data/DataFixtures.h"
#include "kit/core/UserDefaults.h"
#include "schools/search/ZYSchoolOrder.h"
#include "schools/search/ZYSchoolRankingMapping.h"
#include "schools/search/ZYSchoolSearchDataSource.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QtTest>
#include <memory>

using fixtures::Row;

namespace {

// Fills only the fields that ordering and bands look at. A null rank stands for a missing one,
// which is treated differently from an empty text.
ZYSchool school(qint32 id, const QString& rank, const QString& letter = QStringLiteral("A"), qint32 hits = 0)
{
    ZYSchool s;
    s.IndexID = id;
    s.ContentID = id;
    s.USnews_Pm = rank;
    s.E_letter = letter;
    s.Hits_Total = hits;
    return s;
}

// A list of records or rows of one.
template <typename Schools>
QList<qint32> ids(const Schools& list)
{
    QList<qint32> out;
    for (const ZYSchool& s : list)
        out << s.IndexID;
    return out;
}

Row row(int id, const char* sName, const char* eName, const char* letter, const char* state, const char* city,
        const char* rank)
{
    Row r{{QStringLiteral("IndexID"), id}, {QStringLiteral("ContentID"), id}};
    // A null value leaves the column out of the row altogether, which is how the school without a
    // city is made.
    auto put = [&](const char* column, const char* value) {
        if (value)
            r.insert(QString::fromLatin1(column), QString::fromUtf8(value));
    };
    put("S_Name", sName);
    put("E_Name", eName);
    put("E_letter", letter);
    put("state", state);
    put("City", city);
    put("USnews_Pm", rank);
    return r;
}

// Two states with a city of the same name, a school without a city, an unranked one.
const QList<Row>& smallCatalogue()
{
    // The ranks are picked for the bands up to 10 and up to 50: 5 and 8 lie in both, 12 and 40
    // only in the wider one, and 99999999 and "T20" in neither. Changing a row shifts the expected
    // ids of several tests below.
    static const QList<Row> rows = {
        row(1, "俄勒冈波特兰学院", "Portland College", "P", "俄勒冈州", "Portland", "12"),
        row(2, "缅因波特兰学院", "Portland Maine College", "P", "缅因州", "Portland", "40"),
        row(3, "缅因大学", "University of Maine", "U", "缅因州", "Orono", "99999999"),
        row(4, "无城学院", "Nowhere College", "N", "俄勒冈州", nullptr, "5"),
        row(5, "俄勒冈大学", "University of Oregon", "U", "俄勒冈州", "Eugene", "T20"),
        row(6, "下划线学院", "Under_Score College", "U", "缅因州", "Orono", "8"),
    };
    return rows;
}

} // namespace

// Lets a list of ids be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<qint32>)

class tst_SchoolCriteria : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init() and so before any TestHome is made.
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    void init();
    void cleanup();

    void rankValue_data();
    void rankValue();
    void order_data();
    void order();
    void orderIsStableAndStrictOverManyTies();

    void bands_data();
    void bands();
    void overlappingBands();
    void missingResourceTableIsEmpty();
    void shippedBandsEachHoldSchools();

    void criteriaFlags();
    void keywordIsTrimmedAndNullKeepsIt();
    void combinedQuery_data();
    void combinedQuery();
    void unchosenStateTakesItsCities();
    void cityPanelListsEachCityOnce();

    void shippedCatalogue();

private:
    void useSmallCatalogue();
    std::unique_ptr<testing::TestHome> m_home;
};

void tst_SchoolCriteria::init()
{
    m_home = std::make_unique<testing::TestHome>();
    testing::resetStores();
}

// The home goes first and the stores are reset after it, so the next test does not start with what
// they held.
void tst_SchoolCriteria::cleanup()
{
    m_home.reset();
    testing::resetStores();
}

// Writes the rows to the catalogue's path and then resets the stores, so that the next access
// reads the new data. Call it after init(), which sets up the home.
void tst_SchoolCriteria::useSmallCatalogue()
{
    fixtures::createCatalogue(ZYDataController::databasePath(), smallCatalogue());
    testing::resetStores();
}

void tst_SchoolCriteria::rankValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // -1: missing
    QTest::addColumn<QString>("shown");
    // A null QString, as opposed to the empty text two rows above it in meaning: null is missing,
    // empty is unranked.
    const QString null;
    QTest::newRow("rank") << "12" << 12.0 << "12";
    QTest::newRow("spaces") << " 7 " << 7.0 << " 7 ";
    QTest::newRow("unranked") << "99999999" << 99999999.0 << "无";
    // A text that does not parse as a number gets the same value as an unranked school, so both
    // sort together.
    QTest::newRow("not a number is unranked") << "T20" << 99999999.0 << "无";
    QTest::newRow("empty is unranked") << "" << 99999999.0 << "无";
    QTest::newRow("missing") << null << -1.0 << null;
    // 10000 itself still counts as a rank and is shown as a number.
    QTest::newRow("the limit is ranked") << "10000" << 10000.0 << "10000";
}

void tst_SchoolCriteria::rankValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, shown);
    const std::optional<double> got = ZYSchoolOrder::rankValue(text);
    // No row expects a real rank of -1, so it can stand for "no value" here.
    QCOMPARE(got.value_or(-1), value);
    QCOMPARE(ZYSchoolOrder::rankText(text), shown);
}

// Tab 0 orders by hits, 1 by rank and 2 by letter. Direction 2 is the first touch of a tab and 1
// the reverse, but for hits the first touch means largest first.
void tst_SchoolCriteria::order_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<qint32>>("expected");
    // 1 rank 3, 2 unranked, 3 "abc" (unranked), 4 missing, 5 rank 1, 6 rank 3 (tie with 1).
    QTest::newRow("rank, first touch: best first, missing last") << 1 << 2 << QList<qint32>{5, 1, 6, 2, 3, 4};
    // Not the mirror image of the row above: schools 1 and 6, both of rank 3, keep their order,
    // and school 4 without a rank stays at the end.
    QTest::newRow("rank, again: unranked first, missing still last") << 1 << 1 << QList<qint32>{2, 3, 1, 6, 5, 4};
    QTest::newRow("hits, most first") << 0 << 2 << QList<qint32>{3, 1, 6, 2, 4, 5};
    QTest::newRow("hits, fewest first") << 0 << 1 << QList<qint32>{5, 4, 2, 1, 6, 3};
    // Case is ignored: "b" and "B" tie, so 1 stays before 6, and "Z" comes after "c".
    QTest::newRow("letter A to Z, missing last") << 2 << 2 << QList<qint32>{5, 1, 6, 3, 2, 4};
    QTest::newRow("letter Z to A, missing last") << 2 << 1 << QList<qint32>{2, 3, 1, 6, 5, 4};
}

void tst_SchoolCriteria::order()
{
    QFETCH(int, tab);
    QFETCH(int, direction);
    QFETCH(QList<qint32>, expected);
    QList<ZYSchool> list = {school(1, QStringLiteral("3"), QStringLiteral("b"), 50),
                            school(2, QStringLiteral("99999999"), QStringLiteral("Z"), 20),
                            school(3, QStringLiteral("abc"), QStringLiteral("c"), 90),
                            school(4, QString(), QString(), 10),
                            school(5, QStringLiteral("1"), QStringLiteral("a"), 5),
                            school(6, QStringLiteral("3"), QStringLiteral("B"), 50)};
    QCOMPARE(ids(ZYSchoolOrder::sorted(list, tab, direction)), expected);
    // The one-pair comparison agrees with the sort.
    const QList<ZYSchool> sorted = ZYSchoolOrder::sorted(list, tab, direction);
    // Asks only that a later school never sorts before its neighbour; ties such as 1 and 6 pass in
    // either direction.
    for (qsizetype i = 1; i < sorted.size(); ++i)
        QVERIFY(!ZYSchoolOrder::lessThan(sorted[i], sorted[i - 1], tab, direction));
}

void tst_SchoolCriteria::orderIsStableAndStrictOverManyTies()
{
    QList<ZYSchool> list;
    // Every third school has no rank and the others share the values 0 to 6. Hits and letters are
    // the same throughout, so for tabs 0 and 2 the whole list is one tie and must come back
    // unchanged.
    for (int i = 0; i < 500; ++i)
        list << school(i, (i % 3 == 0) ? QString() : QString::number(i % 7), QStringLiteral("A"));
    for (int tab : {0, 1, 2})
        for (int direction : {1, 2}) {
            const QList<ZYSchool> sorted = ZYSchoolOrder::sorted(list, tab, direction);
            QCOMPARE(sorted.size(), list.size());
            for (qsizetype i = 1; i < sorted.size(); ++i) {
                const ZYSchool& a = sorted[i - 1];
                const ZYSchool& b = sorted[i];
                // Irreflexive, and equal keys keep the catalogue's order.
                QVERIFY(!ZYSchoolOrder::lessThan(a, a, tab, direction));
                // In a sorted list, a neighbour that is not less is equal. IndexID is the starting
                // position, so it has to rise within a tie.
                if (!ZYSchoolOrder::lessThan(a, b, tab, direction))
                    QVERIFY2(a.IndexID < b.IndexID, qPrintable(QStringLiteral("tab %1 dir %2 at %3").arg(tab).arg(direction).arg(i)));
            }
        }
}

// Tries the edges of the bands: both bounds belong to the band, so 10 is in the first and 11 in
// the second, while 0 lies below them and 99999999 above.
void tst_SchoolCriteria::bands_data()
{
    QTest::addColumn<QString>("rank");
    QTest::addColumn<bool>("inTop10");
    QTest::addColumn<bool>("inRest");
    const QString null;
    QTest::newRow("1") << "1" << true << false;
    QTest::newRow("10") << "10" << true << false;
    QTest::newRow("11") << "11" << false << true;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("unranked") << "99999999" << false << false;
    QTest::newRow("not a number") << "n/a" << false << false;
    QTest::newRow("missing") << null << false << false;
}

void tst_SchoolCriteria::bands()
{
    QFETCH(QString, rank);
    QFETCH(bool, inTop10);
    QFETCH(bool, inRest);
    // The second band gives its bounds as text, and they must work just like numbers.
    const ZYSchoolRankingMapping m({QVariantMap{{"des", "前10名"}, {"min", 1}, {"max", 10}},
                                    QVariantMap{{"des", "其后"}, {"min", "11"}, {"max", "10000"}}});
    QCOMPARE(m.isSchoolInPnDescription(school(1, rank), QStringLiteral("前10名")), inTop10);
    QCOMPARE(m.isSchoolInPnDescription(school(1, rank), QStringLiteral("其后")), inRest);
    // A band that is not in the table has bounds 0 and 0.
    QCOMPARE(m.isSchoolInPnDescription(school(1, rank), QStringLiteral("没有的")), rank == QStringLiteral("0"));
}

void tst_SchoolCriteria::overlappingBands()
{
    const ZYSchoolRankingMapping m({QVariantMap{{"des", "a"}, {"min", 1}, {"max", 20}},
                                    QVariantMap{{"des", "b"}, {"min", 10}, {"max", 30}},
                                    QVariantMap{{"des", "b"}, {"min", 100}, {"max", 200}}, // the last "b" wins
                                    QVariantMap{{"des", "no bounds"}}});
    // The list of names is the table as it stands, with the repeated "b" and the entry without
    // bounds.
    QCOMPARE(m.getAllPmDescriptions(), (QStringList{"a", "b", "b", "no bounds"}));
    QCOMPARE(m.minValueForPmDescription("b"), 100.0);
    QCOMPARE(m.maxValueForPmDescription("none"), 0.0);
    QCOMPARE(m.dicForDes("b").value("max").toInt(), 200);
    QVERIFY(m.dicForDes("none").isEmpty());
    const QList<ZYSchool> list = {school(1, "15"), school(2, "150"), school(3, "40")};
    // Rank 15 is in "a" (1 to 20) and 150 in the last "b" (100 to 200); 40 is in neither.
    QCOMPARE(ids(m.schoolsInPmDescriptionDescriptions(list, {"a", "b"})), (QList<qint32>{1, 2}));
    // This function collects the schools band by band, so naming a band twice returns its school
    // twice.
    QCOMPARE(ids(m.schoolsInPmDescriptionDescriptions(list, {"a", "a"})), (QList<qint32>{1, 1}));
    // The variant for rows tests each school against all the bands at once and returns it a single
    // time.
    QCOMPARE(ids(m.schoolsInAnyPmDescription(ZYSchoolListRows::ofSchools(list), {"a", "a"})), (QList<qint32>{1}));
    // No bands means no filter, not an empty result.
    QCOMPARE(ids(m.schoolsInPmDescriptionDescriptions(list, {})), (QList<qint32>{1, 2, 3}));
}

void tst_SchoolCriteria::missingResourceTableIsEmpty()
{
    const ZYSchoolRankingMapping m(QVariantList{});
    QVERIFY(m.getAllPmDescriptions().isEmpty());
    // An unknown band has bounds 0 and 0, so rank 1 falls outside it.
    QVERIFY(!m.isSchoolInPnDescription(school(1, "1"), "x"));
}

void tst_SchoolCriteria::shippedBandsEachHoldSchools()
{
    const ZYSchoolRankingMapping& m = ZYSchoolRankingMapping::mapping();
    const QStringList bands = m.getAllPmDescriptions();
    QVERIFY(bands.size() >= 5);
    const ZYSchoolListRows all = ZYSchoolSearchDataSource::dataSource().allSchools();
    // Fixed to the shipped catalogue; the number has to change whenever schools are added or
    // removed.
    QCOMPARE(all.size(), 1504);
    // Adds up the sizes of the bands. A school in two bands would be counted twice and one in a
    // gap not at all, so either would move the sum away from the number of ranked schools.
    qsizetype banded = 0;
    for (const QString& b : bands) {
        const qsizetype n = m.schoolsInAnyPmDescription(all, {b}).size();
        QVERIFY2(n > 0, qPrintable(b));
        banded += n;
    }
    // The bands do not overlap and every ranked school lies in one.
    qsizetype ranked = 0;
    for (const ZYSchool& s : all)
        ranked += ZYSchoolOrder::isRanked(s.USnews_Pm);
    QCOMPARE(banded, ranked);
}

void tst_SchoolCriteria::criteriaFlags()
{
    // An instance of its own, so the flags changed here do not reach the shared data source.
    ZYSchoolSearchDataSource ds;
    QVERIFY(ds.isAllAreasSelected() && ds.isAllCitiesSelected() && ds.isAllRankingDescriptionsSelected());
    ds.setAllCitiesSelected(false);
    QVERIFY(ds.isAllCitiesSelected()); // nothing chosen: "all" stays
    ds.selectArea("A");
    QVERIFY(!ds.isAllAreasSelected());
    // While "A" is chosen the flag is already false, and setting it to false again must keep the
    // choice.
    ds.setAllAreasSelected(false);
    QVERIFY(!ds.isAllAreasSelected());
    ds.deSelectArea("A");
    QVERIFY(ds.isAllAreasSelected() && ds.selectedAreas().isEmpty());
    ds.selectCity("X");
    ds.selectCity("Y");
    ds.deSelectCity("X");
    // One city is still chosen; the flag returns only when the last one goes.
    QVERIFY(!ds.isAllCitiesSelected());
    ds.deSelectCity("Y");
    QVERIFY(ds.isAllCitiesSelected());
    ds.selectRankingDescription("前10名");
    ds.selectArea("B");
    ds.setKeyWord("k");
    ds.reset();
    QVERIFY(ds.isAllAreasSelected() && ds.isAllCitiesSelected() && ds.isAllRankingDescriptionsSelected());
    QVERIFY(ds.selectedAreas().isEmpty() && ds.selectedRankingDescriptions().isEmpty());
    // Null, not merely empty: reset() puts the keyword back to its unset state.
    QVERIFY(ds.keyWord().isNull());
}

void tst_SchoolCriteria::keywordIsTrimmedAndNullKeepsIt()
{
    ZYSchoolSearchDataSource ds;
    ds.setKeyWord("  Maine ");
    QCOMPARE(ds.keyWord(), QStringLiteral("Maine"));
    // A null text leaves the keyword alone, so clearing it takes a blank text or reset().
    ds.setKeyWord(QString());
    QCOMPARE(ds.keyWord(), QStringLiteral("Maine"));
    ds.setKeyWord("   ");
    QVERIFY(ds.keyWord().isEmpty());
}

// Without a keyword the results come by letter and then by IndexID: 4 is under N, 1 and 2 under P,
// and 3, 5 and 6 under U.
void tst_SchoolCriteria::combinedQuery_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("cities");
    QTest::addColumn<QStringList>("bands");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<qint32>>("expected");
    const QStringList none;
    QTest::newRow("nothing chosen: every school, a city or not") << none << none << none << "" << QList<qint32>{4, 1, 2, 3, 5, 6};
    // Both states have a Portland, so a search through the state's city names would wrongly bring
    // in school 1.
    QTest::newRow("a state by its column, not its city names") << QStringList{"缅因州"} << none << none << "" << QList<qint32>{2, 3, 6};
    QTest::newRow("chosen cities narrow the state") << QStringList{"缅因州"} << QStringList{"Portland"} << none << "" << QList<qint32>{2};
    QTest::newRow("a city in every state") << none << QStringList{"Portland"} << none << "" << QList<qint32>{1, 2};
    QTest::newRow("band") << none << none << QStringList{"前10名"} << "" << QList<qint32>{4, 6};
    // Schools 4 and 6 lie in both bands but appear once, at their place by letter and not band
    // after band.
    QTest::newRow("two overlapping bands: once each") << none << none << QStringList{"前10名", "前50名"} << "" << QList<qint32>{4, 1, 2, 6};
    // The names' matches first, then the school that is only in the state of that name.
    QTest::newRow("keyword any case") << none << none << none << "MAINE" << QList<qint32>{2, 3, 6};
    // In an SQL LIKE pattern a bare underscore matches any character, so an unescaped one would
    // return more than the single school with it in its name.
    QTest::newRow("underscore is no wildcard") << none << none << none << "_" << QList<qint32>{6};
    QTest::newRow("percent is no wildcard") << none << none << none << "%" << QList<qint32>{};
    // The conditions are combined with "and": the state leaves 2, 3 and 6, and the band then drops
    // the unranked 3. Both others have "College" in their names.
    QTest::newRow("everything") << QStringList{"缅因州"} << none << QStringList{"前50名"} << "college" << QList<qint32>{2, 6};
}

void tst_SchoolCriteria::combinedQuery()
{
    QFETCH(QStringList, states);
    QFETCH(QStringList, cities);
    QFETCH(QStringList, bands);
    QFETCH(QString, keyword);
    QFETCH(QList<qint32>, expected);
    useSmallCatalogue();
    const ZYSchoolRankingMapping m({QVariantMap{{"des", "前10名"}, {"min", 1}, {"max", 10}},
                                    QVariantMap{{"des", "前50名"}, {"min", 1}, {"max", 50}}});
    // Takes the address of this test's own table in place of the shipped one. `m` is declared
    // first, so it outlives the data source that points to it.
    ZYSchoolSearchDataSource ds(&m);
    for (const QString& s : states)
        ds.selectArea(s);
    for (const QString& c : cities)
        ds.selectCity(c);
    for (const QString& b : bands)
        ds.selectRankingDescription(b);
    ds.setKeyWord(keyword);
    QCOMPARE(ids(ds.schoolsWithOptions()), expected);
}

void tst_SchoolCriteria::unchosenStateTakesItsCities()
{
    useSmallCatalogue();
    ZYSchoolSearchDataSource ds;
    ds.selectArea("俄勒冈州");
    ds.selectArea("缅因州");
    ds.selectCity("Orono");
    ds.selectCity("Eugene");
    // Orono is a city of the state being dropped and goes with it; Eugene belongs to the other
    // state and stays.
    ds.deSelectArea("缅因州");
    QCOMPARE(ds.selectedCities(), QStringList{"Eugene"});
    // "全部" states: the cities of the states it un-chose go too.
    ds.setAllAreasSelected(true);
    QVERIFY(ds.selectedCities().isEmpty());
    QVERIFY(ds.isAllCitiesSelected());
    // All six again, including the school that has no city.
    QCOMPARE(ids(ds.schoolsWithOptions()).size(), 6);
}

void tst_SchoolCriteria::cityPanelListsEachCityOnce()
{
    useSmallCatalogue();
    ZYSchoolSearchDataSource ds;
    // With no state chosen the cities are in alphabetical order. Portland is in two states but
    // listed once, and the school without a city adds no blank entry.
    QCOMPARE(ds.getAvailableCities(), (QStringList{"Eugene", "Orono", "Portland"}));
    ds.selectArea("俄勒冈州");
    ds.selectArea("缅因州");
    // With states chosen the list goes state by state: Eugene and Portland from the first, then
    // Orono from the second, whose own Portland is already there.
    QCOMPARE(ds.getAvailableCities(), (QStringList{"Eugene", "Portland", "Orono"}));
    QCOMPARE(ds.getAvailableAreas(), (QStringList{"俄勒冈州", "缅因州"}));
}

void tst_SchoolCriteria::shippedCatalogue()
{
    ZYSchoolSearchDataSource ds;
    ds.selectArea(QStringLiteral("俄亥俄州"));
    const ZYSchoolListRows ohio = ds.schoolsWithOptions();
    // Without a lower limit an empty result would pass the loop below unnoticed.
    QVERIFY(ohio.size() > 20);
    for (const ZYSchool& s : ohio)
        QCOMPARE(s.state, QStringLiteral("俄亥俄州"));
    // Every school of the state, whatever its city is called.
    qsizetype inState = 0;
    for (const ZYSchool& s : ds.allSchools())
        inState += s.state == QStringLiteral("俄亥俄州");
    // The loop showed that no other state got in; equal counts show that no school of this state
    // was left out.
    QCOMPARE(ohio.size(), inState);

    // Otherwise the chosen state would still narrow the keyword queries below.
    ds.reset();
    // No shipped school matches either character literally, so a result here would mean it acted
    // as a wildcard.
    for (const QString& k : {QStringLiteral("_"), QStringLiteral("%")}) {
        ds.setKeyWord(k);
        QVERIFY2(ds.schoolsWithOptions().isEmpty(), qPrintable(k));
    }
}

// Runs on a QCoreApplication, so nothing in these tests may need a window or a display.
QTEST_GUILESS_MAIN(tst_SchoolCriteria)
#include "tst_SchoolCriteria.moc"
