#pragma once
#include "kit/platform/HttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ZYDataSniffer;

// Results of the sniffer, all on the main thread; every callback is optional.
class ZYDataSnifferDelegate {
public:
    virtual ~ZYDataSnifferDelegate() = default;
    virtual void dataSnifferDidFinishCheckingSubscribedTops(ZYDataSniffer*) {}
    virtual void dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer*) {}
    virtual void dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer*) {}
    virtual void dataSnifferNetworkConnectionError(ZYDataSniffer*) {}
    virtual void dataSnifferDownloadedProgress(ZYDataSniffer*, float /*fraction 0..1*/) {}
    virtual void dataSnifferDidFinishDownloadingDatabase(ZYDataSniffer*) {}
    virtual void dataSnifferDownloadingDatabaseError(ZYDataSniffer*) {}
};

// The one background checker: a newer school catalogue, a newer program version, the number of
// fresh headlines of the subscribed schools; and the download of a newer catalogue.
class ZYDataSniffer : public QObject, public kit::HttpRequestDelegate {
    Q_OBJECT
public:
    static ZYDataSniffer* dataSniffer();
    // Drops the shared sniffer; answers still on their way are not delivered (tests).
    static void resetForTesting();

    // The last setter receives every later callback. A delegate that is a QObject is forgotten
    // when it is destroyed; any other must outlive its time as delegate.
    void setDelegate(ZYDataSnifferDelegate* delegate);
    ZYDataSnifferDelegate* delegate() const;

    // Unforced checks go out at most once in 86400 seconds after the last answer.
    void sniffNewDatabaseImmediately(bool immediately);
    void sniffNewAppVersionImmediately(bool immediately);
    void sniffFreshTopsImmediately();

    // Fetches newDatabaseURL() and installs it over the working catalogue only when it is
    // a whole catalogue (ZYCatalogueValidator); anything else leaves the old file and version.
    void downloadDatabase();

    bool hasNewDatabase() const;
    bool hasNewAppVersion() const;
    QString newDatabaseURL() const;

    // The request whose failure is being reported, during dataSnifferNetworkConnectionError and
    // dataSnifferDownloadingDatabaseError only (null otherwise): it tells a too-large answer from
    // a network fault.
    const kit::HttpRequest* failedRequest() const { return m_failedRequest; }

    int freshTopCount() const { return m_freshTopCount; }
    void setFreshTopCount(int count) { m_freshTopCount = count; }

    // Request kinds (tags) of the sniffer's requests.
    enum Kind { DatabaseVersionCheck = 1, AppVersionCheck = 2, FreshTopsCheck = 3, DatabaseDownload = 4 };

    static constexpr qint64 kCheckInterval = 86400;

    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;
    void requestProgress(kit::HttpRequest* request, double fraction) override;

private:
    ZYDataSniffer();
    ~ZYDataSniffer() override;

    bool checkedRecently(const QString& key) const;
    void databaseVersionAnswered(const QString& body);
    void appVersionAnswered(const QString& body);
    void freshTopsAnswered(const QString& body);
    void databaseDownloaded(kit::HttpRequest* request);
    ZYDataSnifferDelegate* liveDelegate() const;

    int m_freshTopCount = 0;
    const kit::HttpRequest* m_failedRequest = nullptr;
    ZYDataSnifferDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
};
