// The catalogue builder run as the build runs it: the same sources give the same bytes, and a
// missing or broken source fails the build without leaving a file (or a half-written one) behind.
#include "CatalogueFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace catalogue_files;

// Each test starts the builder program as a separate process and judges it from outside, by its
// exit code, its error text and the files it leaves. The tests of a full catalogue go through
// buildCatalogue(), which lays out the arguments and hands them to build(); that runs the process
// and returns a Run. Good output is compared by digest, with a second run or with the staged file.
// Broken input is made in a temporary folder, where copySources() first puts copies of the real
// sources, and the folder is then searched for leftovers.
class tst_CatalogueBuilder : public QObject {
    Q_OBJECT

private slots:
    void sameSourcesSameBytes();
    void emptyDatabasesAreStableToo_data();
    void emptyDatabasesAreStableToo();
    void brokenSourceFailsAndKeepsThePreviousFile_data();
    void brokenSourceFailsAndKeepsThePreviousFile();
    void badAliasTableFails();
    void usageErrors_data();
    void usageErrors();

private:
    struct Run {
        // Stays -1 when the process does not start, runs out of time or crashes, so none of these
        // can pass for the 0 or 1 that the tests compare with.
        int exitCode = -1;
        QString errors;
    };
    static Run build(const QStringList& args);
    // The version defaults to the one this build was configured with, which sameSourcesSameBytes()
    // relies on when it compares its result with the shipped catalogue.
    static Run buildCatalogue(const QString& sources, const QString& aliases, const QString& out,
                              const QString& version = QStringLiteral(PLENX_DATABASE_VERSION));
    static QByteArray digest(const QString& path);
    static bool copySources(const QString& to);
};

tst_CatalogueBuilder::Run tst_CatalogueBuilder::build(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(PLENX_CATALOGUE_BUILDER), args + QStringList{QStringLiteral("--quiet")});
    Run r;
    // False on a timeout and also when the program could not be started; the Run then goes back
    // with its defaults. Leaving the function destroys the QProcess, which kills a process that is
    // still running.
    if (!p.waitForFinished(60000))
        return r;
    // exitCode() means something just after a normal exit, so a crash is turned into -1 here.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

tst_CatalogueBuilder::Run tst_CatalogueBuilder::buildCatalogue(const QString& sources, const QString& aliases,
                                                               const QString& out, const QString& version)
{
    return build({QStringLiteral("catalogue"), QStringLiteral("--sources"), sources, QStringLiteral("--aliases"),
                  aliases, QStringLiteral("--version"), version, QStringLiteral("--out"), out});
}

QByteArray tst_CatalogueBuilder::digest(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty digest, which cannot equal the 64 hex digits of a real
    // one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

bool tst_CatalogueBuilder::copySources(const QString& to)
{
    const QDir from(QStringLiteral(PLENX_CATALOGUE_SOURCES));
    for (const QString& name : from.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        // QFile::copy does not overwrite, so the target folder must not hold a file of the same
        // name yet.
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)))
            return false;
        // The copy takes over the permissions of its source. Setting them again lets the tests
        // remove and rewrite the files even when the sources are read-only.
        QFile::setPermissions(QDir(to).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

void tst_CatalogueBuilder::sameSourcesSameBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.db"));
    const QString b = dir.filePath(QStringLiteral("b.db"));
    const Run ra = buildCatalogue(QStringLiteral(PLENX_CATALOGUE_SOURCES), QStringLiteral(PLENX_CATALOGUE_ALIASES), a);
    QVERIFY2(ra.exitCode == 0, qPrintable(ra.errors));
    // A second process and another output name: equal digests also show that neither the run nor
    // the path finds its way into the file.
    const Run rb = buildCatalogue(QStringLiteral(PLENX_CATALOGUE_SOURCES), QStringLiteral(PLENX_CATALOGUE_ALIASES), b);
    QVERIFY2(rb.exitCode == 0, qPrintable(rb.errors));
    QCOMPARE(digest(a), digest(b));
    // And the build's own copy is that same file.
    QCOMPARE(digest(a), digest(shippedCatalogue()));
    // Nothing but the two results is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.db", "b.db"}));
}

void tst_CatalogueBuilder::emptyDatabasesAreStableToo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shipped");
    QTest::newRow("user") << "user" << "user.db";
    QTest::newRow("top") << "top" << "top.db";
}

void tst_CatalogueBuilder::emptyDatabasesAreStableToo()
{
    QFETCH(QString, kind);
    QFETCH(QString, shipped);
    QTemporaryDir dir;
    const QString out = dir.filePath(shipped);
    // These kinds take no sources, aliases or version, so the call goes straight to build() with
    // the kind first.
    const Run r = build({kind, QStringLiteral("--out"), out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    QCOMPARE(digest(out), digest(QDir(stageDir()).filePath(shipped)));
}

void tst_CatalogueBuilder::brokenSourceFailsAndKeepsThePreviousFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");

    const QStringList files = {"ipeds_directory_2020.csv", "ipeds_stats_2013.csv", "ipeds_stats_2018.csv",
                               "names_zh_cscse.csv", "usnews_national_ranks.csv", "founding_years.csv",
                               "us_states_zh.csv", "scorecard_2022.csv"};
    // A missing file has no replacement text, and its own name serves as the message the builder
    // must print.
    for (const QString& f : files)
        QTest::newRow(qPrintable(QStringLiteral("missing ") + f)) << f << true << QString() << f;
    // Header and row both have five fields, so the lines are well formed and the absent column is
    // the one thing to complain about.
    QTest::newRow("directory without its state column")
        << "ipeds_directory_2020.csv" << false << "UNITID,INSTNM,ADDR,CITY,ZIP\n166027,Harvard University,x,Cambridge,02138\n"
        << "STABBR";
    QTest::newRow("rank list without the newest edition")
        << "usnews_national_ranks.csv" << false << "Name,2015,2014,2013,2012,2011\nHarvard University,2,2,1,1,1\n" << "2025";
    QTest::newRow("scorecard without out-of-state tuition")
        << "scorecard_2022.csv" << false << "UNITID,ADM_RATE,SAT_AVG,TUITIONFEE_IN\n166683,0.0726,1550,53450\n"
        << "TUITIONFEE_OUT";
    // Here the file exists but has zero bytes, which has to fail just as a missing one does.
    QTest::newRow("empty register") << "names_zh_cscse.csv" << false << QString() << "names_zh_cscse.csv";
}

void tst_CatalogueBuilder::brokenSourceFailsAndKeepsThePreviousFile()
{
    QFETCH(QString, file);
    QFETCH(bool, remove);
    QFETCH(QString, replacement);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString sources = dir.filePath(QStringLiteral("sources"));
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(copySources(sources));
    const QString target = QDir(sources).filePath(file);
    // Removed in both cases; a row that is not about a missing file writes its replacement from
    // scratch below.
    QVERIFY(QFile::remove(target));
    if (!remove) {
        // The file object ends with this block, which flushes and closes it before the builder
        // reads the folder.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(replacement.toUtf8());
    }

    const QString out = dir.filePath(QStringLiteral("out/plenx.db"));
    // The output has a folder apart from the sources, so the listing at the end shows just what
    // the builder left there.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    {
        QFile previous(out);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    const Run r = buildCatalogue(sources, QStringLiteral(PLENX_CATALOGUE_ALIASES), out);
    // 1 stands for a build that failed; wrong arguments give 2, as usageErrors() checks.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
    QFile previous(out);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("previous"));
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{"plenx.db"});
}

void tst_CatalogueBuilder::badAliasTableFails()
{
    QTemporaryDir dir;
    const QString aliases = dir.filePath(QStringLiteral("aliases.csv"));
    QFile f(aliases);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("kind,UNITID,name\nusnews,not-a-number,Columbia University\n");
    // Closed by hand because the object lives on while the builder runs; without this the text
    // could still sit in its buffer.
    f.close();
    const QString out = dir.filePath(QStringLiteral("plenx.db"));
    const Run r = buildCatalogue(QStringLiteral(PLENX_CATALOGUE_SOURCES), aliases, out);
    QCOMPARE(r.exitCode, 1);
    // The header counts as row 1, so the bad UNITID is in row 2.
    QVERIFY2(r.errors.contains(QLatin1String("row 2")), qPrintable(r.errors));
    QVERIFY(!QFile::exists(out));
}

void tst_CatalogueBuilder::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no kind") << QStringList{"--out", "x.db"};
    QTest::newRow("no output") << QStringList{"user"};
    QTest::newRow("unknown kind") << QStringList{"other", "--out", "x.db"};
    QTest::newRow("catalogue without sources") << QStringList{"catalogue", "--out", "x.db", "--version", "1.0"};
}

void tst_CatalogueBuilder::usageErrors()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QProcess p;
    // The arguments name a relative x.db, so the process has to run inside the temporary folder
    // for the last check to look in the right place. build() sets no working directory, hence the
    // separate QProcess.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(PLENX_CATALOGUE_BUILDER), args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.db"))));
}

QTEST_GUILESS_MAIN(tst_CatalogueBuilder)
#include "tst_CatalogueBuilder.moc"
