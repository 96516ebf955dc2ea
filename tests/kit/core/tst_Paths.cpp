/*
 * Checks which folders Paths returns and which setting wins: an override set in code, then
 * PLENX_HOME, then the XDG variables, then folders under HOME. Overrides, environment variables
 * and the working directory belong to the whole process, so each test has to put back what it
 * changes. EnvGuard does that for variables and cleanup for overrides, while the test with
 * relative paths restores the working directory itself. Temporary folders stand in for the real
 * ones throughout the folder tests.
 */
#include "kit/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using kit::Paths;

namespace {
// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // Reads the old state at once, so a guard must be created before the test changes its
    // variable.
    explicit EnvGuard(const char* name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    // Runs on each way out of the test, including the early return of a failed check.
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* m_name;
    // Tells an unset variable from one set to an empty value, since qgetenv gives an empty array
    // for both.
    bool m_had;
    QByteArray m_value;
};
} // namespace

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // An empty string takes an override away, which resourceDirectoryOrder also relies on
        // halfway through.
        Paths::setRootOverride(QString());
        Paths::setResourceDirectoryOverride(QString());
    }

    void rootOverrideMovesEverythingAndCreatesFolders()
    {
        QTemporaryDir root;
        Paths::setRootOverride(root.path());
        QCOMPARE(Paths::documentsDirectory(), root.path() + "/Documents");
        QCOMPARE(Paths::cachesDirectory(), root.path() + "/Library/Caches");
        QCOMPARE(Paths::preferencesDirectory(), root.path() + "/Library/Preferences");
        // The test creates none of these folders; asking for a path has to make it.
        QVERIFY(QFileInfo(root.path() + "/Documents").isDir());
        QVERIFY(QFileInfo(root.path() + "/Library/Caches").isDir());
        QVERIFY(QFileInfo(root.path() + "/Library/Preferences").isDir());
    }

    void plenxHomeFromEnvironment()
    {
        EnvGuard g("PLENX_HOME");
        QTemporaryDir root;
        qputenv("PLENX_HOME", root.path().toUtf8());
        QCOMPARE(Paths::documentsDirectory(), root.path() + "/Documents");
        QCOMPARE(Paths::cachesDirectory(), root.path() + "/Library/Caches");

        // The override wins over the environment.
        QTemporaryDir other;
        // PLENX_HOME is still set at this point, so the result shows which of the two wins.
        Paths::setRootOverride(other.path());
        QCOMPARE(Paths::preferencesDirectory(), other.path() + "/Library/Preferences");
    }

    void relativePlenxHomeIsTakenFromTheWorkingDirectory_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("folder"); // under the working directory
        QTest::newRow("a name") << "home" << "home";
        // Cleaning drops "./", cancels "a/.." and removes the final slash, which leaves "b/home".
        QTest::newRow("a path with dots") << "./a/../b/home/" << "b/home";
        QTest::newRow("the working directory") << "." << "";
    }
    void relativePlenxHomeIsTakenFromTheWorkingDirectory()
    {
        QFETCH(QString, value);
        QFETCH(QString, folder);
        EnvGuard g("PLENX_HOME");
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        qputenv("PLENX_HOME", value.toUtf8());
        // The root is built from currentPath, not work.path(), as the two can differ when the
        // temporary folder is reached through a symbolic link.
        const QString root = QDir::cleanPath(QDir::currentPath() + '/' + folder);
        // All results are collected before any comparison, so the working directory is restored
        // even if one of them fails.
        const QString documents = Paths::documentsDirectory();
        const QString preferences = Paths::preferencesDirectory();
        const QString home = Paths::homeFromEnvironment();
        QVERIFY(QDir::setCurrent(before));
        // Never the user's own folders in its place.
        QCOMPARE(home, root);
        QCOMPARE(documents, root + "/Documents");
        QCOMPARE(preferences, root + "/Library/Preferences");
        // The path is absolute and the working directory is already back, so this proves the
        // folder was made under the temporary one.
        QVERIFY(QFileInfo(root + "/Documents").isDir());
    }

    void xdgDefaults()
    {
        EnvGuard h("PLENX_HOME"), d("XDG_DATA_HOME"), c("XDG_CACHE_HOME"), p("XDG_CONFIG_HOME"), u("HOME");
        // PLENX_HOME would decide the folders by itself, so it must be absent for the XDG values
        // to count.
        qunsetenv("PLENX_HOME");
        QTemporaryDir base, home;
        // The fallbacks below make their folders in the home: a temporary one, not the real.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (base.path() + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (base.path() + "/cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", (base.path() + "/config").toUtf8());
        // Only the documents get a folder of their own below "plenx"; caches and preferences use
        // "plenx" itself.
        QCOMPARE(Paths::documentsDirectory(), base.path() + "/data/plenx/Documents");
        QCOMPARE(Paths::cachesDirectory(), base.path() + "/cache/plenx");
        QCOMPARE(Paths::preferencesDirectory(), base.path() + "/config/plenx");
        QVERIFY(QFileInfo(base.path() + "/config/plenx").isDir());

        // Relative XDG values are invalid and fall back to the home folder.
        qputenv("XDG_CACHE_HOME", "relative/cache");
        // The same call gave the XDG folder a few lines earlier, so the variable has to be read
        // anew each time and not remembered.
        QCOMPARE(Paths::cachesDirectory(), home.path() + "/.cache/plenx");
        QVERIFY(QFileInfo(home.path() + "/.cache/plenx").isDir());
    }

    void resourceDirectoryOrder()
    {
        EnvGuard g("PLENX_RESOURCE_DIR");
        QTemporaryDir env, over;
        qputenv("PLENX_RESOURCE_DIR", env.path().toUtf8());
        QCOMPARE(Paths::resourceDirectory(), env.path());
        // The environment variable stays set, so this shows the override going first.
        Paths::setResourceDirectoryOverride(over.path());
        QCOMPARE(Paths::resourceDirectory(), over.path());
        Paths::setResourceDirectoryOverride(QString());

        // Without either: beside the executable, as in the build tree and the install tree.
        qunsetenv("PLENX_RESOURCE_DIR");
        // For an executable in /opt/bin this gives /opt/share/plenx.
        const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/plenx");
        // Whether that folder exists depends on where the test runs. If it does not, only the end
        // of the returned path is fixed.
        if (QFileInfo(beside).isDir())
            QCOMPARE(Paths::resourceDirectory(), beside);
        else
            QVERIFY(Paths::resourceDirectory().endsWith("/share/plenx"));
    }
};

// The guiless main creates a QCoreApplication, which applicationDirPath needs, and asks for no
// display.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_Paths.moc"
