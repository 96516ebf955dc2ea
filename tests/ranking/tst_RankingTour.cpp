// The ranking tour steps: every one comes up and shoots, and the ranking criteria are back as
// they were afterwards.
#include "kit/automation/Tour.h"
#include "ranking/ZYRankingInstall.h"
#include "ranking/ZYRankingSearchDataSource.h"
#include "support/NavigationHome.h"

#include <QApplication>
#include <QThreadPool>
#include <QImageReader>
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
        const QList<kit::automation::TourStep> steps = Tour::steps();
        QVERIFY(!steps.isEmpty());
        for (const auto& step : steps)
            QVERIFY2(step.order >= 500 && step.order < 600, qPrintable(step.name));
        ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
        const QString band = criteria.getAvailableRankingDescription().value(1);
        criteria.selectRankingDescription(band);

        const QString keep = qEnvironmentVariable("PLENX_TEST_TOUR_DIR");
        const kit::automation::TourResult result = Tour::run(m_home.window.get(), keep.isEmpty() ? m_out.path() : keep);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        QCOMPARE(result.stepsRun, steps.size());
        QStringList names;
        for (const auto& shot : result.shots) {
            names << shot.name;
            QVERIFY(QImageReader(shot.path).canRead());
        }
        for (const char* expected : {"501-ranking-overlay", "502-ranking-list-480", "502-ranking-list-568",
                                     "510-ranking-filter-480", "510-ranking-filter-568", "511-ranking-filter-chosen",
                                     "512-ranking-list-bands", "513-ranking-no-match", "520-ranking-share-sheet"})
            QVERIFY2(names.contains(QString::fromLatin1(expected)), expected);
        QCOMPARE(criteria.selected(), QStringList{band});
    }

private:
    testing::NavigationHome m_home;
    QTemporaryDir m_out;
};

QTEST_MAIN(tst_RankingTour)
#include "tst_RankingTour.moc"
