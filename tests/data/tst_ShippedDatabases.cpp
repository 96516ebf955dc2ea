// The databases the build ships, through the stores: their tables and columns must be the ones
// the stores read and write.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "kit/core/AppInfo.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QtTest>

class tst_ShippedDatabases : public QObject {
    Q_OBJECT

private slots:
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
};

void tst_ShippedDatabases::catalogue()
{
    testing::TestHome home;
    auto& store = ZYDataController::sharedDataController();
    QCOMPARE(kit::UserDefaults::standard().stringForKey(QStringLiteral("LocalDatabaseVersion")),
             kit::AppInfo::databaseVersion());
    const QList<ZYSchool> all = store.getAllSchools();
    QVERIFY2(all.size() > 1000, qPrintable(QString::number(all.size())));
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

QTEST_GUILESS_MAIN(tst_ShippedDatabases)
#include "tst_ShippedDatabases.moc"
