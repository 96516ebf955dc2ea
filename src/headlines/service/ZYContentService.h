#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtGlobal>

namespace kit {
class HttpRequest;
}

// The content service's addresses and how its requests are started. There is no client object:
// a caller builds the address of its verb, starts the request with itself as delegate and gets
// requestFinished/requestFailed (kit::HttpRequestDelegate) on the main thread. A delegate that is
// gone when the answer arrives hears nothing.
class ZYContentService {
public:
    // The open ends of a publish-date window.
    static constexpr qint32 kMinPublishDate = -2147483647 - 1;
    static constexpr qint32 kMaxPublishDate = 2147483647;
    static constexpr qint32 kPageSize = 20;

    // Base address (a build setting) + "/apimobile_plenx/index.php?action=service&ssact=" + verb.
    static QString verbAddress(const QString& verb);

    // The eight verbs. Values are written in plain decimal, unescaped; a school list is joined
    // with "," in the given order.
    static QUrl newsByPublishDateRangeURL(qint32 fromPublishDate, qint32 toPublishDate, qint32 maxCount);
    static QUrl newsByPublishDateRangeForSchoolsURL(const QList<qint32>& schoolIDs, qint32 fromPublishDate,
                                                   qint32 toPublishDate, qint32 maxCount);
    static QUrl newsByPublishDateRangeForSchoolURL(qint32 schoolID, qint32 fromPublishDate,
                                                  qint32 toPublishDate, qint32 maxCount);
    static QUrl newsCountByPublishDateRangeForSchoolsURL(const QList<qint32>& schoolIDs,
                                                        qint32 fromPublishDate, qint32 toPublishDate);
    static QUrl newsByIndexIDURL(qint32 indexID);
    static QUrl pictureBySchoolURL(qint32 schoolID);
    static QUrl dbVersionURL();
    static QUrl iPhoneVersionURL();
    static QUrl freeEstimateURL();

    static QString joinSchoolIDs(const QList<qint32>& schoolIDs); // {12, 7, 30} -> "12,7,30"

    // Starts a GET on the shared queue with the request time-out; delegate must implement
    // kit::HttpRequestDelegate. tag and userInfo are the caller's, for telling its requests apart.
    // The returned request belongs to the queue and is valid until its callback has returned.
    static kit::HttpRequest* startGet(const QUrl& url, QObject* delegate, int tag = 0,
                                      const QVariantMap& userInfo = {});

    // Shortcuts for the callers' requests (GET, maxCount 20 where there is one).
    static kit::HttpRequest* requestNewsByPublishDateRange(qint32 from, qint32 to, QObject* delegate, int tag = 0);
    static kit::HttpRequest* requestNewsForSchools(const QList<qint32>& schoolIDs, qint32 from, qint32 to,
                                                   QObject* delegate, int tag = 0);
    static kit::HttpRequest* requestNewsForSchool(qint32 schoolID, qint32 from, qint32 to, QObject* delegate,
                                                  int tag = 0);
    static kit::HttpRequest* requestNewsCountForSchools(const QList<qint32>& schoolIDs, qint32 from,
                                                        QObject* delegate, int tag = 0);
    static kit::HttpRequest* requestNewsByIndexID(qint32 indexID, QObject* delegate, int tag = 0);
    static kit::HttpRequest* requestPicturesBySchool(qint32 schoolID, QObject* delegate, int tag = 0);
    static kit::HttpRequest* requestDBVersion(QObject* delegate, int tag = 0);
    static kit::HttpRequest* requestIPhoneVersion(QObject* delegate, int tag = 0);

    // 30 seconds; tests shorten it to see a held request fail.
    static double requestTimeoutSeconds();
    static void setRequestTimeoutSeconds(double seconds); // <= 0 restores 30
};
