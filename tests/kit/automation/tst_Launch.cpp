/*
 * Checks how command line arguments become a parsed record, process environment and application
 * state. The order in main() matters: it clears the environment, calls prepareProcess once with a
 * tour and the tall option, copies what that left into g_prepared, and only then builds
 * QApplication. The first test reads just that copy, because the moment it checks is over by the
 * time tests run. The other tests call parse and prepareApplication directly, the latter once with
 * a bare command line so that a stored setting can show its effect.
 */
#include "kit/automation/Launch.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"

#include "kit/platform/Application.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QTest>

namespace {

// What prepareProcess left for a tour started without a display, read in main() before the
// application object exists (as the program does).
struct Prepared {
    // Raw bytes as qgetenv returns them; the home is turned into a QString only where a path is
    // needed.
    QByteArray platform, home, quickBackend;
    bool homeExists = false;
    bool tall = false;
    bool webEngine = false;
} g_prepared;

} // namespace

using kit::automation::LaunchArguments;

class tst_Launch : public QObject {
    Q_OBJECT
private slots:
    void tourWithoutDisplayRunsOffscreenInAFreshHome()
    {
        QCOMPARE(g_prepared.platform, QByteArray("offscreen"));
        QCOMPARE(g_prepared.quickBackend, QByteArray("software"));
        QVERIFY(!g_prepared.home.isEmpty());
        QVERIFY(g_prepared.homeExists);
        // The home has to be a new one under the temporary directory, so an automated run does not
        // touch the user's own.
        QVERIFY(QString::fromLocal8Bit(g_prepared.home).startsWith(QDir::tempPath()));
        QVERIFY(g_prepared.tall);
        QVERIFY(g_prepared.webEngine);
    }

    void applicationTakesTheSettingAndTheNotification()
    {
        testing::TestHome home;
        // main() left the screen tall through its --tall, so start from a known value.
        kit::ui::Screen::setTall(false);
        const QStringList args{"plenx", "--notification", R"({"IndexID":12})"};
        kit::automation::prepareApplication(LaunchArguments::parse(args), args);
        // Neither the arguments nor the still empty home ask for a tall screen.
        QVERIFY(!kit::ui::Screen::isTall());
        const QVariantMap payload =
            kit::Application::shared()->launchOptions().value(kit::Application::remoteNotificationKey()).toMap();
        QCOMPARE(payload.value(QStringLiteral("IndexID")).toInt(), 12);

        // Now the setting alone asks for tall: the arguments below hold nothing but the program
        // name.
        home.writeUserSettings(QJsonObject{{"screen", QJsonObject{{"tall", true}}}});
        kit::automation::prepareApplication(LaunchArguments::parse(QStringList{"plenx"}), {"plenx"});
        QVERIFY(kit::ui::Screen::isTall());
        // The second call had no notification, so the payload of the first must not linger in the
        // shared application.
        QVERIFY(kit::Application::shared()->launchOptions().isEmpty());
        // The tall flag is shared by the whole process; put it back for the tests that follow.
        kit::ui::Screen::setTall(false);
    }

    void parses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("tour");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error"); // part of the first error, empty: none
        QTest::newRow("nothing") << QStringList{} << false << 0.0 << "" << "" << "" << "";
        QTest::newRow("tall") << QStringList{"--tall"} << true << 0.0 << "" << "" << "" << "";
        QTest::newRow("scale") << QStringList{"--scale", "2"} << false << 2.0 << "" << "" << "" << "";
        QTest::newRow("scale with =") << QStringList{"--scale=1.5"} << false << 1.5 << "" << "" << "" << "";
        // A rejected scale stays at 0.0, the same value as when none was given; only the error
        // tells the two apart.
        QTest::newRow("scale not a number") << QStringList{"--scale", "big"} << false << 0.0 << "" << "" << "" << "--scale";
        QTest::newRow("scale out of range") << QStringList{"--scale", "40"} << false << 0.0 << "" << "" << "" << "--scale";
        QTest::newRow("notification") << QStringList{"--notification", R"({"IndexID":12})"} << false << 0.0
                                      << R"({"IndexID":12})" << "" << "" << "";
        // The text is kept as given even though it is valid JSON of the wrong kind; the error is
        // reported beside it.
        QTest::newRow("notification not an object") << QStringList{"--notification", "[1]"} << false << 0.0 << "[1]" << ""
                                                    << "" << "JSON object";
        QTest::newRow("tour") << QStringList{"--tour", "/tmp/out"} << false << 0.0 << "" << "/tmp/out" << "" << "";
        QTest::newRow("script and tall") << QStringList{"--tall", "--script=road.plenx-script"} << true << 0.0 << ""
                                         << "" << "road.plenx-script" << "";
        QTest::newRow("missing value") << QStringList{"--tour"} << false << 0.0 << "" << "" << "" << "--tour needs a value";
        QTest::newRow("empty value") << QStringList{"--script="} << false << 0.0 << "" << "" << "" << "--script needs a value";
        // Both values are still stored, so isAutomated() is true here in spite of the error.
        QTest::newRow("both runs") << QStringList{"--tour", "d", "--script", "f"} << false << 0.0 << "" << "d" << "f"
                                   << "cannot be combined";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 0.0 << "" << "" << "" << "unknown option --bogus";
        // An unknown option does not stop parsing: the --tall after it still counts.
        QTest::newRow("unknown option with value") << QStringList{"--bogus=1", "--tall"} << true << 0.0 << "" << "" << ""
                                                   << "unknown option --bogus";
        QTest::newRow("stray argument") << QStringList{"out"} << false << 0.0 << "" << "" << "" << "unexpected argument";
        QTest::newRow("Qt's option with = value") << QStringList{"-style=fusion"} << false << 0.0 << "" << "" << "" << "";
        // This Qt option takes the next argument as its value, so --tall is a window title here
        // and tall stays false.
        QTest::newRow("Qt's option's value is not ours") << QStringList{"-qwindowtitle", "--tall"} << false << 0.0 << ""
                                                         << "" << "" << "";
        // A Qt flag without a value must not swallow what follows, so --tall is read as the
        // program's own.
        QTest::newRow("Qt's flag") << QStringList{"-reverse", "--tall"} << true << 0.0 << "" << "" << "" << "";
        QTest::newRow("Qt's own options pass") << QStringList{"-platform", "offscreen", "--tall"} << true << 0.0 << "" << ""
                                               << "" << "";
    }
    void parses()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, tall);
        QFETCH(double, scale);
        QFETCH(QString, notification);
        QFETCH(QString, tour);
        QFETCH(QString, script);
        QFETCH(QString, error);
        // The rows leave out the program name; parse passes over the first element, which would
        // otherwise be a stray argument.
        args.prepend(QStringLiteral("plenx"));
        const LaunchArguments a = LaunchArguments::parse(args);
        QCOMPARE(a.tall, tall);
        QCOMPARE(a.scale, scale);
        QCOMPARE(a.notification, notification);
        QCOMPARE(a.tourDirectory, tour);
        QCOMPARE(a.scriptFile, script);
        QCOMPARE(a.isAutomated(), !tour.isEmpty() || !script.isEmpty());
        if (error.isEmpty()) {
            QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!a.errors.isEmpty());
            // Only the first error is compared, and only in part, so a row does not fix the full
            // wording.
            QVERIFY2(a.errors.first().contains(error), qPrintable(a.errors.first()));
        }
    }
};

int main(int argc, char** argv)
{
    // Variables from the developer's or build machine's session would decide the outcome, so they
    // go before prepareProcess looks at them.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("PLENX_HOME");
    kit::automation::prepareProcess(LaunchArguments::parse(QStringList{"plenx", "--tour", "out", "--tall"}));
    // Copy the results before QApplication exists: it picks its platform plugin from
    // QT_QPA_PLATFORM while being constructed.
    g_prepared.platform = qgetenv("QT_QPA_PLATFORM");
    g_prepared.home = qgetenv("PLENX_HOME");
    g_prepared.homeExists = QDir(QString::fromLocal8Bit(g_prepared.home)).exists();
    g_prepared.quickBackend = qgetenv("QT_QUICK_BACKEND");
    g_prepared.tall = kit::ui::Screen::isTall();
    g_prepared.webEngine = kit::WebEngine::isInitialized();
    QApplication app(argc, argv);
    tst_Launch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_Launch.moc"
