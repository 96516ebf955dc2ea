/*
 * Builds the addresses of the content service's verbs and starts the GET requests for them. An
 * address function writes its parameters as text and hands them to address(), which puts
 * verbAddress()'s base and fixed query in front and makes a QUrl of the whole. The request
 * functions pair one such address with startGet(), where the request is created, set up and
 * started. The only state held here is the time-out, which is read again for each request that
 * starts.
 */
#include "headlines/service/ZYContentService.h"

#include "kit/core/BuildSettings.h"
#include "kit/platform/HttpRequest.h"

#include <QStringList>
#include <atomic>

namespace {

constexpr double kDefaultTimeoutSeconds = 30.0;
// One value for the whole process, read by startGet() and by the estimate form's submit(). Atomic,
// so that setting it on one thread while another starts a request is no data race.
std::atomic<double> g_timeoutSeconds{kDefaultTimeoutSeconds};

QString dec(qint64 v) { return QString::number(v); }

// The address is written exactly as the service expects it; TolerantMode leaves the commas and
// the fixed query alone.
QUrl address(const QString& verb, const QString& params = QString())
{
    // params must bring its own leading "&": verbAddress() ends in the bare verb, and without the
    // "&" the first parameter name would run into it.
    return QUrl(ZYContentService::verbAddress(verb) + params, QUrl::TolerantMode);
}

} // namespace

QString ZYContentService::verbAddress(const QString& verb)
{
    QString base = kit::BuildSettings::shared().contentServiceBaseURL();
    // The path added below starts with a slash of its own, so a base written with none, one or
    // several closing slashes gives the same address.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/apimobile_plenx/index.php?action=service&ssact=") + verb;
}

QString ZYContentService::joinSchoolIDs(const QList<qint32>& schoolIDs)
{
    // Nothing is sorted or dropped: {7, 7} gives "7,7", and an empty list gives an empty text, so
    // that the address then carries "&schoolID=" without a value.
    QStringList parts;
    parts.reserve(schoolIDs.size());
    for (qint32 id : schoolIDs)
        parts << dec(id);
    return parts.join(QLatin1Char(','));
}

QUrl ZYContentService::newsByPublishDateRangeURL(qint32 from, qint32 to, qint32 maxCount)
{
    // With 100, 200 and 20 the query ends in "&fromPublishDate=100&toPublishDate=200&maxCount=20".
    // The two dates are neither checked nor swapped here.
    return address(QStringLiteral("getNewsByPublishDateRange"),
                   QStringLiteral("&fromPublishDate=") + dec(from) + QStringLiteral("&toPublishDate=") + dec(to)
                       + QStringLiteral("&maxCount=") + dec(maxCount));
}

QUrl ZYContentService::newsByPublishDateRangeForSchoolsURL(const QList<qint32>& schoolIDs, qint32 from, qint32 to,
                                                           qint32 maxCount)
{
    return address(QStringLiteral("getNewsByPublishDateRangeForSchools"),
                   QStringLiteral("&schoolID=") + joinSchoolIDs(schoolIDs) + QStringLiteral("&fromPublishDate=")
                       + dec(from) + QStringLiteral("&toPublishDate=") + dec(to) + QStringLiteral("&maxCount=")
                       + dec(maxCount));
}

QUrl ZYContentService::newsByPublishDateRangeForSchoolURL(qint32 schoolID, qint32 from, qint32 to, qint32 maxCount)
{
    // One school uses the verb for several with a list of one, so both forms share the same
    // address layout: school 12 becomes "&schoolID=12".
    return newsByPublishDateRangeForSchoolsURL({schoolID}, from, to, maxCount);
}

QUrl ZYContentService::newsCountByPublishDateRangeForSchoolsURL(const QList<qint32>& schoolIDs, qint32 from,
                                                                qint32 to)
{
    return address(QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
                   QStringLiteral("&schoolID=") + joinSchoolIDs(schoolIDs) + QStringLiteral("&fromPublishDate=")
                       + dec(from) + QStringLiteral("&toPublishDate=") + dec(to));
}

QUrl ZYContentService::newsByIndexIDURL(qint32 indexID)
{
    // This parameter is spelled with a capital "I", unlike "schoolID"; query names are
    // case-sensitive text, so keep the spelling.
    return address(QStringLiteral("getNewsByIndexID"), QStringLiteral("&IndexID=") + dec(indexID));
}

QUrl ZYContentService::pictureBySchoolURL(qint32 schoolID)
{
    return address(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=") + dec(schoolID));
}

QUrl ZYContentService::dbVersionURL() { return address(QStringLiteral("getDBVersion")); }
QUrl ZYContentService::iPhoneVersionURL() { return address(QStringLiteral("getIPhoneVersion")); }
// Has no request shortcut below, because the form is posted by ZYFreeEstimateForm::submit() and
// not fetched with startGet().
QUrl ZYContentService::freeEstimateURL() { return address(QStringLiteral("setFreeEstimate")); }

kit::HttpRequest* ZYContentService::startGet(const QUrl& url, QObject* delegate, int tag, const QVariantMap& userInfo)
{
    // Everything is set before start(), since from then on the request may run with whatever it
    // holds.
    auto* request = new kit::HttpRequest(url);
    request->setMethod(kit::HttpRequest::Method::Get);
    request->setTimeoutSeconds(requestTimeoutSeconds());
    request->setTag(tag);
    if (!userInfo.isEmpty())
        request->setUserInfo(userInfo);
    request->setDelegate(delegate);
    request->start();
    return request;
}

kit::HttpRequest* ZYContentService::requestNewsByPublishDateRange(qint32 from, qint32 to, QObject* delegate, int tag)
{
    return startGet(newsByPublishDateRangeURL(from, to, kPageSize), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestNewsForSchools(const QList<qint32>& schoolIDs, qint32 from, qint32 to,
                                                          QObject* delegate, int tag)
{
    return startGet(newsByPublishDateRangeForSchoolsURL(schoolIDs, from, to, kPageSize), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestNewsForSchool(qint32 schoolID, qint32 from, qint32 to, QObject* delegate,
                                                         int tag)
{
    return startGet(newsByPublishDateRangeForSchoolURL(schoolID, from, to, kPageSize), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestNewsCountForSchools(const QList<qint32>& schoolIDs, qint32 from,
                                                               QObject* delegate, int tag)
{
    // The window's upper end is left open (2147483647), so the count takes in everything from the
    // given date on.
    return startGet(newsCountByPublishDateRangeForSchoolsURL(schoolIDs, from, kMaxPublishDate), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestNewsByIndexID(qint32 indexID, QObject* delegate, int tag)
{
    return startGet(newsByIndexIDURL(indexID), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestPicturesBySchool(qint32 schoolID, QObject* delegate, int tag)
{
    return startGet(pictureBySchoolURL(schoolID), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestDBVersion(QObject* delegate, int tag)
{
    return startGet(dbVersionURL(), delegate, tag);
}

kit::HttpRequest* ZYContentService::requestIPhoneVersion(QObject* delegate, int tag)
{
    return startGet(iPhoneVersionURL(), delegate, tag);
}

double ZYContentService::requestTimeoutSeconds() { return g_timeoutSeconds.load(); }

void ZYContentService::setRequestTimeoutSeconds(double seconds)
{
    // Zero, a negative number and NaN all fail the comparison and restore 30; 0.5 is kept as it
    // is.
    g_timeoutSeconds.store(seconds > 0 ? seconds : kDefaultTimeoutSeconds);
}
