/*
 * Keeps the token of an OAuth 2.0 network and decides whether it still holds. A subclass's
 * beginRequestForAccessToken starts the authorization; its report passes through keepIssuedToken,
 * which checks, caps and saves the token before the verification finishes. Later hasLiveToken
 * loads it back from the store.
 */
#include "SHSOAuth2Sharer.h"

#include "oauth/SHSTokenStore.h"

#include "kit/core/Log.h"

#include <algorithm>

SHSOAuth2Sharer::SHSOAuth2Sharer(QObject* parent)
    : SHSSharerBase(parent)
{
    setOauthType(2);
}

void SHSOAuth2Sharer::beginOAuthVerification()
{
    if (isVerifying() || !credentialStoreReady())
        return;
    beginRequestForAccessToken();
}

QString SHSOAuth2Sharer::newState()
{
    m_state = randomToken();
    return m_state;
}

bool SHSOAuth2Sharer::takeToken(const QString& token, double lifetime)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // lifetimes. Longer ones are cut below: 400000000 seconds becomes 315360000.
    if (token.isEmpty() || !(lifetime > 0))
        return false;
    kit::Log::registerSecret(token);
    m_accessToken = token;
    m_expireTime = SHSTokenStore::now() + std::min(lifetime, kMaxLifetime);
    return true;
}

bool SHSOAuth2Sharer::keepIssuedToken(const QString& token, double lifetime)
{
    if (!takeToken(token, lifetime)) {
        failVerification();
        return false;
    }
    if (!SaveToken()) {
        forgetToken();
        failVerification(VerificationFailure::CredentialStoreUnavailable);
        return false;
    }
    return true;
}

void SHSOAuth2Sharer::authorizationDidFinishWithAccessTokenWithExpireTime(const QString& token, double lifetime)
{
    m_state.clear();
    if (keepIssuedToken(token, lifetime))
        finishVerification();
}

void SHSOAuth2Sharer::authorizationDidCancel()
{
    m_state.clear();
    cancelVerification();
}

void SHSOAuth2Sharer::authorizationDidFail()
{
    m_state.clear();
    failVerification();
}

bool SHSOAuth2Sharer::SaveToken()
{
    // The expiry is written only after the token was kept, so a refused token leaves the stored
    // expiry untouched.
    if (!SHSTokenStore::setSecret(SHSTokenStore::entryName(name(), QStringLiteral("accessToken")), m_accessToken))
        return false;
    SHSTokenStore::setExpireTime(name(), m_expireTime);
    return true;
}

void SHSOAuth2Sharer::forgetToken()
{
    m_accessToken.clear();
    m_expireTime = 0;
}

void SHSOAuth2Sharer::ClearToken()
{
    SHSTokenStore::removeSecret(SHSTokenStore::entryName(name(), QStringLiteral("accessToken")));
    SHSTokenStore::removeExpireTime(name());
    forgetToken();
}

bool SHSOAuth2Sharer::hasLiveToken()
{
    // The token, or its absence, is cached per store generation, while the expiry is read and
    // compared on each call that has a token.
    const quint64 generation = SHSTokenStore::generation();
    if (generation != m_readGeneration) {
        m_storedToken = SHSTokenStore::secret(storedKeys().accessToken);
        m_readGeneration = generation;
    }
    const std::optional<QString>& token = m_storedToken;
    if (!token)
        return false;
    const double expire = SHSTokenStore::expireTimeForKey(storedKeys().expireTime);
    // Zero counts as no expiry and is refused. The limit itself is already too late: with expire
    // at 1000, 999 passes and 1000 does not.
    if (expire == 0 || !(SHSTokenStore::now() < expire))
        return false;
    m_accessToken = *token;
    m_expireTime = expire;
    return true;
}

bool SHSOAuth2Sharer::isVerified()
{
    return hasLiveToken();
}
