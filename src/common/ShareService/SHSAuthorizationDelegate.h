#pragma once
#include <QString>

// How the authorization screens report to their sharer. Every callback is optional.
class SHSAuthorizationDelegate {
public:
    virtual ~SHSAuthorizationDelegate() = default;
    virtual void authorizationDidReceiveAuthorizeCode(const QString& /*code*/) {}
    virtual void authorizationDidFinishWithTokenAndVerifier(const QString& /*requestTokenKey*/, const QString& /*verifier*/) {}
    virtual void authorizationDidFinishWithAccessTokenWithExpireTime(const QString& /*token*/, double /*lifetime*/) {}
    virtual void authorizationDidCancel() {}
    virtual void authorizationDidFail() {}
};
