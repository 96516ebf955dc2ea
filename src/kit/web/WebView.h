#pragma once
#include "kit/ui/View.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QTimer;
class QWebEnginePage;
class QWebEngineView;

namespace kit {

namespace webengine {
class Page;
struct LoadEvent;
} // namespace webengine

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
// Needs WebEngine::initialize() before the QApplication; the first web view loads the engine.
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
    // For a page whose address holds a credential: none of its requests carries a Referer and
    // nothing the page writes to its console (which names the address) reaches the log.
    void setAddressPrivate(bool isPrivate);
    bool isAddressPrivate() const;

    // HTML text; relative addresses resolve against baseURL (WebEngine::resourceBaseURL() for
    // the application's resources: then the text is served through the resource scheme, so
    // there is no limit to its size).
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

    // While the delegate decides on a navigation: whether it is of the main frame, and whether
    // it is the load the program asked for (loadHTMLString, loadRequest, reload) rather than one
    // the page started itself (a link, a form, a script, a refresh).
    bool isMainFrameNavigation() const { return m_decidingMainFrame; }
    bool isProgramNavigation() const { return m_decidingProgram; }

    // The engine's own objects (null when the engine could not be loaded); using them needs the
    // engine's headers and libraries.
    QWebEngineView* engineView() const;
    QWebEnginePage* page() const;

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(kit::WebViewError error);

protected:
    void layoutSubviews() override;

private:
    bool decideNavigation(const QUrl& url, WebViewNavigationType type, bool isMainFrame);
    void onLoadingChanged(const webengine::LoadEvent& info);
    void expectProgramLoad(const QUrl& url);
    void startTimeout(double seconds);
    void finishWithError(const WebViewError& error);

    WebViewDelegate* m_delegate = nullptr;
    std::unique_ptr<webengine::Page> m_page;
    QTimer* m_timeout = nullptr;
    QUrl m_published;          // the text shown, served through the resource scheme
    bool m_expectsProgramLoad = false;
    QUrl m_expected;           // empty: the next main-frame navigation, whatever its address
    bool m_decidingMainFrame = false;
    bool m_decidingProgram = false;
    bool m_loading = false;
    bool m_reportedFailure = false;
    QUrl m_refused;
};

} // namespace kit
