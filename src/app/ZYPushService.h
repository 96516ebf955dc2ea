#pragma once
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The push service calls the launch sequence and the lifecycle make, behind one seam so that a
// test can watch their order. The app uses ZYParsePushService (the kit's Parse client).
class ZYPushService {
public:
    using Completion = std::function<void(bool succeeded, const QString& error)>;
    using ChannelsCompletion = std::function<void(std::optional<QSet<QString>> channels, const QString& error)>;

    virtual ~ZYPushService() = default;

    // Application id, client key and the service address from the build settings.
    virtual void setUpFromBuildSettings() = 0;
    virtual void enableAutomaticUser() = 0;
    // A fresh access list with read and write access for the current user.
    virtual void setDefaultACLWithAccessForCurrentUser() = 0;

    virtual void storeDeviceToken(const QByteArray& deviceToken) = 0;
    virtual void getSubscribedChannels(QObject* context, ChannelsCompletion done) = 0;
    virtual void subscribeToChannel(const QString& channel) = 0;
    virtual void unsubscribeFromChannel(const QString& channel, QObject* context = nullptr, Completion done = {}) = 0;

    virtual int installationBadge() const = 0;
    virtual void setInstallationBadge(int badge) = 0;
    virtual void saveInstallationInBackground(QObject* context, Completion done) = 0;
    virtual void saveInstallationEventually() = 0;

    // The client's default handling of a payload received while running.
    virtual void handlePush(const QVariantMap& payload) = 0;
};

// Over kit::PushClient::shared(). Its default handling shows the payload's alert in a kit alert.
class ZYParsePushService : public ZYPushService {
public:
    ZYParsePushService();

    void setUpFromBuildSettings() override;
    void enableAutomaticUser() override;
    void setDefaultACLWithAccessForCurrentUser() override;
    void storeDeviceToken(const QByteArray& deviceToken) override;
    void getSubscribedChannels(QObject* context, ChannelsCompletion done) override;
    void subscribeToChannel(const QString& channel) override;
    void unsubscribeFromChannel(const QString& channel, QObject* context, Completion done) override;
    int installationBadge() const override;
    void setInstallationBadge(int badge) override;
    void saveInstallationInBackground(QObject* context, Completion done) override;
    void saveInstallationEventually() override;
    void handlePush(const QVariantMap& payload) override;
};
