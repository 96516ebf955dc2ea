#pragma once
#include "data/ZYRankEdition.h"
#include "data/ZYSchool.h"
#include "data/ZYSchoolFigures.h"
#include "data/ZYSchoolList.h"
#include "kit/core/SerialExecutor.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace SQLite {
class Statement;
}
namespace zydata {
class Param;
using Params = std::initializer_list<Param>;
}

// The school catalogue: plenx.db in the documents folder, table "cmsware_publish_9". Read-only;
// every query opens the file anew, so a catalogue replaced on disk is read by the next query.
// Failures read as empty results. Safe to call from any thread.
class ZYDataController {
public:
    static ZYDataController& sharedDataController();
    // Forgets the shared store; the next sharedDataController() installs and opens anew (tests).
    static void resetForTesting();

    static QString databaseName();      // "plenx.db"
    static QString databasePath();
    static QString tableName();         // "cmsware_publish_9"
    static constexpr const char* kLocalDatabaseVersionKey = "LocalDatabaseVersion";

    // Installs the shipped catalogue when there is none or the recorded version is older than
    // the shipped one; records the version only once the copy is in place.
    void checkAndCreateDatabase();

    QStringList getAllAreas();
    QStringList getAllCities();
    QStringList getCitiesByArea(const QString& area);
    QStringList getAllSchoolChineseNames();
    QList<ZYSchool> getAllSchools();
    // The list columns of every school, shared: read once per installed catalogue, and again
    // only after catalogueInstalled() or when the file on disk is another one. Never null.
    ZYSchoolListSnapshot schoolList();
    // A new catalogue is in place: the next schoolList() reads it.
    void catalogueInstalled();
    // An empty record (IndexID 0) when no school has the key.
    ZYSchool getSchoolWithIndexID(qint32 indexID);
    // Null when no school has the key.
    QString getSchoolNameWithSchoolID(qint32 schoolID);
    QList<ZYSchool> getSchoolsWithAreas(const QStringList& areas);
    QList<ZYSchool> getSchoolsWithCities(const QStringList& cities);
    QList<ZYSchool> getSchoolsWithChineseNames(const QStringList& names);
    QList<ZYSchool> getSchoolsWithKeyword(const QString& keyword);

    // Every edition of the rank history table for the school, oldest first; empty for a school
    // never ranked and for a catalogue without the table (an older download).
    QList<ZYRankEdition> getRankHistoryWithIndexID(qint32 indexID);
    static QString rankHistoryTableName(); // "usnews_rank_history"
    // The newest edition that ranked each of these schools, in one statement; a school never
    // ranked, or a catalogue without the history, has none.
    QHash<qint32, ZYRankEdition> getLatestRanksWithIndexIDs(const QList<qint32>& indexIDs);

    // The school with its dated figures (see ZYSchoolFigures); school.IndexID 0 when no school
    // has the key.
    ZYSchoolFigures getSchoolFiguresWithIndexID(qint32 indexID);
    // Several schools with their figures in one query, in the order of the keys; keys no school
    // has are left out, a key given twice is read once (at its first place).
    QList<ZYSchoolFigures> getSchoolFiguresWithIndexIDs(const QList<qint32>& indexIDs);

    // The current row of a statement over the school table, read by column name.
    static ZYSchool rsToSchool(const SQLite::Statement& row);

    ZYDataController(const ZYDataController&) = delete;
    ZYDataController& operator=(const ZYDataController&) = delete;

private:
    ZYDataController();
    QList<ZYSchool> schoolsWhere(const QString& column, const QStringList& values);
    QList<ZYSchool> schools(const QString& sql, zydata::Params params);

    QString m_path;
    kit::SerialExecutor m_dbQueue;
    QMutex m_listLock;
    ZYSchoolListSnapshot m_list;
    QString m_listFile; // the file identity m_list was read from
};
