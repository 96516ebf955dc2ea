/*
 * Tests the list of schools a user compares and the table built from them. The list is stored
 * through ZYAppDataController and limited by ZYComparedSchools, so those tests write through one,
 * drop the open stores with resetStores() and read back what the database kept. The table comes
 * from ZYSchoolComparison: its parts that need no database are fed hand-made figures, while load()
 * runs against a small catalogue with its statements traced. A test that needs a database first
 * builds a CompareHome, which must exist before a store is asked for and outlive its use.
 */
#include "DataFixtures.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYSchoolComparison.h"
#include "data/ZYSqlite.h"
#include "support/TestHome.h"

#include <QMutex>
#include <QtTest>

// QTest columns carry their values as QVariant, so these types are declared as metatypes. The
// macro specialises a Qt template and has to stand at global scope, which is why Step gets its own
// line after the unnamed namespace closes.
Q_DECLARE_METATYPE(QList<qint32>)
Q_DECLARE_METATYPE(QList<std::optional<double>>)
Q_DECLARE_METATYPE(ZYSchoolComparison::Better)

namespace {

using Opt = std::optional<double>;
constexpr Opt none = std::nullopt;

// A home whose shipped user.db predates the comparison (no table for it) and a small catalogue.
// withSchools false: the catalogue's table is empty, as one that could not be read gives nothing.
struct CompareHome {
    explicit CompareHome(bool withSchools = true)
    {
        fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
        // Only keys 1 to 4 exist, so keys such as 7 or 99 stand for schools the catalogue lacks.
        // School 3 carries a rank text that must load as no rank, and school 4 has no rank of its
        // own, so a rank it shows comes from the history table.
        QList<fixtures::Row> schools{
            {{"IndexID", 1}, {"S_Name", QStringLiteral("哈佛大学")}, {"USnews_Pm", QStringLiteral("3")},
             {"tuition", 42292}, {"admission_rate", QStringLiteral("0.058")}},
            {{"IndexID", 2}, {"S_Name", QStringLiteral("麻省理工学院")}, {"USnews_Pm", QStringLiteral("2")}},
            {{"IndexID", 3}, {"S_Name", QStringLiteral("无排名学院")}, {"USnews_Pm", QStringLiteral("99999999")}},
            {{"IndexID", 4}, {"S_Name", QStringLiteral("杜克大学")}}};
        if (!withSchools)
            schools.clear();
        // The history is arranged so that the newest edition and the newest ranked edition differ:
        // school 1 has 3 then 4, giving 4 for 2025, while school 4 has 7 then NULL, giving 7 for
        // 2024. School 3 has no row at all.
        fixtures::createCatalogue(
            shipped.file(QStringLiteral("plenx.db")), schools,
            QStringLiteral("CREATE TABLE usnews_rank_history (IndexID INTEGER NOT NULL, edition INTEGER NOT NULL,"
                           " rank INTEGER, PRIMARY KEY (IndexID, edition));"
                           "INSERT INTO usnews_rank_history VALUES (1, 2024, 3), (1, 2025, 4), (2, 2025, 2),"
                           " (4, 2024, 7), (4, 2025, NULL)"));
    }
    testing::TestHome home;
    fixtures::ShippedResources shipped;
};

enum Op { Add, Replace, Remove };
struct Step {
    Op op;
    qint32 id;
    qint32 other = 0; // Replace: the school that goes
};

} // namespace
Q_DECLARE_METATYPE(QList<Step>)

class tst_SchoolComparison : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    // Runs after every data row as well. The trace set by a test captures that function's local
    // variables by reference, so it must not stay installed once the function has returned.
    void cleanup() { zydata::setStatementTrace(nullptr); }

    void storeKeepsOrderAcrossRestart();
    void limitAndOrder_data();
    void limitAndOrder();
    void schoolsTheCatalogueLostLeave_data();
    void schoolsTheCatalogueLostLeave();

    void bestColumns_data();
    void bestColumns();
    void rowsMarkAndDate();
    void totalInYuan_data();
    void totalInYuan();

    void loadsWithOneStatementPerStore();
};

void tst_SchoolComparison::storeKeepsOrderAcrossRestart()
{
    CompareHome h;
    ZYAppDataController& user = ZYAppDataController::dataController();
    // The shipped user.db has no table for the comparison, and a first read must give an empty
    // list instead of failing.
    QCOMPARE(user.allSchoolsCompared(), QList<qint32>());
    // 9, 3, 5 is in neither rising nor falling order, so a read sorted by key would show.
    user.synchronizeWithComparedSchools({9, 3, 5});
    testing::resetStores(); // as a new launch
    // The store is asked for again after the reset; the reference taken above belongs to the store
    // from before it.
    QCOMPARE(ZYAppDataController::dataController().allSchoolsCompared(), (QList<qint32>{9, 3, 5}));
    // A key given twice stays in its first place.
    ZYAppDataController::dataController().synchronizeWithComparedSchools({3, 7, 3});
    QCOMPARE(ZYAppDataController::dataController().allSchoolsCompared(), (QList<qint32>{3, 7}));
    // The shipped tables are untouched by the new one.
    ZYAppDataController::dataController().setSchoolMarked(12, true);
    QCOMPARE(ZYAppDataController::dataController().allSchoolsMarked(), QList<qint32>{12});
}

void tst_SchoolComparison::limitAndOrder_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QList<int>>("results"); // AddResult of each Add, 1/0 of each Replace, -1 for Remove
    QTest::addColumn<QList<qint32>>("expected");

    using R = ZYComparedSchools::AddResult;
    const int added = int(R::Added), already = int(R::AlreadyCompared), full = int(R::Full);
    QTest::newRow("in the order added") << QList<Step>{{Add, 4}, {Add, 1}, {Add, 3}} << QList<int>{added, added, added}
                                        << QList<qint32>{4, 1, 3};
    QTest::newRow("twice is once") << QList<Step>{{Add, 4}, {Add, 4}} << QList<int>{added, already} << QList<qint32>{4};
    QTest::newRow("a fifth is refused")
        << QList<Step>{{Add, 1}, {Add, 2}, {Add, 3}, {Add, 4}, {Add, 5}}
        << QList<int>{added, added, added, added, full} << QList<qint32>{1, 2, 3, 4};
    // From 1, 2, 3, 4 school 2 leaves and 5 is appended, giving 1, 3, 4, 5; the new school does
    // not take the old one's slot.
    QTest::newRow("a fifth replaces the one dropped, at the end")
        << QList<Step>{{Add, 1}, {Add, 2}, {Add, 3}, {Add, 4}, {Replace, 5, 2}}
        << QList<int>{added, added, added, added, 1} << QList<qint32>{1, 3, 4, 5};
    QTest::newRow("replacing a school not compared changes nothing")
        << QList<Step>{{Add, 1}, {Replace, 5, 9}} << QList<int>{added, 0} << QList<qint32>{1};
    // Step{Replace, 2, 1} asks 2 to take the place of 1, but 2 is already compared. Going ahead
    // would leave 2 alone or twice, so both stay.
    QTest::newRow("replacing with one compared changes nothing")
        << QList<Step>{{Add, 1}, {Add, 2}, {Replace, 2, 1}} << QList<int>{added, added, 0} << QList<qint32>{1, 2};
    QTest::newRow("a removed one makes room")
        << QList<Step>{{Add, 1}, {Add, 2}, {Add, 3}, {Add, 4}, {Remove, 2}, {Add, 5}}
        << QList<int>{added, added, added, added, -1, added} << QList<qint32>{1, 3, 4, 5};
}

void tst_SchoolComparison::limitAndOrder()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QList<int>, results);
    QFETCH(QList<qint32>, expected);
    CompareHome h;
    QList<int> got;
    for (const Step& s : steps) {
        switch (s.op) {
        case Add: got << int(ZYComparedSchools::add(s.id)); break;
        case Replace: got << int(ZYComparedSchools::replace(s.other, s.id)); break;
        case Remove: ZYComparedSchools::remove(s.id); got << -1; break;
        }
    }
    QCOMPARE(got, results);
    // Reading after the reset compares what was saved, so a change kept only in memory would fail
    // here.
    testing::resetStores();
    QCOMPARE(ZYComparedSchools::indexIDs(), expected);
}

void tst_SchoolComparison::schoolsTheCatalogueLostLeave_data()
{
    QTest::addColumn<QList<qint32>>("stored");
    QTest::addColumn<bool>("withSchools");
    QTest::addColumn<QList<qint32>>("kept"); // user.db's rows afterwards
    QTest::newRow("all there") << QList<qint32>{2, 1} << true << QList<qint32>{2, 1};
    QTest::newRow("a lost one gives up its place") << QList<qint32>{1, 7, 2, 3} << true << QList<qint32>{1, 2, 3};
    // 9 and 8 go. 4 was sixth, past the limit, yet it exists, so it must move up to fourth and not
    // be cut off before the lost ones are dropped.
    QTest::newRow("rows past the four stay when they exist")
        << QList<qint32>{9, 1, 2, 3, 8, 4} << true << QList<qint32>{1, 2, 3, 4};
    // With an empty school table every key would look lost. The list has to survive that, or one
    // unreadable catalogue would wipe the user's choice.
    QTest::newRow("a catalogue without schools drops nothing") << QList<qint32>{1, 7} << false << QList<qint32>{1, 7};
}

void tst_SchoolComparison::schoolsTheCatalogueLostLeave()
{
    QFETCH(QList<qint32>, stored);
    QFETCH(bool, withSchools);
    QFETCH(QList<qint32>, kept);
    CompareHome h(withSchools);
    ZYAppDataController::dataController().synchronizeWithComparedSchools(stored);
    // indexIDsInCatalogue() returns the cleaned list and also saves it; the check after the reset
    // covers the second part.
    QCOMPARE(ZYComparedSchools::indexIDsInCatalogue(), kept.mid(0, ZYComparedSchools::kMaxSchools));
    testing::resetStores();
    QCOMPARE(ZYAppDataController::dataController().allSchoolsCompared(), kept);
    // The place a lost school held is free again.
    if (withSchools && kept.size() < ZYComparedSchools::kMaxSchools)
        QCOMPARE(ZYComparedSchools::add(4), ZYComparedSchools::AddResult::Added);
}

void tst_SchoolComparison::bestColumns_data()
{
    QTest::addColumn<QList<Opt>>("values");
    QTest::addColumn<ZYSchoolComparison::Better>("better");
    QTest::addColumn<QList<int>>("expected");
    const auto lower = ZYSchoolComparison::Better::Lower;
    QTest::newRow("lowest wins") << QList<Opt>{0.3, 0.05, 0.2} << lower << QList<int>{1};
    QTest::newRow("a tie marks both") << QList<Opt>{12.0, 3.0, 3.0, 40.0} << lower << QList<int>{1, 2};
    QTest::newRow("missing ones are not the lowest") << QList<Opt>{none, 0.4, none, 0.2} << lower << QList<int>{3};
    QTest::newRow("one value is no comparison") << QList<Opt>{none, 0.4, none} << lower << QList<int>{};
    QTest::newRow("a single school") << QList<Opt>{0.4} << lower << QList<int>{};
    QTest::newRow("nothing at all") << QList<Opt>{none, none} << lower << QList<int>{};
    // The missing value is left out first; the two that remain are equal, so a mark would favour
    // neither.
    QTest::newRow("all equal is nothing to mark") << QList<Opt>{5.0, none, 5.0} << lower << QList<int>{};
    QTest::newRow("rows without a better side") << QList<Opt>{1400.0, 1500.0} << ZYSchoolComparison::Better::None
                                                << QList<int>{};
}

void tst_SchoolComparison::bestColumns()
{
    QFETCH(QList<Opt>, values);
    QFETCH(ZYSchoolComparison::Better, better);
    QFETCH(QList<int>, expected);
    QCOMPARE(ZYSchoolComparison::bestColumns(values, better), expected);
}

void tst_SchoolComparison::rowsMarkAndDate()
{
    ZYComparedSchool a, b, c;
    a.school.S_Name = QStringLiteral("甲");
    a.rank = {3, QStringLiteral("2025"), QString()};
    a.admissionRate = {0.058, QStringLiteral("2019-20"), QString()};
    a.tuition = {53450, QStringLiteral("2020-21"), QString()};
    a.school.state = QStringLiteral("马萨诸塞州");
    b.rank = {2, QStringLiteral("2025"), QString()};
    b.admissionRate = {0.2, QStringLiteral("2019-20"), QString()};
    b.tuition = {60000, QString(), QString()};
    c.rank = {};
    const QList<ZYComparisonRow> rows = ZYSchoolComparison::rows({a, b, c});
    auto row = [&](const QString& title) {
        for (const ZYComparisonRow& r : rows)
            if (r.title == title)
                return r;
        return ZYComparisonRow{};
    };
    // The highest rank is the smallest number.
    QCOMPARE(row(QStringLiteral("U.S.News排名")).cells,
             (QList<ZYComparisonCell>{{QStringLiteral("第3名"), QStringLiteral("2025"), false},
                                      {QStringLiteral("第2名"), QStringLiteral("2025"), true},
                                      {QStringLiteral("暂无数据"), QString(), false}}));
    // 0.058 is shown as 5.8%, and it is marked because it is lower than b's 0.2; c has no rate and
    // takes no part.
    QCOMPARE(row(QStringLiteral("录取率")).cells.first(),
             (ZYComparisonCell{QStringLiteral("5.8%"), QStringLiteral("2019-20"), true}));
    // 53450 is below 60000, so the first cell is marked. b's tuition has no year, and its date
    // stays empty while the amount is still shown.
    QCOMPARE(row(QStringLiteral("学费(美元/年)")).cells.mid(0, 2),
             (QList<ZYComparisonCell>{{QStringLiteral("$53,450"), QStringLiteral("2020-21"), true},
                                      {QStringLiteral("$60,000"), QString(), false}}));
    QCOMPARE(row(QStringLiteral("所在州")).cells.first().text, QStringLiteral("马萨诸塞州"));
    QCOMPARE(row(QStringLiteral("所在州")).cells.at(1).text, QStringLiteral("暂无数据"));
    QCOMPARE(row(QStringLiteral("建校时间")).cells.first().text, QStringLiteral("暂无数据")); // 0 is no year
    for (const ZYComparisonRow& r : rows)
        QCOMPARE(r.cells.size(), 3);
}

void tst_SchoolComparison::totalInYuan_data()
{
    QTest::addColumn<QString>("lifeFear");
    QTest::addColumn<int>("tuition");
    QTest::addColumn<QString>("shown");
    // At the rate of 7.0, 53450 gives 374150 and 17000 gives 119000; together 493150, which is
    // 49.315 times 10000 and shown as 49.3万.
    QTest::newRow("both parts") << "17000美元/年" << 53450 << "49.3万"; // 374150 + 119000
    // A total with one part missing would look cheaper than it is, so no partial sum is shown. In
    // the next row a tuition of 0 counts as missing.
    QTest::newRow("no living costs") << QString() << 53450 << "暂无数据";
    QTest::newRow("no tuition") << "17000美元/年" << 0 << "暂无数据";
}

void tst_SchoolComparison::totalInYuan()
{
    QFETCH(QString, lifeFear);
    QFETCH(int, tuition);
    QFETCH(QString, shown);
    ZYSchool s;
    s.IndexID = 1;
    s.Life_Fear = lifeFear;
    s.tuition = tuition;
    const ZYComparedSchool c =
        ZYSchoolComparison::fromFigures(ZYSchoolFigures::fromSchool(s), {}, ZYExchangeRate(7.0, QStringLiteral("2026-12")));
    ZYComparedSchool other;
    other.totalYuan.value = 1e9;
    const QList<ZYComparisonRow> rows = ZYSchoolComparison::rows({c, other});
    for (const ZYComparisonRow& r : rows)
        if (r.title == QStringLiteral("每年总费用(人民币)"))
            QCOMPARE(r.cells.first().text, shown);
}

void tst_SchoolComparison::loadsWithOneStatementPerStore()
{
    CompareHome h;
    // The catalogue is installed before tracing starts, so the statements of its installation are
    // not counted.
    ZYDataController::sharedDataController().checkAndCreateDatabase();
    QMutex lock;
    QStringList ran;
    zydata::setStatementTrace([&](const QString& sql) {
        QMutexLocker l(&lock);
        ran << sql;
    });
    const QList<ZYComparedSchool> schools = ZYSchoolComparison::load({4, 99, 1, 3, 2});
    zydata::setStatementTrace(nullptr);

    QStringList names;
    for (const ZYComparedSchool& s : schools)
        names << s.school.S_Name;
    // In the order asked, without the key the catalogue lacks.
    QCOMPARE(names, (QStringList{QStringLiteral("杜克大学"), QStringLiteral("哈佛大学"), QStringLiteral("无排名学院"),
                                 QStringLiteral("麻省理工学院")}));
    int schoolReads = 0;
    for (const QString& sql : std::as_const(ran))
        schoolReads += sql.contains(QStringLiteral("from cmsware_publish_9"));
    QCOMPARE(schoolReads, 1);
    QVERIFY2(ran.size() <= 4, qPrintable(ran.join(u'\n')));
    for (const QString& sql : std::as_const(ran))
        QVERIFY2(!sql.contains(QStringLiteral("99")), qPrintable(sql)); // keys are bound

    // The newest edition that ranked the school, with its year; the record's rank without one.
    QCOMPARE(schools.at(1).rank.value, Opt(4));
    // Positions follow the asked order without 99: 0 is key 4, 1 is key 1, 2 is key 3, 3 is key 2.
    QCOMPARE(schools.at(1).rank.year, QStringLiteral("2025"));
    QCOMPARE(schools.at(0).rank.value, Opt(7));
    QCOMPARE(schools.at(0).rank.year, QStringLiteral("2024"));
    // School 3 has no history, and the 99999999 in its record is not passed on as a rank.
    QCOMPARE(schools.at(2).rank.value, none);
    QCOMPARE(schools.at(1).tuition.value, Opt(42292));
    QCOMPARE(schools.at(1).admissionRate.value, Opt(0.058));
}

QTEST_GUILESS_MAIN(tst_SchoolComparison)
#include "tst_SchoolComparison.moc"
