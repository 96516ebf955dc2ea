// The ranking tour steps: every one comes up and shoots, and the ranking criteria are back as
// they were afterwards.
#include "kit/automation/Tour.h"
#include "ranking/ZYRankingInstall.h"
#include "ranking/ZYRankingSearchDataSource.h"
#include "support/NavigationHome.h"
#include "support/TourRun.h"

#include <QApplication>
#include <QThreadPool>
#include <QtTest>

using kit::automation::Tour;

class tst_RankingTour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.start());
        Tour::clear();
        registerRankingTourSteps();
        registerRankingTourSteps(); // a second call adds nothing
    }
    void cleanupTestCase()
    {
        Tour::clear();
        ZYRankingSearchDataSource::dataSource().reset();
        // A search the test left behind still reads the catalogue: not under a store reset.
        QThreadPool::globalInstance()->waitForDone();
        m_home.stop();
    }

    void everyStepRunsAndPutsTheCriteriaBack()
    {
        QVERIFY(!Tour::steps().isEmpty());
        const QStringList outside = testing::tourStepsOutside(500, 600);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
        const QString band = criteria.getAvailableRankingDescription().value(1);
        criteria.selectRankingDescription(band);

        const QStringList problems =
            testing::runTour(m_home.window.get(), m_out.path(),
                             {"501-ranking-overlay", "502-ranking-list-480", "502-ranking-list-568", "510-ranking-filter-480",
                              "510-ranking-filter-568", "511-ranking-filter-chosen", "512-ranking-list-bands",
                              "513-ranking-no-match", "520-ranking-share-sheet"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(criteria.selected(), QStringList{band});
    }

private:
    testing::NavigationHome m_home;
    QTemporaryDir m_out;
};

QTEST_MAIN(tst_RankingTour)
#include "tst_RankingTour.moc"
