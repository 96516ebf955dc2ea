// The shipped school catalogue plenx.db as the build made it: schema, the facts of well-known
// schools, the rules every row keeps, and the same file read through the catalogue store.
#include "CatalogueFiles.h"

#include "data/ZYDataController.h"
#include "data/sniffer/ZYCatalogueValidator.h"
#include "kit/core/UserDefaults.h"
#include "support/TestHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace catalogue_files;

// The built database is examined from two sides: by SQL over one connection that initTestCase()
// opens for all tests, and through the application's own store and validator. Many of the SQL
// tests count the rows that break a rule and expect 0, while others read rows one by one or pin
// the values of known schools. The tests that go through the store first create a TestHome and
// reset the shared store, so that it opens under that home, and reset it again when they are done
// with it.
class tst_ShippedCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void schema();
    void versionIsRecordedBesideTheSchools();
    void rowCountAndCoverage();
    void integerColumnsHoldIntegers();
    void everySchoolHasNameStateAndCoordinates();
    void keysAndAddresses();
    void ranksAreTextsWithTheUnrankedMark();
    void figuresReadTheWayTheScreensShowThem();
    void letterGroupsAndStoredOrder();
    void wellKnownSchools_data();
    void wellKnownSchools();
    void throughTheStore();
    void datedFigures_data();
    void datedFigures();
    void figureTableAgreesWithTheSchoolTable();
    void acceptedAsADownloadedCatalogue();

private:
    std::unique_ptr<SQLite::Database> m_db;
};

void tst_ShippedCatalogue::initTestCase()
{
    // Qt Test runs this function first and skips the other tests when it fails, so they can use
    // m_db without checking it. The path is the failure message, which tells at once where the
    // build was expected to put the file.
    QVERIFY2(QFile::exists(shippedCatalogue()), qPrintable(shippedCatalogue()));
    m_db = openReadOnly(shippedCatalogue());
}

void tst_ShippedCatalogue::schema()
{
    const auto columns = columnsOf(*m_db, QStringLiteral("cmsware_publish_9"));
    QStringList names;
    for (const auto& c : columns)
        names << c.first;
    // Lists are compared in order, so a column that is missing, added or moved fails, not just one
    // that is renamed.
    QCOMPARE(names, ZYCatalogueValidator::requiredColumns());
    // This is the declared type. SQLite does not force values to match it, which is why
    // integerColumnsHoldIntegers() looks at the stored values as well.
    for (const auto& [name, type] : columns)
        QCOMPARE(type, integerColumns().contains(name) ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"));
}

void tst_ShippedCatalogue::versionIsRecordedBesideTheSchools()
{
    QCOMPARE(infoValue(*m_db, QStringLiteral("version")), QStringLiteral(PLENX_DATABASE_VERSION));
    // The count is kept as text. Text that is no number converts to 0 and then fails against a
    // filled table.
    QCOMPARE(infoValue(*m_db, QStringLiteral("schools")).toLongLong(),
             count(*m_db, "SELECT count(*) FROM cmsware_publish_9"));
}

void tst_ShippedCatalogue::rowCountAndCoverage()
{
    const qint64 rows = count(*m_db, "SELECT count(*) FROM cmsware_publish_9");
    // A range rather than an exact number: sources that gain or lose a few schools still pass,
    // while a join that drops or multiplies rows does not.
    QVERIFY2(rows >= 1400 && rows <= 1600, qPrintable(QString::number(rows)));
    // The register names most of the schools; every school on the rank list has a rank.
    const qint64 chinese = count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE S_Name <> E_Name");
    // A school without a Chinese name has its English one in S_Name, so the rows where the two
    // differ are the ones with a Chinese name.
    QVERIFY2(chinese >= 950, qPrintable(QString::number(chinese)));
    // The unranked mark is compared as text, since the rank columns hold text.
    const qint64 ranked = count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE USnews_Pm <> '99999999'");
    QVERIFY2(ranked >= 160 && ranked <= 170, qPrintable(QString::number(ranked)));
    // A ranked school without its Chinese name is a miss the alias table has to cover.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE USnews_Pm <> '99999999' AND S_Name = E_Name"),
             0);
}

void tst_ShippedCatalogue::integerColumnsHoldIntegers()
{
    // For a NULL, typeof gives 'null', so an absent value in an integer column is counted as a
    // violation too.
    for (const QString& c : integerColumns()) {
        // A column name cannot be bound as a parameter, so it is put into the SQL text; it comes
        // from the fixed column list.
        const std::string sql = QStringLiteral("SELECT count(*) FROM cmsware_publish_9 WHERE typeof(%1) <> 'integer'")
                                    .arg(c)
                                    .toStdString();
        QVERIFY2(count(*m_db, sql) == 0, qPrintable(c));
    }
    // Every other column holds text or NULL, never a number the store would read back oddly.
    const auto columns = columnsOf(*m_db, QStringLiteral("cmsware_publish_9"));
    for (const auto& c : columns) {
        // The integer columns were checked above under the stricter rule, which does not let NULL
        // through.
        if (integerColumns().contains(c.first))
            continue;
        const std::string sql = QStringLiteral("SELECT count(*) FROM cmsware_publish_9 WHERE typeof(%1) NOT IN ('text', 'null')")
                                    .arg(c.first)
                                    .toStdString();
        QVERIFY2(count(*m_db, sql) == 0, qPrintable(c.first));
    }
}

void tst_ShippedCatalogue::everySchoolHasNameStateAndCoordinates()
{
    SQLite::Statement q(*m_db, "SELECT IndexID, S_Name, E_Name, state, state_s, coord_longitude, coord_latitude, City"
                               " FROM cmsware_publish_9");
    int rows = 0;
    // The rows are walked one at a time rather than counted in SQL, so a failure can name the
    // school by its IndexID.
    while (q.executeStep()) {
        ++rows;
        const QString id = QString::number(q.getColumn(0).getInt());
        QVERIFY2(!q.getColumn(1).isNull() && !q.getColumn(1).getString().empty(), qPrintable(id));
        QVERIFY2(!q.getColumn(2).isNull() && !q.getColumn(2).getString().empty(), qPrintable(id));
        const QString state = QString::fromStdString(q.getColumn(3).getString());
        // Must come before the next check, which reads the first character and needs the text not
        // to be empty.
        QVERIFY2(!state.isEmpty(), qPrintable(id));
        // The state is shown by its Chinese name, the code goes in brackets after it.
        QVERIFY2(state.at(0).unicode() > 0x2e80, qPrintable(id + u' ' + state));
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{2}$"))
                     .match(QString::fromStdString(q.getColumn(4).getString()))
                     .hasMatch(),
                 qPrintable(id));
        bool okLon = false, okLat = false;
        const double lon = QString::fromStdString(q.getColumn(5).getString()).toDouble(&okLon);
        const double lat = QString::fromStdString(q.getColumn(6).getString()).toDouble(&okLat);
        // Coordinates are stored as text, so each has to parse as a number before its range means
        // anything; a failed conversion would give 0.
        QVERIFY2(okLon && okLat, qPrintable(id));
        // The states, Puerto Rico and the Virgin Islands lie west of -60 degrees, Guam east of 140.
        QVERIFY2((lon < -60 && lon > -180) || (lon > 140 && lon < 150), qPrintable(id));
        // Wide enough for Guam at about 13 degrees north and for the north of Alaska at about 71.
        QVERIFY2(lat > 10 && lat < 72, qPrintable(id));
        // An empty city passes here, a NULL does not.
        QVERIFY2(!q.getColumn(7).isNull(), qPrintable(id));
    }
    // Without this an empty table would pass, since the loop would check nothing.
    QVERIFY(rows > 0);
}

void tst_ShippedCatalogue::keysAndAddresses()
{
    // count(DISTINCT) leaves out NULLs, so equality shows that the keys are unique and also that
    // none is missing.
    QCOMPARE(count(*m_db, "SELECT count(DISTINCT IndexID) FROM cmsware_publish_9"),
             count(*m_db, "SELECT count(*) FROM cmsware_publish_9"));
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE IndexID <= 0"), 0);
    // For example, IndexID 166027 goes with ContentID 1166027.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE ContentID <> IndexID + 1000000"), 0);
    // IS NOT counts a NULL address as different. With <> the comparison would itself be NULL and
    // the row would slip through uncounted.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE Logo IS NOT "
                          "'http://127.0.0.1:8765/static/logos/' || IndexID || '.png'"),
             0);
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE URL IS NOT "
                          "'http://school.plenx.example/school/' || IndexID || '.html'"),
             0);
    // One fixed publish date: the same sources always give the same file.
    QCOMPARE(count(*m_db, "SELECT count(DISTINCT PublishDate) FROM cmsware_publish_9"), 1);
    // With a single distinct date, the minimum is that date.
    QVERIFY(count(*m_db, "SELECT min(PublishDate) FROM cmsware_publish_9") > 0);
}

void tst_ShippedCatalogue::ranksAreTextsWithTheUnrankedMark()
{
    // Either the unranked mark or a whole number from 1 to 9999 without leading zeros. The mark
    // has eight digits, so the second form cannot match it by accident.
    const QRegularExpression rank(QStringLiteral("^(99999999|[1-9][0-9]{0,3})$"));
    SQLite::Statement q(*m_db, "SELECT IndexID, USnews_Pm, USnews_Pm_2015, USnews_Pm_2014, USnews_Pm_2013,"
                               " USnews_Pm_2012, USnews_Pm_2011 FROM cmsware_publish_9");
    while (q.executeStep()) {
        // Column 0 is the key for the message; 1 to 6 are the current rank and the five yearly
        // ones.
        for (int c = 1; c <= 6; ++c) {
            QVERIFY2(q.getColumn(c).isText(), qPrintable(QString::number(q.getColumn(0).getInt())));
            const QString value = QString::fromStdString(q.getColumn(c).getString());
            QVERIFY2(rank.match(value).hasMatch(), qPrintable(value));
        }
    }
    // A yearly rank without a current one would be a join fault: the list has every school's newest rank.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE USnews_Pm = '99999999' AND"
                          " (USnews_Pm_2015 <> '99999999' OR USnews_Pm_2011 <> '99999999')"),
             0);
}

void tst_ShippedCatalogue::figuresReadTheWayTheScreensShowThem()
{
    // The overview shows admission_rate times 100 as a percentage: it must be a fraction.
    SQLite::Statement q(*m_db, "SELECT admission_rate FROM cmsware_publish_9 WHERE admission_rate IS NOT NULL");
    int rates = 0;
    while (q.executeStep()) {
        bool ok = false;
        const double rate = QString::fromStdString(q.getColumn(0).getString()).toDouble(&ok);
        QVERIFY(ok);
        // A stored 0.0726 is shown as 7.26 percent; a source that already gave 7.26 would fail the
        // upper bound.
        QVERIFY2(rate >= 0.0 && rate <= 1.0, q.getColumn(0).getText());
        ++rates;
    }
    // The query leaves out schools without a rate, so this makes sure that enough of them have
    // one.
    QVERIFY(rates > 1000);
    // Founding years, where known, are plausible years; tuition is a yearly sum in dollars.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE foundtime <> 0 AND"
                          " (foundtime < 1600 OR foundtime > 2025)"),
             0);
    // 0 stands for an unknown founding year and is exempt from the range check above, so this
    // keeps a table full of zeros from passing.
    QVERIFY(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE foundtime <> 0") > 1000);
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE tuition < 0 OR tuition > 100000"), 0);
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE Hits_Total < 0"), 0);
    // No source gives these; they stay absent rather than holding made-up values.
    for (const char* column : {"QQgroup", "scholarship", "Map", "Tips", "BonusHits", "ARWU_Pm_2014", "ARWU_Pm_2010"}) {
        const std::string sql = std::string("SELECT count(*) FROM cmsware_publish_9 WHERE ") + column + " IS NOT NULL";
        // The column name doubles as the failure message.
        QVERIFY2(count(*m_db, sql) == 0, column);
    }
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE toefl <> 0 OR NodeID <> 0"), 0);
    // Every school carries both introductions.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 WHERE Intro IS NULL OR Intro_s IS NULL"
                          " OR Intro NOT LIKE '<h3>%'"),
             0);
}

void tst_ShippedCatalogue::letterGroupsAndStoredOrder()
{
    // There is no ORDER BY because the order in which the table gives its rows is what is being
    // tested; with one, the comparison below would prove nothing.
    SQLite::Statement q(*m_db, "SELECT E_letter, E_Name FROM cmsware_publish_9");
    // Starts empty, which sorts before every letter, so the first row passes.
    QString previous;
    while (q.executeStep()) {
        const QString letter = QString::fromStdString(q.getColumn(0).getString());
        QString name = QString::fromStdString(q.getColumn(1).getString());
        // A leading article does not count for the letter: "The New School" belongs under N. The
        // match is case-sensitive and includes the space, so a name like "Theological" keeps its
        // T.
        if (name.startsWith(QLatin1String("The ")))
            name = name.mid(4);
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]$")).match(letter).hasMatch(), qPrintable(name));
        QCOMPARE(letter, name.left(1).toUpper());
        // Stored in letter order, so queries without an order clause list schools A to Z.
        QVERIFY2(previous <= letter, qPrintable(name));
        // Only the letters are compared, so the order of schools within one letter is left open.
        previous = letter;
    }
}

void tst_ShippedCatalogue::wellKnownSchools_data()
{
    QTest::addColumn<int>("indexID");
    QTest::addColumn<QString>("chineseName");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("stateCode");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("rank");      // empty: ranked, value not pinned
    QTest::addColumn<QString>("type");

    QTest::newRow("Harvard") << 166027 << "哈佛大学" << "马萨诸塞州" << "MA" << "Cambridge" << "" << "私立研究型大学";
    // Here the rank is pinned to 1; rows with an empty rank accept anything from 1 to 300.
    QTest::newRow("Princeton") << 186131 << "普林斯顿大学" << "新泽西州" << "NJ" << "Princeton" << "1" << "私立研究型大学";
    QTest::newRow("MIT") << 166683 << "麻省理工学院" << "马萨诸塞州" << "MA" << "Cambridge" << "" << "私立研究型大学";
    QTest::newRow("Stanford") << 243744 << "斯坦福大学" << "加利福尼亚州" << "CA" << "Stanford" << "" << "私立研究型大学";
    QTest::newRow("Yale") << 130794 << "耶鲁大学" << "康涅狄格州" << "CT" << "New Haven" << "" << "私立研究型大学";
    QTest::newRow("Berkeley") << 110635 << "加利福尼亚大学伯克利分校" << "加利福尼亚州" << "CA" << "Berkeley" << ""
                              << "公立研究型大学";
    // Rank-list names that need the alias table.
    QTest::newRow("Columbia") << 190150 << "哥伦比亚大学" << "纽约州" << "NY" << "New York" << "" << "私立研究型大学";
    QTest::newRow("UT Austin") << 228778 << "德克萨斯大学奥斯汀分校" << "得克萨斯州" << "TX" << "Austin" << ""
                               << "公立研究型大学";
    // Register names that need the alias table.
    QTest::newRow("Michigan") << 170976 << "密歇根大学" << "密歇根州" << "MI" << "Ann Arbor" << "" << "公立研究型大学";
    QTest::newRow("Washington") << 236948 << "华盛顿大学" << "华盛顿州" << "WA" << "Seattle" << "" << "公立研究型大学";
    // A register namesake told apart by the state in brackets.
    QTest::newRow("Miami (Ohio)") << 204024 << "迈阿密大学（俄亥俄州）" << "俄亥俄州" << "OH" << "Oxford" << ""
                                  << "公立研究型大学";
    // Unranked liberal arts college.
    QTest::newRow("Williams") << 168342 << "威廉姆斯学院" << "马萨诸塞州" << "MA" << "Williamstown" << "99999999"
                              << "私立文理学院";
}

void tst_ShippedCatalogue::wellKnownSchools()
{
    QFETCH(int, indexID);
    QFETCH(QString, chineseName);
    QFETCH(QString, state);
    QFETCH(QString, stateCode);
    QFETCH(QString, city);
    QFETCH(QString, rank);
    QFETCH(QString, type);

    SQLite::Statement q(*m_db, "SELECT S_Name, state, state_s, City, USnews_Pm, type, ContentID, E_letter, Intro_s"
                               " FROM cmsware_publish_9 WHERE IndexID = ?");
    // Parameters count from 1, while the columns read below count from 0.
    q.bind(1, indexID);
    // Fails when no school has this key, before any column is read.
    QVERIFY(q.executeStep());
    // Reads from the row the statement stands on, so it can be used only after executeStep() has
    // succeeded.
    auto text = [&](int c) { return QString::fromStdString(q.getColumn(c).getString()); };
    QCOMPARE(text(0), chineseName);
    QCOMPARE(text(1), state);
    QCOMPARE(text(2), stateCode);
    QCOMPARE(text(3), city);
    if (rank.isEmpty()) {
        bool ok = false;
        const int r = text(4).toInt(&ok);
        // The upper bound also rejects the unranked mark, which parses as a valid int.
        QVERIFY2(ok && r >= 1 && r <= 300, qPrintable(text(4)));
    } else {
        QCOMPARE(text(4), rank);
    }
    QCOMPARE(text(5), type);
    QCOMPARE(q.getColumn(6).getInt(), indexID + 1000000);
    QVERIFY(text(8).startsWith(chineseName));
}

void tst_ShippedCatalogue::throughTheStore()
{
    testing::TestHome home;
    // An instance left from an earlier test would still belong to another home. The reset has to
    // follow the TestHome, so that the next use opens the store under the new one.
    ZYDataController::resetForTesting();
    ZYDataController& store = ZYDataController::sharedDataController();
    // The home starts out fresh, so both this file and the version in the user defaults must come
    // from the opening of the store.
    QVERIFY(QFile::exists(ZYDataController::databasePath()));
    QCOMPARE(kit::UserDefaults::standard().stringForKey(QString::fromLatin1(ZYDataController::kLocalDatabaseVersionKey)),
             QStringLiteral(PLENX_DATABASE_VERSION));

    const QList<ZYSchool> all = store.getAllSchools();
    // The store's list is held against an SQL count over the shipped file, so a school the store
    // dropped while reading would show.
    QCOMPARE(all.size(), count(*m_db, "SELECT count(*) FROM cmsware_publish_9"));
    QSet<qint32> keys;
    for (const ZYSchool& s : all) {
        QVERIFY2(!s.S_Name.isEmpty() && !s.state.isEmpty() && !s.E_letter.isEmpty(), qPrintable(s.E_Name));
        QVERIFY(s.IndexID > 0);
        // A set keeps each key once, so its size falls short of the list's if two schools share a
        // key.
        keys.insert(s.IndexID);
        bool ok = false;
        s.coord_latitude.toDouble(&ok);
        QVERIFY(ok);
    }
    QCOMPARE(keys.size(), all.size());

    const ZYSchool harvard = store.getSchoolWithIndexID(166027);
    QCOMPARE(harvard.S_Name, QStringLiteral("哈佛大学"));
    QCOMPARE(harvard.E_Name, QStringLiteral("Harvard University"));
    QCOMPARE(harvard.state, QStringLiteral("马萨诸塞州"));
    QCOMPARE(harvard.state_s, QStringLiteral("MA"));
    QCOMPARE(harvard.City, QStringLiteral("Cambridge"));
    QCOMPARE(harvard.ContentID, 1166027);
    QVERIFY(harvard.USnews_Pm.toInt() >= 1 && harvard.USnews_Pm.toInt() <= 10);
    QCOMPARE(harvard.foundtime, 1636);
    QVERIFY(harvard.tuition > 0);
    QVERIFY(harvard.Hits_Total > 0);
    // A column that is NULL in the file has to come back as a null string, not just an empty one.
    QVERIFY(harvard.Tips.isNull());
    QCOMPARE(harvard.Logo, QStringLiteral("http://127.0.0.1:8765/static/logos/166027.png"));
    const double rate = harvard.admission_rate.toDouble();
    QVERIFY(rate > 0.0 && rate < 0.2);

    QCOMPARE(store.getSchoolNameWithSchoolID(166027), QStringLiteral("哈佛大学"));
    bool found = false;
    // The keyword is in lower case while the stored name begins with a capital, so the search may
    // not depend on case.
    for (const ZYSchool& s : store.getSchoolsWithKeyword(QStringLiteral("harvard")))
        found = found || s.IndexID == 166027;
    QVERIFY(found);
    QVERIFY(store.getAllAreas().contains(QStringLiteral("马萨诸塞州")));
    QVERIFY(store.getCitiesByArea(QStringLiteral("马萨诸塞州")).contains(QStringLiteral("Cambridge")));
    // Reset while the home still exists, so the store does not stay open on a folder that is about
    // to be deleted. A failed check returns before this line, so the reset on entry is needed as
    // well.
    ZYDataController::resetForTesting();
}

namespace {

// A figure as the test table writes it: value, year and source; "-" where no source has it.
QString shownFigure(const ZYDatedFigure& f)
{
    // A figure with a year but no value is not absent: it goes on and is shown as "ranges".
    if (!f.isDated() && !f.hasValue())
        return QStringLiteral("-");
    // Up to ten significant digits without trailing zeros, so 53450 and 0.0726 come out just as
    // the table below writes them.
    QString s = f.hasValue() ? QString::number(*f.value, 'g', 10) : QStringLiteral("ranges");
    return s + u' ' + f.year + QStringLiteral(" / ") + f.source;
}

} // namespace

void tst_ShippedCatalogue::datedFigures_data()
{
    QTest::addColumn<int>("indexID");
    QTest::addColumn<QString>("tuition");
    QTest::addColumn<QString>("admissionRate");
    QTest::addColumn<QString>("satAverage");
    QTest::addColumn<QString>("livingCost");
    QTest::addColumn<QString>("satText");

    // The expected texts must match shownFigure() exactly, spaces and slash included. One school
    // can mix sources: here the living cost is from 2013 and the rest from the Scorecard.
    QTest::newRow("MIT") << 166683 << "53450 2020-21 / College Scorecard 2022" << "0.0726 2019-20 / College Scorecard 2022"
                         << "1550 2019-20 / College Scorecard 2022" << "15522 2013-14 / IPEDS 2013" << "平均1550分";
    // Public: the out-of-state tuition, not the in-state 11518 beside it (nor 2013's in-state 10037).
    QTest::newRow("Ohio State") << 204796 << "33502 2020-21 / College Scorecard 2022"
                                << "0.6849 2019-20 / College Scorecard 2022" << "1337 2019-20 / College Scorecard 2022"
                                << "15442 2013-14 / IPEDS 2013" << "平均1337分";
    QTest::newRow("Berkeley") << 110635 << "44066 2020-21 / College Scorecard 2022" << "0.1748 2019-20 / College Scorecard 2022"
                              << "1437 2019-20 / College Scorecard 2022" << "20455 2013-14 / IPEDS 2013" << "平均1437分";
    // Not in the Scorecard file: 2018's figures, 2013's living costs, no SAT in any source.
    QTest::newRow("Marlboro") << 230940 << "40840 2018-19 / IPEDS 2018" << "0.59 2018-19 / IPEDS 2018" << "-"
                              << "13480 2013-14 / IPEDS 2013" << "";
    // The Scorecard has no average: 2013's percentile ranges, dated.
    QTest::newRow("North Alabama") << 101879 << "20220 2020-21 / College Scorecard 2022"
                                   << "0.8266 2019-20 / College Scorecard 2022" << "ranges 2013-14 / IPEDS 2013"
                                   << "9855 2013-14 / IPEDS 2013" << "阅读 413-565，数学 433-530";
    // Only 2013 has a tuition: a private school's published figure, no on-campus price.
    QTest::newRow("Golden Gate") << 115083 << "14400 2013-14 / IPEDS 2013" << "-" << "-" << "-" << "";
}

void tst_ShippedCatalogue::datedFigures()
{
    QFETCH(int, indexID);
    // Just these two columns are fetched by hand; QTEST below looks up the other expected values
    // by column name.
    QFETCH(QString, satText);
    testing::TestHome home;
    ZYDataController::resetForTesting();
    const ZYSchoolFigures f = ZYDataController::sharedDataController().getSchoolFiguresWithIndexID(indexID);
    // The figures are already held in a local object, so the store can be reset before the checks.
    // A failing check then leaves nothing open on the test's home.
    ZYDataController::resetForTesting();
    QCOMPARE(f.school.IndexID, indexID);
    QTEST(shownFigure(f.tuition), "tuition");
    QTEST(shownFigure(f.admissionRate), "admissionRate");
    QTEST(shownFigure(f.satAverage), "satAverage");
    QTEST(shownFigure(f.livingCost), "livingCost");
    // The school row's own columns say the same, as readers without the table see them.
    QCOMPARE(f.school.tuition, f.tuition.hasValue() ? qint32(*f.tuition.value) : 0);
    // The text is filled even where the figure has no average: North Alabama's satAverage shows as
    // "ranges", and the ranges themselves are in this column.
    QCOMPARE(f.school.sat.isNull() ? QString() : f.school.sat, satText);
    // Life_Fear holds display text rather than a number, so 15522 is expected as "15522美元/年". The
    // cast drops a fraction, if there is one.
    if (f.livingCost.hasValue())
        QCOMPARE(f.school.Life_Fear, QStringLiteral("%1美元/年").arg(qint64(*f.livingCost.value)));
}

void tst_ShippedCatalogue::figureTableAgreesWithTheSchoolTable()
{
    // The five are IndexID, figure, value, year and source, which the queries below use by name.
    QCOMPARE(columnsOf(*m_db, QStringLiteral("school_figures")).size(), 5);
    // Every figure row belongs to a school, names a known figure and has a year and a source.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM school_figures WHERE IndexID NOT IN (SELECT IndexID FROM cmsware_publish_9)"
                          " OR figure NOT IN ('tuition', 'admission_rate', 'sat', 'Life_Fear')"
                          " OR year NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]' OR source = ''"),
             0);
    // A figure in the school table has its row, and the other way round.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 s LEFT JOIN school_figures f ON f.IndexID = s.IndexID"
                          " AND f.figure = 'tuition' WHERE (s.tuition > 0) <> (f.value IS NOT NULL)"
                          " OR s.tuition <> coalesce(f.value, 0)"),
             0);
    // These columns are NULL when absent, whereas tuition uses 0 and so has its own query above.
    // The LEFT JOIN keeps schools without a figure row, and the comparison is true when just one
    // side is missing. It tests f.IndexID and not f.value because a SAT row with nothing but
    // ranges has no value and still counts as present.
    for (const char* column : {"admission_rate", "sat", "Life_Fear"}) {
        const std::string sql = std::string("SELECT count(*) FROM cmsware_publish_9 s LEFT JOIN school_figures f ON"
                                            " f.IndexID = s.IndexID AND f.figure = '") + column
            + "' WHERE (s." + column + " IS NULL) <> (f.IndexID IS NULL)";
        QVERIFY2(count(*m_db, sql) == 0, column);
    }
    // The newest source wins: most schools' tuition and admission come from the Scorecard.
    QVERIFY(count(*m_db, "SELECT count(*) FROM school_figures WHERE figure = 'tuition' AND year = '2020-21'") > 1400);
    // The same Scorecard file dates its admission rates a year earlier than its tuition, hence
    // 2019-20 here and 2020-21 above.
    QVERIFY(count(*m_db, "SELECT count(*) FROM school_figures WHERE figure = 'admission_rate' AND year = '2019-20'") > 1300);
    // No SAT text still carries the writing section where the Scorecard has an average.
    QCOMPARE(count(*m_db, "SELECT count(*) FROM cmsware_publish_9 s JOIN school_figures f ON f.IndexID = s.IndexID"
                          " AND f.figure = 'sat' WHERE f.value IS NOT NULL AND s.sat LIKE '%写作%'"),
             0);
}

void tst_ShippedCatalogue::acceptedAsADownloadedCatalogue()
{
    // This asks for the validator's own verdict on the whole file, so a rule that it applies and
    // the SQL tests do not would still show up here.
    QVERIFY(ZYCatalogueValidator::isUsableCatalogueFile(shippedCatalogue()));
}

// Runs on a QCoreApplication, so the test needs no display, even though it opens the store.
QTEST_GUILESS_MAIN(tst_ShippedCatalogue)
#include "tst_ShippedCatalogue.moc"
