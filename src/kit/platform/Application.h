#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace kit {

// The platform's application services: opening addresses, the icon badge, the status bar,
// remote-notification registration and launch options. Main thread only. The visual layer
// applies the badge and status-bar state (it listens to the signals) and installs the hooks
// that need a dialog.
class Application : public QObject {
    Q_OBJECT
public:
    static Application* shared();

    // Web addresses (http, https) go to the desktop browser. "telprompt://DIGITS" asks the user
    // through the call-confirm hook and on yes hands "tel:DIGITS" to the desktop; without a
    // hook it does not dial. Other schemes are refused. Returns whether the address was taken
    // (for telprompt: whether the question was asked).
    // Pass telprompt addresses as text: QUrl turns a digits-only host into an IPv4 address.
    bool openURL(const QString& address);
    bool openURL(const QUrl& url);

    // The UI asks "call NUMBER?" and answers through reply(true/false), now or later.
    using CallConfirmHook = std::function<void(const QString& number, std::function<void(bool)> reply)>;
    void setCallConfirmHook(CallConfirmHook hook);

    // Tests: addresses are recorded instead of launching anything.
    void setCapturesOpenedURLs(bool capture);
    QList<QUrl> openedURLs() const;
    void clearOpenedURLs();

    int applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(int number);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);

    // Whether the program is in front and taking input; the UI layer keeps it up to date.
    bool isActive() const;
    void setActive(bool active);

    // Asks for a device token. The token is 32 random bytes made once and kept in the user
    // defaults, delivered later on the main thread; when the setting
    // "remoteNotificationRegistrationError" (or setRegistrationError) names an error, failed is
    // called with it instead. Calls to a context that is gone are dropped.
    enum NotificationType { Badge = 1, Sound = 2, Alert = 4 };
    void registerForRemoteNotifications(int typeMask, QObject* context,
                                        std::function<void(const QByteArray& deviceToken)> registered,
                                        std::function<void(const QString& error)> failed);
    int enabledRemoteNotificationTypes() const;
    void setRegistrationError(const QString& error); // tests; empty: the setting decides

    // A payload that arrives while the program runs (from whatever delivers pushes).
    void deliverRemoteNotification(const QVariantMap& payload);

    // Launch options from the program's arguments: "--notification JSON" (or
    // "--notification=JSON") puts the payload object under remoteNotificationKey().
    static QString remoteNotificationKey();
    static QVariantMap launchOptionsFromArguments(const QStringList& arguments);
    void setLaunchArguments(const QStringList& arguments);
    QVariantMap launchOptions() const;

    // Back to the state of a fresh process (tests).
    void reset();

signals:
    void applicationIconBadgeNumberChanged(int number);
    void statusBarHiddenChanged(bool hidden);
    void activeChanged(bool active);
    void urlOpened(const QUrl& url);
    void remoteNotificationReceived(const QVariantMap& payload);

private:
    Application();
    bool handOn(const QUrl& url);

    CallConfirmHook m_confirm;
    bool m_capture = false;
    QList<QUrl> m_opened;
    int m_badge = 0;
    bool m_statusBarHidden = false;
    bool m_active = true;
    int m_notificationTypes = 0;
    QString m_registrationError;
    QVariantMap m_launchOptions;
};

} // namespace kit
