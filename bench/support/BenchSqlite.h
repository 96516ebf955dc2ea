#pragma once
// What the benchmarks over SQLite files share: the bare C interface with every error fatal (a
// baseline that failed silently would flatter its subject), and homes kept in memory, then on
// the build's disk in a second run.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Set in the second run of a store benchmark, whose homes are on the build's disk.
inline bool onDisk() { return !qEnvironmentVariableIsEmpty("PLENX_BENCH_ON_DISK"); }

// Commits sync to disk, which costs milliseconds a time there and would hide the work compared:
// temporary homes go to memory where the machine has a writable tmpfs. Call before the first.
// In the run on disk (runAgainOnDisk) they stay where that run put them.
inline void preferMemoryTemporaryFolder()
{
    if (onDisk())
        return;
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir probe(shm + QStringLiteral("/plenx-bench-XXXXXX"));
    if (probe.isValid())
        qputenv("TMPDIR", QFile::encodeName(shm));
}

// Runs this program again, with the same arguments (`args`: argv as main got it, before the
// benchmark library took its flags out), its temporary homes beside the program on the build's
// disk, where every commit syncs; that run names its ratios "...OnDisk". Returns its exit status,
// or 0 in that run itself.
inline int runAgainOnDisk(std::vector<std::string> args)
{
    if (onDisk() || args.empty())
        return 0;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        std::string dir = args.front();
        const auto slash = dir.rfind('/');
        dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
        setenv("PLENX_BENCH_ON_DISK", "1", 1);
        setenv("TMPDIR", dir.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv.front(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace bench
