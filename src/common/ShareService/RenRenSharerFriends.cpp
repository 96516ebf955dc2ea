/*
 * Builds the address of the Renren friends dialog and pushes its page onto the navigation stack.
 * Opening depends on a live token: the isVerified() check that gates it also loads the stored
 * token that the address then carries. The sharer makes itself the dialog's delegate.
 */
#include "RenRenSharer.h"

#include "SHSRenrenAddFridendsController.h"
#include "oauth/SHSConfig.h"

#include "kit/core/Log.h"
#include "kit/ui/NavigationController.h"

#include <QUrlQuery>

QUrl RenRenSharer::friendsDialogURL() const
{
    QUrl address = SHSConfig::appendPath(m_site, QStringLiteral("/dialog/friends"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("target_id"), m_officialAccountId);
    q.addQueryItem(QStringLiteral("app_id"), m_appId);
    q.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(callbackURL().toString())));
    q.addQueryItem(QStringLiteral("display"), QStringLiteral("mobile"));
    // QUrlQuery expects values in percent-encoded form, so a token such as "a+b" goes in as
    // "a%2Bb" and its plus can't be read as a space.
    q.addQueryItem(QStringLiteral("access_token"), QString::fromLatin1(QUrl::toPercentEncoding(accessToken())));
    address.setQuery(q);
    return address;
}

void RenRenSharer::addFriends()
{
    kit::ui::ViewController* root = rootViewController();
    if (!root || !isVerified())
        return;
    auto* navigation = qobject_cast<kit::ui::NavigationController*>(root);
    if (!navigation)
        navigation = root->navigationController();
    if (!navigation)
        return;
    // A token read back from the store is masked too, should anything log the address.
    kit::Log::registerSecret(accessToken());
    auto* dialog = new SHSRenrenAddFridendsController(friendsDialogURL(), m_site, callbackURL());
    dialog->setDelegate(this, this);
    navigation->pushViewController(dialog, true);
}
