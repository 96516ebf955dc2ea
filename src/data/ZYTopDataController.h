#pragma once
#include "data/ZYTop.h"
#include "kit/core/SerialExecutor.h"

#include <QList>
#include <QString>
#include <optional>

namespace SQLite {
class Statement;
}

// Headline types: the lists the cache keeps, one table each.
enum ZYTopType : int {
    ZYTopTypeGlobal = 1,       // "global_top"
    ZYTopTypeSubscribed = 16,  // "subscribed_top"
    ZYTopTypeSchool = 256,     // "school_top"
};

// The headline cache: top.db in the caches folder. A type without a table finds nothing and
// changes nothing; failures are silent. Safe to call from any thread.
class ZYTopDataController {
public:
    static ZYTopDataController& dataController();
    // Forgets the shared store; the next dataController() installs and opens anew (tests).
    static void resetForTesting();

    static QString databaseName(); // "top.db"
    static QString databasePath();

    // Installs the shipped top.db when there is no working file.
    void checkAndCreateDatabase();

    // Null for a type without a table.
    static QString tableNameForTopType(int type);

    // Inserts the headline unless the table already has its indexID: the first copy wins.
    void storeTopWithType(const ZYTop& top, int type);
    // A whole page in one unit of work and one transaction, each item checked then inserted as
    // storeTopWithType does: the first copy of an indexID wins, within the page and against what
    // the table holds. An item whose insert fails is skipped; the others are still stored.
    void storeTopsWithType(const QList<ZYTop>& tops, int type);
    bool isTopStoredWithType(const ZYTop& top, int type);
    std::optional<ZYTop> topWithIndexIDType(qint32 indexID, int type);
    QList<ZYTop> allTopsWithType(int type); // newest first
    // Rows of "school_top" whose schoolId list ("12,7,30") holds the school's IndexID, as "N" or
    // "N.0"; newest first.
    QList<ZYTop> allSchoolTopsWithSchoolIndexID(qint32 indexID);

    // Keeps the 20 newest of a list (and any tied with the 20th); type 256 is left alone.
    void refreshTops(int type);
    // The same trim for one school's rows of "school_top"; a row naming other schools too goes only
    // when it is past each of their cuts.
    void refreshSchoolTopsWithSchoolIndexID(qint32 indexID);
    void clearSubscribedTops();
    // 0 when the subscribed list is empty.
    qint32 maxSubscribedTopPublishDate();

    static ZYTop rsToTop(const SQLite::Statement& row);

    ZYTopDataController(const ZYTopDataController&) = delete;
    ZYTopDataController& operator=(const ZYTopDataController&) = delete;

private:
    ZYTopDataController();

    QString m_path;
    kit::SerialExecutor m_dbQueue;
};
