/*
 * Opens SQLite databases, copies files into place and offers helpers for binding parameters and
 * reading columns. The query helpers prepare the SQL, bind through bindAll() and then step; the
 * two list readers find their column by name through Columns. A negative column index or a NULL
 * reads as null text or 0. The statement trace is shared by the whole process behind a lock, and
 * openDatabase() hooks a connection only if a trace is set by then, so set it before opening.
 */
#include "data/ZYSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSaveFile>
#include <sqlite3.h>

namespace zydata {

namespace {

QMutex g_traceLock;
// One of the two is set, or none.
struct Traces {
    StatementTrace plain;
    ExpandedStatementTrace expanded;
};
std::shared_ptr<const Traces> g_trace;

// Returns a shared copy, so a trace runs outside the lock and stays alive even if another thread
// replaces it meanwhile.
std::shared_ptr<const Traces> currentTrace()
{
    QMutexLocker lock(&g_traceLock);
    return g_trace;
}

int traceStatement(unsigned type, void*, void* p, void* x)
{
    if (type != SQLITE_TRACE_STMT || !x)
        return 0;
    const char* sql = static_cast<const char*>(x);
    if (sql[0] == '-' && sql[1] == '-')
        return 0; // a trigger's body starting, not a statement of ours
    const auto trace = currentTrace();
    if (!trace)
        return 0;
    if (trace->plain)
        trace->plain(QString::fromUtf8(sql));
    if (trace->expanded) {
        // The expanded text has the bound values filled in. It can be null, for example when
        // memory runs out, and then the plain SQL is passed. SQLite allocated it, so
        // sqlite3_free() releases it, which also accepts null.
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        trace->expanded(QString::fromUtf8(sql), QString::fromUtf8(expanded ? expanded : sql));
        sqlite3_free(expanded);
    }
    return 0;
}

void setTraces(Traces traces)
{
    QMutexLocker lock(&g_traceLock);
    // Storing null when neither trace is set lets currentTrace() also tell whether tracing is on.
    // Setting one kind replaces the other.
    g_trace = traces.plain || traces.expanded ? std::make_shared<const Traces>(std::move(traces)) : nullptr;
}

} // namespace

void setStatementTrace(StatementTrace trace) { setTraces({std::move(trace), {}}); }

void setExpandedStatementTrace(ExpandedStatementTrace trace) { setTraces({{}, std::move(trace)}); }

std::unique_ptr<SQLite::Database> openDatabase(const QString& path, OpenMode mode)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    // Neither mode includes the create flag, so opening does not make a new database.
    const int flags = mode == OpenMode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
    try {
        auto db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(), flags);
        // Another unit of work never holds the file, but another process (or a download being
        // renamed into place) may briefly.
        db->setBusyTimeout(2000);
        if (currentTrace())
            sqlite3_trace_v2(db->getHandle(), SQLITE_TRACE_STMT, traceStatement, nullptr);
        return db;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool installFile(const QString& source, const QString& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QSaveFile out(destination);
    // With the fallback on, a folder that refuses a temporary file would have the destination
    // overwritten directly, and a failed copy could leave it half written.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // After cancelWriting(), commit() below answers false and the destination keeps its former
        // content, so the error paths only need to leave the loop.
        if (n < 0) {
            out.cancelWriting();
            break;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            break;
        }
    }
    return out.commit();
}

Columns::Columns(const SQLite::Statement& statement)
{
    const int n = statement.getColumnCount();
    m_index.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(statement.getColumnName(i));
        if (!m_index.contains(name)) // the first of duplicate names wins
            m_index.insert(name, i);
    }
}

QString text(const SQLite::Statement& statement, int column)
{
    if (column < 0)
        return QString();
    const SQLite::Column c = statement.getColumn(column);
    if (c.isNull())
        return QString();
    // The text is fetched before its length because getText() may convert the value, and
    // getBytes() then measures the converted form.
    const char* chars = c.getText();
    const int bytes = c.getBytes();
    // An empty value stays non-null, so callers can tell it from NULL.
    if (bytes == 0)
        return QStringLiteral("");
    return QString::fromUtf8(chars, bytes);
}

qint32 int32(const SQLite::Statement& statement, int column)
{
    if (column < 0)
        return 0;
    return statement.getColumn(column).getInt();
}

void bindText(SQLite::Statement& statement, int index, const QString& value)
{
    // bind() with an index alone binds NULL, which keeps null and empty texts apart on the way in
    // as text() does on the way out.
    if (value.isNull())
        statement.bind(index);
    else
        statement.bind(index, value.toStdString());
}

void Param::bind(SQLite::Statement& statement, int index) const
{
    if (m_isInteger)
        statement.bind(index, static_cast<int64_t>(m_integer));
    else
        bindText(statement, index, m_text);
}

void bindAll(SQLite::Statement& statement, Params params)
{
    // SQLite numbers parameters from 1, although columns count from 0.
    int i = 1;
    for (const Param& p : params)
        p.bind(statement, i++);
}

// Lets one bound text carry a whole list: 3 and 7 become "[3,7]", no values "[]".
QString jsonArray(const QList<qint32>& values)
{
    QJsonArray array;
    for (qint32 v : values)
        array.append(v);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString jsonArray(const QStringList& values)
{
    QJsonArray array;
    for (const QString& v : values)
        array.append(v);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<qint32> readIntegers(SQLite::Database& db, const QString& sql, const char* column, Params params)
{
    SQLite::Statement q(db, sql.toStdString());
    bindAll(q, params);
    const Columns cols(q);
    const int c = cols[column];
    QList<qint32> out;
    while (q.executeStep())
        out.append(int32(q, c));
    return out;
}

QList<QString> readTexts(SQLite::Database& db, const QString& sql, const char* column, Params params)
{
    SQLite::Statement q(db, sql.toStdString());
    bindAll(q, params);
    const Columns cols(q);
    const int c = cols[column];
    QList<QString> out;
    while (q.executeStep()) {
        QString v = text(q, c);
        // NULL rows are left out but empty texts stay, so the list can be shorter than the result;
        // readIntegers() keeps a NULL as 0.
        if (!v.isNull())
            out.append(std::move(v));
    }
    return out;
}

bool hasRow(SQLite::Database& db, const QString& sql, Params params)
{
    SQLite::Statement q(db, sql.toStdString());
    bindAll(q, params);
    return q.executeStep();
}

void execute(SQLite::Database& db, const QString& sql, Params params)
{
    // Without parameters the text may hold several statements, and exec() runs them all; the
    // prepared path below runs one.
    if (params.size() == 0) {
        db.exec(sql.toStdString());
        return;
    }
    SQLite::Statement q(db, sql.toStdString());
    bindAll(q, params);
    q.exec();
}

} // namespace zydata
