#pragma once
#include "SHSAuthorizationDelegate.h"
#include "SHSPageLoadingPanel.h"
#include "oauth/SHSCallbackParser.h"

#include "kit/ui/ViewController.h"
#include "kit/web/WebView.h"

#include <QPointer>
#include <QUrl>

class LoadingView;

// What the three authorization screens share: a full-screen web page titled "请求授权" with a
// "取消" button, the "加载中" panel while a page loads, and the watch for the callback address.
// The callback address itself is never loaded, and no address of another scheme than http(s)
// leaves the page (none is handed to the desktop). A page that fails to load keeps the screen
// with the network notice (the user may cancel); a callback without a result ends the
// authorization as a failure.
//
// The screen is presented inside a navigation controller; it closes that controller when it
// is done. Its delegate is held weakly through `delegateObject`.
class SHSAuthorizationWebController : public kit::ui::ViewController, public kit::WebViewDelegate {
    Q_OBJECT
public:
    SHSAuthorizationWebController(const QUrl& authorizationURL, const QUrl& callbackURL, QObject* parent = nullptr);
    ~SHSAuthorizationWebController() override;

    QUrl authorizationURL() const { return m_authorizationURL; }
    QUrl callbackURL() const { return m_callbackURL; }
    void setAuthorizationDelegate(SHSAuthorizationDelegate* delegate, QObject* delegateObject);
    kit::WebView* webView() const { return m_webView; }
    LoadingView* loadingView() const { return m_loading.view(); }
    bool isFinished() const { return m_finished; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The "取消" button.
    void cancel();

    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView* webView, const QUrl& url,
                                                         kit::WebViewNavigationType type) override;
    void webViewDidStartLoad(kit::WebView* webView) override;
    void webViewDidFinishLoad(kit::WebView* webView) override;
    void webViewDidFailLoadWithError(kit::WebView* webView, const kit::WebViewError& error) override;

protected:
    // The callback read from a navigation; NotCallback lets it go on.
    virtual SHSCallbackResult parseCallback(const QUrl& url) = 0;
    // Hands a successful result to the delegate.
    virtual void reportSuccess(SHSAuthorizationDelegate* delegate, const SHSCallbackResult& result) = 0;
    virtual bool boldLoadingTitle() const { return false; }

private:
    void finish(SHSCallbackResult result);
    void hideLoading();
    void close();

    QUrl m_authorizationURL;
    QUrl m_callbackURL;
    SHSAuthorizationDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    kit::WebView* m_webView = nullptr;
    SHSPageLoadingPanel m_loading;
    bool m_loaded = false;
    bool m_finished = false;
};
