/*
 * Checks the one Application object that Application::shared() hands out: opening addresses, badge
 * and status bar, registration for remote notifications, and the payload found in the launch
 * arguments. Since the tests share that object, init() resets it before each test and each data
 * row. It also turns on capturing, after which a test reads the opened addresses back from
 * openedURLs(). Registration answers through callbacks that come later from the event loop, so
 * those tests wait for them and pass a context object whose lifetime bounds the callbacks.
 */
#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/Application.h"
#include "support/TestHome.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using kit::Application;

class TestApplication : public QObject {
    Q_OBJECT

    Application* app() { return Application::shared(); }

private slots:
    void init()
    {
        // The reset comes first, so that capturing is on for the test whatever reset() does to
        // that flag.
        app()->reset();
        app()->setCapturesOpenedURLs(true);
    }

    void openURL_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("hook"); // 0 none, 1 answers yes, 2 answers no
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("opened"); // empty: nothing handed to the desktop
        QTest::addColumn<QString>("asked");  // the number the hook was asked about
        QTest::newRow("web page") << "http://www.plenx.example/a?b=1" << 0 << true << "http://www.plenx.example/a?b=1" << "";
        QTest::newRow("https store page") << "https://app.plenx.example/ios" << 0 << true << "https://app.plenx.example/ios" << "";
        QTest::newRow("telprompt confirmed") << "telprompt://4008006580" << 1 << true << "tel:4008006580" << "4008006580";
        // A declined call still counts as taken: the address was dealt with, so openURL() answers
        // true although nothing is opened.
        QTest::newRow("telprompt declined") << "telprompt://4008006580" << 2 << true << "" << "4008006580";
        // With no hook there is nobody to confirm the call, so it is refused outright, unlike the
        // declined one above.
        QTest::newRow("telprompt without a hook") << "telprompt://4008006580" << 0 << false << "" << "";
        QTest::newRow("telprompt with dashes") << "telprompt://400-800-6580" << 1 << true << "tel:400-800-6580" << "400-800-6580";
        // From here on the hook would say yes, so an empty "asked" shows that the address was
        // turned down before the hook was called.
        QTest::newRow("telprompt not a number") << "telprompt://call me" << 1 << false << "" << "";
        QTest::newRow("telprompt smuggling a scheme") << "telprompt://1234@evil.example" << 1 << false << "" << "";
        QTest::newRow("local file") << "file:///etc/passwd" << 1 << false << "" << "";
        QTest::newRow("script") << "javascript:alert(1)" << 1 << false << "" << "";
        QTest::newRow("no host") << "http://" << 1 << false << "" << "";
    }
    void openURL()
    {
        QFETCH(QString, address);
        QFETCH(int, hook);
        QFETCH(bool, taken);
        QFETCH(QString, opened);
        QFETCH(QString, asked);
        QString askedAbout;
        // The hook writes to a local of this call, so it must not be used after the function
        // returns; row 0 relies on init() having cleared the hook of the row before.
        if (hook)
            app()->setCallConfirmHook([&, hook](const QString& number, std::function<void(bool)> reply) {
                askedAbout = number;
                reply(hook == 1);
            });
        // A spy records only what is emitted after its construction, so it has to exist before
        // openURL() is called.
        QSignalSpy spy(app(), &Application::urlOpened);
        QCOMPARE(app()->openURL(address), taken);
        QCOMPARE(askedAbout, asked);
        if (opened.isEmpty()) {
            QVERIFY(app()->openedURLs().isEmpty());
            QCOMPARE(spy.size(), 0);
        } else {
            QCOMPARE(app()->openedURLs(), QList<QUrl> {QUrl(opened)});
            QCOMPARE(spy.size(), 1);
        }
    }

    void callConfirmedLater()
    {
        // Keeping the reply function instead of calling it plays a user who takes time to answer.
        // openURL() has to return true without waiting for that.
        std::function<void(bool)> pending;
        app()->setCallConfirmHook([&](const QString&, std::function<void(bool)> reply) { pending = reply; });
        QVERIFY(app()->openURL(QStringLiteral("telprompt://4008006580")));
        QVERIFY(app()->openedURLs().isEmpty()); // nothing until the user answers
        pending(true);
        QCOMPARE(app()->openedURLs(), QList<QUrl> {QUrl(QStringLiteral("tel:4008006580"))});
    }

    void badgeAndStatusBarState()
    {
        QSignalSpy badge(app(), &Application::applicationIconBadgeNumberChanged);
        QSignalSpy bar(app(), &Application::statusBarHiddenChanged);
        // Setting the value already held emits nothing: 3, 3, 0 makes two signals, and the second
        // carries 0.
        app()->setApplicationIconBadgeNumber(3);
        app()->setApplicationIconBadgeNumber(3);
        QCOMPARE(app()->applicationIconBadgeNumber(), 3);
        app()->setApplicationIconBadgeNumber(0);
        QCOMPARE(badge.size(), 2);
        QCOMPARE(badge.at(1).at(0).toInt(), 0);
        // Hidden, shown, shown again is likewise two changes, provided the bar starts out visible.
        app()->setStatusBarHidden(true);
        QVERIFY(app()->isStatusBarHidden());
        app()->setStatusBarHidden(false);
        app()->setStatusBarHidden(false);
        QCOMPARE(bar.size(), 2);
    }

    void deviceTokenIsStableAcrossLaunches()
    {
        testing::TestHome home;
        QByteArray first, second;
        QString error;
        QObject context; // gone before the values it writes, should an answer come after a failure
        app()->registerForRemoteNotifications(7, &context, [&](const QByteArray& t) { first = t; }, [&](const QString& e) { error = e; });
        QVERIFY(first.isEmpty()); // answered later, not inside the call
        // A failure would leave first empty, so it would show up here as a wait that runs out.
        QTRY_COMPARE(first.size(), 32);
        QCOMPARE(app()->enabledRemoteNotificationTypes(), 7);
        kit::UserDefaults::standard().reload(); // a new process reads what was written
        // Without a failure callback this time, an error would show only as second staying empty.
        app()->registerForRemoteNotifications(7, &context, [&](const QByteArray& t) { second = t; }, {});
        QTRY_COMPARE(second.size(), 32);
        QCOMPARE(second, first);
        QVERIFY(error.isEmpty());
    }

    void registrationFailure_data()
    {
        QTest::addColumn<bool>("viaSettings");
        QTest::newRow("test switch") << false;
        QTest::newRow("setting") << true;
    }
    void registrationFailure()
    {
        QFETCH(bool, viaSettings);
        testing::TestHome home;
        if (viaSettings) {
            QFile f(kit::Paths::preferencesDirectory() + QStringLiteral("/settings.json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"({"remoteNotificationRegistrationError": "no push service here"})");
            // Closing flushes the buffered bytes to disk; reload() could otherwise read an
            // incomplete file.
            f.close();
            kit::BuildSettings::reload();
        } else {
            app()->setRegistrationError(QStringLiteral("no push service here"));
        }
        bool registered = false;
        QString error;
        QObject context; // gone before the values it writes
        app()->registerForRemoteNotifications(7, &context, [&](const QByteArray&) { registered = true; }, [&](const QString& e) { error = e; });
        QTRY_COMPARE(error, QStringLiteral("no push service here"));
        QVERIFY(!registered);
        // Types 7 were asked for, but a failed registration leaves none enabled.
        QCOMPARE(app()->enabledRemoteNotificationTypes(), 0);
        // The settings belong to the process, not to Application, so the file has to go before
        // they are read again; the error would otherwise carry over into later tests.
        if (viaSettings) {
            QFile::remove(kit::Paths::preferencesDirectory() + QStringLiteral("/settings.json"));
            kit::BuildSettings::reload();
        }
    }

    void registrationAnswerToGoneContextIsDropped()
    {
        testing::TestHome home;
        auto* context = new QObject;
        bool called = false;
        app()->registerForRemoteNotifications(7, context, [&](const QByteArray&) { called = true; }, [&](const QString&) { called = true; });
        // The answer is not given inside the call, so deleting the context here comes before it.
        // The wait then gives a late callback of either kind the time to show itself.
        delete context;
        QTest::qWait(50);
        QVERIFY(!called);
    }

    void launchOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hasPayload");
        QTest::addColumn<QVariant>("indexID");
        const QString json = QStringLiteral(R"({"aps":{"alert":"新头条","badge":1},"IndexID":4021})");
        QTest::newRow("flag and value") << QStringList {"plenx", "--notification", json} << true << QVariant(4021);
        QTest::newRow("flag=value") << QStringList {"plenx", "--notification=" + json} << true << QVariant(4021);
        QTest::newRow("text IndexID") << QStringList {"plenx", "--notification", R"({"IndexID":"abc"})"} << true << QVariant("abc");
        // An invalid QVariant stands for a key that must be absent from the payload, while the
        // payload itself is still delivered.
        QTest::newRow("no IndexID") << QStringList {"plenx", "--notification", R"({"aps":{}})"} << true << QVariant();
        QTest::newRow("not JSON") << QStringList {"plenx", "--notification", "{oops"} << false << QVariant();
        // This is valid JSON, but only an object can serve as a payload.
        QTest::newRow("array") << QStringList {"plenx", "--notification", "[1]"} << false << QVariant();
        QTest::newRow("missing value") << QStringList {"plenx", "--notification"} << false << QVariant();
        QTest::newRow("none") << QStringList {"plenx", "-platform", "offscreen"} << false << QVariant();
    }
    void launchOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hasPayload);
        QFETCH(QVariant, indexID);
        app()->setLaunchArguments(arguments);
        const QVariantMap options = app()->launchOptions();
        QCOMPARE(options.contains(Application::remoteNotificationKey()), hasPayload);
        if (!hasPayload)
            return;
        const QVariantMap payload = options.value(Application::remoteNotificationKey()).toMap();
        QCOMPARE(payload.contains(QStringLiteral("IndexID")), indexID.isValid());
        // Compared as text because a number parsed from JSON need not have the int type of the
        // row; 4021 reads "4021" either way.
        if (indexID.isValid())
            QCOMPARE(payload.value(QStringLiteral("IndexID")).toString(), indexID.toString());
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestApplication)
#include "tst_Application.moc"
