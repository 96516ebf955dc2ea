/*
 * Writes the SQLite files of the catalogue build: the school catalogue with its side tables, and
 * two databases that hold empty tables. Each public writer passes a callback with its SQL to one
 * shared helper, which opens a temporary database, runs the callback in a transaction and renames
 * the result over the destination. SQL errors travel as exceptions from the callback to that
 * helper, which turns them into false and a message. The column list from schoolColumns() drives
 * both the table declaration and the order in which row values are bound.
 */
#include "Databases.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <functional>
#include <unistd.h>

namespace catalogue {

namespace {

// Shared by marked_top in the user database and by the three tables of the top database, so a
// change here alters both files.
const char* const kTopColumns =
    "(schoolId TEXT, topTitle TEXT, topIntro TEXT, topContent TEXT, topURL TEXT,"
    " publishDate INTEGER, IndexID INTEGER)";

// fill runs inside an open transaction and reports failure by throwing; it must neither commit nor
// keep the database reference. error is written without a check, so it must point to a string.
bool writeAtomically(const QString& path, const std::function<void(SQLite::Database&)>& fill, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    // The temporary file sits in the destination's own folder because a rename is atomic only
    // within one filesystem. The process id keeps two builds running at once from sharing it.
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QStringLiteral(".%1.tmp").arg(::getpid());
    // A leftover with the same name would already hold tables, and the plain CREATE TABLE
    // statements would then fail.
    QFile::remove(temp);
    try {
        {
            // This inner block closes the database before the rename; tx, declared later, is
            // destroyed first.
            SQLite::Database db(temp.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // A build tree file: no journal on disk, and nothing to sync before the rename.
            db.exec("PRAGMA journal_mode = MEMORY");
            db.exec("PRAGMA synchronous = OFF");
            SQLite::Transaction tx(db);
            fill(db);
            // If fill throws, this is skipped and the destructor of tx rolls back.
            tx.commit();
        }
        // std::rename replaces an existing destination on POSIX, where QFile::rename would refuse.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
            *error = QStringLiteral("cannot move %1 into place").arg(path);
            QFile::remove(temp);
            return false;
        }
    } catch (const std::exception& e) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace

bool writeCatalogue(const QString& path, const Catalogue& catalogue, const QString& version, QString* error)
{
    const QList<Column>& columns = schoolColumns();
    return writeAtomically(path, [&](SQLite::Database& db) {
        QStringList decl, names, marks;
        for (const Column& c : columns) {
            const QString name = QString::fromLatin1(c.name);
            // IndexID is UNIQUE, so two schools with the same one make the insert throw and the
            // whole build fail. Names go into the SQL unquoted and must be plain identifiers.
            if (name == QLatin1String("IndexID"))
                decl << QStringLiteral("IndexID INTEGER NOT NULL UNIQUE");
            else
                decl << name + (c.integer ? QStringLiteral(" INTEGER NOT NULL DEFAULT 0") : QStringLiteral(" TEXT"));
            names << name;
            marks << QStringLiteral("?");
        }
        db.exec(QStringLiteral("CREATE TABLE cmsware_publish_9 (%1)").arg(decl.join(QStringLiteral(", "))).toStdString());
        // Kept apart from the school table so its readers see only the columns they know.
        db.exec("CREATE TABLE catalogue_info (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        SQLite::Statement info(db, "INSERT INTO catalogue_info (key, value) VALUES (?, ?)");
        const QList<std::pair<QString, QString>> facts = {
            {QStringLiteral("version"), version},
            {QStringLiteral("publish_date"), QString::number(catalogue.publishDate)},
            {QStringLiteral("schools"), QString::number(catalogue.rows.size())},
        };
        // Both parameters are bound anew in each pass, so no clearBindings is needed here.
        for (const auto& [key, value] : facts) {
            info.bind(1, key.toStdString());
            info.bind(2, value.toStdString());
            info.exec();
            info.reset();
        }

        // The whole rank history beside the school table, whose columns stay as they are; a NULL
        // rank is an edition in which the school was not on the list.
        db.exec("CREATE TABLE usnews_rank_history (IndexID INTEGER NOT NULL, edition INTEGER NOT NULL, "
                "rank INTEGER, PRIMARY KEY (IndexID, edition)) WITHOUT ROWID");
        SQLite::Statement history(db, "INSERT INTO usnews_rank_history (IndexID, edition, rank) VALUES (?, ?, ?)");
        for (const RankHistoryEntry& e : catalogue.rankHistory) {
            history.bind(1, static_cast<int64_t>(e.indexID));
            history.bind(2, e.edition);
            if (e.rank > 0)
                history.bind(3, e.rank);
            else
                history.bind(3);
            history.exec();
            history.reset();
            // reset() keeps the bound values; clearing them stops one entry's rank from reaching
            // the next.
            history.clearBindings();
        }

        // Each figure's value, the academic year it describes and its source, beside the school
        // table whose columns keep their meaning for readers that know nothing of years.
        db.exec("CREATE TABLE school_figures (IndexID INTEGER NOT NULL, figure TEXT NOT NULL, value REAL, "
                "year TEXT NOT NULL, source TEXT NOT NULL, PRIMARY KEY (IndexID, figure)) WITHOUT ROWID");
        SQLite::Statement figure(db, "INSERT INTO school_figures (IndexID, figure, value, year, source) "
                                     "VALUES (?, ?, ?, ?, ?)");
        // A second entry with the same IndexID and figure breaks the primary key and aborts the
        // build.
        for (const FigureEntry& f : catalogue.figures) {
            figure.bind(1, static_cast<int64_t>(f.indexID));
            figure.bind(2, f.figure.toStdString());
            if (f.value)
                figure.bind(3, *f.value);
            else
                figure.bind(3);
            figure.bind(4, f.year.toStdString());
            figure.bind(5, f.source.toStdString());
            figure.exec();
            figure.reset();
            figure.clearBindings();
        }

        // Names and marks grow in the same loop, so parameter i + 1 belongs to columns.at(i).
        SQLite::Statement insert(db, QStringLiteral("INSERT INTO cmsware_publish_9 (%1) VALUES (%2)")
                                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                         .toStdString());
        // Rows go in as the list orders them, so their implicit rowids in this new table follow
        // the stored order.
        for (const SchoolRow& row : catalogue.rows) {
            for (int i = 0; i < columns.size(); ++i) {
                // A column missing from the row gives an invalid QVariant, which ends as 0 in an
                // integer column and as NULL in a text column. An empty but non-null text stays an
                // empty string.
                const QVariant v = row.value(QString::fromLatin1(columns.at(i).name));
                if (columns.at(i).integer)
                    insert.bind(i + 1, static_cast<int64_t>(v.toLongLong()));
                else if (v.isNull())
                    insert.bind(i + 1);
                else
                    insert.bind(i + 1, v.toString().toStdString());
            }
            insert.exec();
            insert.reset();
            insert.clearBindings();
        }
    }, error);
}

bool writeUserDatabase(const QString& path, QString* error)
{
    return writeAtomically(path, [](SQLite::Database& db) {
        db.exec("CREATE TABLE read_top (IndexID INTEGER, publishDate INTEGER)");
        db.exec(std::string("CREATE TABLE marked_top ") + kTopColumns);
        db.exec("CREATE TABLE marked_image (imageUrl TEXT, URL TEXT, schoolId INTEGER)");
        db.exec("CREATE TABLE marked_school (IndexID INTEGER)");
        db.exec("CREATE TABLE marked_speciality (IndexID INTEGER)");
        db.exec("CREATE TABLE subscribed_school (IndexID INTEGER)");
    }, error);
}

bool writeTopDatabase(const QString& path, QString* error)
{
    return writeAtomically(path, [](SQLite::Database& db) {
        for (const char* table : {"global_top", "subscribed_top", "school_top"})
            db.exec(std::string("CREATE TABLE ") + table + ' ' + kTopColumns);
    }, error);
}

} // namespace catalogue
