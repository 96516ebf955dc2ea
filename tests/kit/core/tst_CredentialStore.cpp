/*
 * Tests the credential store with its memory backend and, in child processes, with the real one
 * under broken session buses. The program starts itself again for this: main() looks at marker
 * variables in the environment and becomes a mute secret service, one of two checking children, or
 * the test run proper. Children report through their exit status, where 0 means the store behaved
 * and other numbers name the check that failed. They need separate processes because the bus
 * address and home come from the environment they start with.
 */
#include "kit/core/CredentialStore.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStandardPaths>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using kit::CredentialStore;

namespace {

const char* const kChildEnv = "KIT_CREDENTIALS_NO_BUS_CHILD";
// An unusual text, so that finding it in a file proves the store wrote it there.
const char* const kToken = "no-bus-token-7c1f0e9d";

// Child process with no session bus at all: the real backend must refuse, not hang and not
// fall back to a file. Exit 0 when it behaved.
int noBusChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Turning the memory backend off selects the real one, which here has no bus to talk to.
    CredentialStore::useMemoryBackendForTesting(false);
    // Each check has its own exit status, 10 to 12, so the parent's message tells which call
    // wrongly succeeded.
    if (CredentialStore::set(QStringLiteral("TXWeiboSharer_accessToken"), QString::fromLatin1(kToken)))
        return 10;
    if (CredentialStore::get(QStringLiteral("TXWeiboSharer_accessToken")))
        return 11;
    if (CredentialStore::isAvailable())
        return 12;
    std::puts("refused");
    return 0;
}

const char* const kMuteServiceEnv = "KIT_CREDENTIALS_MUTE_SERVICE";
const char* const kUnansweredChildEnv = "KIT_CREDENTIALS_UNANSWERED_CHILD";

// Takes the names of the secret services and answers no call at all.
class MuteService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // True tells Qt the call is taken care of, so it sends no error reply of its own. The caller
    // is left waiting until its own timeout, which is the case wanted here.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

int muteService(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    MuteService mute;
    // SubPath on the root covers all object paths, so no call gets a quick "no such object"
    // answer.
    bus.registerVirtualObject(QStringLiteral("/"), &mute, QDBusConnection::SubPath);
    for (const char* name : {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6", "org.kde.kwalletd"})
        bus.registerService(QString::fromLatin1(name));
    // Printed only after the names are taken. The parent waits for this line, and as stdout is a
    // pipe it must be flushed to arrive.
    std::puts("ready");
    std::fflush(stdout);
    // Nothing here ends the event loop; the parent kills the process when it is done.
    return app.exec();
}

// Inside a private session bus: a secret service that never answers must not hold the caller.
int unansweredChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The service inherits the rest of the environment, including the address of the private bus.
    // Swapping the marker makes main() choose the other role.
    env.remove(QString::fromLatin1(kUnansweredChildEnv));
    env.insert(QString::fromLatin1(kMuteServiceEnv), QStringLiteral("1"));
    service.setProcessEnvironment(env);
    service.start(QCoreApplication::applicationFilePath(), {});
    // Going on before the names are taken would test a bus without a service instead of a silent
    // one.
    if (!service.waitForReadyRead(30000))
        return 20;
    CredentialStore::useMemoryBackendForTesting(false);
    // Set before the calls below, each of which may have to wait this long for an answer.
    CredentialStore::setTimeout(1000);
    const bool stored = CredentialStore::set(QStringLiteral("RenRenSharer_accessToken"), QString::fromLatin1(kToken));
    const bool read = CredentialStore::get(QStringLiteral("RenRenSharer_accessToken")).has_value();
    const bool available = CredentialStore::isAvailable();
    // The results are kept in variables and the service is stopped first, so that none of the
    // returns below leaves it running.
    service.kill();
    service.waitForFinished();
    if (stored)
        return 21;
    if (read)
        return 22;
    if (available)
        return 23;
    return 0;
}

// Runs program (this test, or a launcher for it) as the child that marker selects, in its own home
// and without the dropped variables, and checks it ends of itself with status 0.
void runChild(const QString& home, std::initializer_list<const char*> dropped, const char* marker,
              const QString& program, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : dropped)
        env.remove(QString::fromLatin1(v));
    // Home, config and data all point into the given directory, so a file written to any of them
    // can be found there afterwards.
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert(marker, "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, arguments);
    // Generous bound: this guards against hanging, it is no speed check.
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // On failure the message is the exit status followed directly by what the child wrote to
    // stderr.
    QVERIFY2(child.exitCode() == 0, qPrintable(QString::number(child.exitCode()) + child.readAllStandardError()));
}

} // namespace

class TestCredentialStore : public QObject {
    Q_OBJECT
private slots:
    void memoryBackend()
    {
        testing::TestHome home;
        // A TestHome switches the store to memory, so these calls do not reach the user's real
        // secrets.
        QVERIFY(CredentialStore::usesMemoryBackend());
        QVERIFY(!CredentialStore::get("RenRenSharer_accessToken"));
        QVERIFY(CredentialStore::set("RenRenSharer_accessToken", "tok-1"));
        QVERIFY(CredentialStore::set("TXWeiboSharer_accessTokenSecret", "sec-2"));
        QCOMPARE(CredentialStore::get("RenRenSharer_accessToken"), std::optional<QString>("tok-1"));
        // Storing under an existing key replaces the value.
        QVERIFY(CredentialStore::set("RenRenSharer_accessToken", "tok-3"));
        QCOMPARE(CredentialStore::get("RenRenSharer_accessToken"), std::optional<QString>("tok-3"));
        QVERIFY(CredentialStore::remove("RenRenSharer_accessToken"));
        QVERIFY(!CredentialStore::get("RenRenSharer_accessToken"));
        QVERIFY(CredentialStore::remove("RenRenSharer_accessToken")); // nothing there is fine
        // Removing one key leaves the others alone.
        QCOMPARE(CredentialStore::get("TXWeiboSharer_accessTokenSecret"), std::optional<QString>("sec-2"));
        // An empty key is refused, whatever the value.
        QVERIFY(!CredentialStore::set("", "x"));
        QVERIFY(CredentialStore::isAvailable());
    }

    void eachTestHomeStartsEmpty()
    {
        {
            // The inner block destroys the first home before the second is made; what was stored
            // in between must go with it.
            testing::TestHome home;
            QVERIFY(CredentialStore::set("SinaWeiboSharer_accessToken", "t"));
        }
        testing::TestHome home;
        QVERIFY(!CredentialStore::get("SinaWeiboSharer_accessToken"));
    }

    void withoutSessionBusWritesFailAndNothingLandsOnDisk()
    {
        QTemporaryDir home;
        // Dropping the address alone is not enough: a bus can also be found through the runtime
        // directory or started by way of the X display.
        runChild(home.path(), {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"}, kChildEnv,
                 QCoreApplication::applicationFilePath(), {});
        // A failed check in runChild returns only from runChild, so the test has to stop here by
        // itself.
        if (QTest::currentTestFailed())
            return;

        // No plaintext fallback anywhere under the child's home.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Searches the raw bytes of each file, hidden ones included, so the token is found inside
        // any plain text format.
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(kToken), qPrintable(f.fileName()));
        }
    }

    void unansweringSecretServiceDoesNotHang()
    {
        const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        if (runSession.isEmpty())
            QSKIP("needs dbus-run-session for a private session bus");
        QTemporaryDir home;
        // dbus-run-session starts a new bus, runs what follows "--" with its address set, and
        // passes on that program's exit status, so codes 20 to 23 reach runChild.
        runChild(home.path(), {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}, kUnansweredChildEnv, runSession,
                 {QStringLiteral("--"), QCoreApplication::applicationFilePath()});
    }
};

int main(int argc, char** argv)
{
    // The roles are settled before any test object exists, so a child does not run the tests again
    // and start children of its own.
    if (qEnvironmentVariableIsSet(kMuteServiceEnv))
        return muteService(argc, argv);
    if (qEnvironmentVariableIsSet(kUnansweredChildEnv))
        return unansweredChild(argc, argv);
    if (qEnvironmentVariableIsSet(kChildEnv))
        return noBusChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestCredentialStore t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_CredentialStore.moc"
