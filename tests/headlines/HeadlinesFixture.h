#pragma once
// What the headline screen tests share: the in-process content service on a loopback port, a
// fresh home with frozen clock and fresh stores, instant animations, a record of the requests the
// shared queue starts, and small builders of headlines and pages.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentService.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/platform/HttpRequest.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "service/ContentServer.h"
#include "support/ShowInNavigation.h"
#include "support/ServiceHome.h"
#include "support/ServiceRequestLog.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <time.h>

namespace headlines_test {

// Publish dates are shown in the device's time zone; the tests run in UTC+8.
inline void useChinaTimeZone()
{
    qputenv("TZ", "CST-8");
    tzset();
}

// Every address the shared request queue starts, in order.
class RequestLog : public testing::ServiceRequestLog {
public:
    // The queue starts what it was given on the next turn of the event loop: let it.
    int count()
    {
        QCoreApplication::processEvents();
        return int(urls.size());
    }
    void clear()
    {
        QCoreApplication::processEvents();
        urls.clear();
    }
    QString param(int index, const QString& name)
    {
        QCoreApplication::processEvents();
        return QUrlQuery(urls.value(index)).queryItemValue(name, QUrl::FullyDecoded);
    }
    QString last(const QString& name) { return param(count() - 1, name); }
};

inline QJsonObject item(qint32 id, qint32 date, const QString& schools = QString(),
                        const QString& title = QString(), const QString& intro = QStringLiteral("简介"))
{
    QJsonObject o{{"topIndexID", id},
                  {"topTitle", title.isEmpty() ? QStringLiteral("头条%1").arg(id) : title},
                  {"topContent", QStringLiteral("<p>正文%1</p>").arg(id)},
                  {"topIntro", intro},
                  {"topPublishDate", date},
                  {"topURL", QStringLiteral("http://www.plenx.example/top/%1").arg(id)}};
    if (!schools.isEmpty())
        o.insert("SchoolID", schools);
    return o;
}

struct Service {
    QTemporaryDir data;
    std::unique_ptr<testing::ServiceHome> serving;
    plenx::service::ContentServer* server = nullptr; // owned by serving
    testing::TestHome* home = nullptr;               // owned by serving

    bool start()
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        serving = std::make_unique<testing::ServiceHome>(data.path());
        server = serving->server();
        if (!serving->isServing())
            return false;
        home = serving->home(); // made after the address is set, so the settings name it
        testing::resetStores();
        return true;
    }
    void stop()
    {
        ZYContentService::setRequestTimeoutSeconds(0);
        if (server)
            server->stop();
        testing::resetStores();
        server = nullptr;
        home = nullptr;
        serving.reset();
    }

    // Headlines numbered from `firstID`, one second apart from `firstDate` on.
    void publish(int n, qint32 firstID, qint32 firstDate, const QString& schools = QString())
    {
        for (int i = 0; i < n; ++i)
            server->publishHeadline(item(firstID + i, firstDate + i, schools));
    }
    void failHeadlines(const QString& verb)
    {
        plenx::service::Fault f;
        f.dropConnection = true;
        server->setFault(verb, f);
    }
    void answerWith(const QString& verb, const QByteArray& body)
    {
        plenx::service::Fault f;
        f.replaceBody = true;
        f.body = body;
        server->setFault(verb, f);
    }
};

// A headline page body of `n` items numbered from firstID, dates from firstDate up.
inline QByteArray pageBody(int n, qint32 firstID, qint32 firstDate, const QString& schools = QString())
{
    QJsonArray content;
    for (int i = 0; i < n; ++i)
        content.append(item(firstID + i, firstDate + i, schools));
    return QJsonDocument(QJsonObject{{"count", n}, {"content", content}}).toJson(QJsonDocument::Compact);
}

inline ZYTop top(qint32 id, qint32 date, const QString& schools = QString())
{
    return *ZYTop::topFromDictionary(item(id, date, schools));
}

inline QList<qint32> ids(const QList<ZYTop>& tops)
{
    QList<qint32> out;
    for (const ZYTop& t : tops)
        out << t.indexID;
    return out;
}

using testing::showInNavigation;

// A headline feed laid over the whole of `host`'s view, as the headline tab embeds it.
template <class Feed> Feed* embedFeed(kit::ui::ViewController* host)
{
    auto* feed = new Feed(kit::ui::TableViewStyle::Plain, host);
    feed->setTopViewController(host);
    feed->view()->setFrame(host->view()->bounds());
    host->view()->addSubview(feed->view());
    return feed;
}

// What the feed screen does when it comes on screen, without animation.
template <class Feed> void appear(Feed* feed)
{
    feed->viewWillAppear(false);
    feed->viewDidAppear(false);
}

// A feed test's stage: the service, a shown navigation stack whose root hosts the feed as the
// tab does, and the log of the requests sent. Start it in init() and stop it in cleanup().
template <class Feed> struct FeedStage {
    static constexpr int kWait = 10000;

    bool startStage()
    {
        if (!m_service.start())
            return false;
        kit::OverlayTiming::setDelayScale(1);
        m_host = new kit::ui::ViewController;
        if (!showInNavigation(m_window, m_host, m_nav))
            return false;
        m_feed = embedFeed<Feed>(m_host);
        m_log = std::make_unique<RequestLog>();
        return true;
    }
    void stopStage()
    {
        m_log.reset();
        m_window.reset();
        m_service.stop();
    }
    void appear() { headlines_test::appear(m_feed.data()); }
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!m_feed->isLoading(), kWait); }

    Service m_service;
    std::unique_ptr<kit::ui::Window> m_window;
    kit::ui::ViewController* m_host = nullptr;
    kit::ui::NavigationController* m_nav = nullptr;
    QPointer<Feed> m_feed;
    std::unique_ptr<RequestLog> m_log;
};

} // namespace headlines_test
