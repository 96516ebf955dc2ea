#pragma once
// What the school list benchmarks share: the shipped catalogue grown to ten times its schools,
// the bare read of the columns a list shows (the SQL floor of every list), and resident memory.
#include "data/ZYSchool.h"
#include "data/ZYSchoolList.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <sqlite3.h>

#include <string>

namespace bench {

// Adds (times - 1) copies of every school under new keys and names (so no two rows share a
// height key) to the catalogue file: a catalogue of the same shape, times as long.
inline bool multiplyCatalogue(const QString& path, int times)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    auto run = [&](const std::string& sql) {
        ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    run("BEGIN");
    run("CREATE TEMP TABLE copy AS SELECT * FROM cmsware_publish_9");
    for (int k = 1; k < times; ++k) {
        const std::string n = std::to_string(k);
        run("UPDATE copy SET IndexID = IndexID + 10000000, ContentID = ContentID + 10000000, "
            "E_Name = E_Name || ' " + n + "', S_Name = S_Name || '" + n + "'");
        run("INSERT INTO cmsware_publish_9 SELECT * FROM copy");
    }
    run("DROP TABLE copy");
    run("COMMIT");
    sqlite3_close(db);
    return ok;
}

inline QString columnText(sqlite3_stmt* q, int c)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
    if (!p)
        return QString();
    const int n = sqlite3_column_bytes(q, c);
    return n ? QString::fromUtf8(p, n) : QStringLiteral("");
}

// The list columns of every school in E_letter order, straight from the C interface.
inline QList<ZYSchool> readListColumns(const QString& path)
{
    QList<ZYSchool> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::string sql = std::string("select ") + ZYSchoolList::listColumns() + " from cmsware_publish_9 order by E_letter";
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK) {
            while (sqlite3_step(q) == SQLITE_ROW) {
                ZYSchool s;
                s.IndexID = sqlite3_column_int(q, 0);
                s.ContentID = sqlite3_column_int(q, 1);
                s.S_Name = columnText(q, 2);
                s.E_Name = columnText(q, 3);
                s.E_Name_s = columnText(q, 4);
                s.E_letter = columnText(q, 5);
                s.Logo = columnText(q, 6);
                s.state = columnText(q, 7);
                s.City = columnText(q, 8);
                s.USnews_Pm = columnText(q, 9);
                s.Hits_Total = sqlite3_column_int(q, 10);
                out.append(std::move(s));
            }
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return out;
}

// This process's resident memory in MiB.
inline double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace bench
