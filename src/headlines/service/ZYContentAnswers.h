#pragma once
#include "data/ZYImage.h"
#include "data/ZYTop.h"

#include <QList>
#include <QString>
#include <optional>

namespace kit {
class HttpRequest;
}

// A headline page: "count" as the service said it and the valid items of "content".
struct ZYHeadlinePage {
    qint32 count = 0;
    QList<ZYTop> tops;

    // A full page means the archive may hold older headlines.
    bool olderPageMayExist() const;
};

struct ZYDatabaseVersion {
    QString version; // "dbVersion" as text (a number in its shortest decimal form)
    QString url;     // "dbUrl"
};

// Readers of the service's answers, one per kind. Each takes the body as decoded text. Whatever
// is not the expected shape (invalid JSON, a wrong top level, an HTML error page, a missing key,
// null) reads as the empty answer; items lacking a required key are skipped.
class ZYContentAnswers {
public:
    // "count" is read first; only when it is above 0 are the items of "content" taken, all of them.
    static ZYHeadlinePage parseHeadlinePage(const QString& body);

    // Reading a headline page for a feed: parse, then hand every item to the headline cache under
    // the caller's headline type (1, 16 or 256). The cache keeps the first copy of an index ID.
    static ZYHeadlinePage readHeadlinePage(const QString& body, int topType);
    static ZYHeadlinePage readHeadlinePage(const kit::HttpRequest* request, int topType);

    // "count" of a count answer; nothing when the top level is not an object or has no count.
    static std::optional<qint32> parseCount(const QString& body);

    // The headline of a "getNewsByIndexID" answer: only when "count" is exactly 1 and "top" is
    // a valid item.
    static std::optional<ZYTop> parseOneHeadline(const QString& body);

    // The photos of a "getPictureBySchool" answer in answer order (the screen shows them reversed).
    static QList<ZYImage> parsePhotoList(const QString& body);

    // The first element of a "getDBVersion" array; nothing unless it names both a version and an
    // address, so a stored version never goes with another version's file.
    static std::optional<ZYDatabaseVersion> parseDatabaseVersion(const QString& body);

    // "version" of a "getIPhoneVersion" object.
    static std::optional<QString> parseAppVersion(const QString& body);

    // A version as text: a string unchanged, a number as its shortest decimal text without an
    // exponent (1.1 -> "1.1", 100000 -> "100000").
    static std::optional<QString> versionText(const QJsonValue& value);
};
