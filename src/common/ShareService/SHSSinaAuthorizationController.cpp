/*
 * Fills in the two steps the shared authorization page leaves open for the code flow: reading the
 * callback, with the state given at construction, and passing the resulting code to the delegate.
 */
#include "SHSSinaAuthorizationController.h"

SHSSinaAuthorizationController::SHSSinaAuthorizationController(const QUrl& authorizationURL, const QUrl& callbackURL,
                                                               const QString& state, QObject* parent)
    : SHSAuthorizationWebController(authorizationURL, callbackURL, parent)
    , m_state(state)
{
}

SHSCallbackResult SHSSinaAuthorizationController::parseCallback(const QUrl& url)
{
    return SHSCallbackParser::parseCodeCallback(url, callbackURL(), m_state);
}

void SHSSinaAuthorizationController::reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result)
{
    delegate->authorizationDidReceiveAuthorizeCode(result.value);
}
