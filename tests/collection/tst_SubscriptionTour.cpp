// The subscription tour steps: every one comes up and shoots, and the user's subscriptions are
// back as they were afterwards.
#include "SubscriptionFixture.h"
#include "collection/ZYCollectionInstall.h"
#include "kit/automation/Tour.h"

#include <QApplication>
#include <QImageReader>
#include <QtTest>

using kit::automation::Tour;

class tst_SubscriptionTour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.start());
        Tour::clear();
        registerSubscriptionTourSteps();
        registerSubscriptionTourSteps(); // a second call adds nothing
    }
    void cleanupTestCase()
    {
        Tour::clear();
        m_home.stop();
    }

    void everyStepRunsAndPutsTheSubscriptionsBack()
    {
        const QList<kit::automation::TourStep> steps = Tour::steps();
        QVERIFY(!steps.isEmpty());
        for (const auto& step : steps)
            QVERIFY2(step.order >= 650 && step.order < 700, qPrintable(step.name));
        ZYAppDataController& user = ZYAppDataController::dataController();
        user.setSchoolSubscribed(424242, true);

        const QString keep = qEnvironmentVariable("PLENX_TEST_TOUR_DIR");
        const kit::automation::TourResult result = Tour::run(m_home.window.get(), keep.isEmpty() ? m_out.path() : keep);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        QCOMPARE(result.stepsRun, steps.size());
        QStringList names;
        for (const auto& shot : result.shots) {
            names << shot.name;
            QVERIFY(QImageReader(shot.path).canRead());
        }
        for (const char* expected : {"651-subscriptions-empty-480", "651-subscriptions-empty-568", "652-subscriptions",
                                     "653-subscriptions-manage", "655-subscriptions-alert", "656-subscriptions-add"})
            QVERIFY2(names.contains(QString::fromLatin1(expected)), expected);
        QCOMPARE(user.allSchoolSubscribed(), QList<qint32>{424242});
    }

private:
    subscription_test::Home m_home;
    QTemporaryDir m_out;
};

QTEST_MAIN(tst_SubscriptionTour)
#include "tst_SubscriptionTour.moc"
