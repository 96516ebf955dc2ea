#pragma once
#include "kit/core/SerialExecutor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

// Shared plumbing of the three stores: one connection per unit of work, rows read by column name,
// installs of shipped database files that never leave a half-written file behind.
namespace zydata {

enum class OpenMode { ReadOnly, ReadWrite };

// Opens an existing file only: a missing working copy must stay missing so the next launch
// installs it again instead of finding an empty database in its place.
std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode);

// Receives the text of every statement the stores run, as prepared (bound values are not filled
// in), on the thread that runs it. Lets tests check the statements themselves; unset (the default)
// costs nothing. Applies to connections opened after it is set.
using StatementTrace = std::function<void(const QString& sql)>;
void setStatementTrace(StatementTrace trace);
// The same, with each statement also as it ran, its bound values written in as SQL literals:
// for benchmarks that replay a store's work on a bare connection. Never for logs (values may be
// the user's). Setting either trace replaces the other.
using ExpandedStatementTrace = std::function<void(const QString& sql, const QString& expanded)>;
void setExpandedStatementTrace(ExpandedStatementTrace trace);

// Copies source over destination through a temporary file in the destination's folder and a
// rename; true only when the complete copy is in place.
bool installFile(const QString& source, const QString& destination);

// Maps column names of a prepared statement to their indices once, so rows are read by name
// without a lookup per value. An unknown name maps to -1 and reads as NULL.
class Columns {
public:
    explicit Columns(const SQLite::Statement& statement);
    int operator[](const char* name) const { return m_index.value(QString::fromLatin1(name), -1); }

private:
    QHash<QString, int> m_index;
};

// NULL (or a missing column) reads as a null text; an empty text stays empty, not null.
QString text(const SQLite::Statement& statement, int column);
// NULL reads 0; 32-bit, as the records hold them.
qint32 int32(const SQLite::Statement& statement, int column);

// Binds a text, a null text as SQL NULL.
void bindText(SQLite::Statement& statement, int index, const QString& value);

// One value for a statement's next "?": an integer or a text (a null text is NULL). Values only
// ever reach SQLite this way, never through the statement's text.
class Param {
public:
    Param(qint64 value) : m_integer(value), m_isInteger(true) {}
    Param(qint32 value) : Param(qint64(value)) {}
    Param(const QString& value) : m_text(value) {}
    void bind(SQLite::Statement& statement, int index) const;

private:
    QString m_text;
    qint64 m_integer = 0;
    bool m_isInteger = false;
};
using Params = std::initializer_list<Param>;
// Binds params to ?1, ?2, ... in order.
void bindAll(SQLite::Statement& statement, Params params);

// The two texts a headline's school list holds a school as: "N" and "N.0".
inline QString intText(qint32 v) { return QString::number(v); }
inline QString intDotZeroText(qint32 v) { return QString::number(v) + QStringLiteral(".0"); }

// A list of values as one bound JSON array, for "in (select value from json_each(?))": one
// statement text and one parameter however long the list.
QString jsonArray(const QList<qint32>& values);
QString jsonArray(const QStringList& values);

// Runs one unit of work on the store's executor: opens the file, hands the connection to work,
// closes it. A file that cannot be opened, or a statement that fails, gives fallback.
template <typename R, typename F>
R unitOfWork(kit::SerialExecutor& executor, const QString& path, OpenMode mode, R fallback, F&& work)
{
    return executor.run([&]() -> R {
        try {
            auto db = openDatabase(path, mode);
            if (!db)
                return fallback;
            return work(*db);
        } catch (const std::exception&) {
            return fallback;
        }
    });
}

template <typename F>
void unitOfWork(kit::SerialExecutor& executor, const QString& path, OpenMode mode, F&& work)
{
    executor.run([&]() {
        try {
            auto db = openDatabase(path, mode);
            if (db)
                work(*db);
        } catch (const std::exception&) {
        }
    });
}

// Each row's integer column; NULL reads 0.
QList<qint32> readIntegers(SQLite::Database& db, const QString& sql, const char* column, Params params = {});
// Each row's text column; rows whose value is NULL contribute nothing.
QList<QString> readTexts(SQLite::Database& db, const QString& sql, const char* column, Params params = {});
// True when the statement yields a row.
bool hasRow(SQLite::Database& db, const QString& sql, Params params = {});
void execute(SQLite::Database& db, const QString& sql, Params params = {});

} // namespace zydata
