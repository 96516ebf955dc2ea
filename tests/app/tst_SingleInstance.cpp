// One running program per home: a later `plenx --notification JSON` hands its payload to the
// running one, which opens the headline; a later plain launch only brings it to the front; a
// launch under another home, or a tour, starts a program of its own.
#include "AppFixture.h"

#include "headlines/ZYTopScrollViewController.h"
#include "kit/core/Paths.h"
#include "kit/platform/SingleInstance.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace app_test;

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_app.start());
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        m_instance = std::make_unique<kit::SingleInstance>();
        QVERIFY(m_instance->listen());
        connect(m_instance.get(), &kit::SingleInstance::messageReceived, m_app.delegate.get(),
                &ZYAppDelegate::applicationDidReceiveLaterLaunch);
    }
    void cleanup()
    {
        m_instance.reset();
        m_app.stop();
    }

    void notificationOpensItsHeadlineInTheRunningProgram()
    {
        const qint32 id = m_app.server->publishHeadline({{"topTitle", QStringLiteral("转交的头条")}, {"topContent", "<p>正文</p>"}});
        QVERIFY(id > 0);
        RequestLog log;
        QProcess later;
        later.setProcessEnvironment(environment(m_app.home->root()));
        later.start(QStringLiteral(PLENX_EXECUTABLE),
                    {QStringLiteral("--notification"), QStringLiteral("{\"IndexID\":%1}").arg(id)});
        QVERIFY(later.waitForStarted(10000));
        // The later launch hands over and ends; the running program asks for the headline and reads it.
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 20000);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("getNewsByIndexID")), 1, 10000);
        QCOMPARE(QUrlQuery(log.urls.last()).queryItemValue(QStringLiteral("IndexID")), QString::number(id));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZYTopScrollViewController*>(m_app.top()), 10000);
        auto* reader = qobject_cast<ZYTopScrollViewController*>(m_app.top());
        QCOMPARE(reader->visibleTop()->title, QStringLiteral("转交的头条"));
        // Received while running: the push client's own handling ran too.
        QVERIFY(m_app.push->calls.contains(QStringLiteral("handlePush")));
    }

    void plainLaunchRaisesTheRunningWindow()
    {
        QSignalSpy handed(m_instance.get(), &kit::SingleInstance::messageReceived);
        QProcess later;
        later.setProcessEnvironment(environment(m_app.home->root()));
        later.start(QStringLiteral(PLENX_EXECUTABLE), {});
        QVERIFY(later.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 20000);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(handed.count(), 1);
        QVERIFY(handed.at(0).at(0).value<QJsonObject>().isEmpty());
        QVERIFY(m_app.delegate->window()->isVisible());
        QCOMPARE(m_app.nav()->viewControllers().size(), 1);
    }

    // Another home has its own socket; a tour never hands over.
    void otherHomesAndToursAreNotCaptured()
    {
        const QString here = kit::SingleInstance::serverName();
        QTemporaryDir other;
        QSignalSpy handed(m_instance.get(), &kit::SingleInstance::messageReceived);
        QProcess tour;
        QTemporaryDir shots;
        QProcessEnvironment env = environment(m_app.home->root());
        tour.setProcessEnvironment(env);
        tour.start(QStringLiteral(PLENX_EXECUTABLE),
                   {QStringLiteral("--tour"), shots.path(), QStringLiteral("--tour-only"), QStringLiteral("no-such-step")});
        QVERIFY(tour.waitForFinished(60000));
        QCOMPARE(handed.count(), 0);
        kit::Paths::setRootOverride(other.path());
        QVERIFY(kit::SingleInstance::serverName() != here);
        QVERIFY(!kit::SingleInstance::handToRunning({}, 500));
        kit::Paths::setRootOverride(m_app.home->root());
        QCOMPARE(kit::SingleInstance::serverName(), here);
    }

    // The socket lies in a folder only the user may enter (so it needs no permissions of its
    // own): the session's runtime folder when it is one, never a folder others may enter.
    void socketInAFolderOnlyTheUserMayEnter_data()
    {
        QTest::addColumn<int>("runtimeMode"); // -1: no runtime folder
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("private runtime folder") << 0700 << true;
        QTest::newRow("runtime folder others may enter") << 0755 << false;
        QTest::newRow("no runtime folder") << -1 << false;
    }
    void socketInAFolderOnlyTheUserMayEnter()
    {
        QFETCH(int, runtimeMode);
        QFETCH(bool, inRuntime);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        auto restore = qScopeGuard([saved] {
            if (saved.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", saved);
        });
        QTemporaryDir runtime;
        if (runtimeMode < 0) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)) == 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        }
        const QString name = kit::SingleInstance::serverName();
        QVERIFY(QFileInfo(name).isAbsolute());
        QCOMPARE(name.startsWith(runtime.path() + QLatin1Char('/')), inRuntime);
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), &st) == 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::getuid());
        QCOMPARE(st.st_mode & 077, 0u);
        // The program this test runs as may listen there already.
        kit::SingleInstance there;
        if (!QFileInfo::exists(name))
            QVERIFY(there.listen());
        QVERIFY(QFileInfo::exists(name));
    }

private:
    static QProcessEnvironment environment(const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PLENX_HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PLENX_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9")); // a started program reaches nothing
        return env;
    }

    App m_app;
    std::unique_ptr<kit::SingleInstance> m_instance;
};

int main(int argc, char** argv)
{
    kit::WebEngine::initialize();
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SingleInstance.moc"
