/*
 * Asks the content service for the catalogue version, the program version and the number of fresh
 * headlines, and downloads a newer catalogue. Each request carries a tag with its kind, and the
 * completion methods choose the handler by that tag. Version answers go into the user defaults,
 * where hasNewDatabase(), hasNewAppVersion() and newDatabaseURL() read them back without asking
 * the service. A download therefore depends on the address that an earlier version check stored.
 * Callbacks to the delegate go through liveDelegate(), which yields null once a QObject delegate
 * is gone.
 */
#include "data/sniffer/ZYDataSniffer.h"

#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYFileManager.h"
#include "data/ZYTopDataController.h"
#include "data/sniffer/ZYCatalogueValidator.h"
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Clock.h"
#include "kit/core/NumericOrder.h"
#include "kit/core/UserDefaults.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString kTimeOfCheckingDatabase = QStringLiteral("TimeOfCheckingDatabase");
const QString kTimeOfCheckingAppVersion = QStringLiteral("TimeOfCheckingAppVersion");
const QString kRemoteDatabaseVersion = QStringLiteral("RemoteDatabaseVersion");
const QString kRemoteDatabaseURL = QStringLiteral("RemoteDatabaseURL");
// Written here only after a downloaded catalogue was accepted, so a failed download leaves
// hasNewDatabase() as it was.
const QString kLocalDatabaseVersion = QStringLiteral("LocalDatabaseVersion");
const QString kRemoteAppVersion = QStringLiteral("RemoteAppVersion");
const QString kLastInstalledAppVersion = QStringLiteral("LastInstalledAppVersion");
const QString kMaxSubscribedTopPublishDate = QStringLiteral("MaxSubscribedTopPublishDate");
// A key of the download request's user info, not of the defaults.
const QString kDownloadVersion = QStringLiteral("version");

QMutex g_instanceLock;
ZYDataSniffer* g_instance = nullptr;

kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

// False until both versions are stored, and false when they compare equal: only a strictly later
// remote version counts as new.
bool remoteOrdersAfter(const QString& localKey, const QString& remoteKey)
{
    const auto local = defaults().stringValue(localKey);
    const auto remote = defaults().stringValue(remoteKey);
    return local && remote && kit::numericCompare(*remote, *local) > 0;
}

} // namespace

ZYDataSniffer* ZYDataSniffer::dataSniffer()
{
    QMutexLocker lock(&g_instanceLock);
    if (!g_instance) {
        g_instance = new ZYDataSniffer;
        // Answers are delivered to the main thread, whoever asked first.
        if (auto* app = QCoreApplication::instance(); app && g_instance->thread() != app->thread())
            g_instance->moveToThread(app->thread());
    }
    return g_instance;
}

void ZYDataSniffer::resetForTesting()
{
    // The same lock guards creation in dataSniffer(). The next call there builds a sniffer with no
    // delegate and a count of 0, while the stored defaults survive.
    QMutexLocker lock(&g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

ZYDataSniffer::ZYDataSniffer() = default;
ZYDataSniffer::~ZYDataSniffer() = default;

void ZYDataSniffer::setDelegate(ZYDataSnifferDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate interface is not a QObject, so this cross-cast finds the QObject side of a
    // class that inherits both. A null delegate gives null here as well.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateObject = object;
    // Needed beside the QPointer: a null pointer alone could mean either a destroyed QObject or a
    // delegate that never was one. In the second case liveDelegate() still returns m_delegate.
    m_delegateIsObject = object != nullptr;
}

ZYDataSnifferDelegate* ZYDataSniffer::delegate() const { return liveDelegate(); }

ZYDataSnifferDelegate* ZYDataSniffer::liveDelegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

bool ZYDataSniffer::checkedRecently(const QString& key) const
{
    const auto last = defaults().dateValue(key);
    // The limit is inclusive: 86400 seconds after the last answer still counts as recent, 86401
    // does not. A missing or invalid date counts as not recent, so the first check goes out.
    return last && last->isValid() && last->secsTo(kit::Clock::now()) <= kCheckInterval;
}

void ZYDataSniffer::sniffNewDatabaseImmediately(bool immediately)
{
    if (!immediately && checkedRecently(kTimeOfCheckingDatabase))
        return;
    ZYContentService::requestDBVersion(this, DatabaseVersionCheck);
}

void ZYDataSniffer::sniffNewAppVersionImmediately(bool immediately)
{
    if (!immediately && checkedRecently(kTimeOfCheckingAppVersion))
        return;
    ZYContentService::requestIPhoneVersion(this, AppVersionCheck);
}

void ZYDataSniffer::sniffFreshTopsImmediately()
{
    const QList<qint32> schools = ZYAppDataController::dataController().allSchoolSubscribed();
    if (schools.isEmpty())
        return;
    qint64 newest = ZYTopDataController::dataController().maxSubscribedTopPublishDate();
    // The saved date may be ahead of the stored headlines, so the later of the two is the starting
    // point.
    if (const auto saved = defaults().integerValue(kMaxSubscribedTopPublishDate); saved && *saved > newest)
        newest = *saved;
    // One second past the newest known headline, so that one is not counted again: with 1300000000
    // stored and 1300000500 saved, counting starts at 1300000501 if the service's bounds allow it.
    // The clamp works in 64 bits, before the value is narrowed to qint32.
    const auto from = qint32(std::clamp<qint64>(newest + 1, ZYContentService::kMinPublishDate,
                                                ZYContentService::kMaxPublishDate));
    ZYContentService::requestNewsCountForSchools(schools, from, this, FreshTopsCheck);
}

void ZYDataSniffer::downloadDatabase()
{
    const QString address = newDatabaseURL();
    const QUrl url(address, QUrl::StrictMode);
    // A bare name such as "catalogue.db" parses as a valid but relative URL, so validity alone
    // would let it through.
    if (address.isEmpty() || !url.isValid() || url.isRelative()) {
        // Asynchronous like every other outcome, so callers see one order of events.
        QTimer::singleShot(0, this, [this] {
            // The delegate is looked up when the timer fires, so one replaced or destroyed
            // meanwhile is not called. With the sniffer as context, the timer is dropped if the
            // sniffer goes first.
            if (auto* d = liveDelegate())
                d->dataSnifferDownloadingDatabaseError(this);
        });
        return;
    }
    const kit::BuildSettings& settings = kit::BuildSettings::shared();
    auto* request = new kit::HttpRequest(url);
    request->setTimeoutSeconds(ZYContentService::requestTimeoutSeconds());
    // A peer that sends a byte now and then never trips the time-out of silence.
    request->setDeadlineSeconds(settings.catalogueDownloadDeadlineSeconds());
    request->setMaxBodyBytes(settings.maxCatalogueBytes());
    request->setTag(DatabaseDownload);
    // The version belongs to this file, even if a later check names a newer one meanwhile.
    request->setUserInfo({{kDownloadVersion, defaults().stringForKey(kRemoteDatabaseVersion)}});
    // Checked on a worker thread, within its time.
    request->setDownloadDestination(ZYDataController::databasePath(),
                                    [checkSeconds = settings.catalogueCheckSeconds()](const QString& tempPath, int status) {
                                        // The status is tested first, so an error page is refused
                                        // without opening it as a database. The time limit was
                                        // copied into the closure, which keeps the worker thread
                                        // off the settings object.
                                        return status >= 200 && status < 300
                                            && ZYCatalogueValidator::isUsableCatalogueFile(tempPath, checkSeconds);
                                    });
    request->setDelegate(this);
    request->start();
}

bool ZYDataSniffer::hasNewDatabase() const { return remoteOrdersAfter(kLocalDatabaseVersion, kRemoteDatabaseVersion); }

bool ZYDataSniffer::hasNewAppVersion() const { return remoteOrdersAfter(kLastInstalledAppVersion, kRemoteAppVersion); }

QString ZYDataSniffer::newDatabaseURL() const { return defaults().stringForKey(kRemoteDatabaseURL); }

void ZYDataSniffer::requestFinished(kit::HttpRequest* request)
{
    // A download is judged by its status, so it must leave before the empty-text test below.
    if (request->tag() == DatabaseDownload) {
        databaseDownloaded(request);
        return;
    }
    const QString body = request->responseString();
    // The check time is not stamped either, so the next unforced check may go out at once.
    if (body.isEmpty())
        return; // no answer text: nothing to report
    switch (request->tag()) {
    case DatabaseVersionCheck:
        databaseVersionAnswered(body);
        break;
    case AppVersionCheck:
        appVersionAnswered(body);
        break;
    case FreshTopsCheck:
        freshTopsAnswered(body);
        break;
    default:
        break;
    }
}

void ZYDataSniffer::requestFailed(kit::HttpRequest* request)
{
    auto* d = liveDelegate();
    if (!d)
        return;
    // The callback may destroy the sniffer, for instance through resetForTesting(); the member may
    // be cleared only if it still exists.
    QPointer<ZYDataSniffer> guard(this);
    m_failedRequest = request;
    if (request->tag() == DatabaseDownload)
        d->dataSnifferDownloadingDatabaseError(this);
    else
        d->dataSnifferNetworkConnectionError(this);
    if (guard)
        m_failedRequest = nullptr;
}

void ZYDataSniffer::requestProgress(kit::HttpRequest* request, double fraction)
{
    if (request->tag() != DatabaseDownload)
        return;
    if (auto* d = liveDelegate())
        d->dataSnifferDownloadedProgress(this, float(std::clamp(fraction, 0.0, 1.0)));
}

void ZYDataSniffer::databaseVersionAnswered(const QString& body)
{
    // Stamped even when the text cannot be parsed: such an answer also holds back unforced checks
    // for the interval, and the earlier version and address stay. The delegate is told in both
    // cases and has to ask hasNewDatabase() for the result.
    defaults().setDate(kTimeOfCheckingDatabase, kit::Clock::now());
    if (const auto v = ZYContentAnswers::parseDatabaseVersion(body)) {
        defaults().setString(kRemoteDatabaseVersion, v->version);
        defaults().setString(kRemoteDatabaseURL, v->url);
    }
    defaults().synchronize();
    if (auto* d = liveDelegate())
        d->dataSnifferDidFinishCheckingNewDatabase(this);
}

void ZYDataSniffer::appVersionAnswered(const QString& body)
{
    defaults().setDate(kTimeOfCheckingAppVersion, kit::Clock::now());
    if (const auto v = ZYContentAnswers::parseAppVersion(body))
        defaults().setString(kRemoteAppVersion, *v);
    defaults().synchronize();
    if (auto* d = liveDelegate())
        d->dataSnifferDidFinishCheckingNewAppVersion(this);
}

void ZYDataSniffer::freshTopsAnswered(const QString& body)
{
    const auto count = ZYContentAnswers::parseCount(body);
    if (!count)
        return;
    // A zero keeps the earlier number: with 7 on record, an answer of 0 leaves 7. The delegate is
    // still told; only an unreadable count is dropped silently.
    if (*count > 0)
        m_freshTopCount = *count;
    if (auto* d = liveDelegate())
        d->dataSnifferDidFinishCheckingSubscribedTops(this);
}

void ZYDataSniffer::databaseDownloaded(kit::HttpRequest* request)
{
    // The queue only moves an accepted file into place; a non-2xx completion is not one.
    const int status = request->responseStatusCode();
    if (status < 200 || status >= 300) {
        if (auto* d = liveDelegate())
            d->dataSnifferDownloadingDatabaseError(this);
        return;
    }
    const QString version = request->userInfo().value(kDownloadVersion).toString();
    if (!version.isEmpty()) {
        defaults().setString(kLocalDatabaseVersion, version);
        defaults().synchronize();
    }
    ZYFileManager::excludeFromBackup(ZYDataController::databasePath());
    // Told before the delegate, so a listener that reads the catalogue in its callback comes after
    // the data controller has learned of the new file.
    ZYDataController::sharedDataController().catalogueInstalled();
    if (auto* d = liveDelegate())
        d->dataSnifferDidFinishDownloadingDatabase(this);
}
