#pragma once
// Small databases with the shipped files' tables, and a resource folder to ship them from.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "kit/core/AppInfo.h"
#include "kit/core/Paths.h"
#include "support/Stores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace fixtures {

// The headlines' IndexIDs in the order the store gave them.
inline QList<qint32> indexIDs(const QList<ZYTop>& tops)
{
    QList<qint32> out;
    for (const ZYTop& t : tops)
        out << t.indexID;
    return out;
}

// The stores flush every commit to disk, which costs milliseconds a time there. These tests check
// statements, order, atomicity and concurrency, not durability, so their homes go to memory where
// the machine has a writable tmpfs. Call before the first TestHome.
inline void preferMemoryTemporaryFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    if (!QFileInfo(shm).isDir())
        return;
    QTemporaryDir probe(shm + QStringLiteral("/plenx-probe-XXXXXX"));
    if (probe.isValid())
        qputenv("TMPDIR", QFile::encodeName(shm));
}

// The catalogue's 50 columns in record order; the eight integer ones are declared INTEGER.
inline const QStringList& schoolIntColumns()
{
    static const QStringList c = {QStringLiteral("IndexID"),   QStringLiteral("ContentID"), QStringLiteral("NodeID"),
                                  QStringLiteral("PublishDate"), QStringLiteral("foundtime"), QStringLiteral("tuition"),
                                  QStringLiteral("toefl"),     QStringLiteral("Hits_Total")};
    return c;
}

inline const QStringList& schoolColumns()
{
    static const QStringList c = QStringLiteral(
        "IndexID ContentID NodeID PublishDate URL S_Name E_Name E_Name_s E_Name_standard E_letter Logo Intro "
        "Intro_s Tips QQgroup foundtime nature type students undergraduate_studen international_studen "
        "admission_rate tuition Life_Fear scholarship toefl sat state state_s City Map Address Post Telephone "
        "S_Url coord_longitude coord_latitude USnews_Pm USnews_Pm_2015 USnews_Pm_2014 USnews_Pm_2013 "
        "USnews_Pm_2012 USnews_Pm_2011 ARWU_Pm_2014 ARWU_Pm_2013 ARWU_Pm_2012 ARWU_Pm_2011 ARWU_Pm_2010 "
        "Hits_Total BonusHits").split(u' ');
    return c;
}

inline std::string utf8(const QString& s) { return s.toStdString(); }

inline void bindVariant(SQLite::Statement& q, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        q.bind(i);
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        q.bind(i, static_cast<int64_t>(v.toLongLong()));
    else
        q.bind(i, utf8(v.toString()));
}

// One row of the catalogue: the given columns, every other one NULL.
using Row = QVariantMap;

// A catalogue file at path. extraSql runs after the table is made (indexes, further columns).
inline void createCatalogue(const QString& path, const QList<Row>& rows, const QString& extraSql = QString())
{
    QFile::remove(path);
    SQLite::Database db(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    QStringList decls;
    for (const QString& c : schoolColumns())
        decls << c + (schoolIntColumns().contains(c) ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    db.exec(utf8(QStringLiteral("CREATE TABLE cmsware_publish_9 (%1)").arg(decls.join(u','))));
    if (!extraSql.isEmpty())
        db.exec(utf8(extraSql));
    SQLite::Transaction t(db);
    for (const Row& row : rows) {
        const QStringList cols = row.keys();
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        SQLite::Statement q(db, utf8(QStringLiteral("INSERT INTO cmsware_publish_9 (%1) VALUES (%2)")
                                         .arg(cols.join(u','), marks.join(u','))));
        for (qsizetype i = 0; i < cols.size(); ++i)
            bindVariant(q, int(i + 1), row.value(cols[i]));
        q.exec();
    }
    t.commit();
}

// The user data file's six tables; extraSql may add constraints or triggers.
inline void createUserDatabase(const QString& path, const QString& extraSql = QString())
{
    QFile::remove(path);
    SQLite::Database db(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE read_top (IndexID INTEGER, publishDate INTEGER);"
            "CREATE TABLE marked_top (schoolId TEXT, topTitle TEXT, topIntro TEXT, topContent TEXT, topURL TEXT,"
            " publishDate INTEGER, IndexID INTEGER);"
            "CREATE TABLE marked_image (imageUrl TEXT, URL TEXT, schoolId INTEGER);"
            "CREATE TABLE marked_school (IndexID INTEGER);"
            "CREATE TABLE marked_speciality (IndexID INTEGER);"
            "CREATE TABLE subscribed_school (IndexID INTEGER);");
    if (!extraSql.isEmpty())
        db.exec(utf8(extraSql));
}

// The headline cache's three tables.
inline void createTopDatabase(const QString& path, const QString& extraSql = QString())
{
    QFile::remove(path);
    SQLite::Database db(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const char* table : {"global_top", "subscribed_top", "school_top"})
        db.exec(std::string("CREATE TABLE ") + table +
                " (schoolId TEXT, topTitle TEXT, topIntro TEXT, topContent TEXT, topURL TEXT,"
                " publishDate INTEGER, IndexID INTEGER)");
    if (!extraSql.isEmpty())
        db.exec(utf8(extraSql));
}

// Runs statements straight on a file, outside the stores (seeding, counting).
inline void exec(const QString& path, const QString& sql)
{
    SQLite::Database db(utf8(path), SQLite::OPEN_READWRITE);
    db.exec(utf8(sql));
}

inline long long scalar(const QString& path, const QString& sql)
{
    SQLite::Database db(utf8(path), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, utf8(sql));
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

// A resource folder of the test's own: Info.plist with the shipped catalogue version and the
// shipped database files. Points kit::Paths at it while it lives; forgets the shared stores
// on the way in and out, since each test has its own home.
class ShippedResources {
public:
    explicit ShippedResources(const QString& databaseVersion = QStringLiteral("1.0"))
    {
        setDatabaseVersion(databaseVersion);
        kit::Paths::setResourceDirectoryOverride(m_dir.path());
        kit::AppInfo::reload();
        testing::resetStores();
    }
    ~ShippedResources()
    {
        testing::resetStores();
        kit::Paths::setResourceDirectoryOverride(QString());
        kit::AppInfo::reload();
    }

    QString dir() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void setDatabaseVersion(const QString& version)
    {
        QFile f(file(QStringLiteral("Info.plist")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                   "<plist version=\"1.0\"><dict>"
                                   "<key>DatabaseVersion</key><string>%1</string>"
                                   "</dict></plist>\n")
                        .arg(version)
                        .toUtf8());
        }
        kit::AppInfo::reload();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace fixtures
