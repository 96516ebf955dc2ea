/*
 * Takes a sharer through the OAuth 1.0a steps and keeps the resulting token pair. Requests and
 * answers alternate: answerArrived takes the request token and opens the page, the page's report
 * brings the verifier, and a second request leads back to answerArrived, which saves the pair and
 * finishes. Each step uses what the one before left in the members, so their order is fixed.
 * isVerified later reads the pair back from the store.
 */
#include "SHSOAuth1Sharer.h"

#include "SHSAuthorizationController.h"
#include "oauth/SHSTokenStore.h"

#include "kit/core/Log.h"

#include <QUrlQuery>

SHSOAuth1Sharer::SHSOAuth1Sharer(QObject* parent)
    : SHSSharerBase(parent)
{
    setOauthType(1);
}

void SHSOAuth1Sharer::beginOAuthVerification()
{
    if (isVerifying() || !credentialStoreReady())
        return;
    beginRequestForRequestToken();
}

kit::HttpRequest* SHSOAuth1Sharer::signedRequest(const QByteArray& method, const QUrl& url, const SHSOAuth1Token& token,
                                                 const SHSParameters& oauthExtras, const SHSParameters& queryParameters,
                                                 const SHSParameters& signedBodyParameters)
{
    // The signature covers query and body parameters alike, but only the OAuth and query ones go
    // into the address below. A caller that passes signedBodyParameters must put the same ones in
    // the body itself, or the signature will not match. A query already in url is replaced.
    SHSParameters signedParameters = queryParameters;
    signedParameters.append(signedBodyParameters);
    const SHSParameters oauth = SHSOAuth1Signer::sign(method, url, {m_appKey, m_secretKey}, token.key, token.secret,
                                                      oauthExtras, signedParameters);
    SHSParameters query = oauth;
    query.append(queryParameters);
    QUrl address = url;
    address.setQuery(QString::fromLatin1(SHSOAuth1Signer::encodeQuery(query)), QUrl::StrictMode);
    auto* request = new kit::HttpRequest(address);
    request->setMethod(method == "POST" ? kit::HttpRequest::Method::Post : kit::HttpRequest::Method::Get);
    request->setTimeoutSeconds(requestTimeout());
    return request;
}

void SHSOAuth1Sharer::beginRequestForRequestToken()
{
    beginVerification();
    // What an earlier attempt left goes first, so a late report carrying its key no longer matches
    // m_requestToken.
    m_requestToken = {};
    m_verifier.clear();
    SHSParameters extras;
    if (!m_callbackURL.isEmpty())
        extras.append({QStringLiteral("oauth_callback"), m_callbackURL.toString(QUrl::FullyEncoded)});
    send(signedRequest("GET", m_requestTokenURL, {}, extras, {}), RequestTokenTag);
}

void SHSOAuth1Sharer::beginRequestForAuthorization()
{
    QUrl address = m_autherizeURL;
    // Parameters already in the address are kept: ?display=mobile becomes
    // ?display=mobile&oauth_token=KEY.
    QUrlQuery q(address.query());
    q.addQueryItem(QStringLiteral("oauth_token"), m_requestToken.key);
    address.setQuery(q);
    if (!presentAuthorization(new SHSAuthorizationController(address, m_callbackURL, m_requestToken.key)))
        failVerification();
}

void SHSOAuth1Sharer::authorizationDidFinishWithTokenAndVerifier(const QString& requestTokenKey, const QString& verifier)
{
    // A different key belongs to another authorization, and the access token request needs a
    // verifier; either fault ends the verification here.
    if (requestTokenKey != m_requestToken.key || verifier.isEmpty()) {
        failVerification();
        return;
    }
    m_verifier = verifier;
    kit::Log::registerSecret(verifier);
    beginRequestForAccessToken();
}

void SHSOAuth1Sharer::beginRequestForAccessToken()
{
    const SHSParameters extras{{QStringLiteral("oauth_verifier"), m_verifier}};
    kit::HttpRequest* request = signedRequest("POST", m_accessTokenURL, m_requestToken, extras, {});
    request->setPostBody(QByteArray(), "application/x-www-form-urlencoded");
    send(request, AccessTokenTag);
}

void SHSOAuth1Sharer::authorizationDidCancel()
{
    cancelVerification();
}

void SHSOAuth1Sharer::authorizationDidFail()
{
    failVerification();
}

void SHSOAuth1Sharer::answerArrived(int tag, kit::HttpRequest* request, bool failed)
{
    if (tag != RequestTokenTag && tag != AccessTokenTag)
        return;
    std::optional<SHSOAuth1Token> token;
    if (!failed && isSuccessStatus(request->responseStatusCode()))
        token = SHSTokenAnswer::parseOAuth1(request->responseData());
    if (!token) {
        failVerification();
        return;
    }
    kit::Log::registerSecret(token->key);
    kit::Log::registerSecret(token->secret);
    if (tag == RequestTokenTag) {
        m_requestToken = *token;
        beginRequestForAuthorization();
        return;
    }
    m_requestToken = {};
    // SaveToken reads m_accessToken, so it is set first and taken back when the store refuses it.
    // The separate failure value lets the screens tell this from a network fault.
    m_accessToken = *token;
    if (!SaveToken()) {
        m_accessToken = {};
        failVerification(VerificationFailure::CredentialStoreUnavailable);
        return;
    }
    finishVerification();
}

bool SHSOAuth1Sharer::SaveToken()
{
    const QString tokenEntry = SHSTokenStore::entryName(name(), QStringLiteral("accessToken"));
    const QString secretEntry = SHSTokenStore::entryName(name(), QStringLiteral("accessTokenSecret"));
    // The secret is tried only when the token was kept. If either fails both entries are removed,
    // including a pair stored by an earlier authorization.
    if (SHSTokenStore::setSecret(tokenEntry, m_accessToken.key)
        && SHSTokenStore::setSecret(secretEntry, m_accessToken.secret))
        return true;
    // Half an authorization is none.
    SHSTokenStore::removeSecret(tokenEntry);
    SHSTokenStore::removeSecret(secretEntry);
    return false;
}

void SHSOAuth1Sharer::ClearToken()
{
    SHSTokenStore::removeSecret(SHSTokenStore::entryName(name(), QStringLiteral("accessToken")));
    SHSTokenStore::removeSecret(SHSTokenStore::entryName(name(), QStringLiteral("accessTokenSecret")));
    m_accessToken = {};
}

bool SHSOAuth1Sharer::isVerified()
{
    // The store is read only when its generation differs from the last one read, and a negative
    // answer is remembered as well: with a token but no secret at generation 5, the first read
    // gives false and later calls at 5 repeat it without a read. A full pair is also loaded into
    // m_accessToken.
    const quint64 generation = SHSTokenStore::generation();
    if (generation == m_readGeneration)
        return m_storedPair;
    m_readGeneration = generation;
    m_storedPair = false;
    const auto token = SHSTokenStore::secret(storedKeys().accessToken);
    if (!token)
        return false;
    const auto secret = SHSTokenStore::secret(storedKeys().accessTokenSecret);
    if (!secret)
        return false;
    m_accessToken = {*token, *secret};
    m_storedPair = true;
    return true;
}
