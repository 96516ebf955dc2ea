/*
 * Keeps the user's own data in one SQLite file, user.db, in the documents directory: headlines
 * read and saved, photos, schools and specialities saved, subscriptions, and the schools being
 * compared. A single shared instance copies a bundled database into place if none exists, then
 * runs each query as a unit of work on its queue and path. Most lists share a handful of helpers
 * that work on a table of IndexIDs, while headlines, photos and comparisons have their own row
 * layouts. The synchronize methods replace a whole table inside a transaction, so a list is
 * swapped completely or not at all.
 */
#include "data/ZYAppDataController.h"

#include "data/ZYSqlite.h"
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

// Guards creating and destroying the instance, not the calls made on it.
QMutex g_instanceLock;
std::unique_ptr<ZYAppDataController> g_instance;

const QString kReadTop = QStringLiteral("read_top");
const QString kMarkedTop = QStringLiteral("marked_top");
const QString kMarkedImage = QStringLiteral("marked_image");

// How many publish dates refreshTopsRead looks back before it deletes older rows.
constexpr int kReadTopsKept = 200;

// The UNIQUE on IndexID is what lets the "insert or ignore" of synchronizeWithComparedSchools drop
// repeated schools. The position column carries the order, which SQL does not otherwise promise.
void createComparedSchoolTable(SQLite::Database& db)
{
    zydata::execute(db, QStringLiteral("create table if not exists %1 (position INTEGER PRIMARY KEY, "
                                       "IndexID INTEGER NOT NULL UNIQUE)")
                            .arg(ZYAppDataController::comparedSchoolTableName()));
}

// Expects the parameter order imageUrl, URL, schoolId, which both insert statements for photos
// use.
void insertImage(SQLite::Statement& insert, const ZYImage& image)
{
    zydata::bindText(insert, 1, image.imageURL);
    zydata::bindText(insert, 2, image.URL);
    insert.bind(3, image.schoolID);
    insert.exec();
    // A statement that has run must be reset before it can be bound again. Clearing the bindings
    // keeps a value of this photo from reaching the next row through a parameter left unbound.
    insert.reset();
    insert.clearBindings();
}

// Finds the column numbers by name once per statement, so "select *" works whatever the column
// order in the file and a loop does not repeat the lookup for each row. Read only rows of a
// statement with the same columns as the one given to the constructor.
class ImageColumns {
public:
    explicit ImageColumns(const SQLite::Statement& q)
    {
        const zydata::Columns c(q);
        m_imageUrl = c["imageUrl"];
        m_URL = c["URL"];
        m_schoolId = c["schoolId"];
    }
    ZYImage read(const SQLite::Statement& q) const
    {
        ZYImage image;
        image.imageURL = zydata::text(q, m_imageUrl);
        image.URL = zydata::text(q, m_URL);
        image.schoolID = zydata::int32(q, m_schoolId);
        return image;
    }

private:
    int m_imageUrl, m_URL, m_schoolId;
};

} // namespace

// The instance is built on the first call, and with it the database file is put in place. The lock
// makes sure that two threads calling at once get the same instance.
ZYAppDataController& ZYAppDataController::dataController()
{
    QMutexLocker lock(&g_instanceLock);
    if (!g_instance)
        g_instance.reset(new ZYAppDataController());
    return *g_instance;
}

void ZYAppDataController::resetForTesting()
{
    QMutexLocker lock(&g_instanceLock);
    // References obtained from dataController earlier are dangling after this. The next call
    // builds a new instance, which works out the path afresh.
    g_instance.reset();
}

ZYAppDataController::ZYAppDataController()
{
    // The file has to be in place before the first unit of work opens it.
    checkAndCreateDatabase();
    m_path = databasePath();
}

QString ZYAppDataController::databaseName() { return QStringLiteral("user.db"); }

QString ZYAppDataController::databasePath()
{
    return QDir(kit::Paths::documentsDirectory()).filePath(databaseName());
}

void ZYAppDataController::checkAndCreateDatabase()
{
    const QString path = databasePath();
    // An existing file is never replaced, since it holds the user's data. It therefore also keeps
    // its old schema, which is why tables added later must be created in code, as compared_school
    // is.
    if (QFileInfo::exists(path))
        return;
    zydata::installFile(kit::Resources::pathForResource(QStringLiteral("user"), QStringLiteral("db")), path);
}

// --- read headlines ---

bool ZYAppDataController::isTopRead(const ZYTop& top)
{
    return hasIndexID(Table::ReadTop, top.indexID);
}

void ZYAppDataController::setTopRead(const ZYTop& top)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        // Only IndexID is written, so the publishDate that refreshTopsRead sorts by is whatever
        // the table itself fills in.
        SQLite::Statement insert(db, QStringLiteral("insert into %1 (IndexID) VALUES (?)").arg(kReadTop).toStdString());
        insert.bind(1, top.indexID);
        insert.exec();
    });
}

void ZYAppDataController::refreshTopsRead()
{
    // Trims the read marks by date, not by exact number. The query fetches the newest 200 dates,
    // and the last of them becomes the limit.
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        const QList<qint32> dates = zydata::readIntegers(
            db, QStringLiteral("select publishDate from %1 order by publishDate desc limit ?").arg(kReadTop),
            "publishDate", {kReadTopsKept});
        // With fewer than 200 rows there is nothing to trim. The comparison is strict, so rows
        // sharing the limit's date stay: of 250 rows with distinct dates 200 remain, but if the
        // 200th to 205th share one date, 205 remain.
        if (dates.size() == kReadTopsKept)
            zydata::execute(db, QStringLiteral("delete from %1 where publishDate < ?").arg(kReadTop), {dates.last()});
    });
}

// --- saved headlines ---

bool ZYAppDataController::isTopMarked(const ZYTop& top)
{
    return hasIndexID(Table::MarkedTop, top.indexID);
}

void ZYAppDataController::setTopMarked(const ZYTop& top, bool marked)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        if (marked) {
            SQLite::Statement insert(db, zydata::insertTopSql(kMarkedTop).toStdString());
            zydata::bindTop(insert, top);
            insert.exec();
        } else {
            // Only the IndexID decides which row goes; the other fields of the headline may differ
            // from the saved ones. If no row matches, nothing changes.
            zydata::execute(db, QStringLiteral("delete from %1 where IndexID = ?").arg(kMarkedTop), {top.indexID});
        }
    });
}

void ZYAppDataController::refreshTopsMarked() {}

QList<ZYTop> ZYAppDataController::allTopsMarked()
{
    // Newest first, by publish date.
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<ZYTop>(), [&](SQLite::Database& db) {
        return zydata::readTops(db, QStringLiteral("select * from %1 order by publishDate desc").arg(kMarkedTop));
    });
}

void ZYAppDataController::synchronizeWithMarkedTops(const QList<ZYTop>& tops)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        // Rolls back when it is destroyed without a commit, so an insert that throws leaves the
        // previous saved headlines in place. An empty list simply empties the table.
        SQLite::Transaction transaction(db);
        zydata::execute(db, QStringLiteral("delete from %1").arg(kMarkedTop));
        // Prepared once and reused for all rows; each turn must reset it before the next bind.
        SQLite::Statement insert(db, zydata::insertTopSql(kMarkedTop).toStdString());
        for (const ZYTop& top : tops) {
            zydata::bindTop(insert, top);
            insert.exec();
            insert.reset();
            insert.clearBindings();
        }
        transaction.commit();
    });
}

// --- saved photos ---

bool ZYAppDataController::isImageMarked(const ZYImage& image)
{
    // A photo is recognized by its imageUrl alone; URL and schoolID play no part in the lookup or
    // in the removal.
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, false, [&](SQLite::Database& db) {
        return zydata::hasRow(db, QStringLiteral("select * from %1 where imageUrl = ?").arg(kMarkedImage),
                              {image.imageURL});
    });
}

void ZYAppDataController::setImageMarked(const ZYImage& image, bool marked)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        if (marked) {
            SQLite::Statement insert(
                db, QStringLiteral("insert into %1 (imageUrl, URL, schoolId) VALUES (?,?,?)").arg(kMarkedImage).toStdString());
            insertImage(insert, image);
        } else {
            SQLite::Statement remove(db, QStringLiteral("delete from %1 where imageUrl = ?").arg(kMarkedImage).toStdString());
            zydata::bindText(remove, 1, image.imageURL);
            remove.exec();
        }
    });
}

QList<ZYImage> ZYAppDataController::allImagesMarked()
{
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<ZYImage>(), [&](SQLite::Database& db) {
        // No order is asked for, so callers must not rely on the sequence of the photos.
        SQLite::Statement q(db, QStringLiteral("select * from %1").arg(kMarkedImage).toStdString());
        const ImageColumns columns(q);
        QList<ZYImage> out;
        while (q.executeStep())
            out.append(columns.read(q));
        return out;
    });
}

void ZYAppDataController::synchronizeWithMarkedImages(const QList<ZYImage>& images)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        // Deleting and refilling belong together: without the transaction, a failure halfway would
        // lose saved photos.
        SQLite::Transaction transaction(db);
        zydata::execute(db, QStringLiteral("delete from %1").arg(kMarkedImage));
        SQLite::Statement insert(
            db, QStringLiteral("insert into %1 (imageUrl, URL, schoolId) VALUES (?,?,?)").arg(kMarkedImage).toStdString());
        for (const ZYImage& image : images)
            insertImage(insert, image);
        transaction.commit();
    });
}

// --- tables of IndexIDs: saved schools, saved specialities, subscriptions ---

QString ZYAppDataController::tableName(Table table)
{
    // Table names cannot be bound as SQL parameters, so they are put into the statement text.
    // Taking them from this fixed set keeps outside text out of the SQL.
    switch (table) {
    case Table::ReadTop:
        return kReadTop;
    case Table::MarkedTop:
        return kMarkedTop;
    case Table::MarkedSchool:
        return QStringLiteral("marked_school");
    case Table::MarkedSpeciality:
        return QStringLiteral("marked_speciality");
    case Table::SubscribedSchool:
        return QStringLiteral("subscribed_school");
    }
    // Reached only by a value outside the cases above; the empty name then yields SQL that cannot
    // be prepared.
    return QString();
}

bool ZYAppDataController::hasIndexID(Table table, qint32 indexID)
{
    // Serves the headline tables as well, because they also have an IndexID column.
    const QString sql = QStringLiteral("select * from %1 where IndexID = ?").arg(tableName(table));
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, false,
                              [&](SQLite::Database& db) { return zydata::hasRow(db, sql, {indexID}); });
}

// Meant for tables whose rows need nothing but an IndexID. Saved headlines go through setTopMarked
// instead, since a row added here would lack the fields that allTopsMarked reads back.
void ZYAppDataController::setIndexID(Table table, qint32 indexID, bool present)
{
    const QString name = tableName(table);
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        // A plain insert that does not look for an existing row first; how a repeated ID is
        // treated is up to the table's constraints.
        if (present)
            zydata::execute(db, QStringLiteral("insert into %1 (IndexID) VALUES (?)").arg(name), {indexID});
        else
            zydata::execute(db, QStringLiteral("delete from %1 where IndexID = ?").arg(name), {indexID});
    });
}

QList<qint32> ZYAppDataController::allIndexIDs(Table table)
{
    // Without an "order by" the sequence of the IDs is not guaranteed, unlike that of
    // allSchoolsCompared.
    const QString sql = QStringLiteral("select * from %1").arg(tableName(table));
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<qint32>(),
                              [&](SQLite::Database& db) { return zydata::readIntegers(db, sql, "IndexID"); });
}

void ZYAppDataController::synchronizeIndexIDs(Table table, const QList<qint32>& indexIDs)
{
    const QString name = tableName(table);
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        // Left uncommitted, this rolls back, so an ID that cannot be inserted keeps the whole old
        // list.
        SQLite::Transaction transaction(db);
        zydata::execute(db, QStringLiteral("delete from %1").arg(name));
        SQLite::Statement insert(db, QStringLiteral("insert into %1 (IndexID) VALUES (?)").arg(name).toStdString());
        for (qint32 id : indexIDs) {
            insert.bind(1, id);
            insert.exec();
            // Needed before the next bind. Clearing the bindings is unnecessary here, as the only
            // parameter is set anew on every turn.
            insert.reset();
        }
        transaction.commit();
    });
}

// Schools, specialities and subscriptions differ only in the table they name; the work is done by
// the IndexID helpers above.
bool ZYAppDataController::isSchoolMarked(qint32 indexID) { return hasIndexID(Table::MarkedSchool, indexID); }
void ZYAppDataController::setSchoolMarked(qint32 indexID, bool marked) { setIndexID(Table::MarkedSchool, indexID, marked); }
QList<qint32> ZYAppDataController::allSchoolsMarked() { return allIndexIDs(Table::MarkedSchool); }
void ZYAppDataController::synchronizeWithMarkedSchools(const QList<qint32>& indexIDs)
{
    synchronizeIndexIDs(Table::MarkedSchool, indexIDs);
}

bool ZYAppDataController::isSpecialityMarked(qint32 indexID) { return hasIndexID(Table::MarkedSpeciality, indexID); }
void ZYAppDataController::setSpecialityMarked(qint32 indexID, bool marked)
{
    setIndexID(Table::MarkedSpeciality, indexID, marked);
}
QList<qint32> ZYAppDataController::allSpecialitiesMarked() { return allIndexIDs(Table::MarkedSpeciality); }
void ZYAppDataController::synchronizeWithMarkedSpecialities(const QList<qint32>& indexIDs)
{
    synchronizeIndexIDs(Table::MarkedSpeciality, indexIDs);
}

void ZYAppDataController::setSchoolSubscribed(qint32 indexID, bool subscribed)
{
    setIndexID(Table::SubscribedSchool, indexID, subscribed);
}
bool ZYAppDataController::isSchoolSubscribed(qint32 indexID) { return hasIndexID(Table::SubscribedSchool, indexID); }
QList<qint32> ZYAppDataController::allSchoolSubscribed() { return allIndexIDs(Table::SubscribedSchool); }

// --- schools side by side ---

QString ZYAppDataController::comparedSchoolTableName() { return QStringLiteral("compared_school"); }

QList<qint32> ZYAppDataController::allSchoolsCompared()
{
    return zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, QList<qint32>(), [&](SQLite::Database& db) {
        // An older user.db gets the table with the first comparison saved; a read writes nothing.
        if (!db.tableExists(comparedSchoolTableName().toStdString()))
            return QList<qint32>();
        // Sorting by position gives back the order in which the schools were handed to
        // synchronizeWithComparedSchools.
        return zydata::readIntegers(
            db, QStringLiteral("select IndexID from %1 order by position").arg(comparedSchoolTableName()), "IndexID");
    });
}

void ZYAppDataController::synchronizeWithComparedSchools(const QList<qint32>& indexIDs)
{
    zydata::unitOfWork(m_dbQueue, m_path, OpenMode::ReadWrite, [&](SQLite::Database& db) {
        // Runs before the transaction begins, so the table remains even if refilling it is rolled
        // back. When the table already exists this changes nothing.
        createComparedSchoolTable(db);
        SQLite::Transaction transaction(db);
        zydata::execute(db, QStringLiteral("delete from %1").arg(comparedSchoolTableName()));
        // A key given twice keeps its first place.
        SQLite::Statement insert(
            db, QStringLiteral("insert or ignore into %1 (position, IndexID) VALUES (?, ?)").arg(comparedSchoolTableName()).toStdString());
        int position = 0;
        for (qint32 id : indexIDs) {
            // The position advances for ignored duplicates too. The list 5, 7, 5, 9 is stored as 5
            // at 0, 7 at 1 and 9 at 3; the gap does no harm, because reading only sorts by
            // position.
            insert.bind(1, position++);
            insert.bind(2, id);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    });
}

// Both converters look up the columns again on each call, which suits single rows; loops do better
// to keep one column object, as allImagesMarked does. The statement must be standing on a row.
ZYTop ZYAppDataController::rsToTop(const SQLite::Statement& row) { return zydata::TopColumns(row).read(row); }
ZYImage ZYAppDataController::rsToImage(const SQLite::Statement& row) { return ImageColumns(row).read(row); }
