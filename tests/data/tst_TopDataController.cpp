/*
 * Runs the headline cache against a real SQLite file in a temporary home and checks what its
 * tables hold afterwards. Each test puts a top.db among the shipped resources, lets the store
 * install it on first use, stores headlines through the store and reads them back, at times
 * through a separate connection to the same file. The type number selects one of three tables, and
 * much of what is tested is that work on one table leaves the others alone. resetStores() stands
 * in for a new launch: the next access opens the database again, so files must be removed or
 * supplied before that access.
 */
#include "DataFixtures.h"
#include "data/ZYTopDataController.h"
#include "kit/core/Json.h"
#include "support/TestHome.h"

#include <QtTest>

// Lets a list of publish dates be used as a QTest data column in refreshTops_data().
Q_DECLARE_METATYPE(QList<qint32>)

namespace {

// Fills all the texts and derives title, content and url from the ID, so a test can work out what
// a stored row must contain from its ID alone.
ZYTop top(qint32 indexID, qint32 publishDate, const QString& schoolIDs = QStringLiteral("1"))
{
    ZYTop t;
    t.indexID = indexID;
    t.publishDate = publishDate;
    t.title = QStringLiteral("标题 %1").arg(indexID);
    t.intro = QStringLiteral("简介");
    t.content = QStringLiteral("<p>%1</p>").arg(indexID);
    t.url = QStringLiteral("http://portal/top/%1").arg(indexID);
    t.schoolIDs = schoolIDs;
    return t;
}

// A home whose shipped resources already include a headline database without rows. It must exist
// before the store is first used, because that is when the file is copied.
struct CacheHome {
    CacheHome() { fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db"))); }
    // Looks the store up on each call, so the same CacheHome can be used on after resetStores(). A
    // reference taken before the reset must not be.
    ZYTopDataController& store() { return ZYTopDataController::dataController(); }
    // Counts in the file itself, without going through the store, so a mistake in the store's own
    // reading cannot hide a row.
    long long count(const QString& table) const
    {
        return fixtures::scalar(ZYTopDataController::databasePath(), QStringLiteral("select count(*) from %1").arg(table));
    }

    // Members are built in this order and destroyed in reverse, so the home is there before the
    // shipped resources and outlasts them.
    testing::TestHome home;
    fixtures::ShippedResources shipped;
};

} // namespace

class tst_TopDataController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    void installsIntoCachesWhenMissing();
    void missingShippedFileIsRetriedNextLaunch();
    void tableNames_data();
    void tableNames();
    void firstStoredCopyWins();
    void storeTopsWithType_data();
    void storeTopsWithType();
    void storeTopsSkipsAFailingInsert();
    void typeWithoutTableChangesNothing();
    void lookups();
    void openingAddsTheIndexes_data();
    void openingAddsTheIndexes();
    void indexesSkipAMissingTable();

    void refreshTops_data();
    void refreshTops();
    void refreshTopsLeavesSchoolListAlone();

    void schoolTopsMatchBothForms();
    void refreshSchoolTopsTrimsOneSchool();

    void subscribedMaxAndClear();
    void absentTextsStayAbsent();
};

void tst_TopDataController::installsIntoCachesWhenMissing()
{
    CacheHome h;
    QVERIFY(ZYTopDataController::databasePath().startsWith(h.home.caches()));
    // Makes sure the database is installed and leaves a row in it that must be gone once the file
    // has been replaced.
    h.store().storeTopWithType(top(1, 10), ZYTopTypeGlobal);
    // The platform clears the caches folder: the next launch puts the shipped copy back.
    QVERIFY(QFile::remove(ZYTopDataController::databasePath()));
    testing::resetStores();
    // An empty list means the shipped copy was installed anew; headline 1 would still be here if
    // the old file had survived.
    QVERIFY(h.store().allTopsWithType(ZYTopTypeGlobal).isEmpty());
    h.store().storeTopWithType(top(2, 10), ZYTopTypeGlobal);
    QCOMPARE(fixtures::indexIDs(h.store().allTopsWithType(ZYTopTypeGlobal)), QList<qint32>{2});
}

void tst_TopDataController::missingShippedFileIsRetriedNextLaunch()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped; // no top.db to copy
    // With nothing to copy, storing must do nothing, and above all must not leave an empty
    // database behind. A file at that path would no longer count as missing, and the shipped copy
    // might then not be installed at the next launch.
    ZYTopDataController::dataController().storeTopWithType(top(1, 10), ZYTopTypeGlobal);
    QVERIFY(!QFileInfo::exists(ZYTopDataController::databasePath()));

    testing::resetStores();
    // Supplied after the reset but before the next access, as if the resource had become available
    // between two launches.
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")));
    ZYTopDataController::dataController().storeTopWithType(top(1, 10), ZYTopTypeGlobal);
    QCOMPARE(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeGlobal).size(), 1);
}

void tst_TopDataController::tableNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("table");
    QTest::newRow("global") << 1 << "global_top";
    QTest::newRow("subscribed") << 16 << "subscribed_top";
    QTest::newRow("school") << 256 << "school_top";
    // A type that has no table gives an empty name. QString treats null and empty as equal when
    // comparing, so either one passes.
    QTest::newRow("none") << 2 << QString();
    QTest::newRow("zero") << 0 << QString();
}

void tst_TopDataController::tableNames()
{
    QFETCH(int, type);
    QTEST(ZYTopDataController::tableNameForTopType(type), "table");
}

void tst_TopDataController::firstStoredCopyWins()
{
    CacheHome h;
    auto& s = h.store();
    // Same ID but a different date and title, so the checks can tell which of the two copies was
    // kept.
    ZYTop first = top(42, 100);
    ZYTop second = top(42, 200);
    second.title = QStringLiteral("changed");
    s.storeTopWithType(first, ZYTopTypeGlobal);
    s.storeTopWithType(second, ZYTopTypeGlobal);
    const QList<ZYTop> all = s.allTopsWithType(ZYTopTypeGlobal);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().title, first.title);
    QCOMPARE(all.first().publishDate, 100);
    // The same headline may sit in another list.
    s.storeTopWithType(second, ZYTopTypeSubscribed);
    // An ID is unique within one table only. The copy refused by the global list is accepted by
    // the subscribed one, with its own title.
    QCOMPARE(s.allTopsWithType(ZYTopTypeSubscribed).first().title, QStringLiteral("changed"));
}

// Each row: headlines already in the table, then the page, as "id:title"; the table afterwards.
void tst_TopDataController::storeTopsWithType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("new page") << 1 << QStringList{} << QStringList{"1:a", "2:b", "3:c"}
                              << QStringList{"1:a", "2:b", "3:c"};
    QTest::newRow("duplicate inside the page keeps the first") << 16 << QStringList{}
                                                               << QStringList{"1:a", "2:b", "1:changed", "1:again"}
                                                               << QStringList{"1:a", "2:b"};
    // Headline 2 is already stored, so "2:new" is dropped while 1 and 3 around it are added.
    // Headline 9 is not on the page and stays, as storing a page does not replace the list.
    QTest::newRow("duplicate of a stored row keeps the stored one") << 256 << QStringList{"2:old", "9:kept"}
                                                                    << QStringList{"1:a", "2:new", "3:c"}
                                                                    << QStringList{"1:a", "2:old", "3:c", "9:kept"};
    // "5:new" and "5:newer" both lose to the stored row, and "6:b" loses to "6:a" from the same
    // page.
    QTest::newRow("both at once") << 1 << QStringList{"5:old"} << QStringList{"5:new", "6:a", "6:b", "5:newer"}
                                  << QStringList{"5:old", "6:a"};
    QTest::newRow("empty page") << 1 << QStringList{"1:a"} << QStringList{} << QStringList{"1:a"};
    QTest::newRow("type without table") << 2 << QStringList{} << QStringList{"1:a"} << QStringList{};
}

void tst_TopDataController::storeTopsWithType()
{
    QFETCH(int, type);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, page);
    QFETCH(QStringList, expected);
    CacheHome h;
    auto& s = h.store();
    // Splits "id:title" at the first colon; the rest of the text, further colons included, is the
    // title.
    auto parse = [](const QStringList& items) {
        QList<ZYTop> tops;
        for (const QString& item : items) {
            ZYTop t = top(item.section(u':', 0, 0).toInt(), 100);
            t.title = item.section(u':', 1);
            tops << t;
        }
        return tops;
    };
    // The earlier rows go in one by one and the page as a batch, so both ways of storing must
    // agree on what a duplicate is.
    for (const ZYTop& t : parse(stored))
        s.storeTopWithType(t, type);
    s.storeTopsWithType(parse(page), type);

    // All headlines here have the date 100, and sorting by date leaves the order of equal dates
    // open. Sorting by ID makes the comparison repeatable.
    QList<ZYTop> all = s.allTopsWithType(type);
    std::sort(all.begin(), all.end(), [](const ZYTop& a, const ZYTop& b) { return a.indexID < b.indexID; });
    QStringList got;
    for (const ZYTop& t : std::as_const(all))
        got << QStringLiteral("%1:%2").arg(t.indexID).arg(t.title);
    QCOMPARE(got, expected);
    // Every field of a stored copy is the page's own.
    for (const ZYTop& t : std::as_const(all)) {
        // top() built these texts from the ID, so a column written from the wrong headline or into
        // the wrong place shows up here.
        QCOMPARE(t.content, QStringLiteral("<p>%1</p>").arg(t.indexID));
        QCOMPARE(t.url, QStringLiteral("http://portal/top/%1").arg(t.indexID));
        QCOMPARE(t.schoolIDs, QStringLiteral("1"));
    }
    // The other lists are untouched.
    for (int other : {1, 16, 256})
        if (other != type)
            QVERIFY(s.allTopsWithType(other).isEmpty());
}

// A headline the table refuses costs that headline only, as it would stored on its own.
void tst_TopDataController::storeTopsSkipsAFailingInsert()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // RAISE(ABORT) undoes only the failing insert and leaves the surrounding transaction open, so
    // the store can go on with the rest of the page and commit it.
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")),
                                QStringLiteral("CREATE TRIGGER no_666 BEFORE INSERT ON global_top WHEN NEW.IndexID = 666 "
                                               "BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    auto& s = ZYTopDataController::dataController();
    // The refused headline stands in the middle, so the one before it must be kept and the one
    // after it still reached.
    s.storeTopsWithType({top(1, 10), top(666, 20), top(2, 30)}, ZYTopTypeGlobal);
    QCOMPARE(fixtures::indexIDs(s.allTopsWithType(ZYTopTypeGlobal)), (QList<qint32>{2, 1}));
    // Refused as a single insert too. The batch that follows needs a transaction of its own, and
    // SQLite does not allow BEGIN inside an open one, so this also shows that the first batch was
    // closed properly.
    s.storeTopWithType(top(666, 40), ZYTopTypeGlobal);
    s.storeTopsWithType({top(3, 50)}, ZYTopTypeGlobal); // the store still writes afterwards
    QCOMPARE(fixtures::indexIDs(s.allTopsWithType(ZYTopTypeGlobal)), (QList<qint32>{3, 2, 1}));
}

void tst_TopDataController::typeWithoutTableChangesNothing()
{
    CacheHome h;
    auto& s = h.store();
    s.storeTopWithType(top(1, 10), 2);
    QVERIFY(s.allTopsWithType(2).isEmpty());
    QVERIFY(!s.isTopStoredWithType(top(1, 10), 2));
    QVERIFY(!s.topWithIndexIDType(1, 2));
    s.refreshTops(2);
    // The store returns nothing for type 2, so only a count in the file can show that no row went
    // into one of the real tables.
    for (const char* t : {"global_top", "subscribed_top", "school_top"})
        QCOMPARE(h.count(QString::fromLatin1(t)), 0);
}

void tst_TopDataController::lookups()
{
    CacheHome h;
    auto& s = h.store();
    s.storeTopWithType(top(5, 50), ZYTopTypeSchool);
    // The date differs from the stored one; a headline is recognised by its ID alone.
    QVERIFY(s.isTopStoredWithType(top(5, 0), ZYTopTypeSchool));
    QVERIFY(!s.isTopStoredWithType(top(5, 0), ZYTopTypeGlobal));
    const auto found = s.topWithIndexIDType(5, ZYTopTypeSchool);
    QVERIFY(found);
    QCOMPARE(found->url, QStringLiteral("http://portal/top/5"));
    QVERIFY(!s.topWithIndexIDType(6, ZYTopTypeSchool));
}

// Rows: publish dates of the stored headlines; kept: how many the trim leaves.
// A shipped or older cache has no indexes (and may hold a headline twice): opening the store
// adds them, and each lookup the store makes then searches an index instead of scanning.
void tst_TopDataController::openingAddsTheIndexes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("index");
    QTest::newRow("duplicate check") << "select * from subscribed_top where IndexID = 5" << "subscribed_top_IndexID";
    QTest::newRow("trim read") << "select publishDate from global_top order by publishDate desc limit 20"
                               << "global_top_publishDate";
    QTest::newRow("trim delete") << "delete from global_top where publishDate < 3" << "global_top_publishDate";
    QTest::newRow("newest subscribed") << "select max(publishDate) as MAX from subscribed_top"
                                       << "subscribed_top_publishDate";
    // The index name lists schoolId before publishDate: with the school fixed, a date range or the
    // newest-first order can be served from the second column.
    QTest::newRow("school rows") << "select * from school_top where schoolId = 7.0 or schoolId = 7 order by publishDate desc"
                                 << "school_top_schoolId_publishDate";
    QTest::newRow("school trim delete") << "delete from school_top where publishDate < 9 and schoolId = 7"
                                        << "school_top_schoolId_publishDate";
    QTest::newRow("school duplicate check") << "select * from school_top where IndexID = 5" << "school_top_IndexID";
}

void tst_TopDataController::openingAddsTheIndexes()
{
    QFETCH(QString, sql);
    QFETCH(QString, index);
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // Two rows share ID 5, so the index on IndexID cannot be a unique one: SQLite refuses to
    // create a unique index over existing duplicates.
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")),
                                QStringLiteral("INSERT INTO subscribed_top (IndexID, publishDate) VALUES (5, 1), (5, 2);"));
    // Fetching the store is enough to open the file and add the indexes; no headline operation is
    // needed.
    ZYTopDataController::dataController();
    SQLite::Database db(ZYTopDataController::databasePath().toStdString(), SQLite::OPEN_READONLY);
    // EXPLAIN QUERY PLAN describes the statement without executing it, so the deletes can be
    // examined over a read-only connection and remove nothing.
    SQLite::Statement plan(db, "explain query plan " + sql.toStdString());
    QStringList steps;
    // Column 3 is the readable text of a step, such as "SEARCH subscribed_top USING INDEX
    // subscribed_top_IndexID (IndexID=?)".
    while (plan.executeStep())
        steps << QString::fromStdString(plan.getColumn(3).getString());
    // Searching for "INDEX" plus the name also accepts a step that reports a covering index, as in
    // the query for the newest date.
    QVERIFY2(steps.join(u' ').contains(QStringLiteral("INDEX %1").arg(index)), qPrintable(steps.join(QStringLiteral("; "))));

    // A file that has them already opens as before and the rows are all still there.
    testing::resetStores();
    auto& s = ZYTopDataController::dataController();
    s.storeTopWithType(top(6, 3), ZYTopTypeSubscribed);
    // Newest first: headline 6 has date 3, and the two copies of 5 have dates 2 and 1. Both copies
    // are still there, so adding the indexes removed no duplicates.
    QCOMPARE(fixtures::indexIDs(s.allTopsWithType(ZYTopTypeSubscribed)), (QList<qint32>{6, 5, 5}));
}

void tst_TopDataController::indexesSkipAMissingTable()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    fixtures::createTopDatabase(shipped.file(QStringLiteral("top.db")), QStringLiteral("DROP TABLE global_top;"));
    auto& s = ZYTopDataController::dataController();
    const QString path = ZYTopDataController::databasePath();
    // Counts what the two remaining tables received. One missing table must not keep the others
    // from getting their indexes.
    QCOMPARE(fixtures::scalar(path, QStringLiteral("select count(*) from sqlite_schema where type = 'index'")), 5);
    s.storeTopWithType(top(1, 10), ZYTopTypeSchool);
    QCOMPARE(fixtures::indexIDs(s.allSchoolTopsWithSchoolIndexID(1)), QList<qint32>{1});
}

void tst_TopDataController::refreshTops_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<qint32>>("dates");
    QTest::addColumn<int>("kept");

    QList<qint32> distinct25, tie20and21, distinct19, distinct20, allSame;
    for (int i = 1; i <= 25; ++i) {
        // Dates 10 to 250. The 20th newest is 60, so the five rows dated 10 to 50 are deleted.
        distinct25 << i * 10;
        // The trim deletes what is strictly older than the 20th date. With two rows dated 60, both
        // stay and 21 are left; cutting at exactly 20 would have to pick one of them at random.
        tie20and21 << (i == 5 ? 60 : i * 10); // newest first: 250..60, and the 21st is 60 too
        // The 20th date is 7 like all the others, so nothing is older and all 25 rows stay.
        allSame << 7;
    }
    // With fewer than 20 rows there is no 20th date to cut at, so nothing may be deleted.
    for (int i = 1; i <= 19; ++i)
        distinct19 << i;
    // The 20th date is 1, the oldest one, so the limit itself removes nothing.
    for (int i = 1; i <= 20; ++i)
        distinct20 << i;
    for (int type : {1, 16}) {
        const char* p = type == 1 ? "global: " : "subscribed: ";
        QTest::addRow("%s25 distinct", p) << type << distinct25 << 20;
        QTest::addRow("%s20th and 21st tie", p) << type << tie20and21 << 21;
        QTest::addRow("%s19 untouched", p) << type << distinct19 << 19;
        QTest::addRow("%sexactly 20", p) << type << distinct20 << 20;
        QTest::addRow("%sall one date", p) << type << allSame << 25;
    }
}

void tst_TopDataController::refreshTops()
{
    QFETCH(int, type);
    QFETCH(QList<qint32>, dates);
    QFETCH(int, kept);
    CacheHome h;
    auto& s = h.store();
    for (qsizetype i = 0; i < dates.size(); ++i)
        s.storeTopWithType(top(qint32(i + 1), dates[i]), type);
    // Its date of 1 is older than the cut-off of 60 in the 25-row cases, so a delete aimed at the
    // wrong table would remove it.
    s.storeTopWithType(top(1000, 1), type == 1 ? 16 : 1); // the other list is not touched
    s.refreshTops(type);
    const QList<ZYTop> left = s.allTopsWithType(type);
    QCOMPARE(left.size(), kept);
    // The rows left must be the newest ones in descending order, so they are compared with the
    // start of the sorted input. The count alone would also accept a trim that deleted the wrong
    // rows.
    QList<qint32> newest = dates;
    std::sort(newest.begin(), newest.end(), std::greater<>());
    for (qsizetype i = 0; i < left.size(); ++i)
        QCOMPARE(left[i].publishDate, newest[i]);
    QCOMPARE(s.allTopsWithType(type == 1 ? 16 : 1).size(), 1);
}

void tst_TopDataController::refreshTopsLeavesSchoolListAlone()
{
    CacheHome h;
    auto& s = h.store();
    // Five more than the limit, so a trim of the whole table would be noticed.
    for (int i = 1; i <= 25; ++i)
        s.storeTopWithType(top(i, i * 10, QStringLiteral("7")), ZYTopTypeSchool);
    // This table mixes the headlines of many schools, and a cut-off over all of them would empty
    // the pages of the less active ones. It is trimmed per school by
    // refreshSchoolTopsWithSchoolIndexID() instead.
    s.refreshTops(ZYTopTypeSchool);
    QCOMPARE(h.count(QStringLiteral("school_top")), 25);
}

void tst_TopDataController::schoolTopsMatchBothForms()
{
    CacheHome h;
    auto& s = h.store();
    // The dates do not follow the IDs, so the expected 4, 2, 6, 1 (dates 50, 30, 20, 10) comes
    // from sorting and not from the order of storing.
    s.storeTopWithType(top(1, 10, QStringLiteral("7")), ZYTopTypeSchool);
    s.storeTopWithType(top(2, 30, QStringLiteral("7.0")), ZYTopTypeSchool);
    // 17 and 70 both contain the digit 7 and must not count as school 7.
    s.storeTopWithType(top(3, 40, QStringLiteral("17")), ZYTopTypeSchool);
    s.storeTopWithType(top(4, 50, QStringLiteral("7,8")), ZYTopTypeSchool);
    s.storeTopWithType(top(5, 60, QStringLiteral("70")), ZYTopTypeSchool);
    s.storeTopWithType(top(6, 20, QStringLiteral("7")), ZYTopTypeSchool);
    s.storeTopWithType(top(7, 70, QStringLiteral("7")), ZYTopTypeGlobal); // another list
    // A headline naming several schools is on the page of each of them.
    QCOMPARE(fixtures::indexIDs(s.allSchoolTopsWithSchoolIndexID(7)), (QList<qint32>{4, 2, 6, 1}));
    QCOMPARE(fixtures::indexIDs(s.allSchoolTopsWithSchoolIndexID(17)), QList<qint32>{3});
    QCOMPARE(fixtures::indexIDs(s.allSchoolTopsWithSchoolIndexID(8)), QList<qint32>{4});
}

void tst_TopDataController::refreshSchoolTopsTrimsOneSchool()
{
    CacheHome h;
    auto& s = h.store();
    // School 7: 25 headlines, half in each stored form; school 8: 5 older ones.
    for (int i = 1; i <= 25; ++i)
        s.storeTopWithType(top(i, 100 + i, i % 2 ? QStringLiteral("7") : QStringLiteral("7.0")), ZYTopTypeSchool);
    // Dates 1 to 5 lie far below school 7's cut-off, so a delete that was not limited to one
    // school would take these rows first.
    for (int i = 1; i <= 5; ++i)
        s.storeTopWithType(top(100 + i, i, QStringLiteral("8")), ZYTopTypeSchool);
    // School 7 has dates 101 to 125, and the 20th newest is 106, so 101 to 105 go. Both stored
    // forms must be counted together: taken separately they are 13 and 12 rows, each below 20, and
    // nothing would be trimmed.
    s.refreshSchoolTopsWithSchoolIndexID(7);
    const QList<ZYTop> seven = s.allSchoolTopsWithSchoolIndexID(7);
    QCOMPARE(seven.size(), 20);
    // The list is newest first, so the last entry is the oldest one kept.
    QCOMPARE(seven.last().publishDate, 106);
    QCOMPARE(s.allSchoolTopsWithSchoolIndexID(8).size(), 5);
    s.refreshSchoolTopsWithSchoolIndexID(8); // fewer than 20: untouched
    QCOMPARE(s.allSchoolTopsWithSchoolIndexID(8).size(), 5);
}

void tst_TopDataController::subscribedMaxAndClear()
{
    CacheHome h;
    auto& s = h.store();
    // max() over an empty table yields NULL in SQL, which has to arrive here as 0.
    QCOMPARE(s.maxSubscribedTopPublishDate(), 0);
    s.storeTopWithType(top(1, 300), ZYTopTypeSubscribed);
    // The largest date a qint32 can hold, placed in another list, where it must not affect the
    // subscribed maximum.
    s.storeTopWithType(top(2, 2147483647), ZYTopTypeGlobal);
    // Stored last but older, so the result must be the highest date and not the latest insert.
    s.storeTopWithType(top(3, 100), ZYTopTypeSubscribed);
    QCOMPARE(s.maxSubscribedTopPublishDate(), 300);
    s.clearSubscribedTops();
    QCOMPARE(s.maxSubscribedTopPublishDate(), 0);
    QVERIFY(s.allTopsWithType(ZYTopTypeSubscribed).isEmpty());
    QCOMPARE(s.allTopsWithType(ZYTopTypeGlobal).size(), 1);
}

void tst_TopDataController::absentTextsStayAbsent()
{
    CacheHome h;
    auto& s = h.store();
    // The dictionary has no intro and no address, and gives the school as a number instead of
    // text.
    const auto item = ZYTop::topFromDictionary(kit::json::parse(QStringLiteral(
        R"({"topTitle":"t","topContent":"c","topIndexID":9,"SchoolID":123})")).object());
    QVERIFY(item);
    s.storeTopWithType(*item, ZYTopTypeGlobal);
    const ZYTop r = s.allTopsWithType(ZYTopTypeGlobal).first();
    // isNull() is stricter than isEmpty(): a missing text must come back from the database as
    // missing, not as an empty string.
    QVERIFY(r.intro.isNull());
    QVERIFY(r.url.isNull());
    QCOMPARE(r.schoolIDs, QStringLiteral("123"));
    // The headline names school 123 but was stored in the global list, and a school's page reads
    // only the school list.
    QCOMPARE(fixtures::indexIDs(s.allSchoolTopsWithSchoolIndexID(123)), QList<qint32>{});
}

QTEST_GUILESS_MAIN(tst_TopDataController)
#include "tst_TopDataController.moc"
