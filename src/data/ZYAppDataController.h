#pragma once
#include "data/ZYImage.h"
#include "data/ZYTop.h"
#include "kit/core/SerialExecutor.h"

#include <QList>
#include <QString>

namespace SQLite {
class Statement;
}

// What belongs to the user alone: read headlines, the collection (headlines, photos, schools,
// specialities) and subscribed schools, in user.db in the documents folder. Marks are plain
// inserts: callers ask the matching is...() first. Failures change nothing and read as empty or
// false. Safe to call from any thread.
class ZYAppDataController {
public:
    static ZYAppDataController& dataController();
    // Forgets the shared store; the next dataController() installs and opens anew (tests).
    static void resetForTesting();

    static QString databaseName(); // "user.db"
    static QString databasePath();

    // Installs the shipped user.db when there is no working file; never replaces one.
    void checkAndCreateDatabase();

    bool isTopRead(const ZYTop& top);
    void setTopRead(const ZYTop& top);
    // Keeps the 200 newest read marks by publishDate (and any tied with the 200th).
    void refreshTopsRead();

    bool isTopMarked(const ZYTop& top);
    void setTopMarked(const ZYTop& top, bool marked);
    void refreshTopsMarked();
    QList<ZYTop> allTopsMarked(); // newest first
    // The write-backs replace the whole collection in one transaction: all of the list, in list
    // order, or (when any insert fails) the collection as it was.
    void synchronizeWithMarkedTops(const QList<ZYTop>& tops);

    bool isImageMarked(const ZYImage& image);
    void setImageMarked(const ZYImage& image, bool marked);
    QList<ZYImage> allImagesMarked(); // stored order
    void synchronizeWithMarkedImages(const QList<ZYImage>& images);

    bool isSchoolMarked(qint32 indexID);
    void setSchoolMarked(qint32 indexID, bool marked);
    QList<qint32> allSchoolsMarked(); // stored order
    void synchronizeWithMarkedSchools(const QList<qint32>& indexIDs);

    bool isSpecialityMarked(qint32 indexID);
    void setSpecialityMarked(qint32 indexID, bool marked);
    QList<qint32> allSpecialitiesMarked();
    void synchronizeWithMarkedSpecialities(const QList<qint32>& indexIDs);

    void setSchoolSubscribed(qint32 indexID, bool subscribed);
    bool isSchoolSubscribed(qint32 indexID);
    QList<qint32> allSchoolSubscribed(); // stored order

    // The schools put side by side, in the order the user added them. Their table is made on
    // first use, so a user.db shipped before it keeps working.
    QList<qint32> allSchoolsCompared();
    // Replaces the whole list in one transaction; a key given twice is kept once, first place.
    void synchronizeWithComparedSchools(const QList<qint32>& indexIDs);
    static QString comparedSchoolTableName(); // "compared_school"

    // The current row of a "marked_top" / "marked_image" statement, read by column name.
    static ZYTop rsToTop(const SQLite::Statement& row);
    static ZYImage rsToImage(const SQLite::Statement& row);

    ZYAppDataController(const ZYAppDataController&) = delete;
    ZYAppDataController& operator=(const ZYAppDataController&) = delete;

private:
    // The tables keyed by IndexID. Table names cannot be bound, so they come only from here.
    enum class Table { ReadTop, MarkedTop, MarkedSchool, MarkedSpeciality, SubscribedSchool };
    static QString tableName(Table table);

    ZYAppDataController();
    bool hasIndexID(Table table, qint32 indexID);
    void setIndexID(Table table, qint32 indexID, bool present);
    QList<qint32> allIndexIDs(Table table);
    void synchronizeIndexIDs(Table table, const QList<qint32>& indexIDs);

    QString m_path;
    kit::SerialExecutor m_dbQueue;
};
