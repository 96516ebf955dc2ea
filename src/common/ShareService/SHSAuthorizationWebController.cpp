/*
 * Shows a network's authorization page and turns its outcome into a report to the delegate.
 * Navigations pass through webViewShouldStartLoadWithRequestNavigationType, where the subclass's
 * parseCallback picks out the callback; finish then reports the result. The cancel button is the
 * other way out. Both paths share m_finished, which once set refuses further navigations and makes
 * a later cancel do nothing, and both end in close, which dismisses the screen.
 */
#include "SHSAuthorizationWebController.h"

#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"

#include <QTimer>

using kit::ui::BarButtonItem;

SHSAuthorizationWebController::SHSAuthorizationWebController(const QUrl& authorizationURL, const QUrl& callbackURL,
                                                             QObject* parent)
    : ViewController(parent)
    , m_authorizationURL(authorizationURL)
    , m_callbackURL(callbackURL)
{
}

SHSAuthorizationWebController::~SHSAuthorizationWebController()
{
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

void SHSAuthorizationWebController::setAuthorizationDelegate(SHSAuthorizationDelegate* delegate, QObject* delegateObject)
{
    // The two belong together: delegateObject is the QObject whose lifetime guards the raw
    // pointer. Once it is destroyed the QPointer turns null and reports are skipped; passing a
    // null object silences them too.
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

void SHSAuthorizationWebController::loadView()
{
    ViewController::loadView();
    m_webView = new kit::WebView(view()->bounds());
    m_webView->setObjectName(QStringLiteral("authorizationWebView"));
    m_webView->setAutoresizingMask(kit::ui::FlexibleSize);
    m_webView->setDelegate(this);
    view()->addSubview(m_webView);
}

void SHSAuthorizationWebController::viewDidLoad()
{
    setTitle(QStringLiteral("请求授权"));
    auto* cancelItem = new BarButtonItem(QStringLiteral("取消"), BarButtonItem::Style::Bordered, this);
    connect(cancelItem, &BarButtonItem::triggered, this, &SHSAuthorizationWebController::cancel);
    navigationItem()->setRightBarButtonItem(cancelItem);
}

void SHSAuthorizationWebController::viewWillAppear(bool)
{
    // The screen can appear more than once; only the first time loads the address, so coming back
    // does not throw away a half-filled login page.
    if (m_loaded)
        return;
    m_loaded = true;
    kit::URLRequest request;
    request.url = m_authorizationURL;
    request.timeoutInterval = 60;
    // A login page must never come from the cache.
    request.cachePolicy = kit::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    m_webView->loadRequest(request);
}

void SHSAuthorizationWebController::cancel()
{
    if (m_finished)
        return;
    // Set before the delegate is told, so that a second touch or a callback arriving meanwhile
    // cannot report again.
    m_finished = true;
    if (m_delegate && m_delegateObject)
        m_delegate->authorizationDidCancel();
    if (m_webView) {
        m_webView->stopLoading();
        m_webView->loadHTMLString(QString(), QUrl(QStringLiteral("about:blank")));
    }
    hideLoading();
    close();
}

bool SHSAuthorizationWebController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView*, const QUrl& url,
                                                                                   kit::WebViewNavigationType)
{
    if (m_finished)
        return false;
    SHSCallbackResult result = parseCallback(url);
    if (result.isCallback()) {
        // Handled outside the engine's navigation callback: the page may go away with the screen.
        QTimer::singleShot(0, this, [this, result] { finish(result); });
        // Set now and not left to finish, which runs on a later turn of the event loop: in
        // between, a touch on cancel or another navigation finds the authorization already
        // decided.
        m_finished = true;
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("about") && url.path() == QLatin1String("blank"))
        return true;
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void SHSAuthorizationWebController::webViewDidStartLoad(kit::WebView*)
{
    if (!m_finished)
        m_loading.show(view(), m_webView, boldLoadingTitle());
}

void SHSAuthorizationWebController::webViewDidFinishLoad(kit::WebView*)
{
    m_loading.hide(m_webView);
}

void SHSAuthorizationWebController::webViewDidFailLoadWithError(kit::WebView*, const kit::WebViewError& error)
{
    m_loading.hide(m_webView);
    if (m_finished || error.code == kit::WebViewError::Cancelled)
        return;
    // The screen stays: a network that was down a moment ago may answer the next touch, and
    // "取消" is the user's way out. Only the notice says what happened.
    QWidget* host = view()->window();
    if (!qobject_cast<kit::ui::Window*>(host))
        host = kit::ui::Window::keyWindow();
    if (host)
        kit::ProgressHUD::showNetworkFailureNotice(host);
}

void SHSAuthorizationWebController::finish(SHSCallbackResult result)
{
    m_finished = true;
    hideLoading();
    if (m_delegate && m_delegateObject) {
        switch (result.kind) {
        case SHSCallbackResult::Kind::Success:
            reportSuccess(m_delegate, result);
            break;
        case SHSCallbackResult::Kind::Cancelled:
            m_delegate->authorizationDidCancel();
            break;
        // Whatever is neither a success nor a cancellation counts as a failure, so a live delegate
        // hears of an end for these results too.
        default:
            m_delegate->authorizationDidFail();
            break;
        }
    }
    close();
}

void SHSAuthorizationWebController::hideLoading()
{
    m_loading.hide(m_webView);
}

void SHSAuthorizationWebController::close()
{
    // Dismissal waits for the event loop, so the caller and the delegate's code return first. The
    // navigation controller is dismissed when there is one, the screen itself otherwise.
    QPointer<SHSAuthorizationWebController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        kit::ui::ViewController* host = self->navigationController();
        if (!host)
            host = self;
        host->dismissModalViewControllerAnimated(true);
    });
}
