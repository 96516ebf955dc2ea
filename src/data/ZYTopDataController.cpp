#include "data/ZYTopDataController.h"

#include "data/ZYSqlite.h"
#include "data/ZYTopIndexes.h"
#include "data/ZYTopRow.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <SQLiteCpp/Transaction.h>
#include <memory>

using zydata::OpenMode;

namespace {

QMutex g_instanceLock;
std::unique_ptr<ZYTopDataController> g_instance;

constexpr int kTopsKept = 20;

const QString kSchoolTop = QStringLiteral("school_top");
const QString kSubscribedTop = QStringLiteral("subscribed_top");

QString selectByIndexID(const QString& table)
{
    return QStringLiteral("select * from %1 where IndexID = ?").arg(table);
}

} // namespace

ZYTopDataController& ZYTopDataController::dataController()
{
    QMutexLocker lock(&g_instanceLock);
    if (!g_instance)
        g_instance.reset(new ZYTopDataController());
    return *g_instance;
}

void ZYTopDataController::resetForTesting()
{
    QMutexLocker lock(&g_instanceLock);
    g_instance.reset();
}

ZYTopDataController::ZYTopDataController()
{
    checkAndCreateDatabase();
    m_path = databasePath();
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [](SQLite::Database& db) { zydata::ensureTopIndexes(db); });
}

QString ZYTopDataController::databaseName() { return QStringLiteral("top.db"); }

QString ZYTopDataController::databasePath()
{
    return QDir(kit::Paths::cachesDirectory()).filePath(databaseName());
}

void ZYTopDataController::checkAndCreateDatabase()
{
    const QString path = databasePath();
    if (QFileInfo::exists(path))
        return;
    zydata::installFile(kit::Resources::pathForResource(QStringLiteral("top"), QStringLiteral("db")), path);
}

QString ZYTopDataController::tableNameForTopType(int type)
{
    switch (type) {
    case ZYTopTypeGlobal:
        return QStringLiteral("global_top");
    case ZYTopTypeSubscribed:
        return QStringLiteral("subscribed_top");
    case ZYTopTypeSchool:
        return QStringLiteral("school_top");
    default:
        return QString();
    }
}

void ZYTopDataController::storeTopWithType(const ZYTop& top, int type)
{
    const QString table = tableNameForTopType(type);
    if (table.isNull())
        return;
    // Check and insert in one unit of work, so two stores of one headline cannot both insert.
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        if (zydata::hasRow(db, selectByIndexID(table), {top.indexID}))
            return;
        SQLite::Statement insert(db, zydata::insertTopSql(table).toStdString());
        zydata::bindTop(insert, top);
        insert.exec();
    });
}

void ZYTopDataController::storeTopsWithType(const QList<ZYTop>& tops, int type)
{
    const QString table = tableNameForTopType(type);
    if (table.isNull() || tops.isEmpty())
        return;
    // One commit for the page instead of one per headline: the commits, not the statements, are
    // what a page costs. Immediate, so the write lock is taken before the first check.
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement insert(db, zydata::insertTopSql(table).toStdString());
        SQLite::Statement known(db, selectByIndexID(table).toStdString());
        for (const ZYTop& top : tops) {
            known.bind(1, top.indexID);
            const bool stored = known.executeStep();
            known.reset();
            if (stored)
                continue;
            try {
                zydata::bindTop(insert, top);
                insert.exec();
            } catch (const std::exception&) {
                // As a single store would: this headline is lost, the page goes on.
            }
            insert.tryReset(); // a failed step makes reset() throw with the step's error
            insert.clearBindings();
        }
        transaction.commit();
    });
}

bool ZYTopDataController::isTopStoredWithType(const ZYTop& top, int type)
{
    const QString table = tableNameForTopType(type);
    if (table.isNull())
        return false;
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, false, [&](SQLite::Database& db) {
        return zydata::hasRow(db, selectByIndexID(table), {top.indexID});
    });
}

std::optional<ZYTop> ZYTopDataController::topWithIndexIDType(qint32 indexID, int type)
{
    const QString table = tableNameForTopType(type);
    if (table.isNull())
        return std::nullopt;
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, std::optional<ZYTop>(),
                              [&](SQLite::Database& db) -> std::optional<ZYTop> {
                                  const QList<ZYTop> rows = zydata::readTops(db, selectByIndexID(table), {indexID});
                                  if (rows.isEmpty())
                                      return std::nullopt;
                                  return rows.first();
                              });
}

QList<ZYTop> ZYTopDataController::allTopsWithType(int type)
{
    const QString table = tableNameForTopType(type);
    if (table.isNull())
        return {};
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<ZYTop>(), [&](SQLite::Database& db) {
        return zydata::readTops(db, QStringLiteral("select * from %1 order by publishDate desc").arg(table));
    });
}

// A headline names its schools as a comma-separated list ("12,7,30"), each as "N" or "N.0". A
// school's rows are those naming it alone (found by the schoolId index) and those whose list holds
// it (found among the rows with a comma, which have an index of their own); "17" or "7,8" hold 7
// only when 7 is an item. Values are bound, never spliced into the statement.
namespace {

QString schoolRowsSql(const QString& columns, const QString& extra)
{
    return QStringLiteral("select %1 from (select * from %2 where (schoolId = ? or schoolId = ?)%3 union all "
                          "select * from %2 where instr(schoolId, ',') > 0%3 and (',' || replace(schoolId, ' ', '') || ',' "
                          "like ? or ',' || replace(schoolId, ' ', '') || ',' like ?)) order by publishDate desc")
        .arg(columns, kSchoolTop, extra);
}

// The school's two forms, then the date bound (in each half) of a statement with one, then the
// patterns; returns the next parameter's index.
int bindSchoolMember(SQLite::Statement& q, qint32 indexID, const std::optional<qint32>& before = std::nullopt)
{
    int i = 1;
    q.bind(i++, zydata::intText(indexID).toStdString());
    q.bind(i++, zydata::intDotZeroText(indexID).toStdString());
    if (before)
        q.bind(i++, *before);
    if (before)
        q.bind(i++, *before);
    q.bind(i++, QStringLiteral("%,%1,%").arg(indexID).toStdString());
    q.bind(i++, QStringLiteral("%,%1.0,%").arg(indexID).toStdString());
    return i;
}

QList<qint32> schoolIDsOf(const QString& list)
{
    QList<qint32> ids;
    for (const QString& piece : list.split(QLatin1Char(','))) {
        bool ok = false;
        const double v = piece.trimmed().toDouble(&ok);
        if (ok && v == double(qint32(v)))
            ids.append(qint32(v));
    }
    return ids;
}

// The publish date of a school's 20th newest headline; none while it has fewer.
std::optional<qint32> schoolCutDate(SQLite::Database& db, qint32 indexID)
{
    const QString sql = schoolRowsSql(QStringLiteral("publishDate"), QString()) + QStringLiteral(" limit 1 offset ?");
    SQLite::Statement q(db, sql.toStdString());
    q.bind(bindSchoolMember(q, indexID), kTopsKept - 1);
    if (!q.executeStep())
        return std::nullopt;
    return q.getColumn(0).getInt();
}

} // namespace

QList<ZYTop> ZYTopDataController::allSchoolTopsWithSchoolIndexID(qint32 indexID)
{
    const QString sql = schoolRowsSql(QStringLiteral("*"), QString());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<ZYTop>(), [&](SQLite::Database& db) {
        SQLite::Statement q(db, sql.toStdString());
        bindSchoolMember(q, indexID);
        const zydata::TopColumns columns(q);
        QList<ZYTop> out;
        while (q.executeStep())
            out.append(columns.read(q));
        return out;
    });
}

void ZYTopDataController::refreshTops(int type)
{
    if (type == ZYTopTypeSchool)
        return;
    const QString table = tableNameForTopType(type);
    if (table.isNull())
        return;
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        const QList<qint32> dates = zydata::readIntegers(
            db, QStringLiteral("select publishDate from %1 order by publishDate desc limit ?").arg(table),
            "publishDate", {kTopsKept});
        if (dates.size() == kTopsKept)
            zydata::execute(db, QStringLiteral("delete from %1 where publishDate < ?").arg(table), {dates.last()});
    });
}

// Keeps the school's 20 newest (and any tied with the 20th). A headline that names other schools
// too goes only when it is past the cut of each of them, so one school's trim never takes a
// headline another school's page still shows.
void ZYTopDataController::refreshSchoolTopsWithSchoolIndexID(qint32 indexID)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        const std::optional<qint32> cut = schoolCutDate(db, indexID);
        if (!cut)
            return;
        struct Candidate {
            qint32 indexID;
            QString schoolIDs;
            qint32 publishDate;
        };
        QList<Candidate> older;
        {
            SQLite::Statement q(db, schoolRowsSql(QStringLiteral("IndexID, schoolId, publishDate"),
                                                  QStringLiteral(" and publishDate < ?"))
                                        .toStdString());
            bindSchoolMember(q, indexID, *cut);
            const zydata::Columns c(q);
            while (q.executeStep())
                older.append({zydata::int32(q, c["IndexID"]), zydata::text(q, c["schoolId"]), zydata::int32(q, c["publishDate"])});
        }
        if (older.isEmpty())
            return;
        QHash<qint32, std::optional<qint32>> cuts{{indexID, cut}};
        SQLite::Transaction transaction(db);
        SQLite::Statement remove(db, QStringLiteral("delete from %1 where IndexID = ?").arg(kSchoolTop).toStdString());
        for (const Candidate& row : std::as_const(older)) {
            bool pastEveryCut = true;
            for (qint32 other : schoolIDsOf(row.schoolIDs)) {
                if (!cuts.contains(other))
                    cuts.insert(other, schoolCutDate(db, other));
                const std::optional<qint32> otherCut = cuts.value(other);
                if (!otherCut || row.publishDate >= *otherCut) {
                    pastEveryCut = false;
                    break;
                }
            }
            if (!pastEveryCut)
                continue;
            remove.bind(1, row.indexID);
            remove.exec();
            remove.reset();
        }
        transaction.commit();
    });
}

void ZYTopDataController::clearSubscribedTops()
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite,
                       [&](SQLite::Database& db) { zydata::execute(db, QStringLiteral("delete from %1").arg(kSubscribedTop)); });
}

qint32 ZYTopDataController::maxSubscribedTopPublishDate()
{
    const QString sql = QStringLiteral("select max(publishDate) as MAX from %1").arg(kSubscribedTop);
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, qint32(0), [&](SQLite::Database& db) {
        const QList<qint32> values = zydata::readIntegers(db, sql, "MAX");
        return values.isEmpty() ? 0 : values.first();
    });
}

ZYTop ZYTopDataController::rsToTop(const SQLite::Statement& row) { return zydata::TopColumns(row).read(row); }
