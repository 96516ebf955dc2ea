#pragma once
#include "SHSAuthorizationWebController.h"

// The Sina Weibo authorization-code page: the callback's query carries the code and the state.
class SHSSinaAuthorizationController : public SHSAuthorizationWebController {
    Q_OBJECT
public:
    SHSSinaAuthorizationController(const QUrl& authorizationURL, const QUrl& callbackURL, const QString& state,
                                   QObject* parent = nullptr);

protected:
    SHSCallbackResult parseCallback(const QUrl& url) override;
    void reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result) override;

private:
    QString m_state;
};
