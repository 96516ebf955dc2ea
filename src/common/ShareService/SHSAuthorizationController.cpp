/*
 * Has the callback parsed against the request token this page was opened with, then reports that
 * same token with the verifier. SHSOAuth1Sharer compares it with its current request token before
 * asking for the access token.
 */
#include "SHSAuthorizationController.h"

SHSAuthorizationController::SHSAuthorizationController(const QUrl& authorizationURL, const QUrl& callbackURL,
                                                       const QString& requestToken, QObject* parent)
    : SHSAuthorizationWebController(authorizationURL, callbackURL, parent)
    , m_requestToken(requestToken)
{
}

SHSCallbackResult SHSAuthorizationController::parseCallback(const QUrl& url)
{
    return SHSCallbackParser::parseVerifierCallback(url, callbackURL(), m_requestToken);
}

void SHSAuthorizationController::reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result)
{
    delegate->authorizationDidFinishWithTokenAndVerifier(m_requestToken, result.value);
}
