// The headline tour steps against the in-process content service: every step comes up, holds
// and fails its answers through the service's admin interface, and leaves subscriptions and
// collection as it found them.
#include "HeadlinesFixture.h"
#include "support/TourRun.h"
#include "support/WebEngineMain.h"
#include "headlines/ZYHeadlinesTour.h"
#include "kit/automation/Tour.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QtTest>

using kit::automation::Tour;

class tst_HeadlinesTour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        ZYDataController::sharedDataController().checkAndCreateDatabase();
        // Headlines that name catalogue schools, so the subscribed feed and the related schools have some.
        const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
        QVERIFY(schools.size() > 3);
        for (int i = 0; i < 30; ++i)
            m_service.server->publishHeadline(
                headlines_test::item(1 + i, 1000 + i, QString::number(schools.at(i % 3).IndexID)));
        m_window = new kit::ui::Window;
        m_window->setRootViewController(new kit::ui::NavigationController(new kit::ui::ViewController));
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        Tour::clear();
        registerHeadlinesTourSteps();
        registerHeadlinesTourSteps(); // a second call adds nothing
    }
    void cleanupTestCase()
    {
        delete m_window;
        Tour::clear();
        m_service.stop();
    }

    void everyStepRuns()
    {
        QCOMPARE(Tour::steps().size(), 12);
        const QStringList outside = testing::tourStepsOutside(300, 400);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));

        ZYAppDataController& user = ZYAppDataController::dataController();
        user.setSchoolSubscribed(424242, true);
        const QStringList problems = testing::runTour(
            m_window, m_out.path(),
            {"301-headlines-global", "302-headlines-global-footer-loading", "303-headlines-global-pulling",
             "304-headlines-failure-notice", "305-headlines-subscribed-none", "306-headlines-subscribed-empty",
             "307-headlines-subscribed", "308-headlines-reader", "309-headlines-reader-share-sheet",
             "310-headlines-reader-mail", "310-headlines-reader-message", "311-headlines-reader-collected"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The user's own state is back as it was.
        QCOMPARE(user.allSchoolSubscribed(), QList<qint32>{424242});
        QVERIFY(user.allTopsMarked().isEmpty());
    }

private:
    headlines_test::Service m_service;
    kit::ui::Window* m_window = nullptr;
    QTemporaryDir m_out;
};

int main(int argc, char** argv)
{
    headlines_test::useChinaTimeZone();
    return testing::runWithWebEngine<tst_HeadlinesTour>(argc, argv);
}

#include "tst_HeadlinesTour.moc"
