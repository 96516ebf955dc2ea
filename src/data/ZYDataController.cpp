/*
 * Answers questions about schools, ranks and dated figures from the catalogue file. Construction
 * first puts the file in place; after that each query builds its SQL and hands it, with an empty
 * result, to zydata::unitOfWork on m_dbQueue. Full school rows pass through SchoolColumns, which
 * finds column positions once and then copies row after row. schoolList() alone keeps its result
 * between calls, guarded by m_listLock and tied to the identity of the file on disk.
 */
#include "data/ZYDataController.h"

#include "data/ZYFileManager.h"
#include "data/ZYSqlite.h"
#include "kit/core/AppInfo.h"
#include "kit/core/NumericOrder.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <memory>
#include <sys/stat.h>

using zydata::OpenMode;

namespace {

// Guards creation and removal of g_instance. A reference obtained before resetForTesting() dangles
// after it, so tests must fetch the controller again.
QMutex g_instanceLock;
std::unique_ptr<ZYDataController> g_instance;

// Every field of the record with its column; integers and texts separately, in record order.
#define ZY_SCHOOL_INT_FIELDS(X) X(IndexID) X(ContentID) X(NodeID) X(PublishDate) X(foundtime) X(tuition) X(toefl) X(Hits_Total)
// Each name serves both as a ZYSchool member and, turned into a string, as the column name. A new
// field must therefore be spelled the same in the record and in the table.
#define ZY_SCHOOL_TEXT_FIELDS(X)                                                                      \
    X(URL) X(S_Name) X(E_Name) X(E_Name_s) X(E_Name_standard) X(E_letter) X(Logo) X(Intro) X(Intro_s) \
    X(Tips) X(QQgroup) X(nature) X(type) X(students) X(undergraduate_studen) X(international_studen)  \
    X(admission_rate) X(Life_Fear) X(scholarship) X(sat) X(state) X(state_s) X(City) X(Map)           \
    X(Address) X(Post) X(Telephone) X(S_Url) X(coord_longitude) X(coord_latitude) X(USnews_Pm)        \
    X(USnews_Pm_2015) X(USnews_Pm_2014) X(USnews_Pm_2013) X(USnews_Pm_2012) X(USnews_Pm_2011)         \
    X(ARWU_Pm_2014) X(ARWU_Pm_2013) X(ARWU_Pm_2012) X(ARWU_Pm_2011) X(ARWU_Pm_2010) X(BonusHits)

// Column positions of one statement, looked up once for all its rows.
struct SchoolColumns {
#define ZY_DECLARE(f) int f;
    ZY_SCHOOL_INT_FIELDS(ZY_DECLARE)
    ZY_SCHOOL_TEXT_FIELDS(ZY_DECLARE)
#undef ZY_DECLARE

    explicit SchoolColumns(const SQLite::Statement& q)
    {
        const zydata::Columns c(q);
#define ZY_RESOLVE(f) f = c[#f];
        ZY_SCHOOL_INT_FIELDS(ZY_RESOLVE)
        ZY_SCHOOL_TEXT_FIELDS(ZY_RESOLVE)
#undef ZY_RESOLVE
    }

    // In the macros the left f is the record's member and the right one the position stored here.
    // The statement must be the one the positions came from, or have the same column layout.
    ZYSchool read(const SQLite::Statement& q) const
    {
        ZYSchool s;
#define ZY_READ_INT(f) s.f = zydata::int32(q, f);
#define ZY_READ_TEXT(f) s.f = zydata::text(q, f);
        ZY_SCHOOL_INT_FIELDS(ZY_READ_INT)
        ZY_SCHOOL_TEXT_FIELDS(ZY_READ_TEXT)
#undef ZY_READ_INT
#undef ZY_READ_TEXT
        return s;
    }
};

// Which file the path names now: a catalogue replaced by a rename or rewritten in place reads
// differently. A stat, not a read.
QString fileIdentity(const QString& path)
{
    // A path that cannot be examined gives a null string. schoolList() compares that like any
    // other identity, so a list read while the file was absent is reused until the file appears.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    // A rename brings another inode; a rewrite in place shows in the size or the times. The change
    // time also catches a rewrite whose modification time was set back. The separators keep
    // neighbouring numbers apart, so 12:3 and 1:23 stay different.
    return QStringLiteral("%1:%2:%3.%4:%5.%6")
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec);
}

} // namespace

ZYDataController& ZYDataController::sharedDataController()
{
    QMutexLocker lock(&g_instanceLock);
    if (!g_instance)
        g_instance.reset(new ZYDataController());
    return *g_instance;
}

void ZYDataController::resetForTesting()
{
    QMutexLocker lock(&g_instanceLock);
    g_instance.reset();
}

ZYDataController::ZYDataController()
{
    // Runs while sharedDataController() holds g_instanceLock, which is not recursive: nothing
    // called from here may ask for the shared controller, or the thread would block on itself.
    checkAndCreateDatabase();
    m_path = databasePath();
}

QString ZYDataController::databaseName() { return QStringLiteral("plenx.db"); }

QString ZYDataController::databasePath()
{
    return QDir(kit::Paths::documentsDirectory()).filePath(databaseName());
}

QString ZYDataController::tableName() { return QStringLiteral("cmsware_publish_9"); }

void ZYDataController::checkAndCreateDatabase()
{
    const QString path = databasePath();
    const QString shippedVersion = kit::AppInfo::databaseVersion();
    auto& defaults = kit::UserDefaults::standard();
    const QString versionKey = QString::fromLatin1(kLocalDatabaseVersionKey);

    // A missing file is always installed, whatever version is recorded. With a file present, only
    // a recorded version below the shipped one replaces it; an equal or newer one keeps the file.
    bool install = true;
    if (QFileInfo::exists(path)) {
        const auto recorded = defaults.stringValue(versionKey);
        // No recorded version: a copy of unknown age that nobody asked to replace, kept.
        install = recorded && kit::numericCompare(*recorded, shippedVersion) < 0;
    }
    if (install) {
        // The old copy stays until the new one is complete; a failed copy records nothing, so
        // the next launch tries again.
        const QString shipped = kit::Resources::pathForResource(QStringLiteral("plenx"), QStringLiteral("db"));
        if (zydata::installFile(shipped, path)) {
            defaults.setString(versionKey, shippedVersion);
            defaults.synchronize();
            catalogueInstalled();
        }
    }
    // Applies to a kept copy as well as to a fresh one, and is skipped when a first installation
    // failed and left no file.
    if (QFileInfo::exists(path))
        ZYFileManager::excludeFromBackup(path);
}

QStringList ZYDataController::getAllAreas()
{
    const QString sql = QStringLiteral("SELECT distinct state FROM %1 order by state").arg(tableName());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QStringList(),
                              [&](SQLite::Database& db) { return zydata::readTexts(db, sql, "state"); });
}

QStringList ZYDataController::getAllCities()
{
    const QString sql = QStringLiteral("SELECT distinct City FROM %1 order by City").arg(tableName());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QStringList(),
                              [&](SQLite::Database& db) { return zydata::readTexts(db, sql, "City"); });
}

QStringList ZYDataController::getCitiesByArea(const QString& area)
{
    const QString sql =
        QStringLiteral("SELECT distinct City FROM %1 where state = ? order by City").arg(tableName());
    // The area is bound rather than pasted into the SQL, so an apostrophe in a name remains part
    // of the value.
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QStringList(), [&](SQLite::Database& db) {
        return zydata::readTexts(db, sql, "City", {area});
    });
}

QStringList ZYDataController::getAllSchoolChineseNames()
{
    const QString sql = QStringLiteral("SELECT S_Name FROM %1 order by E_letter").arg(tableName());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QStringList(),
                              [&](SQLite::Database& db) { return zydata::readTexts(db, sql, "S_Name"); });
}

// Params is only a view of values that live until the caller's expression ends. They are bound
// before this method returns, and the list must not be kept for later work.
QList<ZYSchool> ZYDataController::schools(const QString& sql, zydata::Params params)
{
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QList<ZYSchool>(),
                              [&](SQLite::Database& db) {
                                  SQLite::Statement q(db, sql.toStdString());
                                  zydata::bindAll(q, params);
                                  const SchoolColumns columns(q);
                                  QList<ZYSchool> out;
                                  while (q.executeStep())
                                      out.append(columns.read(q));
                                  return out;
                              });
}

QList<ZYSchool> ZYDataController::getAllSchools()
{
    return schools(QStringLiteral("select * from %1 order by E_letter").arg(tableName()), {});
}

// Holds m_listLock while waiting for the query on m_dbQueue. Work running on that queue must
// therefore not call schoolList() or catalogueInstalled(), or the two would wait for each other.
ZYSchoolListSnapshot ZYDataController::schoolList()
{
    QMutexLocker lock(&m_listLock);
    // Taken before the read on purpose: if the file is replaced meanwhile, the rows are filed
    // under the old identity and the next call reads again. Taken afterwards, old rows could pass
    // for the new file.
    const QString file = fileIdentity(m_path);
    if (m_list && file == m_listFile)
        return m_list;
    // Read under the lock: screens asking at once share one read.
    const QString sql = QStringLiteral("select %1 from %2 order by E_letter")
                            .arg(QLatin1String(ZYSchoolList::listColumns()), tableName());
    // Replaces only the shared pointer; a screen still holding the earlier snapshot keeps its rows
    // unchanged.
    m_list = std::make_shared<const ZYSchoolList>(schools(sql, {}));
    m_listFile = file;
    return m_list;
}

void ZYDataController::catalogueInstalled()
{
    // Emptying m_list is what forces the next read, even if the file's identity happens to be the
    // same as before.
    QMutexLocker lock(&m_listLock);
    m_list.reset();
    m_listFile.clear();
}

ZYSchool ZYDataController::getSchoolWithIndexID(qint32 indexID)
{
    const QString sql = QStringLiteral("select * from %1 where IndexID = ?").arg(tableName());
    const QList<ZYSchool> rows = schools(sql, {indexID});
    return rows.isEmpty() ? ZYSchool() : rows.first();
}

QString ZYDataController::getSchoolNameWithSchoolID(qint32 schoolID)
{
    const QString sql = QStringLiteral("select S_Name from %1 where IndexID = ?").arg(tableName());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QString(), [&](SQLite::Database& db) {
        SQLite::Statement q(db, sql.toStdString());
        q.bind(1, schoolID);
        const zydata::Columns c(q);
        return q.executeStep() ? zydata::text(q, c["S_Name"]) : QString();
    });
}

// "order by rowid" keeps the table's stored order even where an index serves the match. The
// values go as one bound JSON array, so a list of any length is one statement.
QList<ZYSchool> ZYDataController::schoolsWhere(const QString& column, const QStringList& values)
{
    if (values.isEmpty())
        return {};
    // The column name becomes part of the SQL text because names cannot be bound. Pass only fixed
    // names, as the callers below do; user input belongs in values.
    const QString sql = QStringLiteral("select * from %1 where %2 in (select value from json_each(?)) order by rowid")
                            .arg(tableName(), column);
    return schools(sql, {zydata::jsonArray(values)});
}

QList<ZYSchool> ZYDataController::getSchoolsWithAreas(const QStringList& areas)
{
    return schoolsWhere(QStringLiteral("state"), areas);
}

QList<ZYSchool> ZYDataController::getSchoolsWithCities(const QStringList& cities)
{
    return schoolsWhere(QStringLiteral("City"), cities);
}

QList<ZYSchool> ZYDataController::getSchoolsWithChineseNames(const QStringList& names)
{
    return schoolsWhere(QStringLiteral("S_Name"), names);
}

QList<ZYSchool> ZYDataController::getSchoolsWithKeyword(const QString& keyword)
{
    // The keyword's own % and _ are letters, not wildcards.
    QString literal = keyword;
    // The backslash must be doubled first, since the next two steps add backslashes of their own.
    // "50%" becomes "50\%"; with the doubling last it would become "50\\%", a literal backslash
    // followed by a live wildcard.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // An empty keyword gives "%%", which matches every school with at least one name that is not
    // null.
    const QString pattern = QStringLiteral("%") + literal + QStringLiteral("%");
    const QString sql = QStringLiteral("select * from %1 where S_Name like ? escape '\\' or E_Name like ? escape '\\' "
                                       "order by rowid")
                            .arg(tableName());
    return schools(sql, {pattern, pattern});
}

ZYSchool ZYDataController::rsToSchool(const SQLite::Statement& row)
{
    // Looks up all positions again on each call, so it suits single rows; schools() does the
    // lookup once for a whole result.
    return SchoolColumns(row).read(row);
}

QString ZYDataController::rankHistoryTableName() { return QStringLiteral("usnews_rank_history"); }

// Relies on SQLite taking the bare rank column from the row that supplied max(edition). With 15 in
// 2022, 12 in 2023 and null in 2024, the result is 2023 with 12. A second aggregate could break
// that pairing.
QHash<qint32, ZYRankEdition> ZYDataController::getLatestRanksWithIndexIDs(const QList<qint32>& indexIDs)
{
    using Result = QHash<qint32, ZYRankEdition>;
    if (indexIDs.isEmpty())
        return {};
    // A null rank is an edition that left the school out: the newest one with a rank counts.
    const QString sql = QStringLiteral("select IndexID, max(edition) as edition, rank from %1 where rank is not null "
                                       "and IndexID in (select value from json_each(?)) group by IndexID")
                            .arg(rankHistoryTableName());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, Result(), [&](SQLite::Database& db) {
        Result out;
        // Preparing a statement on an absent table would fail; this check makes an older catalogue
        // an ordinary empty answer.
        if (!db.tableExists(rankHistoryTableName().toStdString()))
            return out;
        SQLite::Statement q(db, sql.toStdString());
        zydata::bindAll(q, {zydata::jsonArray(indexIDs)});
        while (q.executeStep())
            out.insert(q.getColumn(0).getInt(), {q.getColumn(1).getInt(), q.getColumn(2).getInt()});
        return out;
    });
}

QList<ZYRankEdition> ZYDataController::getRankHistoryWithIndexID(qint32 indexID)
{
    const QString sql = QStringLiteral("select edition, rank from %1 where IndexID = ? order by edition").arg(rankHistoryTableName());
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QList<ZYRankEdition>(), [&](SQLite::Database& db) {
        QList<ZYRankEdition> out;
        if (!db.tableExists(rankHistoryTableName().toStdString()))
            return out;
        SQLite::Statement q(db, sql.toStdString());
        q.bind(1, indexID);
        // Unlike the latest-rank query, this keeps editions that left the school out and reports
        // their rank as 0, so callers must not treat 0 as a position.
        while (q.executeStep())
            out.append({q.getColumn(0).getInt(), q.getColumn(1).isNull() ? 0 : q.getColumn(1).getInt()});
        return out;
    });
}

namespace {

struct FigureColumn {
    const char* figure; // the "figure" key in the table
    ZYDatedFigure ZYSchoolFigures::*member;
};

// The order matters: an entry's position numbers its aliases, its bound name and its result
// columns. Each entry also adds one join to the query.
const FigureColumn kFigureColumns[] = {
    {"tuition", &ZYSchoolFigures::tuition},
    {"admission_rate", &ZYSchoolFigures::admissionRate},
    {"sat", &ZYSchoolFigures::satAverage},
    {"Life_Fear", &ZYSchoolFigures::livingCost},
};

} // namespace

QList<ZYSchoolFigures> ZYDataController::getSchoolFiguresWithIndexIDs(const QList<qint32>& indexIDs)
{
    // Keeps the first place of each key, so 7, 3, 7 becomes 7, 3. This list later sets the order
    // of the result.
    QList<qint32> keys;
    QSet<qint32> seen;
    for (qint32 id : indexIDs) {
        if (!seen.contains(id)) {
            seen.insert(id);
            keys << id;
        }
    }
    if (keys.isEmpty())
        return {};
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadOnly, QList<ZYSchoolFigures>(), [&](SQLite::Database& db) {
        // One statement for all the schools: each figure is a join on the table's key.
        const bool dated = db.tableExists(ZYSchoolFigures::tableName().toStdString());
        // The aliases f0.. are made from positions in kFigureColumns; the figures' names are bound.
        QString select = QStringLiteral("select s.*");
        QString joins;
        if (dated) {
            for (int n = 0; n < int(std::size(kFigureColumns)); ++n) {
                select += QStringLiteral(", f%1.value as fig%1_value, f%1.year as fig%1_year, f%1.source as fig%1_source").arg(n);
                // The figure test belongs in the join condition. In the where clause it would drop
                // a school lacking any one of the figures, while the left join keeps it with
                // nulls.
                joins += QStringLiteral(" left join %1 f%2 on f%2.IndexID = s.IndexID and f%2.figure = ?")
                             .arg(ZYSchoolFigures::tableName()).arg(n);
            }
        }
        const QString sql =
            QStringLiteral("%1 from %2 s%3 where s.IndexID in (select value from json_each(?))").arg(select, tableName(), joins);
        SQLite::Statement q(db, sql.toStdString());
        // Parameters are numbered as they appear in the text: the joins precede the where clause,
        // so four figure names take 1 to 4 and the key array 5. Without the figures table the
        // array is parameter 1.
        int parameter = 1;
        if (dated) {
            for (const FigureColumn& f : kFigureColumns)
                q.bind(parameter++, f.figure);
        }
        q.bind(parameter, zydata::jsonArray(keys).toStdString());
        const SchoolColumns columns(q);
        const zydata::Columns names(q);
        QHash<qint32, ZYSchoolFigures> byID;
        while (q.executeStep()) {
            ZYSchoolFigures f = ZYSchoolFigures::fromSchool(columns.read(q));
            if (dated) {
                int n = 0;
                for (const FigureColumn& c : kFigureColumns) {
                    const QByteArray prefix = "fig" + QByteArray::number(n++);
                    const QByteArray yearName = prefix + "_year", sourceName = prefix + "_source",
                                     valueName = prefix + "_value";
                    // The year doubles as the sign that the join found a row, since an unmatched
                    // left join yields nulls throughout.
                    const QString year = zydata::text(q, names[yearName.constData()]);
                    if (year.isNull())
                        continue; // no row: the school row's own figure, undated
                    ZYDatedFigure& d = f.*(c.member);
                    // Clears the figure taken from the school row first. A dated row with a null
                    // value then leaves the value at its default instead of showing the old number
                    // under the new year.
                    d = ZYDatedFigure();
                    d.year = year;
                    d.source = zydata::text(q, names[sourceName.constData()]);
                    const int v = names[valueName.constData()];
                    if (!q.getColumn(v).isNull())
                        d.value = q.getColumn(v).getDouble();
                }
            }
            // If the joins or the school table yield several rows for one key, the first one read
            // is kept.
            if (!byID.contains(f.school.IndexID))
                byID.insert(f.school.IndexID, f);
        }
        // The SQL promises no order, so the rows are put back in key order here. For keys 7, 3, 9
        // with no school 9, the result is 7, 3.
        QList<ZYSchoolFigures> out;
        for (qint32 id : std::as_const(keys)) {
            const auto it = byID.constFind(id);
            if (it != byID.cend())
                out << *it;
        }
        return out;
    });
}

ZYSchoolFigures ZYDataController::getSchoolFiguresWithIndexID(qint32 indexID)
{
    const QList<ZYSchoolFigures> rows = getSchoolFiguresWithIndexIDs({indexID});
    return rows.isEmpty() ? ZYSchoolFigures() : rows.first();
}
