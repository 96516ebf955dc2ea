#pragma once
#include "kit/ui/View.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QTimer;
class QWebEnginePage;
class QWebEngineView;
class QWebEngineLoadingInfo;

namespace kit {

class WebView;

// How a page load came about, as the delegate sees it.
enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What the web view does with its cache for one request.
enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,        // as the server's headers say
    ReloadIgnoringLocalCacheData,  // always ask the server
    ReturnCacheDataElseLoad,       // a cached copy, however old, else the server
};

struct URLRequest {
    QUrl url;
    double timeoutInterval = 60; // seconds
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
};

struct WebViewError {
    enum Code { Unknown = -1, Cancelled = -999, TimedOut = -1001, CannotConnect = -1004, NotFound = -1100, HTTP = -1011 };
    int code = Unknown;
    int engineCode = 0; // the engine's own code (a network error or an HTTP status)
    QString message;
    QUrl url;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView* /*webView*/, const QUrl& /*request*/,
                                                                  WebViewNavigationType /*navigationType*/)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView* /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView* /*webView*/) {}
    virtual void webViewDidFailLoadWithError(WebView* /*webView*/, const WebViewError& /*error*/) {}
};

// A view showing a web page. Every navigation of the main frame is put to the delegate first
// (a touched link is told apart from loads made by program); the delegate then hears the start,
// the end or the failure of each load. Touches are turned off with setUserInteractionEnabled.
// Needs WebEngine::initialize() before the QApplication.
class WebView : public ui::View {
    Q_OBJECT
public:
    explicit WebView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~WebView() override;

    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    // The page settings. Article pages (templates filled with portal content) take
    // configureForArticle(): no scripts, no file access, no pop-ups.
    void configureForArticle();
    void setJavaScriptEnabled(bool enabled);
    bool isJavaScriptEnabled() const;
    void setLocalFileAccessEnabled(bool enabled);
    bool isLocalFileAccessEnabled() const;

    // HTML text; relative addresses resolve against baseURL (WebEngine::resourceBaseURL() for
    // the application's resources).
    void loadHTMLString(const QString& html, const QUrl& baseURL);
    void loadRequest(const URLRequest& request);
    void stopLoading();
    void reload();
    bool isLoading() const { return m_loading; }
    QUrl url() const;   // the page shown
    QString pageTitle() const;

    // Runs a script in the page and hands its result over as text (empty for undefined and
    // null); the callback runs on the main thread, and not at all once the view is gone.
    void evaluateJavaScript(const QString& script, std::function<void(const QString&)> callback);
    // The same, waiting up to timeoutMs for the answer while the event loop runs.
    QString stringByEvaluatingJavaScriptFromString(const QString& script, int timeoutMs = 5000);

    QWebEngineView* engineView() const { return m_view; }
    QWebEnginePage* page() const;

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(kit::WebViewError error);

protected:
    void layoutSubviews() override;

private:
    friend class WebViewPage;
    bool decideNavigation(const QUrl& url, WebViewNavigationType type, bool isMainFrame);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void startTimeout(double seconds);
    void finishWithError(const WebViewError& error);

    WebViewDelegate* m_delegate = nullptr;
    QWebEngineView* m_view = nullptr;
    QTimer* m_timeout = nullptr;
    bool m_loading = false;
    bool m_reportedFailure = false;
    QUrl m_refused;
};

} // namespace kit
