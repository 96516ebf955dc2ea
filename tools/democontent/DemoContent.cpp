/*
 * Reads the schools from the catalogue database and produces the demo content from them: logo and
 * photo files under static/, then content.db with headlines, photo rows and metadata. generate
 * drives it all: readSchools supplies a sorted list, the drawing functions turn it into pictures,
 * and makeHeadlines into texts. The sort order decides which schools get photos, and the database
 * is written last, once the pictures are saved. Picture jobs run on a pool thread and report
 * through one shared failure counter.
 */
#include "DemoContent.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <atomic>

namespace plenx::democontent {

namespace {

// Catalogue columns by name; a column the catalogue lacks reads as empty.
class Row {
public:
    // Maps the column names once, before the first step. The object keeps a reference to the
    // statement, so the same Row reads whichever row the statement currently stands on and must
    // not outlive it.
    explicit Row(SQLite::Statement& st) : m_st(st)
    {
        for (int i = 0; i < st.getColumnCount(); ++i)
            m_columns.insert(QString::fromUtf8(st.getColumnName(i)), i);
    }
    QString text(const char* column) const
    {
        const int i = m_columns.value(QString::fromLatin1(column), -1);
        if (i < 0)
            return {};
        const SQLite::Column c = m_st.getColumn(i);
        return c.isNull() ? QString() : QString::fromStdString(c.getString()).trimmed();
    }
    // Goes through the text form, so a number stored as text works too: " 42 " gives 42, while
    // NULL, an absent column or "12.5" gives 0.
    qint64 integer(const char* column) const
    {
        bool ok = false;
        const qint64 n = text(column).toLongLong(&ok);
        return ok ? n : 0;
    }

private:
    SQLite::Statement& m_st;
    QHash<QString, int> m_columns;
};

// QSaveFile replaces the destination only on commit; leaving early on an error discards what was
// written.
bool saveImage(const QImage& image, const QString& path, const char* format, int quality)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, format, quality))
        return false;
    return file.commit();
}

} // namespace

QList<School> readSchools(const QString& cataloguePath, QString* error)
{
    QList<School> schools;
    try {
        SQLite::Database db(cataloguePath.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement st(db, "SELECT * FROM cmsware_publish_9");
        const Row row(st);
        while (st.executeStep()) {
            School s;
            s.indexID = qint32(row.integer("IndexID"));
            if (s.indexID <= 0)
                continue;
            s.contentID = row.integer("ContentID");
            s.name = row.text("S_Name");
            s.englishName = row.text("E_Name");
            s.letter = row.text("E_letter");
            s.state = row.text("state");
            s.city = row.text("City");
            s.type = row.text("type");
            s.sat = row.text("sat");
            s.livingCost = row.text("Life_Fear");
            s.students = row.text("students");
            s.international = row.text("international_studen");
            const qint64 rank = row.integer("USnews_Pm");
            // Ranks outside 1 to 99999998 become 0, the unranked mark.
            s.rank = rank > 0 && rank < 99999999 ? int(rank) : 0;
            s.founded = int(row.integer("foundtime"));
            s.tuition = row.integer("tuition");
            bool ok = false;
            const double rate = row.text("admission_rate").toDouble(&ok);
            // The column is taken as a fraction: 0.08 is kept, while 0, 8 or unreadable text
            // becomes -1.
            s.admissionRate = ok && rate > 0 && rate <= 1 ? rate : -1;
            if (s.name.isEmpty())
                s.name = s.englishName;
            schools << s;
        }
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return {};
    }
    std::sort(schools.begin(), schools.end(), [](const School& a, const School& b) {
        // Rank 0 sorts as INT_MAX, behind the ranked schools. The IndexID tie-break fixes the
        // order of equal ranks, which std::sort alone would not: (rank 5, ID 9), (0, 2), (5, 4)
        // become IDs 4, 9, 2.
        const int ra = a.rank ? a.rank : INT_MAX, rb = b.rank ? b.rank : INT_MAX;
        return ra != rb ? ra < rb : a.indexID < b.indexID;
    });
    return schools;
}

bool generate(const Options& options, QString* error)
{
    QString readError;
    QList<School> schools;
    // A missing catalogue is accepted and leaves the list empty, which gives general headlines and
    // no pictures; a catalogue that exists but yields no schools is an error.
    if (QFileInfo::exists(options.cataloguePath)) {
        schools = readSchools(options.cataloguePath, &readError);
        if (schools.isEmpty()) {
            if (error)
                *error = QStringLiteral("no schools in %1 %2").arg(options.cataloguePath, readError);
            return false;
        }
    }

    const QDir out(options.outDir);
    const QString staticDir = out.filePath(QStringLiteral("static"));
    // Our own folders only: the catalogue builder writes catalogue/ beside them.
    QDir(staticDir + QStringLiteral("/logos")).removeRecursively();
    QDir(staticDir + QStringLiteral("/photos")).removeRecursively();
    QDir().mkpath(staticDir + QStringLiteral("/logos"));

    // One logo per school, at the address the catalogue's Logo column names.
    std::atomic<int> failures{0};
    // One drawing thread: text drawn from several threads at once comes out with slightly
    // different pixels from run to run, and the same sources must always build the same files.
    QThreadPool painter;
    painter.setMaxThreadCount(1);
    // blockingMap returns once all items are done, so the captured references stay alive and
    // failures is complete when read.
    QtConcurrent::blockingMap(&painter, schools, [&](const School& s) {
        if (!saveImage(renderLogo(s), staticDir + QStringLiteral("/logos/%1.png").arg(s.indexID), "PNG", -1))
            ++failures;
    });

    QList<service::PhotoRow> photos;
    struct Job {
        School school;
        int number;
    };
    QList<Job> jobs;
    for (const School& s : schools.mid(0, options.photoSchools)) {
        QDir().mkpath(staticDir + QStringLiteral("/photos/%1").arg(s.indexID));
        for (int n = 1; n <= options.photosPerSchool; ++n) {
            jobs << Job{s, n};
            service::PhotoRow row;
            row.schoolID = s.indexID;
            row.position = n;
            row.imagePath = QStringLiteral("photos/%1/%2.jpg").arg(s.indexID).arg(n);
            row.pageURL = QStringLiteral("http://school.plenx.example/%1/photos/%2.html").arg(s.contentID).arg(n);
            // Only the last photo of a school with an even IndexID: with four photos, school 12
            // has it set on photo 4 and school 13 on none.
            row.schoolIdAsText = n == options.photosPerSchool && s.indexID % 2 == 0;
            photos << row;
        }
    }
    QtConcurrent::blockingMap(&painter, jobs, [&](const Job& j) {
        const QString path = staticDir + QStringLiteral("/photos/%1/%2.jpg").arg(j.school.indexID).arg(j.number);
        if (!saveImage(renderPhoto(j.school, j.number), path, "JPG", 82))
            ++failures;
    });
    // Stops before content.db is written, so its photo rows do not point at pictures that failed
    // to save.
    if (failures > 0) {
        if (error)
            *error = QStringLiteral("%1 pictures could not be written").arg(failures.load());
        return false;
    }

    const QList<service::HeadlineRow> headlines = makeHeadlines(schools, options.reference, options.headlineCount);
    const QMap<QString, QString> meta{
        {QString::fromLatin1(service::contentdb::kMetaRelativeDates), QStringLiteral("1")},
        {QString::fromLatin1(service::contentdb::kMetaCatalogueVersion), options.updateVersion},
        {QString::fromLatin1(service::contentdb::kMetaCatalogueFile),
         QStringLiteral("catalogue/plenx-%1.db").arg(options.updateVersion)},
        {QString::fromLatin1(service::contentdb::kMetaAppVersion), options.appVersion},
        {QStringLiteral("referenceDate"), QString::number(options.reference.toSecsSinceEpoch())},
    };
    return service::contentdb::write(out.filePath(QStringLiteral("content.db")), headlines, photos, meta, error);
}

} // namespace plenx::democontent
