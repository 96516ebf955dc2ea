// The subscription tour steps: every one comes up and shoots, and the user's subscriptions are
// back as they were afterwards.
#include "SubscriptionFixture.h"
#include "collection/ZYCollectionInstall.h"
#include "kit/automation/Tour.h"
#include "support/TourRun.h"

#include <QApplication>
#include <QtTest>

using kit::automation::Tour;

// Runs the registered tour steps in one home window that serves the whole test case, then checks
// that the subscription store reads the same as before. The step registry is emptied before the
// steps are registered and again at the end, so steps left by others neither join this run nor
// outlive it.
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
        // With nothing registered, the range check below would pass without having looked at a
        // single step.
        QVERIFY(!Tour::steps().isEmpty());
        const QStringList outside = testing::tourStepsOutside(650, 700);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
        ZYAppDataController& user = ZYAppDataController::dataController();
        // One stored id gives the last comparison something to lose: a step that empties or
        // replaces the subscriptions has to put exactly this list back.
        user.setSchoolSubscribed(424242, true);

        const QStringList problems =
            testing::runTour(m_home.window.get(), m_out.path(),
                             {"651-subscriptions-empty-480", "651-subscriptions-empty-568", "652-subscriptions",
                              "652-subscriptions-lost-school", "652-subscriptions-lost-school-alert", "653-subscriptions-manage",
                              "655-subscriptions-alert", "656-subscriptions-add", "658-subscriptions-add-no-match"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(user.allSchoolSubscribed(), QList<qint32>{424242});
    }

private:
    subscription_test::Home m_home;
    QTemporaryDir m_out;
};

QTEST_MAIN(tst_SubscriptionTour)
#include "tst_SubscriptionTour.moc"
