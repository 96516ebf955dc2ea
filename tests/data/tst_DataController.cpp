/*
 * Exercises ZYDataController, which installs the school catalogue and answers queries on it,
 * against real SQLite files. Each test makes a TestHome and ShippedResources, writes plenx.db
 * among the shipped files, and only then asks for the shared controller, because its first use
 * runs the install. The query tests rest on the small tables from schools() and figureSchools(),
 * whose row order and gaps decide the expected results. Where the number of reads matters, a
 * statement trace counts the SQL that names the catalogue table.
 */
#include "DataFixtures.h"
#include "data/ZYDataController.h"
#include "data/ZYSqlite.h"
#include "kit/core/UserDefaults.h"
#include "support/TestHome.h"

#include <QtTest>

using fixtures::Row;

namespace {

// install() both plants and reads back the recorded version under this key, so it has to match the
// key the controller uses.
const QString kVersionKey = QStringLiteral("LocalDatabaseVersion");

// A one-school catalogue whose Chinese name tells which copy is in place.
void writeMarkedCatalogue(const QString& path, const QString& marker)
{
    // The school always gets key 1, which is the one the install tests look up to learn which copy
    // they are reading.
    fixtures::createCatalogue(path, {Row{{QStringLiteral("IndexID"), 1}, {QStringLiteral("S_Name"), marker}}});
}

// A null pointer leaves its column out of the row, which is how a school without a city or a
// Chinese name is made. The key and the letter are always present.
Row school(int indexID, const char* sName, const char* eName, const char* letter, const char* state, const char* city)
{
    Row r{{QStringLiteral("IndexID"), indexID}, {QStringLiteral("E_letter"), QString::fromUtf8(letter)}};
    auto put = [&](const char* column, const char* value) {
        if (value)
            r.insert(QString::fromLatin1(column), QString::fromUtf8(value));
    };
    put("S_Name", sName);
    put("E_Name", eName);
    put("state", state);
    put("City", city);
    return r;
}

// Stored order differs from E_letter order, and City and state are indexed, so an order that
// follows an index instead of the table shows.
const QList<Row>& schools()
{
    // Built once and shared by reference, so a test that needs another row copies the list first.
    // Stored order is 3, 1, 4, 2, 5, 6. Schools 1 and 2 share state and city, 4 has no city, and 5
    // has neither Chinese name nor state; the expected lists below depend on these gaps.
    static const QList<Row> rows = {
        school(3, "斯坦福大学", "Stanford University", "S", "California", "Stanford"),
        school(1, "哈佛大学", "Harvard University", "H", "Massachusetts", "Cambridge"),
        school(4, "圣玛丽学院", "Saint Mary's College", "S", "Indiana", nullptr),
        school(2, "麻省理工学院", "Massachusetts Institute of Technology", "M", "Massachusetts", "Cambridge"),
        school(5, nullptr, "O'Neil \"Quoted\" Institute", "O", nullptr, "Boston"),
        school(6, "布朗大学", "Brown University", "B", "Rhode Island", "Providence"),
    };
    return rows;
}

// Reduces a result to its keys in the order returned, so a comparison covers order as well as
// membership.
QList<qint32> ids(const QList<ZYSchool>& list)
{
    QList<qint32> out;
    for (const ZYSchool& s : list)
        out << s.IndexID;
    return out;
}

} // namespace

// Lets a list of keys be a column type in the data functions below.
Q_DECLARE_METATYPE(QList<qint32>)

class tst_DataController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    void install_data();
    void install();
    void failedInstallIsRetriedNextLaunch();
    void secondRunOnlyKeeps();
    void replacedCatalogueIsReadByNextQuery();
    void schoolListIsSharedAndFollowsInstalls();

    void rowMappingReadsEveryColumnByName();
    void nullColumnsReadAbsentAndZero();

    void missingSchoolGivesEmptyRecord();
    void textLists();
    void schoolsWithValues_data();
    void schoolsWithValues();
    void keyword_data();
    void keyword();
    void missingTableGivesEmptyResults();

    void schoolFigures_data();
    void schoolFigures();
    void figuresWithoutTheirTableAreUndated();
    void figuresOfSeveralSchoolsInOneStatement();
};

// Each row: the state on disk before launch, what ships, and what the launch leaves.
void tst_DataController::install_data()
{
    QTest::addColumn<bool>("haveWorkingCopy");
    QTest::addColumn<QString>("recorded"); // null: nothing recorded
    QTest::addColumn<QString>("shippedVersion");
    QTest::addColumn<bool>("shippedPresent");
    QTest::addColumn<QString>("expectedCopy"); // null: no catalogue at all
    QTest::addColumn<QString>("expectedRecorded");

    // A null QString, used in the rows below for "nothing recorded" and "no catalogue".
    const QString none;
    QTest::newRow("fresh install") << false << none << "1.0" << true << "shipped" << "1.0";
    // Compared as text, "1.10" sorts before "1.9" and the update would be missed; compared part by
    // part, 10 is greater than 9.
    QTest::newRow("newer shipped 1.10 over 1.9") << true << "1.9" << "1.10" << true << "shipped" << "1.10";
    QTest::newRow("downloaded newer kept") << true << "1.2" << "1.1" << true << "working" << "1.2";
    QTest::newRow("same version kept") << true << "1.0" << "1.0" << true << "working" << "1.0";
    // A working copy without a recorded version is neither replaced nor given one: the record
    // stays absent after the launch.
    QTest::newRow("no recorded version kept") << true << none << "1.0" << true << "working" << none;
    QTest::newRow("fresh install, copy fails") << false << none << "1.0" << false << none << none;
    // The version may be recorded only once the copy is in place. Recording 1.10 here would make
    // the old catalogue pass for the new one, and later launches would not try again.
    QTest::newRow("update, copy fails: old copy and version stay") << true << "1.9" << "1.10" << false << "working"
                                                                  << "1.9";
}

void tst_DataController::install()
{
    QFETCH(bool, haveWorkingCopy);
    QFETCH(QString, recorded);
    QFETCH(QString, shippedVersion);
    QFETCH(bool, shippedPresent);
    QFETCH(QString, expectedCopy);
    QFETCH(QString, expectedRecorded);

    // The whole disk state, meaning the shipped file, working copy and recorded version, has to be
    // ready before the controller is first asked for, since that call performs the install.
    testing::TestHome home;
    fixtures::ShippedResources shipped(shippedVersion);
    if (shippedPresent)
        writeMarkedCatalogue(shipped.file(QStringLiteral("plenx.db")), QStringLiteral("shipped"));
    if (haveWorkingCopy)
        writeMarkedCatalogue(ZYDataController::databasePath(), QStringLiteral("working"));
    // Tests for null, not for empty, so that a row with nothing recorded leaves the key out
    // altogether.
    if (!recorded.isNull()) {
        kit::UserDefaults::standard().setString(kVersionKey, recorded);
        kit::UserDefaults::standard().synchronize();
    }

    auto& store = ZYDataController::sharedDataController();
    // The marker read for school 1 tells which copy won. QString compares null and empty as equal,
    // so for a null expectation the file check that follows is what proves there is no catalogue.
    QCOMPARE(store.getSchoolNameWithSchoolID(1), expectedCopy);
    if (expectedCopy.isNull())
        QVERIFY(!QFileInfo::exists(ZYDataController::databasePath())); // nothing half-made left behind
    // Looks for the leftovers of an interrupted copy, such as a name with something after ".db."
    // or with ".tmp" in it; neither a finished nor a failed install may leave one.
    QVERIFY(QDir(home.documents()).entryList({QStringLiteral("*.db.*"), QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());

    // The version must survive a restart, not just sit in memory.
    kit::UserDefaults::standard().reload();
    QCOMPARE(kit::UserDefaults::standard().stringValue(kVersionKey).value_or(QString()), expectedRecorded);
}

void tst_DataController::failedInstallIsRetriedNextLaunch()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped(QStringLiteral("1.0"));

    // First launch: the shipped file cannot be read.
    QCOMPARE(ZYDataController::sharedDataController().getSchoolWithIndexID(1).IndexID, 0);
    // A version recorded for a failed copy would make the next launch believe that the catalogue
    // is installed.
    QVERIFY(!kit::UserDefaults::standard().contains(kVersionKey));
    // Queries on the missing file must not leave an empty database that the next launch keeps.
    QVERIFY(!QFileInfo::exists(ZYDataController::databasePath()));

    // Next launch: the file is there.
    testing::resetStores();
    // Written after the reset and before the next use of the controller, so the second launch
    // finds the file that the first one lacked.
    writeMarkedCatalogue(shipped.file(QStringLiteral("plenx.db")), QStringLiteral("shipped"));
    QCOMPARE(ZYDataController::sharedDataController().getSchoolNameWithSchoolID(1), QStringLiteral("shipped"));
    QCOMPARE(kit::UserDefaults::standard().stringForKey(kVersionKey), QStringLiteral("1.0"));
}

void tst_DataController::secondRunOnlyKeeps()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped(QStringLiteral("1.0"));
    writeMarkedCatalogue(shipped.file(QStringLiteral("plenx.db")), QStringLiteral("shipped"));
    auto& store = ZYDataController::sharedDataController();
    // A later change to the shipped file is not picked up while the version is the same.
    writeMarkedCatalogue(shipped.file(QStringLiteral("plenx.db")), QStringLiteral("shipped again"));
    // Runs the install check a second time by hand. The shipped and the recorded version are both
    // 1.0, so the working copy must keep its content although the shipped file now differs.
    store.checkAndCreateDatabase();
    QCOMPARE(store.getSchoolNameWithSchoolID(1), QStringLiteral("shipped"));
}

void tst_DataController::replacedCatalogueIsReadByNextQuery()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped(QStringLiteral("1.0"));
    writeMarkedCatalogue(shipped.file(QStringLiteral("plenx.db")), QStringLiteral("shipped"));
    auto& store = ZYDataController::sharedDataController();
    // This query makes the controller open the first file, so a connection or an answer kept from
    // it would show up as a stale name after the swap.
    QCOMPARE(store.getSchoolNameWithSchoolID(1), QStringLiteral("shipped"));

    const QString downloaded = QDir(home.root()).filePath(QStringLiteral("download.db"));
    writeMarkedCatalogue(downloaded, QStringLiteral("downloaded"));
    // Swaps the file behind the controller's back, without catalogueInstalled() or a restart. The
    // next query has to notice the change at the path by itself.
    QVERIFY(zydata::installFile(downloaded, ZYDataController::databasePath()));
    QCOMPARE(store.getSchoolNameWithSchoolID(1), QStringLiteral("downloaded"));
}

void tst_DataController::schoolListIsSharedAndFollowsInstalls()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), schools());
    auto& store = ZYDataController::sharedDataController();
    int reads = 0;
    // The trace refers to the local counter, and a failed QCOMPARE or QVERIFY returns from the
    // test early. The destructor removes the trace on each way out, and being declared after
    // reads, it runs while the counter still exists.
    struct TraceOff {
        ~TraceOff() { zydata::setStatementTrace({}); }
    } traceOff;
    // Counts only statements that name the catalogue table, so SQL on other tables does not
    // disturb the numbers.
    zydata::setStatementTrace([&reads](const QString& sql) {
        if (sql.contains(ZYDataController::tableName()))
            ++reads;
    });
    const ZYSchoolListSnapshot first = store.schoolList();
    QCOMPARE(reads, 1);
    // Comparing addresses, not contents, proves that the second call handed out the same list
    // object.
    QCOMPARE(store.schoolList().get(), first.get()); // shared, not read again
    QCOMPARE(reads, 1);
    QCOMPARE(ids(first->schools()), ids(store.getAllSchools()));
    // find() returns a pointer to the school in the snapshot, or null for an unknown key. Do not
    // use it after the snapshot has been released.
    const ZYSchool* mit = first->find(2);
    QVERIFY(mit);
    QCOMPARE(mit->S_Name, QStringLiteral("麻省理工学院"));
    QCOMPARE(mit->E_Name, QStringLiteral("Massachusetts Institute of Technology"));
    QCOMPARE(mit->state, QStringLiteral("Massachusetts"));
    QCOMPARE(mit->City, QStringLiteral("Cambridge"));
    QCOMPARE(mit->E_letter, QStringLiteral("M"));
    QVERIFY(!first->find(999));

    // A catalogue put in place by a rename is the next list; the one a screen holds stays whole.
    const QString downloaded = QDir(home.root()).filePath(QStringLiteral("download.db"));
    writeMarkedCatalogue(downloaded, QStringLiteral("downloaded"));
    QVERIFY(zydata::installFile(downloaded, ZYDataController::databasePath()));
    const ZYSchoolListSnapshot second = store.schoolList();
    // first is still held, so its memory cannot have been reused and a different address really
    // means a different list.
    QVERIFY(second.get() != first.get());
    QCOMPARE(second->size(), 1);
    QCOMPARE(second->find(1)->S_Name, QStringLiteral("downloaded"));
    // The older snapshot keeps the six schools it was made from, though its file has been
    // replaced; a screen can go on using it without noticing the change.
    QCOMPARE(first->find(1)->S_Name, QStringLiteral("哈佛大学"));

    // Told of an install, it reads again even when the file looks the same.
    store.catalogueInstalled();
    // The check below goes by the difference, because the steps above may have raised the count by
    // more than one.
    const int before = reads;
    const ZYSchoolListSnapshot third = store.schoolList();
    QVERIFY(third.get() != second.get());
    QCOMPARE(reads, before + 1);
}

void tst_DataController::rowMappingReadsEveryColumnByName()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // Every column filled with a value naming it; the integers get distinct numbers. An extra
    // column placed first shifts every position, so only a read by name gets them right.
    Row row;
    const QStringList& columns = fixtures::schoolColumns();
    // Each column gets a value of its own: the one at position 3 holds 1003 if it is an integer
    // and its own name behind a prefix if it is text. Two swapped columns therefore cannot look
    // right.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (fixtures::schoolIntColumns().contains(columns[i]))
            row.insert(columns[i], int(1000 + i));
        else
            row.insert(columns[i], QString(QStringLiteral("值 ") + columns[i]));
    }
    row.insert(QStringLiteral("Extra"), QStringLiteral("ignored"));
    const QString path = shipped.file(QStringLiteral("plenx.db"));
    // CREATE TABLE below needs a file without that table, so one that is already there is removed
    // first.
    QFile::remove(path);
    {
        // The inner block closes the statement and the connection before the controller copies the
        // file.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        QStringList decls{QStringLiteral("Extra TEXT")};
        for (const QString& c : columns)
            decls << c + (fixtures::schoolIntColumns().contains(c) ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
        db.exec(QStringLiteral("CREATE TABLE cmsware_publish_9 (%1)").arg(decls.join(u',')).toStdString());
        // The names come in the order of the row's keys, not of the table. That does no harm, as
        // the same list names the columns of the INSERT and picks the values to bind.
        QStringList cols = row.keys(), marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        SQLite::Statement q(db, QStringLiteral("INSERT INTO cmsware_publish_9 (%1) VALUES (%2)")
                                    .arg(cols.join(u','), marks.join(u','))
                                    .toStdString());
        // SQLite numbers its parameters from 1, hence i + 1.
        for (qsizetype i = 0; i < cols.size(); ++i)
            fixtures::bindVariant(q, int(i + 1), row.value(cols[i]));
        q.exec();
    }

    // The key is 1000 + 0, so this lookup relies on IndexID being the first entry of
    // schoolColumns().
    const ZYSchool s = ZYDataController::sharedDataController().getSchoolWithIndexID(1000);
    // F turns a field into a pair of its name and its value, so each field has to be spelled
    // exactly like its column. A new column needs an entry here as well as a field in ZYSchool.
    const QVariantMap got{
#define F(f) {QStringLiteral(#f), QVariant::fromValue(s.f)},
        F(IndexID) F(ContentID) F(NodeID) F(PublishDate) F(URL) F(S_Name) F(E_Name) F(E_Name_s) F(E_Name_standard)
        F(E_letter) F(Logo) F(Intro) F(Intro_s) F(Tips) F(QQgroup) F(foundtime) F(nature) F(type) F(students)
        F(undergraduate_studen) F(international_studen) F(admission_rate) F(tuition) F(Life_Fear) F(scholarship)
        F(toefl) F(sat) F(state) F(state_s) F(City) F(Map) F(Address) F(Post) F(Telephone) F(S_Url)
        F(coord_longitude) F(coord_latitude) F(USnews_Pm) F(USnews_Pm_2015) F(USnews_Pm_2014) F(USnews_Pm_2013)
        F(USnews_Pm_2012) F(USnews_Pm_2011) F(ARWU_Pm_2014) F(ARWU_Pm_2013) F(ARWU_Pm_2012) F(ARWU_Pm_2011)
        F(ARWU_Pm_2010) F(Hits_Total) F(BonusHits)
#undef F
    };
    // Equal sizes show that no column lacks an entry in the list above; the loop then compares
    // each column under its own name.
    QCOMPARE(got.size(), columns.size());
    for (const QString& c : columns) {
        if (fixtures::schoolIntColumns().contains(c))
            QCOMPARE(got.value(c).toInt(), row.value(c).toInt());
        else
            QCOMPARE(got.value(c).toString(), row.value(c).toString());
    }
}

void tst_DataController::nullColumnsReadAbsentAndZero()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // School 9 leaves out all columns but two, one of them an empty text, so absent and empty can
    // be compared within one record.
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")),
                              {Row{{QStringLiteral("IndexID"), 9}, {QStringLiteral("E_Name"), QStringLiteral("")}},
                               // 2^32 + 5 keeps its low 32 bits, as a 32-bit read does.
                               Row{{QStringLiteral("IndexID"), 10}, {QStringLiteral("toefl"), 4294967301LL}}});
    auto& store = ZYDataController::sharedDataController();
    const ZYSchool s = store.getSchoolWithIndexID(9);
    QCOMPARE(s.IndexID, 9);
    QVERIFY(s.S_Name.isNull());
    QVERIFY(s.USnews_Pm.isNull());
    QVERIFY(!s.E_Name.isNull()); // an empty text is a text
    QVERIFY(s.E_Name.isEmpty());
    QCOMPARE(s.toefl, 0);
    QCOMPARE(s.Hits_Total, 0);
    QCOMPARE(store.getSchoolWithIndexID(10).toefl, 5);
    // School 9 exists but has no Chinese name, and the answer is null, just as for a key that no
    // school has.
    QVERIFY(store.getSchoolNameWithSchoolID(9).isNull());
}

void tst_DataController::missingSchoolGivesEmptyRecord()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), schools());
    auto& store = ZYDataController::sharedDataController();
    const ZYSchool s = store.getSchoolWithIndexID(999);
    // The fixture keys start at 1, so a zero IndexID is how a caller recognises that nothing was
    // found.
    QCOMPARE(s.IndexID, 0);
    QCOMPARE(s.ContentID, 0);
    QVERIFY(s.S_Name.isNull());
    QVERIFY(s.E_Name.isNull());
    QVERIFY(store.getSchoolNameWithSchoolID(999).isNull());
    // The counterpart of the checks above: the same call on a key that exists returns a name, so
    // the nulls do not come from an unreadable catalogue.
    QCOMPARE(store.getSchoolNameWithSchoolID(1), QStringLiteral("哈佛大学"));
}

void tst_DataController::textLists()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), schools());
    auto& store = ZYDataController::sharedDataController();

    // Sorted and without repeats: Massachusetts belongs to two schools but is listed once, and
    // school 5, which has no state, adds no empty entry.
    QCOMPARE(store.getAllAreas(), (QStringList{"California", "Indiana", "Massachusetts", "Rhode Island"}));
    QCOMPARE(store.getAllCities(), (QStringList{"Boston", "Cambridge", "Providence", "Stanford"}));
    QCOMPARE(store.getCitiesByArea(QStringLiteral("Massachusetts")), QStringList{"Cambridge"});
    QCOMPARE(store.getCitiesByArea(QStringLiteral("Indiana")), QStringList{}); // its only school has no city
    // The quotes are part of the value, and no state has that name. Taken as SQL, the condition
    // would hold for each row and return all the cities.
    QCOMPARE(store.getCitiesByArea(QStringLiteral("x' or '1'='1")), QStringList{});
    // Ordered by E_letter: B, H, M, S, S. The school under O has no Chinese name and is left out.
    QCOMPARE(store.getAllSchoolChineseNames(),
             (QStringList{"布朗大学", "哈佛大学", "麻省理工学院", "斯坦福大学", "圣玛丽学院"}));
    // Also by E_letter, this time with school 5 under O. Schools 3 and 4 share the letter S and
    // keep their stored order, 3 first.
    QCOMPARE(ids(store.getAllSchools()), (QList<qint32>{6, 1, 2, 5, 3, 4}));
}

void tst_DataController::schoolsWithValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<qint32>>("expected");

    // An empty choice selects no school; it does not mean "no filter", which would return all six.
    QTest::newRow("cities: empty list") << "City" << QStringList{} << QList<qint32>{};
    QTest::newRow("cities: one") << "City" << QStringList{"Cambridge"} << QList<qint32>{1, 2};
    // Providence is school 6, Stanford 3 and Cambridge 1 and 2. Following the list would give 6,
    // 3, 1, 2, whereas the table's own order gives 3, 1, 2, 6.
    QTest::newRow("cities: stored order, not list order") << "City" << QStringList{"Providence", "Stanford", "Cambridge"}
                                                          << QList<qint32>{3, 1, 2, 6};
    QTest::newRow("cities: unknown") << "City" << QStringList{"Nowhere"} << QList<qint32>{};
    // The first value has a quote and matches nothing, but it must not spoil the search for the
    // second, which finds school 5.
    QTest::newRow("cities: quote") << "City" << QStringList{"Bost'on", "Boston"} << QList<qint32>{5};
    QTest::newRow("areas") << "state" << QStringList{"Massachusetts", "California"} << QList<qint32>{3, 1, 2};
    QTest::newRow("areas: empty list") << "state" << QStringList{} << QList<qint32>{};
    QTest::newRow("names") << "S_Name" << QStringList{"布朗大学", "哈佛大学"} << QList<qint32>{1, 6};
}

void tst_DataController::schoolsWithValues()
{
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // With these indexes SQLite may look the values up in index order, which for the three cities
    // would give 1, 2, 6, 3. Without them a plain table scan would return the stored order by
    // itself and the test would prove little.
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), schools(),
                              QStringLiteral("CREATE INDEX c ON cmsware_publish_9(City);"
                                             "CREATE INDEX s ON cmsware_publish_9(state);"
                                             "CREATE INDEX n ON cmsware_publish_9(S_Name);"));
    auto& store = ZYDataController::sharedDataController();
    QList<ZYSchool> found;
    if (column == QLatin1String("City"))
        found = store.getSchoolsWithCities(values);
    else if (column == QLatin1String("state"))
        found = store.getSchoolsWithAreas(values);
    else
        found = store.getSchoolsWithChineseNames(values);
    // QTEST compares with the named column of the current data row, so the expected list needs no
    // QFETCH.
    QTEST(ids(found), "expected");
}

void tst_DataController::keyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<qint32>>("expected");

    // The name is stored as "Harvard University", so a lower-case keyword finds it only if case is
    // ignored.
    QTest::newRow("harvard, any case") << "harvard" << QList<qint32>{1};
    QTest::newRow("Chinese name part") << "大学" << QList<qint32>{3, 1, 6};
    // School 1 lies in the state of Massachusetts but is not expected: the search covers the two
    // names and no other column.
    QTest::newRow("in either name, stored order") << "Massachusetts" << QList<qint32>{2};
    // Finds Saint Mary's and O'Neil, so the quote reaches the search as an ordinary letter.
    QTest::newRow("quote") << "'" << QList<qint32>{4, 5};
    QTest::newRow("double quote") << "\"Quoted\"" << QList<qint32>{5};
    QTest::newRow("injection attempt") << "' or 1=1 --" << QList<qint32>{};
    QTest::newRow("no match") << "Yale" << QList<qint32>{};
    // % and _ are letters of the keyword: only the name holding them matches.
    QTest::newRow("percent") << "%" << QList<qint32>{7};
    // As a LIKE wildcard, one underscore between percent signs would match any name that is not
    // empty, and all seven schools would come back.
    QTest::newRow("underscore") << "_" << QList<qint32>{7};
    QTest::newRow("percent inside") << "100% O" << QList<qint32>{7};
    // Read as a wildcard, the underscore would stand for the "a" and find Stanford, school 3.
    QTest::newRow("underscore is no one-letter wildcard") << "St_nford" << QList<qint32>{};
    QTest::newRow("percent is no wildcard") << "Harvard%University" << QList<qint32>{};
    QTest::newRow("backslash") << "\\" << QList<qint32>{};
    // No name contains a backslash. If the keyword's own backslash were taken as an escape for the
    // percent sign, the search would be for a plain "%" and wrongly find school 7.
    QTest::newRow("backslash before a percent") << "\\%" << QList<qint32>{};
}

void tst_DataController::keyword()
{
    QFETCH(QString, keyword);
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    QList<Row> rows = schools();
    // Added to a copy of the list, so the school with the two wildcard characters appears in this
    // test alone and the other tests keep their six rows.
    rows << school(7, "百分百学院", "100% Online_College", "O", "Ohio", "Columbus");
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), rows);
    QTEST(ids(ZYDataController::sharedDataController().getSchoolsWithKeyword(keyword)), "expected");
}

void tst_DataController::missingTableGivesEmptyResults()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // The file can be copied and opened, so the empty answers below come from queries whose table
    // does not exist.
    fixtures::createTopDatabase(shipped.file(QStringLiteral("plenx.db"))); // a database, but not the catalogue
    auto& store = ZYDataController::sharedDataController();
    QVERIFY(store.getAllSchools().isEmpty());
    QVERIFY(store.getAllAreas().isEmpty());
    QVERIFY(store.getSchoolsWithCities({QStringLiteral("Cambridge")}).isEmpty());
    QVERIFY(store.getSchoolsWithKeyword(QStringLiteral("a")).isEmpty());
    QCOMPARE(store.getSchoolWithIndexID(1).IndexID, 0);
    QVERIFY(store.getSchoolNameWithSchoolID(1).isNull());
}

namespace {

// The figure table as the catalogue builder writes it, with a few schools' rows.
const char* const kFigureTable =
    "CREATE TABLE school_figures (IndexID INTEGER NOT NULL, figure TEXT NOT NULL, value REAL, year TEXT NOT NULL,"
    " source TEXT NOT NULL, PRIMARY KEY (IndexID, figure)) WITHOUT ROWID;"
    // Ohio State: the school row still holds an in-state 2013 tuition the table corrects.
    "INSERT INTO school_figures VALUES (1, 'tuition', 33502, '2020-21', 'College Scorecard 2022');"
    "INSERT INTO school_figures VALUES (1, 'admission_rate', 0.6849, '2019-20', 'College Scorecard 2022');"
    "INSERT INTO school_figures VALUES (1, 'sat', 1337, '2019-20', 'College Scorecard 2022');"
    "INSERT INTO school_figures VALUES (1, 'Life_Fear', 11812, '2013-14', 'IPEDS 2013');"
    // Percentile ranges only: dated, without an average.
    "INSERT INTO school_figures VALUES (2, 'sat', NULL, '2013-14', 'IPEDS 2013');"
    "INSERT INTO school_figures VALUES (2, 'tuition', 24160, '2018-19', 'IPEDS 2018');"
    // A figure of a school the school table does not have.
    "INSERT INTO school_figures VALUES (99, 'tuition', 1000, '2020-21', 'College Scorecard 2022');";

// The admission rate and the living cost are texts in the school row, and a null pointer leaves
// either one out. The tuition is a number and always set, with 0 standing for none.
Row figureSchool(int indexID, int tuition, const char* rate, const char* living)
{
    Row r{{QStringLiteral("IndexID"), indexID}, {QStringLiteral("tuition"), tuition},
          {QStringLiteral("S_Name"), QStringLiteral("学校%1").arg(indexID)}};
    if (rate)
        r.insert(QStringLiteral("admission_rate"), QString::fromUtf8(rate));
    if (living)
        r.insert(QStringLiteral("Life_Fear"), QString::fromUtf8(living));
    return r;
}

const QList<Row>& figureSchools()
{
    // School 1 has a tuition and a rate that differ from the figure table, so the source of a
    // shown value is visible. School 2 has no tuition or rate of its own. School 3 has no rows in
    // the figure table, and its living cost is a text without a number.
    static const QList<Row> rows = {
        figureSchool(1, 10037, "0.531", "11812美元/年"),
        figureSchool(2, 0, nullptr, "9000美元/年"),
        figureSchool(3, 45000, "0.25", "no figure"),
    };
    return rows;
}

// A figure as the test tables write it: value, then year and source where recorded; "-" none.
QString shownFigure(const ZYDatedFigure& f)
{
    // Ten digits in the g format print 33502 and 0.6849 as they are written in the test rows. The
    // value is read only after hasValue(), since it may be absent.
    QString s = f.hasValue() ? QString::number(*f.value, 'g', 10) : QStringLiteral("-");
    // The date does not depend on the value: a row with a NULL value still gives year and source,
    // shown as "- 2013-14 / IPEDS 2013".
    if (f.isDated())
        s += u' ' + f.year + QStringLiteral(" / ") + f.source;
    return s;
}

} // namespace

void tst_DataController::schoolFigures_data()
{
    QTest::addColumn<int>("indexID");
    QTest::addColumn<QString>("tuition");
    QTest::addColumn<QString>("admissionRate");
    QTest::addColumn<QString>("satAverage");
    QTest::addColumn<QString>("livingCost");

    // Tuition is 10037 in the school row and 33502 in the figure table. The table wins, and it
    // also brings the year and the source.
    QTest::newRow("every figure dated, the table over the school row")
        << 1 << "33502 2020-21 / College Scorecard 2022" << "0.6849 2019-20 / College Scorecard 2022"
        << "1337 2019-20 / College Scorecard 2022" << "11812 2013-14 / IPEDS 2013";
    // Four cases in one school: a tuition from the table, a rate found in neither place, an SAT
    // row whose value is NULL, and a living cost taken from the school row, where "9000美元/年" reads
    // as 9000.
    QTest::newRow("ranges without an average, rows missing for some figures")
        << 2 << "24160 2018-19 / IPEDS 2018" << "-" << "- 2013-14 / IPEDS 2013" << "9000";
    // The text "no figure" holds no number, so the living cost is shown as absent and not as 0.
    QTest::newRow("no rows: the school row's own figures, undated") << 3 << "45000" << "0.25" << "-" << "-";
}

void tst_DataController::schoolFigures()
{
    QFETCH(int, indexID);
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // The figure table goes in as extra SQL after the schools, so leaving this argument out gives
    // a catalogue without it, as the next test does.
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), figureSchools(), QString::fromLatin1(kFigureTable));
    const ZYSchoolFigures f = ZYDataController::sharedDataController().getSchoolFiguresWithIndexID(indexID);
    QCOMPARE(f.school.IndexID, indexID);
    QCOMPARE(f.school.S_Name, QStringLiteral("学校%1").arg(indexID));
    QTEST(shownFigure(f.tuition), "tuition");
    QTEST(shownFigure(f.admissionRate), "admissionRate");
    QTEST(shownFigure(f.satAverage), "satAverage");
    QTEST(shownFigure(f.livingCost), "livingCost");
}

void tst_DataController::figuresWithoutTheirTableAreUndated()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), figureSchools());
    auto& store = ZYDataController::sharedDataController();
    const ZYSchoolFigures f = store.getSchoolFiguresWithIndexID(1);
    QCOMPARE(f.school.IndexID, 1);
    // The same school as in the first row of schoolFigures_data, which shows 33502 there. Without
    // the table its own 10037 comes through, with neither year nor source.
    QCOMPARE(shownFigure(f.tuition), QStringLiteral("10037"));
    QCOMPARE(shownFigure(f.admissionRate), QStringLiteral("0.531"));
    // figureSchool() sets no SAT figure, so with the table gone there is nothing to fall back on.
    QCOMPARE(shownFigure(f.satAverage), QStringLiteral("-"));
    QCOMPARE(shownFigure(f.livingCost), QStringLiteral("11812"));
    // A key no school has gives the empty record, as getSchoolWithIndexID does.
    QCOMPARE(store.getSchoolFiguresWithIndexID(99).school.IndexID, 0);
}

void tst_DataController::figuresOfSeveralSchoolsInOneStatement()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), figureSchools(), QString::fromLatin1(kFigureTable));
    auto& store = ZYDataController::sharedDataController();
    QStringList statements;
    zydata::setStatementTrace([&](const QString& sql) {
        if (sql.contains(ZYDataController::tableName()))
            statements << sql;
    });
    // School 99 has a tuition in the figure table but no row among the schools, so it tests that
    // the school table decides who is in the result.
    const QList<ZYSchoolFigures> list = store.getSchoolFiguresWithIndexIDs({3, 99, 1, 3, 2});
    // Removed right after the call and before the first check, because a failing check returns
    // from the test and would leave a trace that refers to destroyed locals.
    zydata::setStatementTrace({});
    QList<qint32> order;
    for (const ZYSchoolFigures& f : list)
        order << f.school.IndexID;
    // The order asked for, not the table's; the unknown key left out, the repeated one read once.
    QCOMPARE(order, (QList<qint32>{3, 1, 2}));
    // Position 1 holds school 1, the third key asked for. Its dated tuition shows that the figures
    // stay with their own school after the reordering.
    QCOMPARE(shownFigure(list.at(1).tuition), QStringLiteral("33502 2020-21 / College Scorecard 2022"));
    // One statement on the school table serves all the keys; fetching school by school would be
    // recorded here once for each.
    QCOMPARE(statements.size(), 1);
    QVERIFY(store.getSchoolFiguresWithIndexIDs({}).isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, as the next line does.
QTEST_GUILESS_MAIN(tst_DataController)
#include "tst_DataController.moc"
