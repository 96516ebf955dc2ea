// The statements each store operation runs, word for word: the screens and the service contract
// were written against these texts, integers formatted into them and everything else bound.
#include "DataFixtures.h"
#include "data/ZYSqlite.h"
#include "support/TestHome.h"

#include <QMutex>
#include <QtTest>
#include <functional>

namespace {

const QString kInsertTop = QStringLiteral(
    "insert into %1 (schoolId, topTitle, topIntro, topContent, topURL, publishDate, IndexID) VALUES (?,?,?,?,?,?,?)");
// %1 takes the columns and %2 an extra condition that goes into both halves. The first half
// matches a schoolId that is the bound value as a whole, the second only values containing a
// comma, so union all cannot return a row twice. Wrapping the list in commas makes "12,7,30" into
// ",12,7,30,", where 7 is found between two commas, while "17,8" becomes ",17,8," and gives no
// match for 7.
const QString kSchoolRows = QStringLiteral(
    "select %1 from (select * from school_top where (schoolId = ? or schoolId = ?)%2 union all select * from school_top "
    "where instr(schoolId, ',') > 0%2 and (',' || replace(schoolId, ' ', '') || ',' like ? or ',' || "
    "replace(schoolId, ' ', '') || ',' like ?)) order by publishDate desc");

// Intro and url stay unset. The traced texts depend only on the ID, since the other values are
// bound and never show up in a statement.
ZYTop top(qint32 indexID, qint32 publishDate = 100, const QString& schoolIDs = QStringLiteral("7"))
{
    ZYTop t;
    t.indexID = indexID;
    t.publishDate = publishDate;
    t.title = QStringLiteral("标题 %1").arg(indexID);
    t.content = QStringLiteral("<p>%1</p>").arg(indexID);
    t.schoolIDs = schoolIDs;
    return t;
}

// Headlines 1..n straight into a table of top.db, outside the store (and its trace).
void seedTops(const char* table, int n, const QString& schoolId = QStringLiteral("7"))
{
    // The insert names no columns, so the values must stand in the table's own column order. %2
    // fills both of the last two, giving row i the publish date i and the ID i. With 25 rows the
    // 20 newest dates are 25 down to 6, which is where the expected "publishDate < 6" comes from,
    // and why one school's trim expects five single deletes, for rows 1 to 5.
    QStringList values;
    for (int i = 1; i <= n; ++i)
        values << QStringLiteral("('%1','t','i','c','u',%2,%2)").arg(schoolId).arg(i);
    // All rows go in as one statement with n value groups, joined by commas.
    fixtures::exec(ZYTopDataController::databasePath(),
                   QStringLiteral("INSERT INTO %1 VALUES %2").arg(QString::fromLatin1(table), values.join(u',')));
}

struct Case {
    const char* name;
    std::function<void()> seed; // may be empty
    std::function<void()> act;
    // Compared in full and in order, so a repeated or additional statement fails the case too. An
    // empty list states that the operation must return without touching the database, as for an
    // empty page or a type that has no table.
    QStringList expected;
};

// The cases call these accessors when they run instead of holding a store. The list of cases is
// built once and outlives each test's home, so a reference kept in it could point at a store from
// an earlier row.
ZYTopDataController& cache() { return ZYTopDataController::dataController(); }
ZYAppDataController& user() { return ZYAppDataController::dataController(); }
ZYDataController& catalogue() { return ZYDataController::sharedDataController(); }

const QList<Case>& cases()
{
    // Built on first use and then shared by the data function and the test. The batch case shows
    // the duplicate rule: with 1 already stored, the page 2, 1, 2, 3 looks up and inserts 2, finds
    // 1, finds the 2 it has just inserted, then looks up and inserts 3. That makes four lookups
    // but two inserts, all between BEGIN IMMEDIATE and COMMIT.
    static const QList<Case> all = {
        // --- headline cache ---
        {"storeTopWithType: new headline", {}, [] { cache().storeTopWithType(top(42), 1); },
         {"select * from global_top where IndexID = 42", kInsertTop.arg("global_top")}},
        {"storeTopWithType: known headline", [] { seedTops("global_top", 42); },
         [] { cache().storeTopWithType(top(42), 1); }, {"select * from global_top where IndexID = 42"}},
        {"storeTopWithType: type without table", {}, [] { cache().storeTopWithType(top(42), 2); }, {}},
        {"storeTopsWithType: one transaction, first copy wins", [] { seedTops("subscribed_top", 1); },
         [] { cache().storeTopsWithType({top(2), top(1), top(2), top(3)}, 16); },
         {"BEGIN IMMEDIATE", "select * from subscribed_top where IndexID = 2", kInsertTop.arg("subscribed_top"),
          "select * from subscribed_top where IndexID = 1", "select * from subscribed_top where IndexID = 2",
          "select * from subscribed_top where IndexID = 3", kInsertTop.arg("subscribed_top"), "COMMIT"}},
        {"storeTopsWithType: empty page", {}, [] { cache().storeTopsWithType({}, 1); }, {}},
        {"isTopStoredWithType", {}, [] { (void)cache().isTopStoredWithType(top(-5), 256); },
         {"select * from school_top where IndexID = -5"}},
        {"topWithIndexIDType", {}, [] { (void)cache().topWithIndexIDType(5, 16); },
         {"select * from subscribed_top where IndexID=5"}},
        {"allTopsWithType", {}, [] { (void)cache().allTopsWithType(16); },
         {"select * from subscribed_top order by publishDate desc"}},
        // A school's rows: those naming it alone, and those whose list ("12,7,30") holds it.
        {"allSchoolTopsWithSchoolIndexID", {}, [] { (void)cache().allSchoolTopsWithSchoolIndexID(7); },
         {kSchoolRows.arg("*", "")}},
        {"refreshTops: 25 rows", [] { seedTops("global_top", 25); }, [] { cache().refreshTops(1); },
         {"select publishDate from global_top order by publishDate desc limit 20",
          "delete from global_top where publishDate < 6"}},
        {"refreshTops: fewer than 20", [] { seedTops("subscribed_top", 19); }, [] { cache().refreshTops(16); },
         {"select publishDate from subscribed_top order by publishDate desc limit 20"}},
        {"refreshTops: one school's list", [] { seedTops("school_top", 25); }, [] { cache().refreshTops(256); }, {}},
        {"refreshSchoolTopsWithSchoolIndexID: 25 rows", [] { seedTops("school_top", 25, QStringLiteral("7")); },
         [] { cache().refreshSchoolTopsWithSchoolIndexID(7); },
         {kSchoolRows.arg("publishDate", "") + " limit 1 offset 19",
          kSchoolRows.arg("IndexID, schoolId, publishDate", " and publishDate < ?"), "BEGIN",
          "delete from school_top where IndexID = ?", "delete from school_top where IndexID = ?",
          "delete from school_top where IndexID = ?", "delete from school_top where IndexID = ?",
          "delete from school_top where IndexID = ?", "COMMIT"}},
        {"clearSubscribedTops", {}, [] { cache().clearSubscribedTops(); }, {"delete from subscribed_top"}},
        {"maxSubscribedTopPublishDate", {}, [] { (void)cache().maxSubscribedTopPublishDate(); },
         {"select max(publishDate) as MAX from subscribed_top"}},

        // --- user data ---
        {"isTopRead", {}, [] { (void)user().isTopRead(top(42)); }, {"select * from read_top where IndexID = 42"}},
        {"setTopRead", {}, [] { user().setTopRead(top(42)); }, {"insert into read_top (IndexID) VALUES (?)"}},
        {"refreshTopsRead", {}, [] { user().refreshTopsRead(); },
         {"select publishDate from read_top order by publishDate desc limit 200"}},
        {"isTopMarked", {}, [] { (void)user().isTopMarked(top(42)); }, {"select * from marked_top where IndexID = 42"}},
        {"setTopMarked: true", {}, [] { user().setTopMarked(top(42), true); }, {kInsertTop.arg("marked_top")}},
        {"setTopMarked: false", {}, [] { user().setTopMarked(top(42), false); },
         {"delete from marked_top where IndexID = 42"}},
        {"allTopsMarked", {}, [] { (void)user().allTopsMarked(); }, {"select * from marked_top order by publishDate desc"}},
        {"synchronizeWithMarkedTops", {}, [] { user().synchronizeWithMarkedTops({top(2), top(1)}); },
         {"BEGIN", "delete from marked_top", kInsertTop.arg("marked_top"), kInsertTop.arg("marked_top"), "COMMIT"}},
        {"setImageMarked: true", {}, [] { user().setImageMarked(ZYImage{3, QStringLiteral("u"), {}}, true); },
         {"insert into marked_image (imageUrl, URL, schoolId) VALUES (?,?,?)"}},
        {"allImagesMarked", {}, [] { (void)user().allImagesMarked(); }, {"select * from marked_image"}},
        {"synchronizeWithMarkedImages: empty", {}, [] { user().synchronizeWithMarkedImages({}); },
         {"BEGIN", "delete from marked_image", "COMMIT"}},
        {"isSchoolMarked", {}, [] { (void)user().isSchoolMarked(12); }, {"select * from marked_school where IndexID = 12"}},
        {"setSchoolMarked: true", {}, [] { user().setSchoolMarked(12, true); },
         {"insert into marked_school (IndexID) VALUES (?)"}},
        {"setSchoolMarked: false", {}, [] { user().setSchoolMarked(12, false); },
         {"delete from marked_school where IndexID = 12"}},
        {"allSchoolsMarked", {}, [] { (void)user().allSchoolsMarked(); }, {"select * from marked_school"}},
        {"synchronizeWithMarkedSchools", {}, [] { user().synchronizeWithMarkedSchools({3, 1}); },
         {"BEGIN", "delete from marked_school", "insert into marked_school (IndexID) VALUES (?)",
          "insert into marked_school (IndexID) VALUES (?)", "COMMIT"}},
        {"synchronizeWithMarkedSpecialities", {}, [] { user().synchronizeWithMarkedSpecialities({4}); },
         {"BEGIN", "delete from marked_speciality", "insert into marked_speciality (IndexID) VALUES (?)", "COMMIT"}},
        {"setSchoolSubscribed: true", {}, [] { user().setSchoolSubscribed(7, true); },
         {"insert into subscribed_school (IndexID) VALUES (?)"}},
        {"setSchoolSubscribed: false", {}, [] { user().setSchoolSubscribed(7, false); },
         {"delete from subscribed_school where IndexID = 7"}},
        {"isSchoolSubscribed", {}, [] { (void)user().isSchoolSubscribed(7); },
         {"select * from subscribed_school where IndexID = 7"}},
        {"allSchoolSubscribed", {}, [] { (void)user().allSchoolSubscribed(); }, {"select * from subscribed_school"}},

        // --- catalogue ---
        {"getAllAreas", {}, [] { (void)catalogue().getAllAreas(); },
         {"SELECT distinct state FROM cmsware_publish_9 order by state"}},
        {"getAllCities", {}, [] { (void)catalogue().getAllCities(); },
         {"SELECT distinct City FROM cmsware_publish_9 order by City"}},
        {"getAllSchoolChineseNames", {}, [] { (void)catalogue().getAllSchoolChineseNames(); },
         {"SELECT S_Name FROM cmsware_publish_9 order by E_letter"}},
        {"getAllSchools", {}, [] { (void)catalogue().getAllSchools(); },
         {"select * from cmsware_publish_9 order by E_letter"}},
        {"getSchoolWithIndexID", {}, [] { (void)catalogue().getSchoolWithIndexID(166027); },
         {"select * from cmsware_publish_9 where IndexID = 166027"}},
        {"getSchoolNameWithSchoolID", {}, [] { (void)catalogue().getSchoolNameWithSchoolID(-3); },
         {"select S_Name from cmsware_publish_9 where IndexID = -3"}},
        {"getSchoolsWithCities: empty list", {}, [] { (void)catalogue().getSchoolsWithCities({}); }, {}},
    };
    return all;
}

} // namespace

class tst_Statements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    // The trace callback captures locals of the test function by reference. Clearing it here
    // covers a test that returns early, so that a later statement cannot append to a list that no
    // longer exists.
    void cleanup() { zydata::setStatementTrace(nullptr); }
    void statements_data();
    void statements();
    void bindsWhatComesFromOutside();
};

void tst_Statements::statements_data()
{
    // The column holds only a position in cases(), because a Case with its std::function members
    // is not a type QTest can carry as data without registering it.
    QTest::addColumn<int>("which");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << i;
}

void tst_Statements::statements()
{
    QFETCH(int, which);
    const Case& c = cases()[which];
    // The home comes first, then the shipped files, then the stores that install from them.
    // Opening a store before its shipped file exists would leave it nothing to copy.
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")));
    fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
    // The catalogue gets no schools. Lookups such as the one for 166027 find nothing, which does
    // not matter because only the statement text is compared.
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), {});
    // Installed before tracing starts: only the operation's own statements count.
    cache().checkAndCreateDatabase();
    user().checkAndCreateDatabase();
    catalogue().checkAndCreateDatabase();
    // Seeding has to wait until the databases are installed, since it writes straight to the
    // installed file, and must end before tracing starts so that it adds nothing to the expected
    // list.
    if (c.seed)
        c.seed();

    // Guards the list in case a statement is reported from a thread other than the test's.
    QMutex lock;
    QStringList ran;
    zydata::setStatementTrace([&](const QString& sql) {
        QMutexLocker l(&lock);
        ran << sql;
    });
    // The operation must have run its statements by the time this returns, because the trace is
    // removed right after it.
    c.act();
    zydata::setStatementTrace(nullptr);
    // Read without the lock, which is fine once the trace has been removed and nothing appends any
    // more.
    QCOMPARE(ran, c.expected);
}

// Keywords, image addresses and names never become part of a statement's text.
void tst_Statements::bindsWhatComesFromOutside()
{
    // Only the user data and the catalogue are opened here; no headline cache operation takes part
    // in this test.
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), {});
    user().checkAndCreateDatabase();
    catalogue().checkAndCreateDatabase();

    QStringList ran;
    zydata::setStatementTrace([&](const QString& sql) { ran << sql; });
    // Holds both kinds of quote, which would end a literal if the text were pasted into a
    // statement, and a plain word that the check below can search for even if the quotes had been
    // escaped.
    const QString marker = QStringLiteral("x'\"marker");
    (void)catalogue().getSchoolsWithKeyword(marker);
    (void)catalogue().getCitiesByArea(marker);
    (void)catalogue().getSchoolsWithCities({marker, marker});
    (void)catalogue().getSchoolsWithAreas({marker});
    (void)catalogue().getSchoolsWithChineseNames({marker});
    // Both texts carry the marker, so the check does not depend on which of them a statement uses.
    const ZYImage image{1, marker, marker};
    (void)user().isImageMarked(image);
    // Marking and then unmarking runs the insert and the delete for the same image, and both have
    // to bind its address.
    user().setImageMarked(image, true);
    user().setImageMarked(image, false);
    ZYTop t = top(1);
    // Fills each text the headline insert writes, so that a single column formatted into the
    // statement would be noticed.
    t.title = t.intro = t.content = t.url = t.schoolIDs = marker;
    user().setTopMarked(t, true);
    zydata::setStatementTrace(nullptr);

    // Five catalogue lookups, one image check, two image changes and one marked headline make
    // nine, one statement per call. The count matters because a call that ran nothing would pass
    // the search for the marker unnoticed.
    QCOMPARE(ran.size(), 9);
    // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
    // container may do.
    for (const QString& sql : std::as_const(ran))
        QVERIFY2(!sql.contains(QStringLiteral("marker")), qPrintable(sql));
    // Not finding the marker does not show that a condition is there at all, so these three texts
    // pin the placeholder to its column.
    QVERIFY(ran.contains(QStringLiteral("select * from marked_image where imageUrl = ?")));
    QVERIFY(ran.contains(QStringLiteral("delete from marked_image where imageUrl = ?")));
    QVERIFY(ran.contains(QStringLiteral("SELECT distinct City FROM cmsware_publish_9 where state = ? order by City")));
}

QTEST_GUILESS_MAIN(tst_Statements)
#include "tst_Statements.moc"
