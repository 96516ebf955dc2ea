// The launch sequence, the broadcast-channel rule at device-token registration, the badge
// resets and the hand-over of a launching notification's headline.
#include "AppFixture.h"

#include "app/chrome/SCNavigationBar.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace app_test;

// Checks ZYAppDelegate at its entry points: launch, token registration, a received notification,
// becoming active and entering the foreground. Cases about the whole app launch it through m_app
// or put a delegate into m_app.delegate, while the channel, badge and lifetime cases build a bare
// delegate on the stack and never launch it. Much of the evidence is the ordered call list of
// RecordingPush, which a case reads through a raw pointer taken before the client is moved into
// the delegate. Several effects arrive through the event loop, so they are polled for, and a case
// that expects nothing to happen has to give late calls time to show up.
class TestAppDelegate : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row as well as every plain case. Qt Test does not run the test
    // function when a check in init() fails, so the cases can rely on a started m_app.
    void init() { QVERIFY(m_app.start()); }
    void cleanup() { m_app.stop(); }

    void launchSequence()
    {
        // With the guide counted as seen, the stack check further down can expect the home screen
        // alone.
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYAppDelegate* d = ZYAppDelegate::sharedAppDelegate();
        QCOMPARE(d, m_app.delegate.get());

        // Analytics first, with the build's keys, report policy 0 and no channel.
        QVERIFY(kit::UmengAnalytics::isStarted());
        QCOMPARE(kit::UmengAnalytics::appKey(), kit::BuildSettings::shared().string(QStringLiteral("umengAppKey")));
        QCOMPARE(kit::UmengAnalytics::reportPolicy(), 0);
        // isNull() is stricter than isEmpty(): a channel set to an empty but non-null string would
        // fail here.
        QVERIFY(kit::UmengAnalytics::channelId().isNull());
        QVERIFY(kit::BaiduAnalytics::defaultStat().isStarted());
        QVERIFY(!kit::BaiduAnalytics::defaultStat().enableExceptionLog());
        QCOMPARE(kit::BaiduAnalytics::defaultStat().appId(), kit::BuildSettings::shared().string(QStringLiteral("baiduAppId")));

        // The push client is set up before the user and access list, all before the token.
        QVERIFY(m_app.push->calls.size() >= 3);
        // Only the first three calls are compared, because the token is recorded later, at a
        // moment this case does not control.
        QCOMPARE(m_app.push->calls.mid(0, 3), QStringList({"setUp", "automaticUser", "defaultACL"}));

        // The one window holds the one stack, whose bar is the app's, with the home screen alone.
        QVERIFY(d->window());
        QCOMPARE(kit::ui::Window::keyWindow(), d->window());
        QVERIFY(d->window()->isVisible());
        QCOMPARE(d->window()->rootViewController(), d->navigationController());
        QCOMPARE(d->navigationController()->viewControllers(), QList<kit::ui::ViewController*>{d->viewController()});
        auto* bar = qobject_cast<SCNavigationBar*>(d->navigationController()->navigationBar());
        QVERIFY(bar);
        QCOMPARE(bar->tintColor(), SCNavigationBar::customizedTintColor());
        QCOMPARE(bar->backgroundImageForBarMetrics(kit::ui::BarMetrics::Default).name(),
                 QStringLiteral("navigation-bar-bg.png"));
        QVERIFY(!d->viewController()->pushComing());

        // The three stores are in place.
        QVERIFY(QFile::exists(ZYDataController::databasePath()));
        QVERIFY(QFile::exists(ZYAppDataController::databasePath()));
        QVERIFY(QFile::exists(ZYTopDataController::databasePath()));

        // Registration for badge, sound and alert; the token arrives later.
        QCOMPARE(kit::Application::shared()->enabledRemoteNotificationTypes(), 7);
        // The recorder writes the token's length in bytes, not its content. Polled, since the
        // token may come only after launch has returned.
        QTRY_VERIFY(m_app.push->calls.contains(QStringLiteral("token:32")));
    }

    // What is in place at each push-client call tells the steps' order: analytics, client,
    // window, home screen with the notification's headline, stack, user and access list, the
    // window shown, the stores, the registration.
    void launchOrder()
    {
        m_app.markGuideSeen();
        auto push = std::make_unique<RecordingPush>();
        // Ownership moves into the delegate below, so this pointer is good only for as long as
        // that delegate keeps the client.
        RecordingPush* rec = push.get();
        QStringList seen;
        ZYAppDelegate* d = nullptr;
        // Captures by reference, so d has to be assigned before the launch starts: the callback
        // dereferences it at the first recorded call. Each step that is already done appends its
        // word, and a step still to come leaves no trace in the string.
        rec->onLaunchCall = [&](const QString& call) {
            QString state = call;
            state += kit::UmengAnalytics::isStarted() ? " umeng" : "";
            state += kit::BaiduAnalytics::defaultStat().isStarted() ? " baidu" : "";
            state += d->window() ? " window" : "";
            state += d->window() && d->window()->isVisible() ? " visible" : "";
            state += d->viewController() && d->viewController()->pushComing() ? " pushComing" : "";
            state += d->navigationController() && d->navigationController()->topViewController() == d->viewController()
                ? " stack"
                : "";
            state += QFile::exists(ZYDataController::databasePath()) ? " stores" : "";
            state += kit::Application::shared()->enabledRemoteNotificationTypes() ? " registered" : "";
            seen << state;
        };
        m_app.delegate = std::make_unique<ZYAppDelegate>(std::move(push));
        d = m_app.delegate.get();
        QVERIFY(d->applicationDidFinishLaunchingWithOptions(App::notification({{"IndexID", 3}})));
        // The missing words matter as much as those present. At setUp only the analytics run, so
        // the window comes later; at defaultACL there is still no "visible", "stores" or
        // "registered", so those three steps must follow the access list. The checks after this
        // one show that they did happen.
        QCOMPARE(seen, (QStringList{"setUp umeng baidu", "automaticUser umeng baidu window pushComing stack",
                                    "defaultACL umeng baidu window pushComing stack"}));
        QVERIFY(d->window()->isVisible());
        QVERIFY(QFile::exists(ZYDataController::databasePath()));
        QCOMPARE(kit::Application::shared()->enabledRemoteNotificationTypes(), 7);
        // Once per process.
        QVERIFY(d->applicationDidFinishLaunchingWithOptions({}));
        // The repeated launch answers true but goes through none of the recorded steps again, so
        // the list keeps its three entries.
        QCOMPARE(seen.size(), 3);
        // The announced headline's answer lands here, not in the next case.
        QVERIFY(QTest::qWaitForWindowExposed(d->window()));
        m_app.settle();
        // Both halves are needed: the HUD must have been created and then hidden. Waiting only for
        // it to be hidden would need a HUD to ask, and there may be none yet.
        QTRY_VERIFY(d->viewController()->progressHUD() && !d->viewController()->progressHUD()->isShown());
    }

    // The presence of the IndexID key decides whether a headline is asked for, so even a null or
    // unreadable value gives true with number 0. The number itself is read leniently: leading
    // blanks are skipped, reading stops at the first character that does not fit, and a fraction
    // is cut off.
    void launchNotification_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<bool>("coming");
        QTest::addColumn<int>("indexID");
        QTest::newRow("number") << QVariantMap{{"IndexID", 12}} << true << 12;
        QTest::newRow("zero still asks") << QVariantMap{{"IndexID", 0}} << true << 0;
        QTest::newRow("numeric text") << QVariantMap{{"IndexID", "4711"}} << true << 4711;
        QTest::newRow("leading digits") << QVariantMap{{"IndexID", " 42abc"}} << true << 42;
        QTest::newRow("fraction cut") << QVariantMap{{"IndexID", 12.9}} << true << 12;
        QTest::newRow("not numeric") << QVariantMap{{"IndexID", "abc"}} << true << 0;
        QTest::newRow("null") << QVariantMap{{"IndexID", QVariant()}} << true << 0;
        // Too large a number is clamped to the largest 32-bit int. Wrapping around would give
        // 1215752191 instead, which is a plausible number for a different headline.
        QTest::newRow("beyond 32 bits") << QVariantMap{{"IndexID", "99999999999"}} << true << 2147483647;
        QTest::newRow("no IndexID") << QVariantMap{{"aps", QVariantMap{{"alert", "新头条"}}}} << false << 0;
    }
    void launchNotification()
    {
        QFETCH(QVariantMap, payload);
        QFETCH(bool, coming);
        QFETCH(int, indexID);
        m_app.markGuideSeen();
        // Hold the headline answer so the state can be read before the first appearance ends.
        plenx::service::Fault hold;
        hold.delayMs = 3000;
        m_app.server->setFault(QStringLiteral("getNewsByIndexID"), hold);
        RequestLog log;
        m_app.delegate = std::make_unique<ZYAppDelegate>(std::make_unique<RecordingPush>());
        m_app.delegate->applicationDidFinishLaunchingWithOptions(App::notification(payload));
        ZYRootViewController* root = m_app.root();
        // Read directly after the launch call returns, before the event loop has run, so the
        // number must be handed over synchronously.
        QCOMPARE(root->pushIndexID(), indexID);
        QVERIFY(QTest::qWaitForWindowExposed(m_app.delegate->window()));
        m_app.settle();
        // The headline's request waits its turn behind the launch's own checks: wait until it
        // started, or until nothing is left waiting to start.
        if (coming)
            QTRY_COMPARE(log.count(QStringLiteral("getNewsByIndexID")), 1);
        // That no request was made cannot be waited for directly. Once the queue has nothing left
        // to start, a count of 0 in the "no IndexID" row is final and not merely early.
        QTRY_COMPARE(kit::HttpQueue::shared()->queuedCount(), 0);
        QCOMPARE(log.count(QStringLiteral("getNewsByIndexID")), coming ? 1 : 0);
        // Taking the last logged URL works because the headline's request starts behind the
        // launch's own checks. A request added after it in the launch would make this read the
        // wrong URL.
        if (coming)
            QCOMPARE(QUrlQuery(log.urls.last()).queryItemValue(QStringLiteral("IndexID")), QString::number(indexID));
        // The announcement is used up by the first appearance, so the flag is down again in the
        // rows that raised it too.
        QVERIFY(!root->pushComing());
        m_app.server->clearFaults();
    }

    // The text after --notification is parsed as JSON and must end up in the same form as a
    // platform payload, because the delegate is given the result unchanged.
    void launchOptionsFromCommandLine()
    {
        const QVariantMap options = kit::Application::launchOptionsFromArguments(
            {QStringLiteral("plenx"), QStringLiteral("--notification"), QStringLiteral("{\"IndexID\":12}")});
        m_app.markGuideSeen();
        m_app.delegate = std::make_unique<ZYAppDelegate>(std::make_unique<RecordingPush>());
        RequestLog log;
        m_app.delegate->applicationDidFinishLaunchingWithOptions(options);
        QCOMPARE(m_app.root()->pushIndexID(), 12);
        QTRY_COMPARE(log.count(QStringLiteral("getNewsByIndexID")), 1);
    }

    void channelRule_data()
    {
        QTest::addColumn<QVariant>("channelPublic"); // invalid: absent
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QStringList>("serviceChannels");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first launch") << QVariant() << true << QStringList() << QStringList{"subscribe:"};
        QTest::newRow("off") << QVariant(false) << true << QStringList{""} << QStringList{"unsubscribe:"};
        QTest::newRow("on, subscribed") << QVariant(true) << true << QStringList{""}
                                        << QStringList{"getChannels", "subscribe:"};
        QTest::newRow("on, other channel") << QVariant(true) << true << QStringList{"news"}
                                           << QStringList{"getChannels", "subscribe:"};
        // What counts is whether the service's answer is empty, not which channels it holds:
        // "news" alone leads straight to subscribing, while an empty set makes the delegate
        // unsubscribe first and then subscribe.
        QTest::newRow("on, none at the service")
            << QVariant(true) << true << QStringList() << QStringList{"getChannels", "unsubscribe:", "subscribe:"};
        // A failed query is not the same as an empty answer. Nothing is known about the service's
        // state, so neither operation follows.
        QTest::newRow("on, query failed") << QVariant(true) << false << QStringList() << QStringList{"getChannels"};
    }
    void channelRule()
    {
        QFETCH(QVariant, channelPublic);
        QFETCH(bool, answered);
        QFETCH(QStringList, serviceChannels);
        QFETCH(QStringList, expected);
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        // For an invalid variant the key stays unset, which is what the delegate takes for a first
        // launch.
        if (channelPublic.isValid())
            defaults.setBool(QStringLiteral("Channel_Public"), channelPublic.toBool());
        auto push = std::make_unique<RecordingPush>();
        RecordingPush* rec = push.get();
        if (answered)
            rec->channelsAnswer = QSet<QString>(serviceChannels.begin(), serviceChannels.end());
        else
            rec->channelsAnswer = std::nullopt;
        ZYAppDelegate delegate(std::move(push));

        delegate.applicationDidRegisterForRemoteNotificationsWithDeviceToken(QByteArray(32, '\x01'));
        // value(0) yields an empty string when nothing was recorded, so a missing call shows up as
        // a failed comparison and not as an out-of-range access.
        QCOMPARE(rec->calls.value(0), QStringLiteral("token:32"));
        // Let every completion run, then look at what was asked after storing the token.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(rec->calls.mid(1), expected);
        // The optional tells an absent key from a stored false. A first launch has to store true;
        // the other rows must leave the stored choice as it was, also when the query failed.
        QCOMPARE(defaults.boolValue(QStringLiteral("Channel_Public")),
                 std::optional<bool>(channelPublic.isValid() ? channelPublic.toBool() : true));
    }

    // The same rule against the service's /parse endpoint through the kit's push client.
    void channelRuleAtTheService_data()
    {
        QTest::addColumn<QVariant>("channelPublic");
        QTest::addColumn<QStringList>("channels");
        QTest::newRow("first launch subscribes") << QVariant() << QStringList{""};
        QTest::newRow("off stays unsubscribed") << QVariant(false) << QStringList();
        QTest::newRow("on, none at the service, ends subscribed") << QVariant(true) << QStringList{""};
    }
    void channelRuleAtTheService()
    {
        QFETCH(QVariant, channelPublic);
        QFETCH(QStringList, channels);
        if (channelPublic.isValid())
            kit::UserDefaults::standard().setBool(QStringLiteral("Channel_Public"), channelPublic.toBool());
        m_app.markGuideSeen();
        QVERIFY(m_app.launch({}, true));
        // Gives no value until the service holds exactly one installation. Without that, "not
        // saved yet" would look the same as the empty channel list that the "off" row expects.
        auto channelsAtService = [this]() -> std::optional<QStringList> {
            const QList<QJsonObject> all = m_app.server->installations();
            if (all.size() != 1)
                return std::nullopt;
            QStringList out;
            for (const QJsonValue& v : all.first().value(QStringLiteral("channels")).toArray())
                out << v.toString();
            return out;
        };
        // Each operation saves the installation; wait for the queue to run dry.
        QTRY_VERIFY_WITH_TIMEOUT(channelsAtService().has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(*channelsAtService(), channels, 10000);
        // The expected list can also be a passing state: in the "off" row it is already right at
        // the first save. The pause and the second comparison catch an operation that arrives late
        // and changes it.
        QTest::qWait(300);
        QCOMPARE(*channelsAtService(), channels);
        QCOMPARE(m_app.server->installations().size(), 1);
        QCOMPARE(kit::UserDefaults::standard().boolForKey(QStringLiteral("Channel_Public")),
                 channelPublic.isValid() ? channelPublic.toBool() : true);
    }

    void registrationFailure()
    {
        QString captured;
        kit::Log::setCapture(&captured);
        // Must be set before the launch, since the launch is what asks for the registration.
        kit::Application::shared()->setRegistrationError(QStringLiteral("no aps-environment"));
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        QTRY_VERIFY(captured.contains(
            QStringLiteral("application:didFailToRegisterForRemoteNotificationsWithError: no aps-environment")));
        kit::Log::setCapture(nullptr);
        // A failed registration must not touch the channel rule: no preference is written, so a
        // later successful registration still counts as the first one.
        QVERIFY(!kit::UserDefaults::standard().contains(QStringLiteral("Channel_Public")));
        QVERIFY(!m_app.push->calls.join(',').contains(QStringLiteral("token")));
    }

    // The reset is written only if there is something to clear. With badge 5 it is set to 0 and
    // saved, and only a failed save is followed by saveEventually.
    void installationBadgeReset_data()
    {
        QTest::addColumn<int>("badge");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("already 0: no save") << 0 << true << QStringList();
        QTest::newRow("cleared and saved") << 5 << true << QStringList{"setBadge:0", "save"};
        QTest::newRow("failed save deferred") << 5 << false << QStringList{"setBadge:0", "save", "saveEventually"};
    }
    void installationBadgeReset()
    {
        QFETCH(int, badge);
        QFETCH(bool, saveSucceeds);
        QFETCH(QStringList, expected);
        auto push = std::make_unique<RecordingPush>();
        RecordingPush* rec = push.get();
        rec->badge = badge;
        rec->saveSucceeds = saveSucceeds;
        ZYAppDelegate delegate(std::move(push));
        // Hidden beforehand so that the check below can tell that becoming active shows the bar
        // again.
        kit::Application::shared()->setStatusBarHidden(true);
        delegate.applicationDidBecomeActive();
        QVERIFY(!kit::Application::shared()->isStatusBarHidden());
        QTRY_COMPARE(rec->calls, expected);
        // For the empty list the polling comparison passes at once, before any late call could
        // arrive. The wait and the repeated comparison are what give that row its meaning.
        QTest::qWait(20);
        QCOMPARE(rec->calls, expected);
        QCOMPARE(rec->badge, 0);
    }

    void receivedNotification()
    {
        auto push = std::make_unique<RecordingPush>();
        RecordingPush* rec = push.get();
        rec->badge = 2;
        ZYAppDelegate delegate(std::move(push));
        // The delivery goes through kit::Application and the delegate was never launched, so this
        // also shows that constructing a delegate is enough for it to be reached.
        kit::Application::shared()->setStatusBarHidden(true);
        // Delivered by the platform while running: default handling, status bar, badge reset.
        kit::Application::shared()->deliverRemoteNotification({{"aps", QVariantMap{{"alert", "新头条"}}}, {"IndexID", 7}});
        QTRY_COMPARE(rec->calls, (QStringList{"handlePush", "setBadge:0", "save"}));
        QVERIFY(!kit::Application::shared()->isStatusBarHidden());
    }

    // An IndexID opens a headline only when it comes with the launch. Delivered to the running
    // app, the same key neither pushes a screen nor sends a request.
    void receivedNotificationOpensNothing()
    {
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        RequestLog log;
        kit::Application::shared()->deliverRemoteNotification({{"IndexID", 7}});
        m_app.settle();
        QCOMPARE(m_app.nav()->viewControllers().size(), 1);
        QCOMPARE(log.count(QStringLiteral("getNewsByIndexID")), 0);
    }

    // This is the number on the app's icon, held by kit::Application, and not the installation's
    // badge that the recording client keeps. It is cleared within the call, so no polling is
    // needed.
    void enteringForegroundClearsIconBadge()
    {
        ZYAppDelegate delegate(std::make_unique<RecordingPush>());
        kit::Application::shared()->setApplicationIconBadgeNumber(9);
        delegate.applicationWillEnterForeground();
        QCOMPARE(kit::Application::shared()->applicationIconBadgeNumber(), 0);
    }

    void sharedDelegateFollowsItsLife()
    {
        // Depends on cleanup() having removed the previous case's delegate; one that survived
        // would still be the shared one here.
        QVERIFY(!ZYAppDelegate::sharedAppDelegate());
        {
            ZYAppDelegate delegate(std::make_unique<RecordingPush>());
            QCOMPARE(ZYAppDelegate::sharedAppDelegate(), &delegate);
        }
        QVERIFY(!ZYAppDelegate::sharedAppDelegate());
    }

private:
    App m_app;
};

QTEST_MAIN(TestAppDelegate)
#include "tst_AppDelegate.moc"
