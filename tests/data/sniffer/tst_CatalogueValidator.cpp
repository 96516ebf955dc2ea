// What may replace the working catalogue: only a whole SQLite file with the school table.
#include "data/sniffer/ZYCatalogueValidator.h"
#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// A catalogue of `rows` schools spread over many pages; extraColumnsOnly drops one column.
bool writeCatalogue(const QString& path, int rows, const QString& table = QStringLiteral("cmsware_publish_9"),
                    const QString& dropColumn = QString())
{
    QStringList cols;
    // The columns come from the validator's own list, so the table stays in step with what it
    // demands. The column named by dropColumn is left out, which yields a file that must be
    // refused.
    for (const QString& c : ZYCatalogueValidator::requiredColumns()) {
        if (c != dropColumn)
            cols << QStringLiteral("\"%1\" TEXT").arg(c);
    }
    cols << QStringLiteral("\"Extra\" TEXT"); // further columns are fine
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray create = QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, cols.join(u',')).toUtf8();
    bool ok = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // One transaction spans the inserts, since otherwise SQLite would commit each row on its own.
    // After a failed step the later ones are skipped through ok, while finalize and close still
    // run.
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const QByteArray insert = QStringLiteral("INSERT INTO \"%1\" (\"Extra\") VALUES (?)").arg(table).toUtf8();
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr) == SQLITE_OK;
    // 400 rows of 300 bytes make about 120,000 bytes, enough for the 64 KiB that files_data asks
    // for. The required columns stay NULL in these rows.
    const QByteArray filler(300, 'x');
    for (int i = 0; ok && i < rows; ++i) {
        // SQLITE_STATIC makes SQLite use the buffer in place, so filler has to outlive the
        // statement.
        sqlite3_bind_text(st, 1, filler.constData(), int(filler.size()), SQLITE_STATIC);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    // Finalizing a null statement does nothing, so this also holds after a failed prepare. It must
    // come before the close, which refuses while a statement is open.
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// sqlite3_open creates a file that isn't there yet, which the virtual table case relies on. The
// handle is closed after a failure too.
bool exec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

class tst_CatalogueValidator : public QObject {
    Q_OBJECT

private slots:
    // The fixtures build their tables from this same list, so a column lost from it would go
    // unnoticed without a fixed count.
    void fiftyColumns() { QCOMPARE(ZYCatalogueValidator::requiredColumns().size(), 50); }
    void files_data();
    void files();
    void missingFile() { QVERIFY(!ZYCatalogueValidator::isUsableCatalogueFile(m_dir.filePath("none.db"))); }
    void leavesNoTraces();
    void givesUpAfterItsTime();

private:
    // Shared by all tests of this class, so each test picks file names of its own.
    QTemporaryDir m_dir;
};

void tst_CatalogueValidator::files_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("usable");

    const QString good = m_dir.filePath(QStringLiteral("good.db"));
    QVERIFY(writeCatalogue(good, 400));
    const QByteArray whole = testing::readAll(good);
    QVERIFY(whole.size() > 64 * 1024);

    const QString foreign = m_dir.filePath(QStringLiteral("foreign.db"));
    QVERIFY(writeCatalogue(foreign, 10, QStringLiteral("schools")));
    const QString lacking = m_dir.filePath(QStringLiteral("lacking.db"));
    QVERIFY(writeCatalogue(lacking, 10, QStringLiteral("cmsware_publish_9"), QStringLiteral("USnews_Pm_2013")));

    const QString empty = m_dir.filePath(QStringLiteral("empty.db"));
    QVERIFY(writeCatalogue(empty, 0));
    // Every column there, but each count of it runs for ever.
    const QString endless = m_dir.filePath(QStringLiteral("endless.db"));
    // The real table is named base, so that the view can take the catalogue's name and pass on its
    // columns.
    QVERIFY(writeCatalogue(endless, 3, QStringLiteral("base")));
    QVERIFY(exec(endless, QStringLiteral("CREATE VIEW cmsware_publish_9 AS WITH RECURSIVE r(n) AS "
                                         "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT base.* FROM r, base")));
    const QString virtualTable = m_dir.filePath(QStringLiteral("virtual.db"));
    // One row is inserted so that the refusal can't be put down to an empty table.
    QVERIFY(exec(virtualTable, QStringLiteral("CREATE VIRTUAL TABLE cmsware_publish_9 USING fts5(%1);"
                                              "INSERT INTO cmsware_publish_9 (IndexID) VALUES ('1')")
                                   .arg(ZYCatalogueValidator::requiredColumns().join(u','))));

    // With 4096-byte pages the fourth page starts at 12288. The first 8 bytes, the length of a
    // leaf page's header, are spared, and the 592 after them are overwritten. Writing to the copy
    // leaves whole as it was.
    QByteArray damaged = whole;
    for (qsizetype i = 3 * 4096 + 8; i < 3 * 4096 + 600; ++i)
        damaged[i] = char(0xA5);

    QTest::newRow("catalogue") << whole << true;
    QTest::newRow("html error page") << QByteArray("<html><body><h1>404 Not Found</h1></body></html>") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // 100 bytes is exactly SQLite's file header, so the magic is right but no page is complete.
    QTest::newRow("header only") << whole.left(100) << false;
    // The odd 123 bytes make the cut fall inside a page.
    QTest::newRow("truncated midway") << whole.left(whole.size() / 2 + 123) << false;
    // 8192 bytes are two pages of 4096, so the length still looks regular and only the missing
    // pages give the file away.
    QTest::newRow("truncated at a page") << whole.left(whole.size() - 8192) << false;
    QTest::newRow("damaged page") << damaged << false;
    QTest::newRow("other table") << testing::readAll(foreign) << false;
    QTest::newRow("a column missing") << testing::readAll(lacking) << false;
    QTest::newRow("no schools") << testing::readAll(empty) << false;
    QTest::newRow("a view over an endless query") << testing::readAll(endless) << false;
    QTest::newRow("a virtual table") << testing::readAll(virtualTable) << false;
    // The magic is 16 bytes long with its closing zero, which the literal's constructor leaves
    // out, so it is appended by hand.
    QTest::newRow("text with the magic") << QByteArray("SQLite format 3").append('\0').append(QByteArray(200, 'z'))
                                         << false;
}

void tst_CatalogueValidator::files()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, usable);
    const QString path = m_dir.filePath(QStringLiteral("candidate %1.db").arg(QTest::currentDataTag()));
    QVERIFY(testing::writeAll(path, bytes));
    // The file check and the in-memory check must give the same verdict on the same bytes.
    QCOMPARE(ZYCatalogueValidator::isUsableCatalogueFile(path), usable);
    QCOMPARE(ZYCatalogueValidator::isUsableCatalogueData(bytes), usable);
    QCOMPARE(testing::readAll(path), bytes); // looked at, never changed
}

void tst_CatalogueValidator::leavesNoTraces()
{
    const QString dir = m_dir.filePath(QStringLiteral("clean"));
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/c?#%.db"); // characters that mean something in a URI
    QVERIFY(writeCatalogue(path, 5));
    QVERIFY(ZYCatalogueValidator::isUsableCatalogueFile(path));
    // A name cut short at the question mark or hash would leave a second file here, and so would a
    // journal.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("c?#%.db")});
}

// However large or slow a file is to check, the check ends: past its time it refuses.
void tst_CatalogueValidator::givesUpAfterItsTime()
{
    const QString path = m_dir.filePath(QStringLiteral("slow.db"));
    QVERIFY(writeCatalogue(path, 400));
    const QByteArray bytes = testing::readAll(path);
    QVERIFY(ZYCatalogueValidator::isUsableCatalogueFile(path, 30));
    // The same file passes with 30, so only the time limit can explain this refusal.
    QVERIFY(!ZYCatalogueValidator::isUsableCatalogueFile(path, 1e-9));
    QVERIFY(!ZYCatalogueValidator::isUsableCatalogueData(bytes, 1e-9));
    QVERIFY(ZYCatalogueValidator::isUsableCatalogueData(bytes, 30)); // nothing left behind
}

QTEST_GUILESS_MAIN(tst_CatalogueValidator)
#include "tst_CatalogueValidator.moc"
