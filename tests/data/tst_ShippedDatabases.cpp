// The databases the build ships, through the stores: their tables and columns must be the ones
// the stores read and write.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "kit/core/AppInfo.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QtTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

// Runs the three stores against the real shipped databases instead of fixtures. Each test makes
// its own TestHome and then asks for a store, so installation into an empty home is part of what
// is tested.
class tst_ShippedDatabases : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test row. One missing database is enough to skip, since QSKIP returns from
    // init and the test body is then not run.
    void init()
    {
        for (const char* name : {"plenx", "user", "top"})
            if (kit::Resources::pathForResource(QString::fromLatin1(name), QStringLiteral("db")).isEmpty())
                QSKIP("the shipped databases are not staged in this build");
        testing::resetStores();
    }
    void cleanup() { testing::resetStores(); }

    void catalogue();
    void userData();
    void headlineCache();
    void olderCatalogueReplaced_data();
    void olderCatalogueReplaced();
};

void tst_ShippedDatabases::catalogue()
{
    testing::TestHome home;
    auto& store = ZYDataController::sharedDataController();
    // Asking for the store above has already installed the catalogue and recorded its version;
    // nothing else in this test sets it.
    QCOMPARE(kit::UserDefaults::standard().stringForKey(QStringLiteral("LocalDatabaseVersion")),
             kit::AppInfo::databaseVersion());
    const QList<ZYSchool> all = store.getAllSchools();
    QVERIFY2(all.size() > 1000, qPrintable(QString::number(all.size())));
    // Adjacent pairs are enough to prove the whole list is sorted; equal letters are allowed.
    for (qsizetype i = 1; i < all.size(); ++i)
        QVERIFY(all[i - 1].E_letter <= all[i].E_letter);
    const ZYSchool& s = all.first();
    QVERIFY(s.IndexID != 0);
    QVERIFY(!s.S_Name.isEmpty());
    QVERIFY(!s.E_Name.isEmpty());
    QCOMPARE(store.getSchoolWithIndexID(s.IndexID).E_Name, s.E_Name);
    QVERIFY(!store.getAllAreas().isEmpty());
    QVERIFY(!store.getSchoolsWithKeyword(QStringLiteral("university")).isEmpty());
}

void tst_ShippedDatabases::userData()
{
    testing::TestHome home;
    auto& store = ZYAppDataController::dataController();
    QVERIFY(store.allSchoolsMarked().isEmpty());
    ZYTop top;
    top.indexID = 5;
    top.publishDate = 10;
    store.setTopMarked(top, true);
    store.setTopRead(top);
    store.setSchoolSubscribed(3, true);
    ZYImage image;
    image.imageURL = QStringLiteral("http://img/1.jpg");
    store.setImageMarked(image, true);
    store.synchronizeWithMarkedSchools({2, 1});
    store.synchronizeWithMarkedSpecialities({4});
    QVERIFY(store.isTopMarked(top));
    QVERIFY(store.isTopRead(top));
    QVERIFY(store.isSchoolSubscribed(3));
    QVERIFY(store.isImageMarked(image));
    QCOMPARE(store.allSchoolsMarked(), (QList<qint32>{2, 1}));
    QCOMPARE(store.allSpecialitiesMarked(), QList<qint32>{4});
    // The shipped file predates the comparison: its table comes with the first use.
    QVERIFY(store.allSchoolsCompared().isEmpty());
    store.synchronizeWithComparedSchools({5, 3});
    QCOMPARE(store.allSchoolsCompared(), (QList<qint32>{5, 3}));
    QCOMPARE(store.allSchoolsMarked(), (QList<qint32>{2, 1}));
}

void tst_ShippedDatabases::headlineCache()
{
    testing::TestHome home;
    auto& store = ZYTopDataController::dataController();
    // The same headline is stored under each type, and each list is empty just before its turn, so
    // the types must not share a table. Only the copy stored under 256 counts for school 7
    // afterwards, hence one row and not three.
    for (int type : {1, 16, 256}) {
        QVERIFY(store.allTopsWithType(type).isEmpty());
        ZYTop top;
        top.indexID = 9;
        top.publishDate = 20;
        top.schoolIDs = QStringLiteral("7");
        store.storeTopWithType(top, type);
        QCOMPARE(store.allTopsWithType(type).size(), 1);
    }
    QCOMPARE(store.allSchoolTopsWithSchoolIndexID(7).size(), 1);
    QCOMPARE(store.maxSubscribedTopPublishDate(), 20);
}

namespace {

// A file that cannot be opened reads as empty, so a catalogue or outbox that has gone missing
// differs from the expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Changes a database over a connection of its own, closed on return. OPEN_READWRITE without the
// create flag makes a missing file an exception instead of a new empty database.
void exec(const QString& path, const char* sql)
{
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    db.exec(sql);
}

} // namespace

void tst_ShippedDatabases::olderCatalogueReplaced_data()
{
    QTest::addColumn<QString>("installed");
    // The catalogues handed out before the dated figures and out-of-state tuition: the one the
    // program shipped and the one the content service offered as its update.
    QTest::newRow("shipped before") << "1.0";
    QTest::newRow("downloaded before") << "1.1";
}

// An install from before the dated figures, started with this build: the catalogue is the one
// this build ships, and everything of the user's is as it was.
void tst_ShippedDatabases::olderCatalogueReplaced()
{
    QFETCH(QString, installed);
    testing::TestHome home;
    const QString shipped = kit::Resources::pathForResource(QStringLiteral("plenx"), QStringLiteral("db"));
    const QString catalogue = ZYDataController::databasePath();
    const QString userFile = ZYAppDataController::databasePath();
    const QString outbox = QDir(kit::Paths::documentsDirectory()).filePath(QStringLiteral("Outbox/estimate-1.json"));
    qint32 school = 0;
    {
        // The earlier program's home: its catalogue (no dated figures), and the user's data.
        (void)ZYDataController::sharedDataController();
        {
            // A school whose tuition the new catalogue dates.
            SQLite::Database db(QFile::encodeName(shipped).toStdString(), SQLite::OPEN_READONLY);
            // The key is looked up in the shipped file, so the test does not depend on a certain
            // school being in it.
            SQLite::Statement q(db, "SELECT IndexID FROM school_figures WHERE figure = 'tuition' LIMIT 1");
            QVERIFY(q.executeStep());
            school = q.getColumn(0).getInt();
        }
        auto& user = ZYAppDataController::dataController();
        user.synchronizeWithMarkedSchools({school, 7});
        user.synchronizeWithMarkedSpecialities({4});
        user.setSchoolSubscribed(school, true);
        user.synchronizeWithComparedSchools({7, school});
        ZYTop top;
        top.indexID = 5;
        top.publishDate = 10;
        top.title = QStringLiteral("收藏的头条");
        user.setTopMarked(top, true);
        user.setTopRead(top);
        user.setImageMarked(ZYImage{school, QStringLiteral("http://img/1.jpg"), {}}, true);
        // Drops the stores before another connection changes the catalogue file they were using.
        testing::resetStores();
        // Makes the installed copy differ in both schema and content: without school_figures no
        // tuition has a year, and the changed name betrays a row that was not replaced.
        exec(catalogue, "DROP TABLE school_figures; UPDATE cmsware_publish_9 SET S_Name = '旧目录'");
        QDir().mkpath(QFileInfo(outbox).absolutePath());
        QFile pending(outbox);
        QVERIFY(pending.open(QIODevice::WriteOnly));
        pending.write("{\"pending\": true}");
    }
    auto& defaults = kit::UserDefaults::standard();
    // The first start recorded this build's version, which would leave the catalogue alone; the
    // older number is what makes the next start replace it.
    defaults.setString(QStringLiteral("LocalDatabaseVersion"), installed);
    defaults.setInteger(QStringLiteral("school_center_sort_index"), 2);
    defaults.synchronize();
    // Taken before the restart, with the stores dropped, so that a later write to the user's file
    // shows as a byte difference.
    const QByteArray userBefore = readAll(userFile);
    // If the two were equal already, the equality checked after the restart would prove nothing.
    QVERIFY(readAll(catalogue) != readAll(shipped));

    testing::resetStores();
    auto& store = ZYDataController::sharedDataController();
    auto& user = ZYAppDataController::dataController();

    QVERIFY2(readAll(catalogue) == readAll(shipped), "the installed catalogue is not the shipped one");
    QCOMPARE(defaults.stringForKey(QStringLiteral("LocalDatabaseVersion")), kit::AppInfo::databaseVersion());
    QVERIFY(store.getSchoolWithIndexID(school).S_Name != QStringLiteral("旧目录"));
    // The year comes from school_figures, dropped above, so it can only be there if the catalogue
    // was replaced.
    QVERIFY(!store.getSchoolFiguresWithIndexID(school).tuition.year.isEmpty());
    // The user's file is not touched, not even rewritten.
    QVERIFY(readAll(userFile) == userBefore);
    QCOMPARE(user.allSchoolsMarked(), (QList<qint32>{school, 7}));
    QCOMPARE(user.allSpecialitiesMarked(), QList<qint32>{4});
    QCOMPARE(user.allSchoolSubscribed(), QList<qint32>{school});
    QCOMPARE(user.allSchoolsCompared(), (QList<qint32>{7, school}));
    // value(0) gives a default headline for an empty list, so a lost mark fails the comparison
    // instead of reading out of range.
    QCOMPARE(user.allTopsMarked().value(0).title, QStringLiteral("收藏的头条"));
    // Only the key is set, because a read mark is looked up by IndexID.
    ZYTop read;
    read.indexID = 5;
    QVERIFY(user.isTopRead(read));
    QCOMPARE(user.allImagesMarked().size(), 1);
    QCOMPARE(readAll(outbox), QByteArray("{\"pending\": true}"));
    QCOMPARE(defaults.integerForKey(QStringLiteral("school_center_sort_index")), 2);

    // And the next start keeps it: the version recorded is the shipped one.
    const QByteArray installedNow = readAll(catalogue);
    // A third start with the version now up to date must leave the file byte for byte as it is.
    testing::resetStores();
    (void)ZYDataController::sharedDataController();
    QVERIFY(readAll(catalogue) == installedNow);
}

QTEST_GUILESS_MAIN(tst_ShippedDatabases)
#include "tst_ShippedDatabases.moc"
