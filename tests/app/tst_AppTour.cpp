// The app shell's tour steps against the launched app and the local content service.
#include "AppFixture.h"
#include "support/WebEngineMain.h"

#include "app/ZYAppTour.h"
#include "kit/automation/Tour.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QImageReader>
#include <QtTest>

using namespace app_test;

class TestAppTour : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_app.start()); }
    void cleanup()
    {
        kit::automation::Tour::clear();
        m_app.stop();
    }

    void everyStepShoots()
    {
        registerAppTourSteps();
        registerAppTourSteps(); // a second call adds nothing
        int appSteps = 0;
        for (const kit::automation::TourStep& s : kit::automation::Tour::steps()) {
            QVERIFY(s.order >= 100 && s.order < 200);
            ++appSteps;
        }
        QCOMPARE(appSteps, 5);

        // A service that has a catalogue file to offer, as the demo content has.
        QDir().mkpath(m_app.data.path() + QStringLiteral("/catalogue"));
        QFile file(m_app.data.path() + QStringLiteral("/catalogue/plenx-1.1.db"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("catalogue");
        file.close();
        m_app.server->offerCatalogue(QStringLiteral("1.1"), QStringLiteral("catalogue/plenx-1.1.db"));
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        QTemporaryDir shots;
        const kit::automation::TourResult result =
            kit::automation::Tour::run(m_app.delegate->window(), shots.path(), QStringLiteral("app-"));
        QVERIFY2(result.ok, qPrintable(result.failures.join('\n')));
        QStringList names;
        for (const kit::automation::TourShot& s : result.shots) {
            names << s.name;
            QImageReader reader(s.path);
            QVERIFY2(reader.canRead(), qPrintable(s.path));
            QCOMPARE(s.pointSize, QSize(320, s.name.contains("568") ? 568 : 480));
        }
        for (const char* expected : {"110-home-480", "111-home-568", "120-guide-first", "121-guide-last",
                                     "130-home-badges-alert", "140-recommend-sheet", "142-recommend-email",
                                     "143-recommend-sms"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        // The badges step went through the service's admin interface: a headline for the
        // subscribed school, a newer program.
        QVERIFY(m_app.server->publishHeadline({{"topTitle", "t"}, {"topContent", "c"}}) > 1);
        QCOMPARE(kit::UserDefaults::standard().stringForKey(QStringLiteral("RemoteAppVersion")), QStringLiteral("2.0.0"));
    }

private:
    App m_app;
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<TestAppTour>(argc, argv);
}

#include "tst_AppTour.moc"
