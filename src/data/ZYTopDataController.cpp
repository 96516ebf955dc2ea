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

QString selectByIndexID(const QString& table, qint32 indexID, const char* spacing)
{
    return QStringLiteral("select * from %1 where IndexID%2%3")
        .arg(table, QString::fromLatin1(spacing), zydata::intText(indexID));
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
        if (zydata::hasRow(db, selectByIndexID(table, top.indexID, " = ")))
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
        for (const ZYTop& top : tops) {
            if (zydata::hasRow(db, selectByIndexID(table, top.indexID, " = ")))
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
        return zydata::hasRow(db, selectByIndexID(table, top.indexID, " = "));
    });
}

std::optional<ZYTop> ZYTopDataController::topWithIndexIDType(qint32 indexID, int type)
{
    const QString table = tableNameForTopType(type);
    if (table.isNull())
        return std::nullopt;
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, std::optional<ZYTop>(),
                              [&](SQLite::Database& db) -> std::optional<ZYTop> {
                                  const QList<ZYTop> rows = zydata::readTops(db, selectByIndexID(table, indexID, "="));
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

// The school's key is written unquoted both ways ("N.0" and "N"), so the text column compares
// with each form as the service has stored it, and "17" or "7,8" never match 7.
QList<ZYTop> ZYTopDataController::allSchoolTopsWithSchoolIndexID(qint32 indexID)
{
    const QString sql = QStringLiteral("select * from %1 where schoolId = %2 or schoolId = %3 order by publishDate desc")
                            .arg(kSchoolTop, zydata::intDotZeroText(indexID), zydata::intText(indexID));
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<ZYTop>(),
                              [&](SQLite::Database& db) { return zydata::readTops(db, sql); });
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
            db,
            QStringLiteral("select publishDate from %1 order by publishDate desc limit %2")
                .arg(table, zydata::intText(kTopsKept)),
            "publishDate");
        if (dates.size() == kTopsKept)
            zydata::execute(db, QStringLiteral("delete from %1 where publishDate < %2")
                                    .arg(table, zydata::intText(dates.last())));
    });
}

void ZYTopDataController::refreshSchoolTopsWithSchoolIndexID(qint32 indexID)
{
    const QString dotZero = zydata::intDotZeroText(indexID);
    const QString plain = zydata::intText(indexID);
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        const QList<qint32> dates = zydata::readIntegers(
            db,
            QStringLiteral("select publishDate from %1 where schoolId = %2 or schoolId = %3 order by publishDate desc "
                           "limit %4")
                .arg(kSchoolTop, dotZero, plain, zydata::intText(kTopsKept)),
            "publishDate");
        if (dates.size() != kTopsKept)
            return;
        const QString last = zydata::intText(dates.last());
        for (const QString& form : {dotZero, plain})
            zydata::execute(db, QStringLiteral("delete from %1 where publishDate < %2 and schoolId = %3")
                                    .arg(kSchoolTop, last, form));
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
