#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "app/ZYPushService.h"
#include "app/ZYRootViewController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"


// The program's entry object: the launch sequence, the lifecycle and push-service handling, and
// the one window (screens lay full-window progress overlays over it through sharedAppDelegate()).
// Main thread only; one instance per process.
class ZYAppDelegate : public QObject {
    Q_OBJECT
public:
    // The broadcast channel: the push channel with the empty name, the only one the program uses.
    static QString broadcastChannel() { return QString(""); }
    static constexpr const char* kChannelPublicKey = "Channel_Public";
    static constexpr const char* kPushIndexIDKey = "IndexID";

    // `push` null: the kit's Parse client. The delegate takes the service.
    explicit ZYAppDelegate(std::unique_ptr<ZYPushService> push = nullptr, QObject* parent = nullptr);
    ~ZYAppDelegate() override;

    // The running application's delegate (null before one is made and after it is gone).
    static ZYAppDelegate* sharedAppDelegate();

    // The process entry: the command line (kit::automation::LaunchArguments), the application
    // loop with a ZYAppDelegate, the tour or script when asked for. Returns the exit code.
    static int applicationMain(int argc, char** argv);

    kit::ui::Window* window() const { return m_window; }
    ZYRootViewController* viewController() const { return m_viewController; }
    kit::ui::NavigationController* navigationController() const { return m_navigationController; }
    ZYPushService* pushService() const { return m_push.get(); }

    // The lifecycle, as the platform calls it.
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillTerminate() {}
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const QString& error);
    void applicationDidReceiveRemoteNotification(const QVariantMap& userInfo);

    // The navigation stack of the app: an SCNavigationBar in the app's tint and picture.
    kit::ui::NavigationController* customizedNavigationController();
    void umengTrack();
    void baiduTrack();

    // A push payload's "IndexID" read as the platform reads an integer: a number (fractions cut),
    // or the leading decimal digits of a text; anything else 0. Clamped to 32 bits.
    static qint32 integerValueOf(const QVariant& value);

    // Follows the desktop's application state: foreground, active, resigning, background.
    void followApplicationState();

    // A later launch of the program handed over what it was asked (kit::SingleInstance): the
    // window comes to the front; a notification's payload is one received while running, and
    // its headline opens.
    void applicationDidReceiveLaterLaunch(const QJsonObject& message);

private:
    void resetInstallationBadge();
    void setActiveState(bool active);

    std::unique_ptr<ZYPushService> m_push;
    QPointer<kit::ui::Window> m_window;
    QPointer<ZYRootViewController> m_viewController;
    QPointer<kit::ui::NavigationController> m_navigationController;
    bool m_launched = false;
    bool m_active = false;
    bool m_inBackground = false;
};
