/*
 * Exercises ZYAppDataController against real SQLite files: read marks, key tables, saved headlines
 * and photos, whole-list write-backs and writes from several threads. Each test first makes a
 * TestHome and ShippedResources, mostly through UserHome, and the store copies the shipped user.db
 * into place when it is first used. Results are checked through the store's own reads and, where
 * those could hide something, by SQL run directly on the working file. Calling
 * testing::resetStores() between two uses of the store plays the part of a program restart.
 */
#include "DataFixtures.h"
#include "data/ZYAppDataController.h"
#include "support/TestHome.h"

#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(QList<qint32>)

namespace {

// A null title, the default, is replaced by a numbered one, while an empty but non-null title is
// kept. The intro and url fields are left for the caller to set.
ZYTop top(qint32 indexID, qint32 publishDate, const QString& title = QString())
{
    ZYTop t;
    t.indexID = indexID;
    t.publishDate = publishDate;
    t.title = title.isNull() ? QStringLiteral("标题 %1").arg(indexID) : title;
    t.content = QStringLiteral("<p>%1</p>").arg(indexID);
    t.schoolIDs = QStringLiteral("7,8");
    return t;
}

// URL is the imageURL behind a fixed prefix, so the two texts of a row always differ and swapped
// columns would show in savedPhotosWithQuotes.
ZYImage image(const QString& url, qint32 schoolID = 1)
{
    ZYImage i;
    i.imageURL = url;
    i.URL = QStringLiteral("http://portal/photo?") + url;
    i.schoolID = schoolID;
    return i;
}

// Keeps the list order, so one comparison checks both which photos came back and in what sequence.
QStringList urls(const QList<ZYImage>& images)
{
    QStringList out;
    for (const ZYImage& i : images)
        out << i.imageURL;
    return out;
}

// A home with the shipped user.db (extraSql shapes it) installed on first use of the store.
struct UserHome {
    explicit UserHome(const QString& extraSql = QString())
    {
        fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")), extraSql);
    }
    // Asks for the shared store on each call instead of holding a reference, so the same UserHome
    // can be used on both sides of resetStores().
    ZYAppDataController& store() { return ZYAppDataController::dataController(); }
    QString path() const { return ZYAppDataController::databasePath(); }
    // Counts in the working file itself, past the store, so duplicate or leftover rows are seen.
    // The table name is pasted into the SQL because a name cannot be bound as a parameter, so pass
    // literals only.
    long long count(const char* table) const
    {
        return fixtures::scalar(path(), QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)));
    }

    // Declaration order sets lifetimes: home is built before shipped and destroyed after it, and
    // both exist by the time the constructor body writes user.db.
    testing::TestHome home;
    fixtures::ShippedResources shipped;
};

// The four tables of catalogue keys share their operations.
struct KeyTable {
    // Serves both as the name of the test row and as the table that UserHome::count() looks into.
    const char* table;
    bool (ZYAppDataController::*is)(qint32);
    void (ZYAppDataController::*set)(qint32, bool);
    QList<qint32> (ZYAppDataController::*all)();
    void (ZYAppDataController::*sync)(const QList<qint32>&); // null: no write-back
};

// An entry added here becomes another row of keyTables without further code. The subscriptions
// entry has a null sync, so its run ends before the write-back steps.
const KeyTable kKeyTables[] = {
    {"marked_school", &ZYAppDataController::isSchoolMarked, &ZYAppDataController::setSchoolMarked,
     &ZYAppDataController::allSchoolsMarked, &ZYAppDataController::synchronizeWithMarkedSchools},
    {"marked_speciality", &ZYAppDataController::isSpecialityMarked, &ZYAppDataController::setSpecialityMarked,
     &ZYAppDataController::allSpecialitiesMarked, &ZYAppDataController::synchronizeWithMarkedSpecialities},
    {"subscribed_school", &ZYAppDataController::isSchoolSubscribed, &ZYAppDataController::setSchoolSubscribed,
     &ZYAppDataController::allSchoolSubscribed, nullptr},
};

} // namespace

class tst_AppDataController : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the choice of folder is made before any TestHome exists.
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }
    void installsOnceAndNeverReplaces();
    void missingShippedFileIsRetriedNextLaunch();
    void readMarks();
    void refreshTopsReadKeepsNewest200();

    void keyTables_data();
    void keyTables();

    void savedHeadlinesRoundTrip();
    void allTopsMarkedNewestFirstAfterWriteBack();
    void savedPhotosWithQuotes();
    void photoWriteBackKeepsListOrder();

    void failedWriteBackKeepsOldRows_data();
    void failedWriteBackKeepsOldRows();
    void missingTablesAreSilent();
    void comparedSchoolsTableComesWithTheFirstWrite();

    void eightThreadsLoseNoWrite();
};

void tst_AppDataController::installsOnceAndNeverReplaces()
{
    UserHome h;
    // This first call installs the shipped file and then writes into the copy, which gives the
    // second launch something of the user's to lose.
    h.store().setSchoolMarked(12, true);
    QVERIFY(QFileInfo::exists(h.path()));

    // A new program version ships a different user.db: the user's data stays.
    testing::resetStores();
    // The new shipped file marks 99 and the working copy marks 12. Were the copy replaced, the
    // list below would be {99}; were the two merged, it would hold both.
    fixtures::createUserDatabase(h.shipped.file(QStringLiteral("user.db")),
                                 QStringLiteral("INSERT INTO marked_school VALUES (99)"));
    QCOMPARE(h.store().allSchoolsMarked(), QList<qint32>{12});
}

void tst_AppDataController::missingShippedFileIsRetriedNextLaunch()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped; // no user.db to copy
    // With nothing to install, the mark has nowhere to go. The call must drop it without failing
    // and without creating a file.
    ZYAppDataController::dataController().setSchoolMarked(12, true);
    QVERIFY(!ZYAppDataController::dataController().isSchoolMarked(12));
    // No empty database was left in its place, which the next launch would keep for good.
    QVERIFY(!QFileInfo::exists(ZYAppDataController::databasePath()));

    testing::resetStores();
    fixtures::createUserDatabase(shipped.file(QStringLiteral("user.db")));
    ZYAppDataController::dataController().setSchoolMarked(12, true);
    QVERIFY(ZYAppDataController::dataController().isSchoolMarked(12));
}

void tst_AppDataController::readMarks()
{
    UserHome h;
    auto& s = h.store();
    const ZYTop t = top(42, 100);
    QVERIFY(!s.isTopRead(t));
    // The reader asks first, so opening a headline twice leaves one row.
    for (int i = 0; i < 2; ++i)
        if (!s.isTopRead(t))
            s.setTopRead(t);
    QVERIFY(s.isTopRead(t));
    QVERIFY(!s.isTopRead(top(43, 100)));
    QCOMPARE(h.count("read_top"), 1);
    // The headline carries date 100, yet its row has a null publishDate: setTopRead does not store
    // the date. That is why the next test writes its dated rows by SQL.
    QCOMPARE(fixtures::scalar(h.path(), QStringLiteral("select count(*) from read_top where publishDate is null")), 1);
}

void tst_AppDataController::refreshTopsReadKeepsNewest200()
{
    UserHome h;
    h.store().refreshTopsRead(); // empty: nothing to do
    QStringList values;
    // Keys 12 to 210 have their own dates, which makes 199 rows newer than date 11. The 200th
    // newest therefore falls into the group sharing date 11, and a cut by row count instead of by
    // date would drop ten of that group.
    for (int i = 1; i <= 210; ++i)
        values << QStringLiteral("(%1,%2)").arg(i).arg(i <= 11 ? 11 : i); // dates 11 (x11) .. 210
    fixtures::exec(h.path(), QStringLiteral("INSERT INTO read_top (IndexID, publishDate) VALUES %1").arg(values.join(u',')));
    h.store().refreshTopsRead();
    // The 200th newest has date 11, shared by 11 rows: all of them stay.
    QCOMPARE(h.count("read_top"), 210);
    // Now the dates 1 to 210 are all distinct. The 200th newest is 210 - 199 = 11, so dates 1 to
    // 10 go and 200 rows stay, the oldest being 11.
    fixtures::exec(h.path(), QStringLiteral("UPDATE read_top SET publishDate = IndexID"));
    h.store().refreshTopsRead();
    QCOMPARE(h.count("read_top"), 200);
    QCOMPARE(fixtures::scalar(h.path(), QStringLiteral("select min(publishDate) from read_top")), 11);
}

void tst_AppDataController::keyTables_data()
{
    // The row carries an index into kKeyTables, as a plain int needs no metatype registration
    // while a KeyTable would.
    QTest::addColumn<int>("which");
    for (int i = 0; i < int(std::size(kKeyTables)); ++i)
        QTest::newRow(kKeyTables[i].table) << i;
}

void tst_AppDataController::keyTables()
{
    QFETCH(int, which);
    const KeyTable& k = kKeyTables[which];
    UserHome h;
    auto& s = h.store();

    // The inner parentheses are required: a call binds tighter than .*, so s.*k.is(5) would not
    // compile.
    QVERIFY(!(s.*k.is)(5));
    // Marked out of numeric order on purpose; a read sorted by key would give 3, 5, 9 and fail the
    // comparison below.
    for (qint32 id : {5, 3, 9})
        (s.*k.set)(id, true);
    QVERIFY((s.*k.is)(5));
    QVERIFY(!(s.*k.is)(4));
    QCOMPARE((s.*k.all)(), (QList<qint32>{5, 3, 9})); // stored order, not key order
    (s.*k.set)(3, false);
    QVERIFY(!(s.*k.is)(3));
    QCOMPARE((s.*k.all)(), (QList<qint32>{5, 9}));

    // Marks are plain inserts: a second one is a second row, one unmark removes both.
    (s.*k.set)(9, true);
    QCOMPARE((s.*k.all)(), (QList<qint32>{5, 9, 9}));
    (s.*k.set)(9, false);
    QCOMPARE((s.*k.all)(), QList<qint32>{5});

    // Tables without a write-back are done here; calling through a null member pointer is
    // undefined behaviour.
    if (!k.sync)
        return;
    (s.*k.sync)({8, 1, 5, 2});
    // The list replaces the table: the stored 5 does not stay in front or appear twice, it takes
    // the third place the list gives it.
    QCOMPARE((s.*k.all)(), (QList<qint32>{8, 1, 5, 2}));
    (s.*k.sync)({});
    QCOMPARE((s.*k.all)(), QList<qint32>{});
    QCOMPARE(h.count(k.table), 0);
}

void tst_AppDataController::savedHeadlinesRoundTrip()
{
    UserHome h;
    auto& s = h.store();
    // The title mixes an apostrophe, double quotes and Chinese text, so a value pasted into SQL or
    // stored in a wrong encoding would not come back equal.
    ZYTop t = top(7, 1388361600, QStringLiteral("它's \"引号\""));
    t.intro = QString();           // absent stays absent
    t.url = QStringLiteral("");    // empty stays empty
    t.schoolIDs = QStringLiteral("12,34");
    QVERIFY(!s.isTopMarked(t));
    s.setTopMarked(t, true);
    QVERIFY(s.isTopMarked(t));

    const QList<ZYTop> all = s.allTopsMarked();
    QCOMPARE(all.size(), 1);
    const ZYTop& r = all.first();
    QCOMPARE(r.title, t.title);
    QVERIFY(r.intro.isNull());
    // isEmpty() is also true for a null QString, so both checks are needed to tell an empty text
    // from an absent one.
    QVERIFY(!r.url.isNull());
    QVERIFY(r.url.isEmpty());
    QCOMPARE(r.content, t.content);
    QCOMPARE(r.schoolIDs, t.schoolIDs);
    QCOMPARE(r.publishDate, t.publishDate);
    QCOMPARE(r.indexID, t.indexID);

    s.setTopMarked(t, false);
    QVERIFY(!s.isTopMarked(t));
    QVERIFY(s.allTopsMarked().isEmpty());
    s.refreshTopsMarked(); // does nothing, and must not fail
}

void tst_AppDataController::allTopsMarkedNewestFirstAfterWriteBack()
{
    UserHome h;
    auto& s = h.store();
    // The dates make newest-first order 2, 3, 1, which differs from the list order 1, 2, 3, so
    // reading order and stored order can be told apart.
    s.synchronizeWithMarkedTops({top(1, 100), top(2, 300), top(3, 200)});
    QCOMPARE(fixtures::indexIDs(s.allTopsMarked()), (QList<qint32>{2, 3, 1}));
    // Written back in list order, whatever order they are read in.
    QCOMPARE(fixtures::scalar(h.path(), QStringLiteral("select IndexID from marked_top order by rowid limit 1")), 1);
    // Headline 3 is already stored. Getting it back once shows that the old rows were removed
    // before the new list went in.
    s.synchronizeWithMarkedTops({top(3, 200)});
    QCOMPARE(fixtures::indexIDs(s.allTopsMarked()), QList<qint32>{3});
    s.synchronizeWithMarkedTops({});
    QCOMPARE(h.count("marked_top"), 0);
}

void tst_AppDataController::savedPhotosWithQuotes()
{
    UserHome h;
    auto& s = h.store();
    const ZYImage quoted = image(QStringLiteral("http://img/it's \"one\".jpg"), 12);
    // This is the quoted address with its three quote marks taken out, so a store that stripped
    // quotes instead of binding them would confuse the two photos.
    const ZYImage other = image(QStringLiteral("http://img/its one.jpg"), 12);
    QVERIFY(!s.isImageMarked(quoted));
    s.setImageMarked(quoted, true);
    QVERIFY(s.isImageMarked(quoted));
    QVERIFY(!s.isImageMarked(other));

    const QList<ZYImage> all = s.allImagesMarked();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().imageURL, quoted.imageURL);
    QCOMPARE(all.first().URL, quoted.URL);
    QCOMPARE(all.first().schoolID, 12);

    // This photo was never saved, so the call has no row of its own to delete and the quoted one
    // must survive it.
    s.setImageMarked(other, false); // removes only its own rows
    QVERIFY(s.isImageMarked(quoted));
    s.setImageMarked(quoted, false);
    QVERIFY(!s.isImageMarked(quoted));
    QCOMPARE(h.count("marked_image"), 0);
}

void tst_AppDataController::photoWriteBackKeepsListOrder()
{
    UserHome h;
    auto& s = h.store();
    ZYImage noPage = image(QStringLiteral("c"));
    noPage.URL = QString();
    // The order b, c, a is neither ascending nor descending, so it can only come back from the
    // stored order. The middle photo also checks that a null URL stays null.
    s.synchronizeWithMarkedImages({image(QStringLiteral("b")), noPage, image(QStringLiteral("a"))});
    const QList<ZYImage> all = s.allImagesMarked();
    QCOMPARE(urls(all), (QStringList{"b", "c", "a"}));
    QVERIFY(all[1].URL.isNull());
    s.synchronizeWithMarkedImages({});
    QVERIFY(s.allImagesMarked().isEmpty());
}

// A constraint makes one insert of the write-back fail halfway: the collection must stay as it
// was, not end up empty or cut short.
void tst_AppDataController::failedWriteBackKeepsOldRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("schools") << "schools";
    QTest::newRow("specialities") << "specialities";
    QTest::newRow("headlines") << "headlines";
    QTest::newRow("photos") << "photos";
}

void tst_AppDataController::failedWriteBackKeepsOldRows()
{
    QFETCH(QString, kind);
    // The triggers are part of the shipped file and reach the working copy with it. RAISE(ABORT)
    // undoes just the failing insert, not the transaction around it, so the old rows return only
    // if the store rolls the whole write-back back.
    UserHome h(QStringLiteral(
        "CREATE TRIGGER no_school BEFORE INSERT ON marked_school WHEN NEW.IndexID = 666 BEGIN SELECT RAISE(ABORT, 'no'); END;"
        "CREATE TRIGGER no_spec BEFORE INSERT ON marked_speciality WHEN NEW.IndexID = 666 BEGIN SELECT RAISE(ABORT, 'no'); END;"
        "CREATE TRIGGER no_top BEFORE INSERT ON marked_top WHEN NEW.IndexID = 666 BEGIN SELECT RAISE(ABORT, 'no'); END;"
        "CREATE TRIGGER no_image BEFORE INSERT ON marked_image WHEN NEW.imageUrl = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    auto& s = h.store();
    if (kind == QLatin1String("schools") || kind == QLatin1String("specialities")) {
        const bool schools = kind == QLatin1String("schools");
        // Both pairs of methods have the same signature, so one member pointer for each lets
        // schools and specialities run through the same steps.
        auto sync = schools ? &ZYAppDataController::synchronizeWithMarkedSchools
                            : &ZYAppDataController::synchronizeWithMarkedSpecialities;
        auto all = schools ? &ZYAppDataController::allSchoolsMarked : &ZYAppDataController::allSpecialitiesMarked;
        (s.*sync)({1, 2});
        (s.*sync)({3, 666, 4});
        // 666 stands between two good keys: when it fails, the old rows are already deleted and 3
        // is inserted. Without a rollback the table would hold 3 instead of 1 and 2.
        QCOMPARE((s.*all)(), (QList<qint32>{1, 2}));
        (s.*sync)({4, 3});
        QCOMPARE((s.*all)(), (QList<qint32>{4, 3})); // the store still writes afterwards
    } else if (kind == QLatin1String("headlines")) {
        s.synchronizeWithMarkedTops({top(1, 10), top(2, 20)});
        s.synchronizeWithMarkedTops({top(3, 30), top(666, 40), top(4, 50)});
        // The old headlines have dates 10 and 20 and are read newest first, hence 2 before 1.
        QCOMPARE(fixtures::indexIDs(s.allTopsMarked()), (QList<qint32>{2, 1}));
    } else {
        s.synchronizeWithMarkedImages({image(QStringLiteral("x")), image(QStringLiteral("y"))});
        s.synchronizeWithMarkedImages({image(QStringLiteral("z")), image(QStringLiteral("bad"))});
        QCOMPARE(urls(s.allImagesMarked()), (QStringList{"x", "y"}));
    }
}

void tst_AppDataController::missingTablesAreSilent()
{
    testing::TestHome home;
    fixtures::ShippedResources shipped;
    // The file exists and opens normally, so what fails in this test is each statement on an
    // absent table, not the installation.
    fixtures::createTopDatabase(shipped.file(QStringLiteral("user.db"))); // none of the user tables
    auto& s = ZYAppDataController::dataController();
    s.setTopRead(top(1, 1));
    QVERIFY(!s.isTopRead(top(1, 1)));
    s.setSchoolMarked(1, true);
    QVERIFY(!s.isSchoolMarked(1));
    s.synchronizeWithMarkedSchools({1, 2});
    QVERIFY(s.allSchoolsMarked().isEmpty());
    s.setImageMarked(image(QStringLiteral("a")), true);
    QVERIFY(s.allImagesMarked().isEmpty());
    QVERIFY(s.allTopsMarked().isEmpty());
    QVERIFY(s.allSchoolSubscribed().isEmpty());
}

void tst_AppDataController::comparedSchoolsTableComesWithTheFirstWrite()
{
    UserHome h; // an older user.db, without the compared schools
    // Looks through a read-only connection of its own, which can neither create the file nor the
    // table. Opening throws if there is no file, hence the existence check before the first use.
    const auto hasTable = [&h] {
        SQLite::Database db(h.path().toStdString(), SQLite::OPEN_READONLY);
        return db.tableExists(ZYAppDataController::comparedSchoolTableName().toStdString());
    };
    QVERIFY(h.store().allSchoolsCompared().isEmpty());
    QVERIFY(QFileInfo::exists(h.path()));
    QVERIFY(!hasTable());
    // The write-back creates the table when it is absent; the read before it had to return an
    // empty list and leave the file's tables as they were.
    h.store().synchronizeWithComparedSchools({7, 3});
    QVERIFY(hasTable());
    QCOMPARE(h.store().allSchoolsCompared(), (QList<qint32>{7, 3}));
}

void tst_AppDataController::eightThreadsLoseNoWrite()
{
    UserHome h;
    constexpr int kThreads = 8;
    constexpr int kEach = 60;
    std::atomic<int> misses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs;
        // misses is shared and therefore atomic.
        threads.emplace_back([t, &misses] {
            auto& s = ZYAppDataController::dataController(); // shared creation races too
            for (int i = 0; i < kEach; ++i) {
                // Gives each thread its own block of keys, as 60 is below 1000: thread 3 at step 7
                // uses 3007. No other thread can mark the same key between the check and the
                // insert, so a duplicate would be the store's doing.
                const qint32 id = t * 1000 + i;
                if (!s.isSchoolSubscribed(id))
                    s.setSchoolSubscribed(id, true);
                // Failures are counted instead of checked on the spot, since QVERIFY here would
                // only return from the lambda and not end the test.
                if (!s.isSchoolSubscribed(id))
                    ++misses;
                s.setTopRead(top(id, id));
                // True for i = 0, 10, 20, 30, 40 and 50, so each thread saves 6 photos, 48 in all.
                if (i % 10 == 0) {
                    s.setImageMarked(image(QStringLiteral("img-%1-%2").arg(t).arg(i)), true);
                    (void)s.allSchoolSubscribed();
                    (void)s.allTopsMarked();
                }
                if (i % 20 == 0)
                    s.synchronizeWithMarkedSchools({id, id + 1}); // whole-table rewrites interleave
            }
        });
    }
    // Every thread must be finished before the totals are read, and before h takes the home away.
    for (auto& th : threads)
        th.join();

    auto& s = h.store();
    QCOMPARE(misses.load(), 0);
    QList<qint32> subscribed = s.allSchoolSubscribed();
    QCOMPARE(subscribed.size(), kThreads * kEach);
    // The threads' rows are interleaved in the table and adjacent_find sees only neighbouring
    // duplicates, so the 480 keys are sorted first.
    std::sort(subscribed.begin(), subscribed.end());
    QVERIFY(std::adjacent_find(subscribed.begin(), subscribed.end()) == subscribed.end());
    QCOMPARE(h.count("read_top"), kThreads * kEach);
    QCOMPARE(s.allImagesMarked().size(), kThreads * (kEach / 10));
    QCOMPARE(s.allSchoolsMarked().size(), 2); // the last rewrite, whole
}

// Starts a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(tst_AppDataController)
#include "tst_AppDataController.moc"
