/*
 * Verifies a QQ Zone account in two steps and removes it again. The authorization page delivers
 * the token directly, without a code, and a second request asks for the open ID that belongs to
 * it. The verification finishes only once that ID has been read and passed to the store. Share
 * answers arrive at the same entry point and are handed on by their tag.
 */
#include "TXQzoneSharer.h"

#include "SHSAuthorization2Controller.h"
#include "SHSCookies.h"
#include "SHSShareTimeout.h"
#include "oauth/SHSConfig.h"
#include "oauth/SHSTokenAnswer.h"
#include "oauth/SHSTokenStore.h"

#include "kit/core/Log.h"

#include <QSysInfo>
#include <QUrlQuery>

TXQzoneSharer::TXQzoneSharer(QObject* parent)
    : SHSOAuth2Sharer(parent)
    , m_permissions{QStringLiteral("add_share")}
{
    const SHSNetworkSettings s = SHSConfig::networkSettings(settingsGroup());
    setAppKey(s.appKey);
    setSecretKey(s.appSecret);
    m_site = s.serviceURL;
}

void TXQzoneSharer::beginRequestForAccessToken()
{
    beginVerification();
    QUrl address = SHSConfig::appendPath(autherizeURL(), QStringLiteral("/authorize"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("token"));
    q.addQueryItem(QStringLiteral("client_id"), appKey());
    q.addQueryItem(QStringLiteral("redirect_uri"), callbackURL().toString());
    q.addQueryItem(QStringLiteral("display"), QStringLiteral("mobile"));
    // The version is sent as a number with six decimals: "14.5" becomes "14.500000". Text that is
    // not one number, such as "10.15.7", converts to 0 and is sent as "0.000000".
    q.addQueryItem(QStringLiteral("status_os"), QString::asprintf("%f", QSysInfo::productVersion().toDouble()));
    q.addQueryItem(QStringLiteral("status_machine"), QSysInfo::productType());
    q.addQueryItem(QStringLiteral("status_version"), QStringLiteral("v2.0"));
    q.addQueryItem(QStringLiteral("scope"), m_permissions.join(u','));
    q.addQueryItem(QStringLiteral("state"), newState());
    address.setQuery(q);
    if (!presentAuthorization(new SHSAuthorization2Controller(address, callbackURL(), state())))
        failVerification();
}

void TXQzoneSharer::authorizationDidFinishWithAccessTokenWithExpireTime(const QString& token, double lifetime)
{
    // No open-ID request is made for a token that keepIssuedToken() turns down.
    if (!keepIssuedToken(token, lifetime))
        return;
    QUrl address = SHSConfig::appendPath(autherizeURL(), QStringLiteral("/me"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("access_token"), accessToken());
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    q.addQueryItem(QStringLiteral("oauth_consumer_key"), appKey());
    address.setQuery(q);
    auto* request = new kit::HttpRequest(address);
    // The user waits on "加载中" for this answer: no longer than for a share.
    request->setDeadlineSeconds(SHSShareTimeout::seconds());
    send(request, OpenIdTag);
}

void TXQzoneSharer::answerArrived(int tag, kit::HttpRequest* request, bool failed)
{
    if (tag == ShareTag) {
        shareAnswerArrived(request, failed);
        return;
    }
    if (tag != OpenIdTag)
        return;
    std::optional<QString> openId;
    // The application key is passed along so that an open ID issued to another application is not
    // accepted.
    if (!failed && isSuccessStatus(request->responseStatusCode()))
        openId = SHSTokenAnswer::parseOpenId(request->responseData(), appKey());
    if (!openId) {
        // A token without an open ID serves nothing: keep none of it.
        ClearToken();
        failVerification();
        return;
    }
    m_openId = *openId;
    // Stored before finishVerification(), because isVerified() reads the open ID back from the
    // store and a waiting share may ask for it at once.
    SHSTokenStore::setOpenId(name(), m_openId);
    finishVerification();
}

// Also refreshes m_openId from the store as a side effect, so a sharer created after the
// authorization gets its open ID here. With an expired token it returns early and leaves the
// member as it was.
bool TXQzoneSharer::isVerified()
{
    if (!hasLiveToken())
        return false;
    m_openId = SHSTokenStore::openIdForKey(storedKeys().openId);
    return !m_openId.isEmpty();
}

void TXQzoneSharer::ClearToken()
{
    SHSOAuth2Sharer::ClearToken();
    // The open ID is kept apart from the token, so the base class call does not cover it; the
    // stored copy and the member are both dropped.
    SHSTokenStore::removeOpenId(name());
    m_openId.clear();
    SHSCookies::deleteCookiesForSite(m_site);
}
