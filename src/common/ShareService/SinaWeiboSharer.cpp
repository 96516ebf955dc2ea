/*
 * Obtains a Sina Weibo token and sends the API requests that use it. The authorization page yields
 * a code, the code is exchanged in a POST, and answerArrived() stores the token before
 * finishVerification() runs a share that waited. Shares and follows both go through one request
 * builder, which keeps a separate slot for each kind. Their answers come back under different
 * tags, and a share's outcome is reported while a follow's is not.
 */
#include "SinaWeiboSharer.h"

#include "SHSCookies.h"
#include "SHSShareTimeout.h"
#include "SHSSinaAuthorizationController.h"
#include "oauth/SHSConfig.h"
#include "oauth/SHSMultipartForm.h"
#include "oauth/SHSTokenAnswer.h"
#include "oauth/SHSOAuth1Signer.h"

#include "kit/core/Log.h"

#include <QUrlQuery>

namespace {

QByteArray formBody(const QList<QPair<QString, QString>>& fields)
{
    return SHSOAuth1Signer::encodeQuery(fields);
}

} // namespace

SinaWeiboSharer::SinaWeiboSharer(QObject* parent)
    : SHSOAuth2Sharer(parent)
{
    const SHSNetworkSettings s = SHSConfig::networkSettings(settingsGroup());
    setAppKey(s.appKey);
    setSecretKey(s.appSecret);
    m_site = s.serviceURL;
    // Method names are appended later with their own leading slash, so "friendships/create.json"
    // ends up under the site's path as "/2/friendships/create.json".
    m_apiBase = SHSConfig::appendPath(s.serviceURL, QStringLiteral("/2/"));
}

void SinaWeiboSharer::beginRequestForAccessToken()
{
    beginVerification();
    QUrl address = SHSConfig::appendPath(autherizeURL(), QStringLiteral("/authorize"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("client_id"), appKey());
    q.addQueryItem(QStringLiteral("redirect_uri"), callbackURL().toString());
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("display"), QStringLiteral("mobile"));
    // newState() has to run before state() is read for the controller below, so that the value in
    // the address is the one the callback is compared with.
    q.addQueryItem(QStringLiteral("state"), newState());
    address.setQuery(q);
    if (!presentAuthorization(new SHSSinaAuthorizationController(address, callbackURL(), state())))
        failVerification();
}

void SinaWeiboSharer::authorizationDidReceiveAuthorizeCode(const QString& code)
{
    if (code.isEmpty()) {
        failVerification();
        return;
    }
    // The code can be exchanged for a token, so it is registered with the log as a secret before a
    // request carries it.
    kit::Log::registerSecret(code);
    auto* request = new kit::HttpRequest(SHSConfig::appendPath(autherizeURL(), QStringLiteral("/access_token")));
    // OAuth 2.0 requires the redirect_uri here to be identical to the one sent to the
    // authorization page, hence callbackURL() in both places.
    request->setPostBody(formBody({{QStringLiteral("client_id"), appKey()},
                                   {QStringLiteral("client_secret"), secretKey()},
                                   {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                   {QStringLiteral("code"), code},
                                   {QStringLiteral("redirect_uri"), callbackURL().toString()}}),
                         "application/x-www-form-urlencoded; charset=utf-8");
    send(request, AccessTokenTag);
}

void SinaWeiboSharer::answerArrived(int tag, kit::HttpRequest* request, bool failed)
{
    if (tag == AccessTokenTag) {
        std::optional<SHSOAuth2Token> token;
        if (!failed && isSuccessStatus(request->responseStatusCode()))
            token = SHSTokenAnswer::parseOAuth2Json(request->responseData());
        // A failed request, a status outside 200 to 299, an unreadable answer and a token that
        // takeToken() refuses all end the same way: nothing is kept and the verification fails.
        if (!token || !takeToken(token->accessToken, token->lifetime)) {
            forgetToken();
            failVerification();
            return;
        }
        // A token that cannot be stored is dropped as well, and the failure names the credential
        // store so that it can be told from a refusal by the network.
        if (!SaveToken()) {
            forgetToken();
            failVerification(VerificationFailure::CredentialStoreUnavailable);
            return;
        }
        // Set before finishVerification(), which reports success and may start the waiting share
        // at once, so both already see the new uid.
        m_uid = token->uid;
        finishVerification();
        return;
    }
    if (tag == FollowTag) {
        m_follow = nullptr;
        // The follow's result is not reported to the delegate. It matters only when the answer
        // shows that the token is no longer accepted, which unbinds the account.
        if (SHSShareAnswer::sinaWeiboFollow(replyOf(request, failed)).unbind)
            ClearToken();
        return;
    }
    if (tag != ApiTag)
        return;
    // Emptied before the verdict is reported: a share started in response puts its own request
    // into the slot, and clearing it afterwards would lose track of that one.
    m_request = nullptr;
    reportShareVerdict(SHSShareAnswer::sinaWeibo(replyOf(request, failed)));
}

void SinaWeiboSharer::loadRequestWithMethodNameHttpMethodParamsPostDataType(const QString& methodName,
                                                                           const QByteArray& httpMethod,
                                                                           const QList<QPair<QString, QVariant>>& params,
                                                                           PostDataType postDataType)
{
    // Only a request of the same kind is replaced: the follow sent after an authorization must
    // not cancel the share that waited for it.
    const bool follow = methodName == QLatin1String("friendships/create.json");
    QPointer<kit::HttpRequest>& slot = follow ? m_follow : m_request;
    if (slot)
        slot->cancel();
    QUrl address = SHSConfig::appendPath(m_apiBase, u'/' + methodName);
    QList<QPair<QString, QString>> texts{{QStringLiteral("access_token"), accessToken()}};
    QList<QPair<QString, QByteArray>> files;
    for (const auto& [name, value] : params) {
        // The value's type decides where it goes. Files are sent by the multipart branch alone, so
        // a call with a QByteArray value must pass MultipartBody.
        if (value.typeId() == QMetaType::QByteArray)
            files.append({name, value.toByteArray()});
        else
            texts.append({name, value.toString()});
    }
    // The query has to be complete before the request is constructed from the address below.
    if (httpMethod == "GET")
        address.setQuery(QString::fromLatin1(formBody(texts)));
    auto* request = new kit::HttpRequest(address);
    if (httpMethod == "GET") {
        // the fields went into the address
    } else if (postDataType == MultipartBody) {
        const SHSMultipartForm form = SHSMultipartForm::withTextFieldsAndFileFields(texts, files);
        request->setPostBody(form.body, form.contentType);
    } else {
        request->setPostBody(formBody(texts), "application/x-www-form-urlencoded; charset=utf-8");
    }
    request->setDeadlineSeconds(SHSShareTimeout::seconds());
    // Stored before send() starts the request, so the slot is already filled when the answer comes
    // to empty it.
    slot = request;
    send(request, follow ? FollowTag : ApiTag);
}

void SinaWeiboSharer::addFriends()
{
    if (!isVerified())
        return;
    const QString screenName = SHSConfig::networkSettings(settingsGroup()).officialAccountName;
    loadRequestWithMethodNameHttpMethodParamsPostDataType(QStringLiteral("friendships/create.json"), "POST",
                                                          {{QStringLiteral("screen_name"), screenName}}, FormBody);
}

void SinaWeiboSharer::ClearToken()
{
    // The cookies go along with the token, because a sign-in kept in them would outlive the
    // unbinding. reportShareVerdict() also ends up here when a share's answer rejects the token.
    SHSOAuth2Sharer::ClearToken();
    SHSCookies::deleteCookiesForSite(m_site);
}
