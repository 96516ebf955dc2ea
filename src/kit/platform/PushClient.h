#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kit {

class HttpQueue;
class HttpRequest;

// Client of the Parse push service: this device's installation (device token, channels, badge)
// kept on the service through its REST interface (/1/installations under "parseServerURL").
// Main thread only; completions arrive on the main thread and are dropped when their context
// object is gone. Requests on the installation run one after another in the order asked.
// The installation is remembered in the user defaults; the client key is never logged.
class PushClient : public QObject {
    Q_OBJECT
public:
    static PushClient* shared();
    PushClient();
    ~PushClient() override;

    // "parseApplicationId", "parseClientKey" and "parseServerURL" from the build settings.
    void setUpFromBuildSettings();
    void setApplicationIdClientKey(const QString& applicationId, const QString& clientKey);
    void setServerURL(const QUrl& url); // the address the /1/... paths hang from
    QString applicationId() const;
    QUrl serverURL() const;

    // A local anonymous user exists from now on (an identifier kept in the user defaults).
    void enableAutomaticUser();
    QString currentUserId() const; // empty until enabled
    // New objects get this access list; with currentUserAccess the current user may read and
    // write them. Installations are not covered (the service keeps them per device).
    void setDefaultACLWithAccessForCurrentUser(const QJsonObject& acl, bool currentUserAccess);
    QJsonObject defaultACL() const;
    static QJsonObject freshACL() { return {}; }

    // Stores the token (sent as lower-case hex) and saves the installation in the background.
    void storeDeviceToken(const QByteArray& deviceToken);
    QString deviceToken() const;
    QString installationObjectId() const; // empty until the service created it

    using Completion = std::function<void(bool succeeded, const QString& error)>;
    using ChannelsCompletion = std::function<void(std::optional<QSet<QString>> channels, const QString& error)>;

    // The channels the service holds for this installation; nullopt and an error on failure.
    void getSubscribedChannels(QObject* context, ChannelsCompletion done);
    // "" is the broadcast channel.
    void subscribeToChannel(const QString& channel, QObject* context = nullptr, Completion done = {});
    void unsubscribeFromChannel(const QString& channel, QObject* context = nullptr, Completion done = {});
    QSet<QString> channels() const; // the local copy

    // The current installation's badge.
    int badge() const;
    void setBadge(int badge);
    void saveInBackground(QObject* context = nullptr, Completion done = {});
    // Saves now and, while that fails, again later (every retry interval, and at the next
    // setUpFromBuildSettings in a new process) until the service has it.
    void saveEventually();
    bool hasDeferredSave() const;
    void setRetryIntervalSeconds(double seconds); // 60 by default
    void retryDeferredSave();                     // now, without waiting for the interval

    // Default handling of a received payload: while the application is active, the "aps" ->
    // "alert" text goes to the alert hook titled with the display name and one button "OK";
    // the icon badge takes "aps" -> "badge"; the "aps" -> "sound" file is played when the
    // resources have it, else the default sound.
    using AlertHook = std::function<void(const QString& title, const QString& message, const QString& button)>;
    void setAlertHook(AlertHook hook);
    void handlePush(const QVariantMap& payload);
    // The last sound handlePush would have played: a resource path, "default", or empty.
    QString lastSoundPlayed() const;

    void setTimeoutSeconds(double seconds); // per request; 30 by default

    // Forgets everything in memory and reads the remembered installation again (tests).
    void reload();

signals:
    void installationSaved();

private:
    struct Op;
    void enqueue(std::function<void()> op);
    void finishOp();
    void runSave(bool retryOn404, std::function<void(bool, const QString&)> done);
    HttpRequest* makeRequest(const QString& path, const QByteArray& method, const QJsonObject& body);
    QJsonObject fullBody() const;
    void persist();
    static QString errorOf(HttpRequest* r);

    HttpQueue* m_queue;
    QString m_appId;
    QString m_clientKey;
    QUrl m_server;
    QString m_userId;
    QJsonObject m_acl;
    double m_timeout = 30.0;
    double m_retryInterval = 60.0;

    QString m_objectId;
    QString m_installationId;
    QString m_deviceToken;
    QSet<QString> m_channels;
    int m_badge = 0;
    QSet<QString> m_dirty;
    bool m_deferred = false;
    bool m_retryScheduled = false;

    QList<std::function<void()>> m_ops;
    bool m_busy = false;

    AlertHook m_alert;
    QString m_lastSound;
};

} // namespace kit
