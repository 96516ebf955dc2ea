/*
 * Checks that UserDefaults keeps typed values in a JSON file: set values live in memory until
 * synchronize() writes them, and reload() or a new object goes back to what was written. A
 * TestHome gives each test its own folder. For the crash test the program starts itself again as a
 * child that is killed in the middle of a save, and the parent then reads the file left behind.
 * Other tests cover damaged files, concurrent setters and the shared standard() object.
 */
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

using kit::UserDefaults;

namespace {

// Carries the file path to the child; its mere presence makes main() act as the child.
const char* const kChildEnv = "KIT_USERDEFAULTS_CRASH_CHILD";

// Child process: synchronizes one state, then dies by SIGKILL while writing the next one,
// after the temporary file is written and before it replaces the old file.
int crashingChild(const QString& path)
{
    UserDefaults d(path);
    d.setString(QStringLiteral("LocalDatabaseVersion"), QStringLiteral("1.0"));
    d.setBool(QStringLiteral("Channel_Public"), true);
    // The parent expects death by a signal, so returning 2 or 3 makes its check fail.
    if (!d.synchronize())
        return 2;
    // Changes one old key and adds a new one, so the parent can look both for an overwritten value
    // and for an entry that should not exist.
    d.setString(QStringLiteral("LocalDatabaseVersion"), QStringLiteral("1.1"));
    d.setInteger(QStringLiteral("MaxSubscribedTopPublishDate"), 1388404800);
    // SIGKILL cannot be caught, so no destructor or flush gets a chance to finish the save.
    UserDefaults::setBeforeCommitHookForTesting([] { ::kill(::getpid(), SIGKILL); });
    d.synchronize();
    return 3; // not reached
}

} // namespace

class TestUserDefaults : public QObject {
    Q_OBJECT
private slots:
    void typedValuesSurviveRestart()
    {
        testing::TestHome home;
        const QString path = home.root() + "/d.json";
        // The 123 milliseconds and the offset of eight hours show whether precision or the instant
        // is lost in the file.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(1388404800123, QTimeZone(8 * 3600));
        {
            // This object ends with the block, so the one below can only know what is in the file.
            UserDefaults d(path);
            d.setBool("Channel_Public", false);
            d.setString("LocalDatabaseVersion", "1.0");
            d.setString("empty", "");
            d.setString("chinese", QStringLiteral("美国留学"));
            d.setInteger("MaxSubscribedTopPublishDate", 2147483647);
            // The two extremes would not survive a trip through a double: 9223372036854775807
            // would round up to 9223372036854775808.
            d.setInteger("big", std::numeric_limits<qint64>::max());
            d.setInteger("small", std::numeric_limits<qint64>::min());
            d.setDate("key_last_update_time", when);
            QVERIFY(d.synchronize());
            QVERIFY(!d.hasUnsynchronizedChanges());
        }
        UserDefaults d(path);
        // A stored false must come back as a value, not as absent.
        QCOMPARE(d.boolValue("Channel_Public"), std::optional<bool>(false));
        QVERIFY(d.contains("Channel_Public"));
        QCOMPARE(d.stringValue("LocalDatabaseVersion"), std::optional<QString>("1.0"));
        // An empty string is a value and is kept, unlike a null one, which removes the key.
        QCOMPARE(d.stringValue("empty"), std::optional<QString>(""));
        QCOMPARE(d.stringForKey("chinese"), QStringLiteral("美国留学"));
        QCOMPARE(d.integerValue("MaxSubscribedTopPublishDate"), std::optional<qint64>(2147483647));
        QCOMPARE(d.integerForKey("big"), std::numeric_limits<qint64>::max());
        QCOMPARE(d.integerForKey("small"), std::numeric_limits<qint64>::min());
        QVERIFY(d.dateValue("key_last_update_time"));
        // Compares instants, so the zone in which the date is read back does not matter.
        QCOMPARE(d.dateValue("key_last_update_time")->toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
    }

    void absentIsNotFalse()
    {
        testing::TestHome home;
        UserDefaults d(home.root() + "/d.json");
        QVERIFY(!d.contains("Channel_Public"));
        // The optional getters can tell absent from false; the ForKey getters below return false,
        // 0 or a null string instead.
        QVERIFY(!d.boolValue("Channel_Public"));
        QCOMPARE(d.boolForKey("Channel_Public"), false);
        QCOMPARE(d.integerForKey("school_center_sort_index"), 0);
        QVERIFY(d.stringForKey("RemoteDatabaseURL").isNull());
        d.setBool("Channel_Public", false);
        QCOMPARE(d.boolValue("Channel_Public"), std::optional<bool>(false));
        d.remove("Channel_Public");
        QVERIFY(!d.contains("Channel_Public"));
    }

    void nullTextAndInvalidDateRemove()
    {
        testing::TestHome home;
        UserDefaults d(home.root() + "/d.json");
        d.setString("RemoteDatabaseURL", "http://127.0.0.1/x.db");
        // The key already has a value here, so this shows that null removes it and is not just
        // ignored.
        d.setString("RemoteDatabaseURL", QString());
        QVERIFY(!d.contains("RemoteDatabaseURL"));
        d.setDate("TimeOfCheckingDatabase", QDateTime::currentDateTimeUtc());
        d.setDate("TimeOfCheckingDatabase", QDateTime());
        QVERIFY(!d.contains("TimeOfCheckingDatabase"));
    }

    void kindsDoNotMix()
    {
        testing::TestHome home;
        UserDefaults d(home.root() + "/d.json");
        d.setString("s", "12");
        d.setDate("t", QDateTime::currentDateTimeUtc());
        d.setBool("b", true);
        // Text is not converted, even when it looks like a number.
        QVERIFY(!d.integerValue("s"));
        QVERIFY(!d.dateValue("s"));
        // A date is not readable as text, whatever form it has in the file.
        QVERIFY(!d.stringValue("t"));
        // Booleans and integers are the exception and convert both ways: true reads as 1, and 0
        // reads as false.
        QCOMPARE(d.integerValue("b"), std::optional<qint64>(1));
        d.setInteger("i", 0);
        QCOMPARE(d.boolValue("i"), std::optional<bool>(false));
    }

    void unsynchronizedChangesAreLostOnReload()
    {
        testing::TestHome home;
        UserDefaults d(home.root() + "/d.json");
        d.setString("a", "kept");
        QVERIFY(d.synchronize());
        // One change overwrites a saved key and the next adds a new one; reload() has to undo
        // both.
        d.setString("a", "lost");
        d.setString("b", "lost");
        QVERIFY(d.hasUnsynchronizedChanges());
        d.reload();
        QCOMPARE(d.stringForKey("a"), QString("kept"));
        QVERIFY(!d.contains("b"));
    }

    void crashBeforeRenameKeepsSynchronizedState()
    {
        testing::TestHome home;
        const QString path = home.root() + "/defaults.json";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits the whole environment and gets just this one variable more.
        env.insert(kChildEnv, path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // it died inside synchronize()

        // Whatever temporary file a half-done write leaves behind must not count.
        QFile stray(path + ".Xa1b2c");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        // The text stops in the middle of a value, as an interrupted write would leave it.
        stray.write("{\"LocalDatabaseVersion\": {\"string\": \"1.");
        stray.close();

        UserDefaults d(path);
        QCOMPARE(d.stringForKey("LocalDatabaseVersion"), QString("1.0"));
        QCOMPARE(d.boolValue("Channel_Public"), std::optional<bool>(true));
        // This key was set only in the state that was never committed, so finding it would mean
        // that part of that state got through.
        QVERIFY(!d.contains("MaxSubscribedTopPublishDate"));

        // And the next synchronize still works beside the stray file.
        d.setString("LocalDatabaseVersion", "1.1");
        QVERIFY(d.synchronize());
        // A new object reads the file, so this checks what was written and not what d holds in
        // memory.
        QCOMPARE(UserDefaults(path).stringForKey("LocalDatabaseVersion"), QString("1.1"));
    }

    void damagedFileReadsAsEmpty()
    {
        testing::TestHome home;
        const QString path = home.root() + "/d.json";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The JSON breaks off inside the word true, so it cannot be parsed.
        f.write("{\"Channel_Public\": {\"bool\": tr");
        f.close();
        UserDefaults d(path);
        QVERIFY(!d.contains("Channel_Public"));
        d.setBool("Channel_Public", true);
        // A damaged file must not block saving; the new state replaces it.
        QVERIFY(d.synchronize());
        QCOMPARE(UserDefaults(path).boolValue("Channel_Public"), std::optional<bool>(true));
    }

    void concurrentSetters()
    {
        testing::TestHome home;
        const QString path = home.root() + "/d.json";
        UserDefaults d(path);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back(QThread::create([&d, t] {
                for (int k = 0; k < 300; ++k) {
                    // Thread and step are both part of the key, so no two threads write the same
                    // one and all 2400 values must be there at the end.
                    const QString key = QStringLiteral("school_top_last_refresh_time_%1_%2").arg(t).arg(k);
                    d.setInteger(key, k);
                    // qFatal stops the whole process; a failed QVERIFY would only return from this
                    // lambda.
                    if (d.integerForKey(key) != k)
                        qFatal("a set was not visible to its own thread");
                    // Saves at steps 0, 50 and so on up to 250, so that writing the file overlaps
                    // with setters in other threads.
                    if (k % 50 == 0)
                        d.synchronize();
                }
            }));
        }
        for (auto& th : threads)
            th->start();
        for (auto& th : threads)
            th->wait();
        // Values set after a thread's last save at step 250 may exist only in memory, so one more
        // save is needed before the file is read.
        QVERIFY(d.synchronize());
        UserDefaults after(path);
        for (int t = 0; t < 8; ++t)
            for (int k = 0; k < 300; ++k)
                QCOMPARE(after.integerValue(QStringLiteral("school_top_last_refresh_time_%1_%2").arg(t).arg(k)),
                         std::optional<qint64>(k));
    }

    void standardLivesInPreferences()
    {
        testing::TestHome home;
        UserDefaults& s = UserDefaults::standard();
        QCOMPARE(s.filePath(), kit::Paths::preferencesDirectory() + "/defaults.json");
        QVERIFY(&s == &UserDefaults::standard());
        s.setString("LastInstalledAppVersion", "1.0.0");
        QVERIFY(s.synchronize());
        s.setString("RemoteAppVersion", "9.9"); // never synchronized
        // Makes the next standard() read the file again, as a restart would. The old reference s
        // is not used after this.
        UserDefaults::resetStandard();
        UserDefaults& again = UserDefaults::standard();
        QCOMPARE(again.stringForKey("LastInstalledAppVersion"), QString("1.0.0"));
        QVERIFY(!again.contains("RemoteAppVersion"));
    }

    void eachTestHomeStartsFresh()
    {
        {
            // The block ends the first home before the second begins, so the saved value must not
            // carry over.
            testing::TestHome home;
            UserDefaults::standard().setBool("Channel_Public", true);
            QVERIFY(UserDefaults::standard().synchronize());
        }
        testing::TestHome home;
        QVERIFY(!UserDefaults::standard().contains("Channel_Public"));
    }
};

int main(int argc, char** argv)
{
    // Has to come first: a child that ran the tests would start another child of its own.
    if (qEnvironmentVariableIsSet(kChildEnv))
        return crashingChild(qEnvironmentVariable(kChildEnv));
    // The crash test needs this object, since applicationFilePath() depends on it.
    QCoreApplication app(argc, argv);
    TestUserDefaults t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_UserDefaults.moc"
