#pragma once
#include <QList>
#include <QMap>
#include <QString>

namespace SQLite {
class Database;
}

namespace plenx::service {

// One headline row of content.db. Dates are seconds since 1970; when the database is marked
// relative (metaRelativeDates) the server shifts them so the newest lies a day before its start.
struct HeadlineRow {
    qint64 indexID = 0;
    QString title;
    QString intro;
    QString content;          // HTML fragment
    QString url;
    qint64 publishDate = 0;
    QList<qint32> schoolIDs;  // none, one or several schools
    bool schoolIDAsNumber = false; // a single school is sent as a JSON number instead of text
    bool numbersAsText = false;    // topIndexID and topPublishDate sent as decimal strings
};

struct PhotoRow {
    qint32 schoolID = 0;
    int position = 0;          // answer order within the school
    QString imagePath;         // relative to static/ (served under /static/), or an absolute address
    QString pageURL;
    bool schoolIdAsText = false;
};

// The content database shared by the demo content tool (writer), tests (fixtures) and the server.
namespace contentdb {

inline constexpr const char* kMetaRelativeDates = "relativeDates";     // "1": shift dates at start
inline constexpr const char* kMetaCatalogueVersion = "catalogueVersion";
inline constexpr const char* kMetaCatalogueFile = "catalogueFile";     // relative to the data folder
inline constexpr const char* kMetaAppVersion = "appVersion";

void createSchema(SQLite::Database& db);
void addHeadline(SQLite::Database& db, const HeadlineRow& row); // replaces a row with the same indexID
void addPhoto(SQLite::Database& db, const PhotoRow& row);
void setMeta(SQLite::Database& db, const QString& key, const QString& value);
QString meta(SQLite::Database& db, const QString& key, const QString& fallback = {});

// Writes a complete content.db at path: built in a temporary file beside it, then renamed into place.
bool write(const QString& path, const QList<HeadlineRow>& headlines, const QList<PhotoRow>& photos,
           const QMap<QString, QString>& metaValues, QString* error = nullptr);

QString joinIDs(const QList<qint32>& ids);

} // namespace contentdb
} // namespace plenx::service
