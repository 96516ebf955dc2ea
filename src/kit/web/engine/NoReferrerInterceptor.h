#pragma once
#include <QWebEngineUrlRequestInterceptor>

namespace kit::webengine {

// Takes the Referer off every request of one page: the page's address may hold a credential
// (a dialog opened with an access token), which a Referer would hand to every address the page
// reaches, its own site's included.
class NoReferrerInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

} // namespace kit::webengine
