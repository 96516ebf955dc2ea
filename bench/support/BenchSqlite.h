#pragma once
// What the benchmarks over SQLite files share: the bare C interface with every error fatal (a
// baseline that failed silently would flatter its subject), and homes kept in memory.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

inline sqlite3* openReadWrite(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    return db;
}

// Runs statements on a file on a connection of their own.
inline void execute(const QString& path, const char* sql)
{
    sqlite3* db = openReadWrite(path);
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Commits sync to disk, which costs milliseconds a time there and would hide the work compared:
// temporary homes go to memory where the machine has a writable tmpfs. Call before the first.
inline void preferMemoryTemporaryFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir probe(shm + QStringLiteral("/plenx-bench-XXXXXX"));
    if (probe.isValid())
        qputenv("TMPDIR", QFile::encodeName(shm));
}

} // namespace bench
