/*
 * Signs in to RenRen through an OAuth 2 web page and passes on the answers to shares. The
 * constructor loads the settings that the later steps use.
 */
#include "RenRenSharer.h"

#include "SHSAuthorization2Controller.h"
#include "SHSCookies.h"
#include "oauth/SHSConfig.h"

#include <QUrlQuery>

RenRenSharer::RenRenSharer(QObject* parent)
    : SHSOAuth2Sharer(parent)
{
    const SHSNetworkSettings s = SHSConfig::networkSettings(settingsGroup());
    setAppKey(s.appKey);
    setSecretKey(s.appSecret);
    m_site = s.serviceURL;
    m_appId = s.appId;
    m_officialAccountId = s.officialAccountId;
}

void RenRenSharer::beginRequestForAccessToken()
{
    beginVerification();
    QUrl address = autherizeURL();
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), appKey());
    q.addQueryItem(QStringLiteral("redirect_uri"), callbackURL().toString());
    // Asks for the implicit grant: the access token comes back with the redirect itself, with no
    // code to exchange.
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("token"));
    q.addQueryItem(QStringLiteral("scope"), QStringLiteral("status_update,photo_upload,operate_like"));
    q.addQueryItem(QStringLiteral("state"), newState());
    address.setQuery(q);
    // state() is read after newState() above, so the page gets this request's value. If it cannot
    // be presented, the verification begun at the top is ended as failed.
    if (!presentAuthorization(new SHSAuthorization2Controller(address, callbackURL(), state())))
        failVerification();
}

void RenRenSharer::ClearToken()
{
    SHSOAuth2Sharer::ClearToken();
    // Without this the site's cookies would outlast the token.
    SHSCookies::deleteCookiesForSite(m_site);
}

void RenRenSharer::answerArrived(int tag, kit::HttpRequest* request, bool failed)
{
    // Answers with another tag are ignored.
    if (tag == ShareTag)
        shareAnswerArrived(request, failed);
}
