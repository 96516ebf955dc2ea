#pragma once
#include "data/ZYSqlite.h"
#include "data/ZYTop.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

// The seven headline columns shared by "marked_top" and the headline cache's tables.
namespace zydata {

// "insert into TABLE (schoolId, topTitle, topIntro, topContent, topURL, publishDate, IndexID)
// VALUES (?,?,?,?,?,?,?)"
QString insertTopSql(const QString& table);
void bindTop(SQLite::Statement& insert, const ZYTop& top);

// Column positions of one statement, looked up once for all its rows.
class TopColumns {
public:
    explicit TopColumns(const SQLite::Statement& q);
    ZYTop read(const SQLite::Statement& q) const;

private:
    int m_schoolId, m_topTitle, m_topIntro, m_topContent, m_topURL, m_publishDate, m_IndexID;
};

QList<ZYTop> readTops(SQLite::Database& db, const QString& sql, Params params = {});

} // namespace zydata
