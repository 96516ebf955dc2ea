// The shipped catalogue's rank history beside the school table: every edition of the sources for
// every ranked school, a gap as NULL, the school table as it was; read back through the store.
#include "CatalogueFiles.h"

#include "data/ZYDataController.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTest>

using namespace catalogue_files;

// Looks for exceptions in the history table with SQL, then reads one school through the data
// controller. The SQL tests share the connection that initTestCase opens; Qt Test runs no test
// function when initTestCase fails, so they can use m_db without a null check.
class tst_RankHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(shippedCatalogue()), qPrintable(shippedCatalogue()));
        m_db = openReadOnly(shippedCatalogue());
    }

    void oneRowPerRankedSchoolAndEdition()
    {
        // Count, minimum and maximum together pin the range: 1984 to 2025 spans 42 years, and two
        // years without an edition leave 40.
        SQLite::Statement editions(*m_db, "select count(distinct edition), min(edition), max(edition) from usnews_rank_history");
        QVERIFY(editions.executeStep());
        // 1984 to 2025 without 1985 and 1987.
        QCOMPARE(editions.getColumn(0).getInt(), 40);
        QCOMPARE(editions.getColumn(1).getInt(), 1984);
        QCOMPARE(editions.getColumn(2).getInt(), 2025);
        // Selects the schools whose number of rows is not 40, so the test passes when there is no
        // result row at all. A school that was not ranked in some edition still needs a row for
        // it.
        SQLite::Statement perSchool(*m_db, "select count(*) from usnews_rank_history group by IndexID having count(*) != 40");
        QVERIFY(!perSchool.executeStep());
        // Every school with a history is in the school table, and every school ranked there has one.
        SQLite::Statement orphans(*m_db, "select count(*) from (select distinct IndexID from usnews_rank_history) h "
                                         "where h.IndexID not in (select IndexID from cmsware_publish_9)");
        QVERIFY(orphans.executeStep());
        QCOMPARE(orphans.getColumn(0).getInt(), 0);
        // The school table marks an unranked school with the text '99999999', so this counts
        // ranked schools that have no history.
        SQLite::Statement missing(*m_db, "select count(*) from cmsware_publish_9 where USnews_Pm != '99999999' and "
                                         "IndexID not in (select IndexID from usnews_rank_history)");
        QVERIFY(missing.executeStep());
        QCOMPARE(missing.getColumn(0).getInt(), 0);
    }

    void ranksAgreeWithTheSchoolTable_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("column");
        QTest::newRow("2025") << 2025 << "USnews_Pm";
        QTest::newRow("2015") << 2015 << "USnews_Pm_2015";
        QTest::newRow("2011") << 2011 << "USnews_Pm_2011";
    }
    void ranksAgreeWithTheSchoolTable()
    {
        QFETCH(int, edition);
        QFETCH(QString, column);
        // A gap is NULL in the history but '99999999' in the school table, so coalesce and the
        // cast bring both to one number. NULL against '99999999' agrees, 2 against '2' agrees, and
        // NULL against '2' is counted as a difference. A column name cannot be bound, so it is put
        // into the text from the fixed data rows.
        SQLite::Statement q(*m_db, QStringLiteral("select count(*) from usnews_rank_history h join cmsware_publish_9 s "
                                                  "using (IndexID) where h.edition = ? and coalesce(h.rank, 99999999) "
                                                  "!= cast(s.%1 as integer)")
                                       .arg(column)
                                       .toStdString());
        q.bind(1, edition);
        QVERIFY(q.executeStep());
        QCOMPARE(q.getColumn(0).getInt(), 0);
    }

    void historyThroughTheStore()
    {
        testing::TestHome home;
        testing::resetStores();
        // MIT: 2nd in 2025, not on the 1986 list of the sources.
        const QList<ZYRankEdition> mit = ZYDataController::sharedDataController().getRankHistoryWithIndexID(166683);
        QCOMPARE(mit.size(), 40);
        QCOMPARE(mit.first().edition, 1984);
        QCOMPARE(mit.first().rank, 10);
        QCOMPARE(mit.last().edition, 2025);
        QCOMPARE(mit.last().rank, 2);
        // The edition is searched by year, not by position. The entry for 1986 must exist and
        // carry rank 0, which is how the store is expected to hand back a NULL rank.
        const auto y1986 = std::find_if(mit.begin(), mit.end(), [](const ZYRankEdition& e) { return e.edition == 1986; });
        QVERIFY(y1986 != mit.end());
        QCOMPARE(y1986->rank, 0);
        // A school without history rows gives an empty list, not 40 entries of rank 0.
        QVERIFY(ZYDataController::sharedDataController().getRankHistoryWithIndexID(222178).isEmpty());
        testing::resetStores();
    }

private:
    std::unique_ptr<SQLite::Database> m_db;
};

QTEST_GUILESS_MAIN(tst_RankHistory)
#include "tst_RankHistory.moc"
