#pragma once
// Sharers against the local social networks: the content service in-process (its networks
// under /sns/), a fresh home with an empty credential store, a window whose root screen owns
// the sharers, and a recorder of what the sharers report; a Session holds them all for one
// test case. Header-only.
#include "common/ShareService/SHSAuthorizationWebController.h"
#include "common/ShareService/SHSOAuthSharerProtocol.h"
#include "common/ShareService/SHSSharerTable.h"
#include "common/ShareService/oauth/SHSConfig.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "networks/SocialNetworks.h"
#include "service/ContentDatabase.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"

#include "kit/core/Log.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebView.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace sharer_test {

using Networks = plenx::service::networks::SocialNetworks;

class Recorder : public SHSOAuthDelegate {
public:
    QStringList events;
    void OAuthSharerDidBeginVerification(SHSOAuthSharerProtocol*) override { events << QStringLiteral("begin"); }
    void OAuthSharerDidFinishVerification(SHSOAuthSharerProtocol*) override { events << QStringLiteral("finish"); }
    void OAuthSharerDidCancelVerification(SHSOAuthSharerProtocol*) override { events << QStringLiteral("cancel"); }
    void OAuthSharerDidFailInVerification(SHSOAuthSharerProtocol*) override { events << QStringLiteral("fail"); }
    void OAuthSharerDidBeginShare(SHSOAuthSharerProtocol*) override { events << QStringLiteral("beginShare"); }
    void OAuthSharerDidFinishShare(SHSOAuthSharerProtocol*) override { events << QStringLiteral("finishShare"); }
    void OAuthSharerDidFailShare(SHSOAuthSharerProtocol*) override { events << QStringLiteral("failShare"); }
    bool ended() const
    {
        return events.contains(QStringLiteral("finish")) || events.contains(QStringLiteral("cancel"))
            || events.contains(QStringLiteral("fail"));
    }
};

// What the kit's log writes while this lives (secrets already masked).
struct LogCapture {
    QString text;
    LogCapture() { kit::Log::setCapture(&text); }
    ~LogCapture() { kit::Log::setCapture(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

struct Service {
    QTemporaryDir data;
    std::unique_ptr<testing::ServiceHome> home;

    bool start()
    {
        if (!plenx::service::contentdb::write(QDir(data.path()).filePath(QStringLiteral("content.db")), {}, {}, {}))
            return false;
        home = std::make_unique<testing::ServiceHome>(data.path());
        SHSTokenStore::resetCacheForTesting();
        SHSConfig::setConfigPathForTesting(QString());
        return home->isServing();
    }
    void stop()
    {
        home.reset();
        SHSTokenStore::resetCacheForTesting();
    }
    Networks& networks() { return home->server()->socialNetworks(); }
    QList<QJsonObject> received(const QString& network, const QString& endpoint)
    {
        QList<QJsonObject> out;
        for (const QJsonObject& o : networks().received(network))
            if (o.value(QStringLiteral("endpoint")).toString() == endpoint)
                out << o;
        return out;
    }
};

// A window with a navigation stack whose root screen hosts the authorization pages.
struct Host {
    kit::ui::Window* window = nullptr;
    kit::ui::ViewController* root = nullptr;
    kit::ui::NavigationController* navigation = nullptr;

    Host()
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        window = new kit::ui::Window;
        root = new kit::ui::ViewController;
        navigation = new kit::ui::NavigationController(root);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    ~Host() { delete window; }

    // The authorization page shown over the root, once its page has loaded.
    SHSAuthorizationWebController* page() const
    {
        kit::ui::NavigationController* nav = nullptr;
        for (kit::ui::ViewController* presenter : {static_cast<kit::ui::ViewController*>(navigation), root,
                                                   navigation->topViewController()})
            if (!nav && presenter)
                nav = qobject_cast<kit::ui::NavigationController*>(presenter->modalViewController());
        if (!nav)
            return nullptr;
        return qobject_cast<SHSAuthorizationWebController*>(nav->topViewController());
    }
    bool pageLoaded() const
    {
        SHSAuthorizationWebController* p = page();
        return p && p->isViewLoaded() && p->webView() && !p->webView()->isLoading()
            && p->webView()->url().path().endsWith(QLatin1String("authorize"));
    }
    // A touch on one of the page's two buttons ("approve" or "deny").
    bool press(const QString& id) const
    {
        SHSAuthorizationWebController* p = page();
        if (!p)
            return false;
        p->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id), {});
        return true;
    }
};

// The four networks in the sharer table's order: their keys in the sharer configuration and
// their servers.
inline const QStringList& networkKeys()
{
    static const QStringList keys{QStringLiteral("SinaWeibo"), QStringLiteral("TencentWeibo"), QStringLiteral("QZone"),
                                  QStringLiteral("RenRen")};
    return keys;
}
inline const QStringList& serverKeys()
{
    static const QStringList keys{QStringLiteral("sina"), QStringLiteral("tencent"), QStringLiteral("qzone"),
                                  QStringLiteral("renren")};
    return keys;
}

// What each sharer test case stands on: the service, the host window, the recorder, and the
// sharers it made (deleted at stop). start() in init(), stop() in cleanup().
struct Session {
    Service service;
    std::unique_ptr<Host> host;
    Recorder recorder;
    QList<SHSOAuthSharerProtocol*> sharers;

    bool start()
    {
        if (!service.start())
            return false;
        host = std::make_unique<Host>();
        recorder = Recorder();
        return true;
    }
    void stop()
    {
        qDeleteAll(sharers);
        sharers.clear();
        host.reset();
        service.stop();
    }

    // A sharer of network `network` (an index of networkKeys()) under the root screen, reporting
    // to the recorder.
    SHSOAuthSharerProtocol* make(int network)
    {
        const QList<SHSSharerEntry> entries = SHSConfig::loadEntries();
        for (const SHSSharerEntry& e : entries)
            if (e.key == networkKeys().at(network)) {
                SHSOAuthSharerProtocol* s = SHSSharerTable::sharerWithEntry(e, host->root, &recorder, true);
                s->setParent(nullptr);
                sharers << s;
                return s;
            }
        return nullptr;
    }

    // A sharer bound through the network's real authorization (approved at once), its page
    // closed and the recorder emptied; null when the binding failed.
    SHSOAuthSharerProtocol* bound(int network)
    {
        SHSOAuthSharerProtocol* sharer = make(network);
        if (!sharer)
            return nullptr;
        service.networks().setDecision(serverKeys().at(network), Networks::Decision::Approve);
        sharer->beginOAuthVerification();
        if (!QTest::qWaitFor([&] { return recorder.ended(); }, 20000) || !sharer->isVerified())
            return nullptr;
        recorder = Recorder();
        if (!QTest::qWaitFor([&] { return host->page() == nullptr; }, 5000))
            qWarning("the authorization page did not close");
        return sharer;
    }

    bool shareEnded() const
    {
        return recorder.events.contains(QStringLiteral("finishShare"))
            || recorder.events.contains(QStringLiteral("failShare"));
    }
};

} // namespace sharer_test
