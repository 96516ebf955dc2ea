/*
 * Brings up a whole app for one test and takes it down again. App::start serves the content,
 * writes the settings and clears process-wide state; launch then builds the delegate, with a
 * RecordingPush unless the real client is asked for. Tests call start, then markGuideSeen if the
 * guide is not wanted, then launch, and look at the outcome through root, nav, top, the recorded
 * push calls or a RequestLog. stop also runs from the destructor, so a test that returns early is
 * still cleaned up.
 */
#pragma once
// What the app shell tests share: a fresh home, the in-process content service on a loopback
// port (its /parse endpoint as the push service), instant animations, a push service that
// records its calls, and the app launched through ZYAppDelegate.
#include "app/ZYAppDelegate.h"
#include "app/ZYPushService.h"
#include "app/ZYRootViewController.h"
#include "app/ZYScreenRegistry.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/Analytics.h"
#include "kit/core/AppInfo.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/platform/Application.h"
#include "kit/platform/HttpRequest.h"
#include "kit/platform/PushClient.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Window.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"
#include "support/ServiceRequestLog.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace app_test {

// Records the calls the app makes, in order, and answers as told.
class RecordingPush : public ZYPushService {
public:
    QStringList calls;
    // No value stands for a failed fetch: the completion then gets "offline" as its error. An
    // empty set is different, a success without channels.
    std::optional<QSet<QString>> channelsAnswer = QSet<QString>{QStringLiteral("")};
    int badge = 0;
    bool saveSucceeds = true;
    // Called with each launch-time call's name as it is made, to look at the app around it.
    std::function<void(const QString&)> onLaunchCall;

    void setUpFromBuildSettings() override { launchCall(QStringLiteral("setUp")); }
    void enableAutomaticUser() override { launchCall(QStringLiteral("automaticUser")); }
    void setDefaultACLWithAccessForCurrentUser() override { launchCall(QStringLiteral("defaultACL")); }
    void storeDeviceToken(const QByteArray& token) override
    {
        // Only the length is kept: a token of 32 bytes is recorded as "token:32".
        calls << QStringLiteral("token:%1").arg(token.size());
    }
    void getSubscribedChannels(QObject* context, ChannelsCompletion done) override
    {
        calls << QStringLiteral("getChannels");
        later(context, [this, done] { done(channelsAnswer, channelsAnswer ? QString() : QStringLiteral("offline")); });
    }
    void subscribeToChannel(const QString& channel) override { calls << QStringLiteral("subscribe:") + channel; }
    void unsubscribeFromChannel(const QString& channel, QObject* context, Completion done) override
    {
        calls << QStringLiteral("unsubscribe:") + channel;
        // The answer is a failure each time, so app code that relies on a successful unsubscribe
        // shows up in a test. Without a completion nothing is scheduled.
        if (done)
            later(context, [done] { done(false, QStringLiteral("whatever the outcome")); });
    }
    // Reading leaves no entry in calls. After setInstallationBadge(3) this returns 3 and the list
    // has gained just "setBadge:3".
    int installationBadge() const override { return badge; }
    void setInstallationBadge(int b) override
    {
        badge = b;
        calls << QStringLiteral("setBadge:%1").arg(b);
    }
    void saveInstallationInBackground(QObject* context, Completion done) override
    {
        calls << QStringLiteral("save");
        // saveSucceeds is read when the timer fires, not at the call, so a test can still change
        // it before the event loop turns. The guard in later() watches only the context; the
        // recorder itself has to live until then.
        later(context, [this, done] { done(saveSucceeds, saveSucceeds ? QString() : QStringLiteral("offline")); });
    }
    void saveInstallationEventually() override { calls << QStringLiteral("saveEventually"); }
    void handlePush(const QVariantMap&) override { calls << QStringLiteral("handlePush"); }

private:
    void launchCall(const QString& name)
    {
        // Recorded before the hook runs, so the hook finds its own call last in the list.
        calls << name;
        if (onLaunchCall)
            onLaunchCall(name);
    }
    // Completions come later, as the service's do, and not at all once the context is gone.
    static void later(QObject* context, std::function<void()> f)
    {
        // A null context leaves the guard null from the start, so f never runs.
        QPointer<QObject> guard(context);
        QTimer::singleShot(0, [guard, f] {
            if (guard)
                f();
        });
    }
};

struct App {
    // Declared first and so destroyed last: the directory outlives the ServiceHome that works in
    // it.
    QTemporaryDir data;
    std::unique_ptr<testing::ServiceHome> serving;
    plenx::service::ContentServer* server = nullptr; // owned by serving
    testing::TestHome* home = nullptr;               // owned by serving
    std::unique_ptr<ZYAppDelegate> delegate;
    // Set by a launch without realPush, and valid only as long as the delegate that owns it.
    RecordingPush* push = nullptr; // owned by the delegate

    // The service first: the home reads the settings, which name its address.
    bool start(const QJsonObject& userSettings = {})
    {
        // Process-wide switches, set before any view exists; stop() does not turn them back on.
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        kit::OverlayTiming::setDelayScale(0);
        serving = std::make_unique<testing::ServiceHome>(data.path());
        server = serving->server();
        // home is still null on this path, so the test must not go on to launch().
        if (!serving->isServing())
            return false;
        home = serving->home();
        QJsonObject settings = userSettings;
        // Inserted after the caller's settings are copied, so a parseServerURL among them is
        // replaced. The address is known only once the server is up.
        settings.insert(QStringLiteral("parseServerURL"), QString(server->baseURL() + QStringLiteral("/parse")));
        home->writeUserSettings(settings);
        kit::Application::shared()->reset();
        kit::Application::shared()->setCapturesOpenedURLs(true);
        // Has to follow writeUserSettings, which puts this run's server address in place.
        kit::PushClient::shared()->reload();
        ZYDataSniffer::resetForTesting();
        testing::resetStores();
        ZYScreenRegistry::reset();
        ZYScreenOpeners::reset();
        return true;
    }

    // As a build that has shown its guide already.
    void markGuideSeen()
    {
        kit::UserDefaults::standard().setString(QLatin1String(ZYRootViewController::kLastInstalledAppVersionKey),
                                                kit::AppInfo::bundleVersion());
    }

    // realPush: the kit's Parse client against the service's /parse endpoint.
    bool launch(const QVariantMap& launchOptions = {}, bool realPush = false)
    {
        std::unique_ptr<ZYPushService> service;
        if (!realPush) {
            auto recording = std::make_unique<RecordingPush>();
            // The raw pointer is taken before the move, which leaves recording empty. With
            // realPush the delegate is handed a null service instead.
            push = recording.get();
            service = std::move(recording);
        }
        delegate = std::make_unique<ZYAppDelegate>(std::move(service));
        delegate->applicationDidFinishLaunchingWithOptions(launchOptions);
        // False means that the window was not exposed within five seconds; the delegate exists all
        // the same and stop() releases it.
        if (!QTest::qWaitForWindowExposed(delegate->window(), 5000))
            return false;
        settle();
        return true;
    }

    static QVariantMap notification(const QVariantMap& payload)
    {
        // The payload sits one level down, under the notification key, so the result can go to
        // launch() as it is.
        return {{kit::Application::remoteNotificationKey(), payload}};
    }

    // Null before launch and after stop. nav() and top() pass that null on, so a test can compare
    // them without checking the delegate first.
    ZYRootViewController* root() const { return delegate ? delegate->viewController() : nullptr; }
    kit::ui::NavigationController* nav() const { return delegate ? delegate->navigationController() : nullptr; }
    kit::ui::ViewController* top() const { return nav() ? nav()->topViewController() : nullptr; }

    void settle(int rounds = 5)
    {
        // Finishing an animation can queue new events, hence several rounds. It is a fixed number
        // and no wait for replies: an answer that arrives later needs a wait of its own.
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            kit::ui::Animation::finishAll();
        }
    }

    void stop()
    {
        // The delegate goes first, while the server and home it was launched against still stand.
        // server and home are nulled before serving, their owner, is released. On a second pass,
        // from the destructor, these pointers are null and only the resets are repeated.
        delegate.reset();
        ZYContentService::setRequestTimeoutSeconds(0);
        ZYDataSniffer::resetForTesting();
        if (server)
            server->stop();
        testing::resetStores();
        ZYScreenRegistry::reset();
        ZYScreenOpeners::reset();
        kit::Application::shared()->reset();
        server = nullptr;
        home = nullptr;
        serving.reset();
    }
    ~App() { stop(); }
};

// Every content-service verb the shared queue starts, in order.
class RequestLog : public testing::ServiceRequestLog {
public:
    QStringList verbs()
    {
        // Lets requests that are still queued start and be logged before the list is read.
        QCoreApplication::processEvents();
        QStringList out;
        for (const QUrl& u : urls)
            out << QUrlQuery(u).queryItemValue(QStringLiteral("ssact"));
        return out;
    }
    int count(const QString& verb) { return int(verbs().count(verb)); }
};

} // namespace app_test
