/*
 * Stores headlines, photos, estimates and key/value metadata in one SQLite file. The row functions
 * work on a database the caller has opened and let SQLite exceptions through. The whole-file
 * writer calls them inside one transaction on a temporary file, renames that over the target, and
 * turns exceptions into a false return with a message. Headlines keep their schools twice, as
 * comma-separated text and as link rows, and both have to be written together.
 */
#include "ContentDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>

namespace plenx::service::contentdb {

void createSchema(SQLite::Database& db)
{
    // Each statement tolerates what already exists, so running this on a filled database keeps its
    // rows.
    db.exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS headlines("
            " indexID INTEGER PRIMARY KEY, title TEXT NOT NULL, intro TEXT NOT NULL DEFAULT '',"
            " content TEXT NOT NULL, url TEXT NOT NULL DEFAULT '', publishDate INTEGER NOT NULL,"
            " schoolIDs TEXT NOT NULL DEFAULT '', schoolIDAsNumber INTEGER NOT NULL DEFAULT 0,"
            " numbersAsText INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX IF NOT EXISTS headlines_date ON headlines(publishDate);"
            "CREATE TABLE IF NOT EXISTS headline_schools("
            " schoolID INTEGER NOT NULL, headlineID INTEGER NOT NULL, PRIMARY KEY(schoolID, headlineID));"
            "CREATE TABLE IF NOT EXISTS photos("
            " id INTEGER PRIMARY KEY, schoolID INTEGER NOT NULL, position INTEGER NOT NULL,"
            " imagePath TEXT NOT NULL, pageURL TEXT NOT NULL DEFAULT '',"
            " schoolIdAsText INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX IF NOT EXISTS photos_school ON photos(schoolID, position);"
            "CREATE TABLE IF NOT EXISTS estimates("
            " id INTEGER PRIMARY KEY, receivedAt INTEGER NOT NULL, fields TEXT NOT NULL);");
}

QString joinIDs(const QList<qint32>& ids)
{
    // IDs 3 and 7 give "3,7"; an empty list gives an empty string.
    QStringList parts;
    parts.reserve(ids.size());
    for (qint32 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

void addHeadline(SQLite::Database& db, const HeadlineRow& row)
{
    // Replacing a headline does not touch its link rows. Without this delete, a headline moved
    // from schools 1 and 2 to school 2 would stay linked to 1.
    SQLite::Statement del(db, "DELETE FROM headline_schools WHERE headlineID = ?");
    del.bind(1, static_cast<int64_t>(row.indexID));
    del.exec();

    SQLite::Statement ins(db, "INSERT OR REPLACE INTO headlines(indexID, title, intro, content, url,"
                              " publishDate, schoolIDs, schoolIDAsNumber, numbersAsText)"
                              " VALUES (?,?,?,?,?,?,?,?,?)");
    ins.bind(1, static_cast<int64_t>(row.indexID));
    ins.bind(2, row.title.toStdString());
    ins.bind(3, row.intro.toStdString());
    ins.bind(4, row.content.toStdString());
    ins.bind(5, row.url.toStdString());
    ins.bind(6, static_cast<int64_t>(row.publishDate));
    ins.bind(7, joinIDs(row.schoolIDs).toStdString());
    ins.bind(8, row.schoolIDAsNumber ? 1 : 0);
    ins.bind(9, row.numbersAsText ? 1 : 0);
    ins.exec();

    // A school listed twice yields one link row, though the text column above keeps both mentions.
    SQLite::Statement link(db, "INSERT OR IGNORE INTO headline_schools(schoolID, headlineID) VALUES (?,?)");
    for (qint32 school : row.schoolIDs) {
        link.bind(1, school);
        link.bind(2, static_cast<int64_t>(row.indexID));
        link.exec();
        // A finished statement must be reset before it can be bound and run for the next school.
        link.reset();
    }
}

void addPhoto(SQLite::Database& db, const PhotoRow& row)
{
    // No id is given, so SQLite assigns one, and adding the same photo twice makes two rows.
    SQLite::Statement ins(db, "INSERT INTO photos(schoolID, position, imagePath, pageURL, schoolIdAsText)"
                              " VALUES (?,?,?,?,?)");
    ins.bind(1, row.schoolID);
    ins.bind(2, row.position);
    ins.bind(3, row.imagePath.toStdString());
    ins.bind(4, row.pageURL.toStdString());
    ins.bind(5, row.schoolIdAsText ? 1 : 0);
    ins.exec();
}

void setMeta(SQLite::Database& db, const QString& key, const QString& value)
{
    SQLite::Statement st(db, "INSERT OR REPLACE INTO meta(key, value) VALUES (?,?)");
    st.bind(1, key.toStdString());
    st.bind(2, value.toStdString());
    st.exec();
}

QString meta(SQLite::Database& db, const QString& key, const QString& fallback)
{
    SQLite::Statement st(db, "SELECT value FROM meta WHERE key = ?");
    st.bind(1, key.toStdString());
    // The fallback stands in only for an absent key; a stored empty value comes back empty.
    if (st.executeStep())
        return QString::fromStdString(st.getColumn(0).getString());
    return fallback;
}

bool write(const QString& path, const QList<HeadlineRow>& headlines, const QList<PhotoRow>& photos,
           const QMap<QString, QString>& metaValues, QString* error)
{
    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    const QString temp = target.absoluteFilePath() + QStringLiteral(".tmp");
    // A leftover from an interrupted run would otherwise be opened and its old rows kept beside
    // the new ones.
    QFile::remove(temp);
    try {
        {
            // The inner scope closes the database before the file is renamed.
            SQLite::Database db(temp.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            createSchema(db);
            // One commit covers all rows, and an exception before it rolls them back as the
            // transaction is destroyed.
            SQLite::Transaction tx(db);
            for (const HeadlineRow& h : headlines)
                addHeadline(db, h);
            for (const PhotoRow& p : photos)
                addPhoto(db, p);
            for (auto it = metaValues.cbegin(); it != metaValues.cend(); ++it)
                setMeta(db, it.key(), it.value());
            tx.commit();
        }
        std::error_code ec;
        // Replaces an existing target in a single step, as both names share a directory; until
        // then the old file stays untouched.
        std::filesystem::rename(temp.toStdString(), target.absoluteFilePath().toStdString(), ec);
        if (ec) {
            if (error)
                *error = QStringLiteral("cannot rename %1 into place").arg(temp);
            QFile::remove(temp);
            return false;
        }
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace plenx::service::contentdb
