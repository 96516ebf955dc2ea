/*
 * Forwards the push service interface to the one shared kit::PushClient. The class keeps no state
 * of its own, so every instance works on the same installation, channels and badge; the
 * constructor also gives that client its way of showing alerts.
 */
#include "app/ZYPushService.h"

#include "kit/overlays/AlertView.h"
#include "kit/platform/PushClient.h"

ZYParsePushService::ZYParsePushService()
{
    // The hook captures nothing, so it stays valid after this object is gone. The alert has a null
    // delegate: pressing its button reports to nobody here.
    kit::PushClient::shared()->setAlertHook([](const QString& title, const QString& message, const QString& button) {
        auto* alert = new kit::AlertView(title, message, nullptr, button);
        alert->show();
    });
}

void ZYParsePushService::setUpFromBuildSettings() { kit::PushClient::shared()->setUpFromBuildSettings(); }

void ZYParsePushService::enableAutomaticUser() { kit::PushClient::shared()->enableAutomaticUser(); }

void ZYParsePushService::setDefaultACLWithAccessForCurrentUser()
{
    // Starts from a new access list at each call, so no rights granted on an earlier one carry
    // over.
    kit::PushClient::shared()->setDefaultACLWithAccessForCurrentUser(kit::PushClient::freshACL(), true);
}

void ZYParsePushService::storeDeviceToken(const QByteArray& deviceToken)
{
    kit::PushClient::shared()->storeDeviceToken(deviceToken);
}

void ZYParsePushService::getSubscribedChannels(QObject* context, ChannelsCompletion done)
{
    // The callback is taken by value and moved on, which spares a copy of whatever it captures.
    kit::PushClient::shared()->getSubscribedChannels(context, std::move(done));
}

void ZYParsePushService::subscribeToChannel(const QString& channel)
{
    kit::PushClient::shared()->subscribeToChannel(channel);
}

void ZYParsePushService::unsubscribeFromChannel(const QString& channel, QObject* context, Completion done)
{
    kit::PushClient::shared()->unsubscribeFromChannel(channel, context, std::move(done));
}

int ZYParsePushService::installationBadge() const { return kit::PushClient::shared()->badge(); }

void ZYParsePushService::setInstallationBadge(int badge) { kit::PushClient::shared()->setBadge(badge); }

void ZYParsePushService::saveInstallationInBackground(QObject* context, Completion done)
{
    kit::PushClient::shared()->saveInBackground(context, std::move(done));
}

void ZYParsePushService::saveInstallationEventually() { kit::PushClient::shared()->saveEventually(); }

void ZYParsePushService::handlePush(const QVariantMap& payload) { kit::PushClient::shared()->handlePush(payload); }
