// The statements each store operation runs, word for word: the screens and the service contract
// were written against these texts. Every value is bound; only table and column names, from the
// stores' own code, are part of a text.
#include "DataFixtures.h"
#include "data/ZYSqlite.h"
#include "support/TestHome.h"

#include <QMutex>
#include <QtTest>
#include <functional>

namespace {

// %1 is the table; global_top, subscribed_top and marked_top share these seven columns and their
// order. The values are placeholders, so one text covers every headline.
const QString kInsertTop = QStringLiteral(
    "insert into %1 (schoolId, topTitle, topIntro, topContent, topURL, publishDate, IndexID) VALUES (?,?,?,?,?,?,?)");
// %1 is the column list and %2 an extra condition that arg() puts into both halves. The first half
// finds rows naming one school; the second takes rows with a comma, strips spaces and adds a comma
// at each end, so "12, 7" becomes ",12,7," and key 7 can be sought with its commas without hitting
// 17. union all would keep duplicates, but a single key holds no comma, so the comma test keeps a
// row from appearing in both halves.
const QString kSchoolRows = QStringLiteral(
    "select %1 from (select * from school_top where (schoolId = ? or schoolId = ?)%2 union all select * from school_top "
    "where instr(schoolId, ',') > 0%2 and (',' || replace(schoolId, ' ', '') || ',' like ? or ',' || "
    "replace(schoolId, ' ', '') || ',' like ?)) order by publishDate desc");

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
    // publishDate and IndexID both get i, so a higher key is a newer headline. Row 3 for school 7
    // reads ('7','t','i','c','u',3,3). The values rely on the table's column order, as the insert
    // names no columns.
    QStringList values;
    for (int i = 1; i <= n; ++i)
        values << QStringLiteral("('%1','t','i','c','u',%2,%2)").arg(schoolId).arg(i);
    fixtures::exec(ZYTopDataController::databasePath(),
                   QStringLiteral("INSERT INTO %1 VALUES %2").arg(QString::fromLatin1(table), values.join(u',')));
}

// Read marks 1..n with the date equal to the key. setTopRead() leaves publishDate out of its
// insert, so dated marks have to be written directly.
void seedReadTops(int n)
{
    QStringList values;
    for (int i = 1; i <= n; ++i)
        values << QStringLiteral("(%1,%1)").arg(i);
    fixtures::exec(ZYAppDataController::databasePath(),
                   QStringLiteral("INSERT INTO read_top (IndexID, publishDate) VALUES %1").arg(values.join(u',')));
}

// A list of n distinct keys, 1 to n. With 1000 of them, a text with one placeholder per key could
// not equal the expected one.
QList<qint32> manyKeys(int n)
{
    QList<qint32> keys;
    for (int i = 1; i <= n; ++i)
        keys << i;
    return keys;
}

QStringList manyTexts(int n)
{
    QStringList texts;
    for (int i = 1; i <= n; ++i)
        texts << QStringLiteral("城市 %1").arg(i);
    return texts;
}

// The fixture catalogue is without this table, and the store asks for it first. It is added empty:
// the statement text does not depend on rows.
void addRankHistory()
{
    fixtures::exec(ZYDataController::databasePath(),
                   QStringLiteral("CREATE TABLE usnews_rank_history (IndexID INTEGER NOT NULL, edition INTEGER NOT NULL, "
                                  "rank INTEGER, PRIMARY KEY (IndexID, edition)) WITHOUT ROWID"));
}

// Same for the dated figures. The primary key allows one row per school and figure, so each join
// in kFigures adds at most one match and a school is not repeated.
void addFigures()
{
    fixtures::exec(ZYDataController::databasePath(),
                   QStringLiteral("CREATE TABLE school_figures (IndexID INTEGER NOT NULL, figure TEXT NOT NULL, value REAL, "
                                  "year TEXT NOT NULL, source TEXT NOT NULL, PRIMARY KEY (IndexID, figure)) WITHOUT ROWID"));
}

// How SQLiteCpp asks whether a table (one an older catalogue lacks) is there.
const QString kTableExists = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");

// The figures' names are bound as well: one join per figure, each "f<n>.figure = ?".
const QString kFigures = []() -> QString {
    // For n = 0 the loop adds "f0.value as fig0_value" with its year and source to the columns and
    // a matching left join on f0. Left joins keep a school that lacks a figure, with NULL in its
    // place. Four placeholders stand for figure names, then one for the key list: five in all.
    QString select = QStringLiteral("select s.*"), joins;
    for (int n = 0; n < 4; ++n) {
        select += QStringLiteral(", f%1.value as fig%1_value, f%1.year as fig%1_year, f%1.source as fig%1_source").arg(n);
        joins += QStringLiteral(" left join school_figures f%1 on f%1.IndexID = s.IndexID and f%1.figure = ?").arg(n);
    }
    return select + QStringLiteral(" from cmsware_publish_9 s") + joins
        + QStringLiteral(" where s.IndexID in (select value from json_each(?))");
}();

// One store operation and the exact statements it may run, in order. seed prepares rows beforehand
// without being traced; act is the operation; an empty expected list demands that no statement is
// run.
struct Case {
    const char* name;
    std::function<void()> seed; // may be empty
    std::function<void()> act;
    QStringList expected;
};

// The stores are looked up at each call, so the lambdas below, built once, reach the store that is
// current for their row and hold no reference from an earlier one.
ZYTopDataController& cache() { return ZYTopDataController::dataController(); }
ZYAppDataController& user() { return ZYAppDataController::dataController(); }
ZYDataController& catalogue() { return ZYDataController::sharedDataController(); }

// The table of operations, built on first use and shared by statements_data() and statements(),
// which address it by position. In the batch case key 1 is already stored and the page is 2, 1, 2,
// 3: 2 is looked up and inserted, 1 only looked up, the second 2 found in the same transaction, 3
// inserted. That makes four lookups and two inserts between BEGIN IMMEDIATE, which takes SQLite's
// write lock before the first lookup, and COMMIT.
const QList<Case>& cases()
{
    // Trimming headlines keeps the newest 20. With 25 seeded rows dated 1 to 25, the 20th newest
    // is dated 6, and rows below 6 go: one delete by date, or five by key for a school's own list.
    // With 19 rows there is no 20th date, so the delete is not run. Cases with an empty expected
    // list are those where the operation has nothing to run, such as a type without a table, an
    // empty page or an empty city list.
    static const QList<Case> all = {
        // --- headline cache ---
        {"storeTopWithType: new headline", {}, [] { cache().storeTopWithType(top(42), 1); },
         {"select * from global_top where IndexID = ?", kInsertTop.arg("global_top")}},
        {"storeTopWithType: known headline", [] { seedTops("global_top", 42); },
         [] { cache().storeTopWithType(top(42), 1); }, {"select * from global_top where IndexID = ?"}},
        {"storeTopWithType: type without table", {}, [] { cache().storeTopWithType(top(42), 2); }, {}},
        {"storeTopsWithType: one transaction, first copy wins", [] { seedTops("subscribed_top", 1); },
         [] { cache().storeTopsWithType({top(2), top(1), top(2), top(3)}, 16); },
         {"BEGIN IMMEDIATE", "select * from subscribed_top where IndexID = ?", kInsertTop.arg("subscribed_top"),
          "select * from subscribed_top where IndexID = ?", "select * from subscribed_top where IndexID = ?",
          "select * from subscribed_top where IndexID = ?", kInsertTop.arg("subscribed_top"), "COMMIT"}},
        {"storeTopsWithType: empty page", {}, [] { cache().storeTopsWithType({}, 1); }, {}},
        {"isTopStoredWithType", {}, [] { (void)cache().isTopStoredWithType(top(-5), 256); },
         {"select * from school_top where IndexID = ?"}},
        {"topWithIndexIDType", {}, [] { (void)cache().topWithIndexIDType(5, 16); },
         {"select * from subscribed_top where IndexID = ?"}},
        {"allTopsWithType", {}, [] { (void)cache().allTopsWithType(16); },
         {"select * from subscribed_top order by publishDate desc"}},
        // A school's rows: those naming it alone, and those whose list ("12,7,30") holds it.
        {"allSchoolTopsWithSchoolIndexID", {}, [] { (void)cache().allSchoolTopsWithSchoolIndexID(7); },
         {kSchoolRows.arg("*", "")}},
        {"refreshTops: 25 rows", [] { seedTops("global_top", 25); }, [] { cache().refreshTops(1); },
         {"select publishDate from global_top order by publishDate desc limit ?",
          "delete from global_top where publishDate < ?"}},
        {"refreshTops: fewer than 20", [] { seedTops("subscribed_top", 19); }, [] { cache().refreshTops(16); },
         {"select publishDate from subscribed_top order by publishDate desc limit ?"}},
        {"refreshTops: one school's list", [] { seedTops("school_top", 25); }, [] { cache().refreshTops(256); }, {}},
        {"refreshSchoolTopsWithSchoolIndexID: 25 rows", [] { seedTops("school_top", 25, QStringLiteral("7")); },
         [] { cache().refreshSchoolTopsWithSchoolIndexID(7); },
         {kSchoolRows.arg("publishDate", "") + " limit 1 offset ?",
          kSchoolRows.arg("IndexID, schoolId, publishDate", " and publishDate < ?"), "BEGIN",
          "delete from school_top where IndexID = ?", "delete from school_top where IndexID = ?",
          "delete from school_top where IndexID = ?", "delete from school_top where IndexID = ?",
          "delete from school_top where IndexID = ?", "COMMIT"}},
        {"clearSubscribedTops", {}, [] { cache().clearSubscribedTops(); }, {"delete from subscribed_top"}},
        {"maxSubscribedTopPublishDate", {}, [] { (void)cache().maxSubscribedTopPublishDate(); },
         {"select max(publishDate) as MAX from subscribed_top"}},

        // --- user data ---
        {"isTopRead", {}, [] { (void)user().isTopRead(top(42)); }, {"select * from read_top where IndexID = ?"}},
        {"setTopRead", {}, [] { user().setTopRead(top(42)); }, {"insert into read_top (IndexID) VALUES (?)"}},
        {"refreshTopsRead", {}, [] { user().refreshTopsRead(); },
         {"select publishDate from read_top order by publishDate desc limit ?"}},
        {"refreshTopsRead: 205 marks", [] { seedReadTops(205); }, [] { user().refreshTopsRead(); },
         {"select publishDate from read_top order by publishDate desc limit ?",
          "delete from read_top where publishDate < ?"}},
        {"isTopMarked", {}, [] { (void)user().isTopMarked(top(42)); }, {"select * from marked_top where IndexID = ?"}},
        {"setTopMarked: true", {}, [] { user().setTopMarked(top(42), true); }, {kInsertTop.arg("marked_top")}},
        {"setTopMarked: false", {}, [] { user().setTopMarked(top(42), false); },
         {"delete from marked_top where IndexID = ?"}},
        {"allTopsMarked", {}, [] { (void)user().allTopsMarked(); }, {"select * from marked_top order by publishDate desc"}},
        {"synchronizeWithMarkedTops", {}, [] { user().synchronizeWithMarkedTops({top(2), top(1)}); },
         {"BEGIN", "delete from marked_top", kInsertTop.arg("marked_top"), kInsertTop.arg("marked_top"), "COMMIT"}},
        {"setImageMarked: true", {}, [] { user().setImageMarked(ZYImage{3, QStringLiteral("u"), {}}, true); },
         {"insert into marked_image (imageUrl, URL, schoolId) VALUES (?,?,?)"}},
        {"allImagesMarked", {}, [] { (void)user().allImagesMarked(); }, {"select * from marked_image"}},
        {"synchronizeWithMarkedImages: empty", {}, [] { user().synchronizeWithMarkedImages({}); },
         {"BEGIN", "delete from marked_image", "COMMIT"}},
        {"isSchoolMarked", {}, [] { (void)user().isSchoolMarked(12); }, {"select * from marked_school where IndexID = ?"}},
        {"setSchoolMarked: true", {}, [] { user().setSchoolMarked(12, true); },
         {"insert into marked_school (IndexID) VALUES (?)"}},
        {"setSchoolMarked: false", {}, [] { user().setSchoolMarked(12, false); },
         {"delete from marked_school where IndexID = ?"}},
        {"allSchoolsMarked", {}, [] { (void)user().allSchoolsMarked(); }, {"select * from marked_school"}},
        {"synchronizeWithMarkedSchools", {}, [] { user().synchronizeWithMarkedSchools({3, 1}); },
         {"BEGIN", "delete from marked_school", "insert into marked_school (IndexID) VALUES (?)",
          "insert into marked_school (IndexID) VALUES (?)", "COMMIT"}},
        {"synchronizeWithMarkedSpecialities", {}, [] { user().synchronizeWithMarkedSpecialities({4}); },
         {"BEGIN", "delete from marked_speciality", "insert into marked_speciality (IndexID) VALUES (?)", "COMMIT"}},
        {"setSchoolSubscribed: true", {}, [] { user().setSchoolSubscribed(7, true); },
         {"insert into subscribed_school (IndexID) VALUES (?)"}},
        {"setSchoolSubscribed: false", {}, [] { user().setSchoolSubscribed(7, false); },
         {"delete from subscribed_school where IndexID = ?"}},
        {"isSchoolSubscribed", {}, [] { (void)user().isSchoolSubscribed(7); },
         {"select * from subscribed_school where IndexID = ?"}},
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
         {"select * from cmsware_publish_9 where IndexID = ?"}},
        {"getSchoolNameWithSchoolID", {}, [] { (void)catalogue().getSchoolNameWithSchoolID(-3); },
         {"select S_Name from cmsware_publish_9 where IndexID = ?"}},
        // A list of values is one bound JSON array: the same text for one value or a thousand.
        {"getSchoolsWithCities", {}, [] { (void)catalogue().getSchoolsWithCities(manyTexts(1000)); },
         {"select * from cmsware_publish_9 where City in (select value from json_each(?)) order by rowid"}},
        {"getSchoolsWithAreas", {}, [] { (void)catalogue().getSchoolsWithAreas({QStringLiteral("MA")}); },
         {"select * from cmsware_publish_9 where state in (select value from json_each(?)) order by rowid"}},
        {"getSchoolsWithChineseNames", {}, [] { (void)catalogue().getSchoolsWithChineseNames({QStringLiteral("a")}); },
         {"select * from cmsware_publish_9 where S_Name in (select value from json_each(?)) order by rowid"}},
        {"getSchoolsWithCities: empty list", {}, [] { (void)catalogue().getSchoolsWithCities({}); }, {}},
        {"getLatestRanksWithIndexIDs", [] { addRankHistory(); },
         [] { (void)catalogue().getLatestRanksWithIndexIDs(manyKeys(1000)); },
         {kTableExists, "select IndexID, max(edition) as edition, rank from usnews_rank_history where rank is not null and "
          "IndexID in (select value from json_each(?)) group by IndexID"}},
        {"getSchoolFiguresWithIndexIDs", [] { addFigures(); },
         [] { (void)catalogue().getSchoolFiguresWithIndexIDs(manyKeys(1000)); }, {kTableExists, kFigures}},
    };
    return all;
}

} // namespace

// Checks the statement texts themselves, then that values stay values: first that they are absent
// from the texts, then that odd ones are stored and found unchanged.
class tst_Statements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    void cleanup() { zydata::setStatementTrace(nullptr); }
    void statements_data();
    void statements();
    void bindsWhatComesFromOutside();
    void hostileValuesAreValues_data();
    void hostileValuesAreValues();
};

void tst_Statements::statements_data()
{
    // A row carries only an index, because a Case holds std::function objects and needs no
    // metatype this way.
    QTest::addColumn<int>("which");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << i;
}

void tst_Statements::statements()
{
    QFETCH(int, which);
    const Case& c = cases()[which];
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // All three shipped files are laid down as fixtures, the catalogue without schools: texts are
    // compared, not results.
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")));
    fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), {});
    // Installed before tracing starts: only the operation's own statements count.
    cache().checkAndCreateDatabase();
    user().checkAndCreateDatabase();
    catalogue().checkAndCreateDatabase();
    // An empty std::function converts to false, and calling it would throw. Seeding waits until
    // here because it writes into the installed files, which the calls above put in place.
    if (c.seed)
        c.seed();

    QMutex lock;
    QStringList ran;
    zydata::setStatementTrace([&](const QString& sql) {
        QMutexLocker l(&lock);
        ran << sql;
    });
    c.act();
    // Taken off before the comparison, since QCOMPARE returns from the function when it fails.
    zydata::setStatementTrace(nullptr);
    QCOMPARE(ran, c.expected);
}

// Keywords, image addresses and names never become part of a statement's text.
void tst_Statements::bindsWhatComesFromOutside()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")), {});
    user().checkAndCreateDatabase();
    catalogue().checkAndCreateDatabase();

    QStringList ran;
    zydata::setStatementTrace([&](const QString& sql) { ran << sql; });
    // The quotes would have to be escaped if pasted into SQL, but the plain word "marker" would
    // still be there to find.
    const QString marker = QStringLiteral("x'\"marker");
    (void)catalogue().getSchoolsWithKeyword(marker);
    (void)catalogue().getCitiesByArea(marker);
    (void)catalogue().getSchoolsWithCities({marker, marker});
    (void)catalogue().getSchoolsWithAreas({marker});
    (void)catalogue().getSchoolsWithChineseNames({marker});
    const ZYImage image{1, marker, marker};
    (void)user().isImageMarked(image);
    user().setImageMarked(image, true);
    user().setImageMarked(image, false);
    ZYTop t = top(1);
    t.title = t.intro = t.content = t.url = t.schoolIDs = marker;
    user().setTopMarked(t, true);
    zydata::setStatementTrace(nullptr);

    // Five from the catalogue, three for the image and one for the headline. The count shows that
    // each call did reach the database, without which the search below would pass on nothing.
    QCOMPARE(ran.size(), 9);
    for (const QString& sql : std::as_const(ran))
        QVERIFY2(!sql.contains(QStringLiteral("marker")), qPrintable(sql));
    QVERIFY(ran.contains(QStringLiteral("select * from marked_image where imageUrl = ?")));
    QVERIFY(ran.contains(QStringLiteral("delete from marked_image where imageUrl = ?")));
    QVERIFY(ran.contains(QStringLiteral("SELECT distinct City FROM cmsware_publish_9 where state = ? order by City")));
}

namespace {

// Keys in the order the store returned them, so a comparison also checks the sorting.
QList<qint32> schoolKeys(const QList<ZYSchool>& schools)
{
    QList<qint32> keys;
    for (const ZYSchool& s : schools)
        keys << s.IndexID;
    return keys;
}

} // namespace

void tst_Statements::hostileValuesAreValues_data()
{
    QTest::addColumn<QString>("hostile");
    // Would close a quoted literal and run a second statement if pasted into the text.
    QTest::newRow("quote, semicolon, comment") << QStringLiteral("O'Brien'); DELETE FROM cmsware_publish_9; --");
    QTest::newRow("double quote") << QStringLiteral("\"; DROP TABLE marked_image; --");
    // What would end or break the JSON array a list is bound as.
    QTest::newRow("JSON delimiters") << QStringLiteral("a\"], [\"b\\");
    // A control character such as U+0001 has to be escaped inside a JSON string and come back as
    // the same character.
    QTest::newRow("control characters") << QStringLiteral("tab\tnew\nline\u0001");
    // % and _ are wildcards in LIKE and * in GLOB; here they must match only themselves, and the
    // backslash must not act as an escape.
    QTest::newRow("wildcards") << QStringLiteral("100%_\\ of '*'");
}

// A value that reads like SQL (or like the JSON a list travels in) matches itself, and only itself.
void tst_Statements::hostileValuesAreValues()
{
    QFETCH(QString, hostile);
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")));
    fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
    const QString boston = QStringLiteral("Boston");
    // School 1 holds the value in each column searched below, school 2 ordinary text, so a filter
    // that lets too much through returns both and one that lets too little returns none.
    fixtures::createCatalogue(shipped.file(QStringLiteral("plenx.db")),
                              {fixtures::Row{{"IndexID", 1}, {"S_Name", hostile}, {"E_Name", hostile}, {"City", hostile},
                                             {"state", hostile}},
                               fixtures::Row{{"IndexID", 2}, {"S_Name", QStringLiteral("波士顿大学")},
                                             {"E_Name", QStringLiteral("Boston University")}, {"City", boston},
                                             {"state", QStringLiteral("MA")}}});

    const QList<qint32> one{1};
    QCOMPARE(schoolKeys(catalogue().getSchoolsWithCities({hostile})), one);
    // Boston is asked for first, yet school 1 comes first: the rows are ordered by rowid, not by
    // the list.
    QCOMPARE(schoolKeys(catalogue().getSchoolsWithCities({boston, hostile})), (QList<qint32>{1, 2}));
    QCOMPARE(schoolKeys(catalogue().getSchoolsWithAreas({hostile})), one);
    QCOMPARE(schoolKeys(catalogue().getSchoolsWithChineseNames({hostile})), one);
    // In a keyword search % and _ could act as wildcards; the row with them must still find school
    // 1 alone.
    QCOMPARE(schoolKeys(catalogue().getSchoolsWithKeyword(hostile)), one);
    QCOMPARE(catalogue().getCitiesByArea(hostile), QStringList{hostile});
    // One character more must find nothing, which rules out prefix matching.
    QVERIFY(catalogue().getSchoolsWithCities({hostile + QStringLiteral("x")}).isEmpty());
    QCOMPARE(catalogue().getSchoolWithIndexID(1).City, hostile);
    // Both schools are still there, so none of the text was run as a statement.
    QCOMPARE(catalogue().getAllSchools().size(), 2);

    const ZYImage image{2, hostile, hostile};
    const ZYImage other{2, QStringLiteral("http://img/2.jpg"), {}};
    // An ordinary image is marked beside it to show that unmarking deletes one row and not the
    // table's contents.
    user().setImageMarked(other, true);
    user().setImageMarked(image, true);
    QVERIFY(user().isImageMarked(image));
    user().setImageMarked(image, false);
    QVERIFY(!user().isImageMarked(image));
    const QList<ZYImage> images = user().allImagesMarked();
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().imageURL, other.imageURL);

    ZYTop t = top(5);
    t.title = t.intro = t.content = t.url = hostile;
    user().setTopMarked(t, true);
    QCOMPARE(user().allTopsMarked().value(0).title, hostile);

    // A headline's school list is text from the service: a hostile one names no school.
    ZYTop named = top(6, 100, QStringLiteral("1"));
    // Its list begins with 1 but is not the key 1. Dated 200, it would come first in the result
    // for school 1 if it were taken for a match.
    ZYTop spoofed = top(7, 200, QStringLiteral("1'); DELETE FROM school_top; --"));
    cache().storeTopsWithType({named, spoofed}, 256);
    QCOMPARE(fixtures::indexIDs(cache().allSchoolTopsWithSchoolIndexID(1)), QList<qint32>{6});
    // The odd list is kept unchanged on the stored headline; value_or() makes a missing one
    // compare as a default headline and fail.
    QCOMPARE(cache().topWithIndexIDType(7, 256).value_or(ZYTop()).schoolIDs, spoofed.schoolIDs);
}

QTEST_GUILESS_MAIN(tst_Statements)
#include "tst_Statements.moc"
