// The shipped user.db and top.db: the tables and columns their stores read and write, and no rows.
#include "CatalogueFiles.h"

#include <QFile>
#include <QTest>

using namespace catalogue_files;

using Columns = QList<QPair<QString, QString>>;

class tst_UserDatabases : public QObject {
    Q_OBJECT

private slots:
    void tables_data();
    void tables();
    void noOtherTables_data();
    void noOtherTables();
};

namespace {

// Shared by marked_top in user.db and by the three tables of top.db, so a change here changes what
// is expected of four tables at once.
const Columns kTopColumns = {{"schoolId", "TEXT"},   {"topTitle", "TEXT"},       {"topIntro", "TEXT"},
                             {"topContent", "TEXT"}, {"topURL", "TEXT"},         {"publishDate", "INTEGER"},
                             {"IndexID", "INTEGER"}};

} // namespace

void tst_UserDatabases::tables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<Columns>("columns");

    QTest::newRow("read_top") << "user.db" << "read_top" << Columns{{"IndexID", "INTEGER"}, {"publishDate", "INTEGER"}};
    QTest::newRow("marked_top") << "user.db" << "marked_top" << kTopColumns;
    // schoolId is INTEGER in this table but TEXT in kTopColumns, so the two definitions can't be
    // merged.
    QTest::newRow("marked_image") << "user.db" << "marked_image"
                                  << Columns{{"imageUrl", "TEXT"}, {"URL", "TEXT"}, {"schoolId", "INTEGER"}};
    QTest::newRow("marked_school") << "user.db" << "marked_school" << Columns{{"IndexID", "INTEGER"}};
    QTest::newRow("marked_speciality") << "user.db" << "marked_speciality" << Columns{{"IndexID", "INTEGER"}};
    QTest::newRow("subscribed_school") << "user.db" << "subscribed_school" << Columns{{"IndexID", "INTEGER"}};
    QTest::newRow("global_top") << "top.db" << "global_top" << kTopColumns;
    QTest::newRow("subscribed_top") << "top.db" << "subscribed_top" << kTopColumns;
    QTest::newRow("school_top") << "top.db" << "school_top" << kTopColumns;
}

void tst_UserDatabases::tables()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(Columns, columns);
    const QString path = QDir(stageDir()).filePath(file);
    // Checked before opening, so that a file missing from the stage directory fails with its path
    // as the message.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    auto db = openReadOnly(path);
    // List equality depends on order: the columns must come in the listed sequence with the same
    // declared types, and one extra column fails the row.
    QCOMPARE(columnsOf(*db, table), columns);
    // A table name can't be a bound SQL parameter, so it is put into the statement text; the names
    // come from the fixed rows above.
    QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM %1").arg(table).toStdString()), 0);
}

void tst_UserDatabases::noOtherTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tables");
    // The names are in alphabetical order, and the comparison depends on order. A new table has to
    // be inserted at its sorted place, not appended.
    QTest::newRow("user.db") << "user.db"
                             << QStringList{"marked_image", "marked_school", "marked_speciality", "marked_top",
                                            "read_top", "subscribed_school"};
    QTest::newRow("top.db") << "top.db" << QStringList{"global_top", "school_top", "subscribed_top"};
}

void tst_UserDatabases::noOtherTables()
{
    QFETCH(QString, file);
    QFETCH(QStringList, tables);
    auto db = openReadOnly(QDir(stageDir()).filePath(file));
    QCOMPARE(tablesOf(*db), tables);
}

QTEST_GUILESS_MAIN(tst_UserDatabases)
#include "tst_UserDatabases.moc"
