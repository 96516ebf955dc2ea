/*
 * Writes and reads headline rows for tables that share seven columns. Inserts pair columns with
 * values by position, while reads find columns by name, so a table's own column order does not
 * matter.
 */
#include "data/ZYTopRow.h"

#include "data/ZYSqlite.h"

namespace zydata {

// SQL cannot bind a table name, so it is spliced in and must come from fixed names.
QString insertTopSql(const QString& table)
{
    return QStringLiteral("insert into %1 (schoolId, topTitle, topIntro, topContent, topURL, publishDate, "
                          "IndexID) VALUES (?,?,?,?,?,?,?)")
        .arg(table);
}

// Indices follow the column list in insertTopSql, so change both together; the caller runs the
// statement.
void bindTop(SQLite::Statement& insert, const ZYTop& top)
{
    bindText(insert, 1, top.schoolIDs);
    bindText(insert, 2, top.title);
    bindText(insert, 3, top.intro);
    bindText(insert, 4, top.content);
    bindText(insert, 5, top.url);
    insert.bind(6, top.publishDate);
    insert.bind(7, top.indexID);
}

TopColumns::TopColumns(const SQLite::Statement& q)
{
    const Columns c(q);
    m_schoolId = c["schoolId"];
    m_topTitle = c["topTitle"];
    m_topIntro = c["topIntro"];
    m_topContent = c["topContent"];
    m_topURL = c["topURL"];
    m_publishDate = c["publishDate"];
    m_IndexID = c["IndexID"];
}

// Needs q stepped onto a row, with the column layout the constructor saw.
ZYTop TopColumns::read(const SQLite::Statement& q) const
{
    ZYTop top;
    top.intro = text(q, m_topIntro);
    top.title = text(q, m_topTitle);
    top.content = text(q, m_topContent);
    top.publishDate = int32(q, m_publishDate);
    top.indexID = int32(q, m_IndexID);
    top.url = text(q, m_topURL);
    top.schoolIDs = text(q, m_schoolId);
    return top;
}

QList<ZYTop> readTops(SQLite::Database& db, const QString& sql, Params params)
{
    SQLite::Statement q(db, sql.toStdString());
    bindAll(q, params);
    const TopColumns columns(q);
    QList<ZYTop> out;
    // A failing step throws to the caller, and the rows read so far are lost.
    while (q.executeStep())
        out.append(columns.read(q));
    return out;
}

} // namespace zydata
