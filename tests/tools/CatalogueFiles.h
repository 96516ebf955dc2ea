/*
 * Finds the staged database files through an environment variable and reads schema facts and
 * single values out of them for the tests. A test passes a path to openReadOnly, owns the
 * connection it gets back, and lends it to the readers. Each reader prepares its own statement and
 * keeps nothing between calls.
 */
#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// Where the build put the databases, and small read helpers over them.
namespace catalogue_files {

inline QString stageDir() { return qEnvironmentVariable("PLENX_RESOURCE_DIR"); }
inline QString shippedCatalogue() { return QDir(stageDir()).filePath(QStringLiteral("plenx.db")); }
inline QString updateCatalogue(const QString& version)
{
    return QDir(stageDir()).filePath(QStringLiteral("../plenx-service/catalogue/plenx-%1.db").arg(version));
}

// Opening read-only does not create a file, so a missing path throws SQLite::Exception. The tests
// check that the file exists first, to fail with its path instead.
inline std::unique_ptr<SQLite::Database> openReadOnly(const QString& path)
{
    return std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY);
}

// Column name and declared type of a table, in table order.
inline QList<QPair<QString, QString>> columnsOf(SQLite::Database& db, const QString& table)
{
    QList<QPair<QString, QString>> columns;
    SQLite::Statement q(db, "SELECT name, type FROM pragma_table_info(?)");
    q.bind(1, table.toStdString());
    while (q.executeStep())
        columns.append({QString::fromStdString(q.getColumn(0).getString()),
                        QString::fromStdString(q.getColumn(1).getString())});
    return columns;
}

inline QStringList tablesOf(SQLite::Database& db)
{
    QStringList tables;
    SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (q.executeStep())
        tables << QString::fromStdString(q.getColumn(0).getString());
    return tables;
}

// Takes the first column of the first row. -1 means the query gave no row, which a plain count(*)
// cannot do, so 0 is a real count.
inline qint64 count(SQLite::Database& db, const std::string& sql)
{
    SQLite::Statement q(db, sql);
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

// A key that is not recorded gives a null string, which reads as 0 through toLongLong.
inline QString infoValue(SQLite::Database& db, const QString& key)
{
    SQLite::Statement q(db, "SELECT value FROM catalogue_info WHERE key = ?");
    q.bind(1, key.toStdString());
    return q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
}

// The eight columns the catalogue store reads as integers.
inline const QStringList& integerColumns()
{
    static const QStringList c = {"IndexID", "ContentID", "NodeID", "PublishDate",
                                  "foundtime", "tuition", "toefl", "Hits_Total"};
    return c;
}

} // namespace catalogue_files
