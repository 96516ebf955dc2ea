/*
 * Has the callback parsed against the state this page was opened with, then passes the token and
 * its lifetime to the delegate. A missing lifetime is passed on as 0, which
 * SHSOAuth2Sharer::takeToken() refuses, so such an answer ends as a failure.
 */
#include "SHSAuthorization2Controller.h"

SHSAuthorization2Controller::SHSAuthorization2Controller(const QUrl& authorizationURL, const QUrl& callbackURL,
                                                         const QString& state, QObject* parent)
    : SHSAuthorizationWebController(authorizationURL, callbackURL, parent)
    , m_state(state)
{
}

SHSCallbackResult SHSAuthorization2Controller::parseCallback(const QUrl& url)
{
    return SHSCallbackParser::parseTokenCallback(url, callbackURL(), m_state);
}

void SHSAuthorization2Controller::reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result)
{
    delegate->authorizationDidFinishWithAccessTokenWithExpireTime(result.value, result.lifetime.value_or(0));
}
