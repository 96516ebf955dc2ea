/*
 * Opens a candidate catalogue read-only and accepts it only when a chain of tests passes: header
 * bytes, integrity check, kind of table, column names, row count. The file and in-memory entry
 * points differ in how they hand the database to SQLite; both then run the same timed check on one
 * connection and close it. A refusal gives no reason: a failed prepare, an interrupted step and a
 * missing column all come back as false.
 */
#include "data/sniffer/ZYCatalogueValidator.h"

#include <QFile>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace ZYCatalogueValidator {

namespace {

constexpr char kMagic[] = "SQLite format 3"; // followed by a NUL: 16 bytes
constexpr qint64 kHeaderSize = 100;

bool hasSQLiteHeader(const char* data, qint64 size)
{
    // sizeof counts the closing NUL, so 16 bytes are compared. The size test comes first and keeps
    // memcmp inside the buffer, empty input included.
    return size >= kHeaderSize && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

// Statements here are constants; nothing from the file reaches SQL text.
bool singleTextIs(sqlite3* db, const char* sql, const char* expected)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    bool ok = false;
    // The first row settles it: quick_check answers a single "ok" for a sound database and problem
    // texts otherwise.
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = text && std::strcmp(text, expected) == 0;
    }
    sqlite3_finalize(st);
    return ok;
}

// A view of the name could run any query, an endless one included, and a virtual table any
// module: only a stored table is a catalogue.
bool isStoredTable(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                           "AND name = 'cmsware_publish_9' COLLATE NOCASE",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rows = 0;
    bool table = true;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A virtual table is also listed with type 'table', so its SQL text has to be looked at
        // too. simplified() folds runs of white space, so "create   virtual table" still matches
        // the prefix once upper-cased.
        const QByteArray sql = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).simplified();
        table = table && type && std::strcmp(type, "table") == 0
            && !sql.toUpper().startsWith("CREATE VIRTUAL");
    }
    sqlite3_finalize(st);
    // SQLITE_DONE tells a finished scan from one cut short by the deadline or an error. No row
    // means the name is absent.
    return rc == SQLITE_DONE && rows == 1 && table;
}

bool hasCatalogueTable(sqlite3* db)
{
    if (!isStoredTable(db))
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('cmsware_publish_9')", -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    QSet<QString> columns;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
            columns.insert(QString::fromUtf8(name));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return false;
    // Extra columns do no harm, but each required name must match in exact letter case.
    for (const QString& c : requiredColumns()) {
        if (!columns.contains(c))
            return false;
    }
    // The rows must be readable too, not just the schema; and a catalogue without schools would
    // leave every list empty.
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM cmsware_publish_9", -1, &rows, nullptr) != SQLITE_OK) {
        sqlite3_finalize(rows);
        return false;
    }
    const bool ok = sqlite3_step(rows) == SQLITE_ROW && sqlite3_column_int64(rows, 0) > 0;
    sqlite3_finalize(rows);
    return ok;
}

using SteadyClock = std::chrono::steady_clock;

// SQLite calls this while a statement runs; a non-zero result interrupts the statement, so its
// step returns an error and the test that issued it fails.
int pastDeadline(void* deadline)
{
    return SteadyClock::now() >= *static_cast<const SteadyClock::time_point*>(deadline) ? 1 : 0;
}

bool check(sqlite3* db, double maxSeconds)
{
    // Every statement below is interrupted, and fails, once the time is up.
    const double seconds = maxSeconds > 0 ? std::min(maxSeconds, 86400.0) : 0.0; // NaN too: none
    // One deadline covers the whole check, not each statement. The cap of 86400 seconds keeps the
    // conversion to clock ticks in range.
    SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
    // The clock is read about every 1000 virtual machine instructions, so a shorter statement can
    // finish even with zero seconds allowed.
    sqlite3_progress_handler(db, 1000, pastDeadline, &deadline);
    const bool ok = singleTextIs(db, "PRAGMA quick_check", "ok") && hasCatalogueTable(db);
    // deadline is a local variable: the handler has to go before this returns, or a later
    // statement on db would read dead memory.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return ok;
}

} // namespace

QString tableName() { return QStringLiteral("cmsware_publish_9"); }

const QStringList& requiredColumns()
{
    static const QStringList columns = {
        "IndexID", "ContentID", "NodeID", "PublishDate", "URL", "S_Name", "E_Name", "E_Name_s",
        "E_Name_standard", "E_letter", "Logo", "Intro", "Intro_s", "Tips", "QQgroup", "foundtime",
        "nature", "type", "students", "undergraduate_studen", "international_studen", "admission_rate",
        "tuition", "Life_Fear", "scholarship", "toefl", "sat", "state", "state_s", "City", "Map",
        "Address", "Post", "Telephone", "S_Url", "coord_longitude", "coord_latitude", "USnews_Pm",
        "USnews_Pm_2015", "USnews_Pm_2014", "USnews_Pm_2013", "USnews_Pm_2012", "USnews_Pm_2011",
        "ARWU_Pm_2014", "ARWU_Pm_2013", "ARWU_Pm_2012", "ARWU_Pm_2011", "ARWU_Pm_2010", "Hits_Total",
        "BonusHits",
    };
    return columns;
}

bool isUsableCatalogueFile(const QString& path, double maxSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Plain file access comes first, so something that is no database, such as a saved error page,
    // is refused without SQLite being opened.
    const QByteArray head = file.read(kHeaderSize);
    file.close();
    if (!hasSQLiteHeader(head.constData(), head.size()))
        return false;

    // immutable: no locks, no journal or WAL files beside a file nobody else writes yet.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const bool ok = rc == SQLITE_OK && check(db, maxSeconds);
    // A failed open can still hand back a connection that needs closing, so this runs on either
    // outcome; closing null is harmless.
    sqlite3_close(db);
    return ok;
}

bool isUsableCatalogueData(const QByteArray& bytes, double maxSeconds)
{
    if (!hasSQLiteHeader(bytes.constData(), bytes.size()))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // SQLite reads the buffer in place; it stays ours and outlives the connection.
    QByteArray copy(bytes);
    // The non-const data() detaches copy from the caller's bytes, giving SQLite a private buffer.
    // No flag asks SQLite to free it, so copy does that when it goes out of scope, after the
    // close.
    auto* data = reinterpret_cast<unsigned char*>(copy.data());
    const bool ok = sqlite3_deserialize(db, "main", data, copy.size(), copy.size(), SQLITE_DESERIALIZE_READONLY)
            == SQLITE_OK
        && check(db, maxSeconds);
    sqlite3_close(db);
    return ok;
}

} // namespace ZYCatalogueValidator
