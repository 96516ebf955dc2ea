#pragma once
#include "SHSAuthorizationWebController.h"

// The OAuth 1.0a authorization page: the callback carries the request token and the verifier.
class SHSAuthorizationController : public SHSAuthorizationWebController {
    Q_OBJECT
public:
    SHSAuthorizationController(const QUrl& authorizationURL, const QUrl& callbackURL, const QString& requestToken,
                               QObject* parent = nullptr);
    QString requestToken() const { return m_requestToken; }

protected:
    SHSCallbackResult parseCallback(const QUrl& url) override;
    void reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result) override;
    bool boldLoadingTitle() const override { return true; }

private:
    QString m_requestToken;
};
