#pragma once
#include "SHSAuthorizationWebController.h"

// The OAuth 2.0 implicit-grant page: the callback's fragment carries the token, its lifetime
// and the state sent with the authorization address.
class SHSAuthorization2Controller : public SHSAuthorizationWebController {
    Q_OBJECT
public:
    SHSAuthorization2Controller(const QUrl& authorizationURL, const QUrl& callbackURL, const QString& state,
                                QObject* parent = nullptr);

protected:
    SHSCallbackResult parseCallback(const QUrl& url) override;
    void reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result) override;

private:
    QString m_state;
};
