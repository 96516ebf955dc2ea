// The install rule of the three shipped database files: a copy lands whole (temporary file, then
// rename) or not at all, a failed copy leaves whatever was there byte for byte, and the next
// launch tries again.
#include "DataFixtures.h"
#include "data/ZYSqlite.h"
#include "data/ZYTopIndexes.h"
#include "kit/core/UserDefaults.h"
#include "support/TestHome.h"

#include <QtTest>

namespace {

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

// The three stores by their file name: where the working copy lives and how a launch opens it.
QString workingPath(const QString& name)
{
    if (name == u"plenx.db")
        return ZYDataController::databasePath();
    if (name == u"user.db")
        return ZYAppDataController::databasePath();
    return ZYTopDataController::databasePath();
}

void launch(const QString& name)
{
    testing::resetStores();
    if (name == u"plenx.db")
        ZYDataController::sharedDataController();
    else if (name == u"user.db")
        ZYAppDataController::dataController();
    else
        ZYTopDataController::dataController();
}

// What a launch leaves from a file: the headline cache opens with its indexes added, the other
// two byte for byte.
QByteArray launched(const QString& name, const QString& path)
{
    if (name != u"top.db")
        return bytes(path);
    QTemporaryDir dir;
    const QString copy = dir.filePath(name);
    if (!QFile::copy(path, copy))
        return {};
    {
        SQLite::Database db(copy.toStdString(), SQLite::OPEN_READWRITE);
        zydata::ensureTopIndexes(db);
    }
    return bytes(copy);
}

void createShipped(const QString& name, const QString& path)
{
    if (name == u"plenx.db")
        fixtures::createCatalogue(path, {fixtures::Row{{QStringLiteral("IndexID"), 1}}});
    else if (name == u"user.db")
        fixtures::createUserDatabase(path);
    else
        fixtures::createTopDatabase(path);
}

} // namespace

class tst_Install : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixtures::preferMemoryTemporaryFolder(); }

    void installFile_data();
    void installFile();

    void stores_data();
    void stores();
};

void tst_Install::installFile_data()
{
    QTest::addColumn<QString>("source"); // "good", "missing", "unreadable" (opens, then fails to read)
    QTest::addColumn<bool>("destinationExists");
    QTest::addColumn<bool>("installed");
    QTest::newRow("fresh") << "good" << false << true;
    QTest::newRow("over an old copy") << "good" << true << true;
    QTest::newRow("missing source, nothing there") << "missing" << false << false;
    QTest::newRow("missing source, old copy stays") << "missing" << true << false;
    QTest::newRow("read fails midway, old copy stays") << "unreadable" << true << false;
    QTest::newRow("read fails midway, nothing left") << "unreadable" << false << false;
}

void tst_Install::installFile()
{
    QFETCH(QString, source);
    QFETCH(bool, destinationExists);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("docs/sub"));
    const QString destination = QDir(folder).filePath(QStringLiteral("plenx.db"));
    const QByteArray old = QByteArray("old copy \0\x01", 11).repeated(5000);
    const QByteArray shipped = QByteArray("shipped copy ").repeated(20000); // several read buffers
    if (destinationExists)
        QVERIFY(write(destination, old));

    QString from = dir.filePath(QStringLiteral("shipped.db"));
    if (source == u"good") {
        QVERIFY(write(from, shipped));
    } else if (source == u"unreadable") {
        from = QStringLiteral("/proc/self/mem"); // opens, then every read at offset 0 fails
        QFile probe(from);
        char c;
        if (!probe.open(QIODevice::ReadOnly) || probe.read(&c, 1) >= 0)
            QSKIP("no source here that opens and then fails to read");
    }

    QCOMPARE(zydata::installFile(from, destination), installed);
    if (installed)
        QCOMPARE(bytes(destination), shipped);
    else if (destinationExists)
        QVERIFY(bytes(destination) == old); // byte for byte
    else
        QVERIFY(!QFileInfo::exists(destination));
    // Nothing half-written is left beside it.
    const QStringList expected = installed || destinationExists ? QStringList{QStringLiteral("plenx.db")} : QStringList{};
    QCOMPARE(filesIn(folder), expected);
}

// Each store at launch: what ships, what is already there, and what the launch leaves.
void tst_Install::stores_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<bool>("working");
    QTest::addColumn<QString>("expected"); // "shipped", "working" or "none"
    for (const char* name : {"plenx.db", "user.db", "top.db"}) {
        QTest::addRow("%s: fresh install", name) << name << true << false << "shipped";
        QTest::addRow("%s: nothing shipped", name) << name << false << false << "none";
        QTest::addRow("%s: working copy kept", name) << name << true << true << "working";
        QTest::addRow("%s: working copy kept, nothing shipped", name) << name << false << true << "working";
    }
}

void tst_Install::stores()
{
    QFETCH(QString, name);
    QFETCH(bool, shipped);
    QFETCH(bool, working);
    QFETCH(QString, expected);
    testing::TestHome home;
    fixtures::ShippedResources resources;
    const QString shippedPath = resources.file(name);
    if (shipped)
        createShipped(name, shippedPath);
    const QString path = workingPath(name);
    QByteArray workingBytes;
    if (working) {
        createShipped(name, path);
        fixtures::exec(path, QStringLiteral("CREATE TABLE users_own_data (x)"));
        workingBytes = launched(name, path);
        if (name == u"plenx.db") { // the recorded version says the copy is current
            kit::UserDefaults::standard().setString(QStringLiteral("LocalDatabaseVersion"), QStringLiteral("1.0"));
            kit::UserDefaults::standard().synchronize();
        }
    }

    launch(name);
    if (expected == u"shipped")
        QCOMPARE(bytes(path), launched(name, shippedPath));
    else if (expected == u"working")
        QVERIFY(bytes(path) == workingBytes);
    else
        QVERIFY(!QFileInfo::exists(path)); // no empty database that a later launch would keep
    QCOMPARE(filesIn(QFileInfo(path).absolutePath()).filter(name),
             expected == u"none" ? QStringList{} : QStringList{name});
    // The catalogue's version is recorded only with a copy in place.
    if (name == u"plenx.db" && !working)
        QCOMPARE(kit::UserDefaults::standard().contains(QStringLiteral("LocalDatabaseVersion")), shipped);

    if (expected == u"none") {
        // The next launch, with the file shipped after all, installs it.
        createShipped(name, shippedPath);
        launch(name);
        QCOMPARE(bytes(path), launched(name, shippedPath));
    }
    testing::resetStores();
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_Install.moc"
