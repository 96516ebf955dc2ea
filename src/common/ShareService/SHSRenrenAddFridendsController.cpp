/*
 * Runs a web dialog that ends by navigating to a known address. viewWillAppear loads the
 * authorization address, and each navigation is then tested against the callback first and the
 * site second. Reaching the callback sets m_finished, which from then on blocks reloads, further
 * navigations and the loading panel, while close() pops the screen from the event loop. The load
 * callbacks only show and hide the panel.
 */
#include "SHSRenrenAddFridendsController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <QTimer>

using namespace kit::ui;

namespace {

// Compares scheme, host and port, with the default port filled in: an https address without a port
// equals the same one with port 443, but not its http twin, nor one on port 8443.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const QString scheme = a.scheme().toLower();
    const int port = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(port) == b.port(port);
}

// Resolves dot segments and drops trailing slashes so that paths compare as plain text: "/a/../b/"
// becomes "/b" and "/" becomes the empty string. Without the first step "/widget/../other" would
// pass as a page under "/widget".
QString pathOf(const QUrl& url)
{
    QString path = url.adjusted(QUrl::NormalizePathSegments).path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

SHSRenrenAddFridendsController::SHSRenrenAddFridendsController(const QUrl& authorizationURL, const QUrl& siteURL,
                                                               const QUrl& callbackURL, QObject* parent)
    : ViewController(parent)
    , m_authorizationURL(authorizationURL)
    , m_siteURL(siteURL)
    , m_callbackURL(callbackURL)
{
}

SHSRenrenAddFridendsController::~SHSRenrenAddFridendsController()
{
    // The web view can outlive this destructor's body, and must not call a delegate that is being
    // destroyed.
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

LoadingView* SHSRenrenAddFridendsController::loadingView() const
{
    return m_loading.view();
}

void SHSRenrenAddFridendsController::setDelegate(RenrenAddFriendsDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

bool SHSRenrenAddFridendsController::isOwnPage(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("about") && url.path() == QLatin1String("blank"))
        return true;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !m_siteURL.isValid()
        || !sameOrigin(url, m_siteURL))
        return false;
    // The added slash keeps the match on whole path segments: the site path "/widget" admits
    // "/widget" and "/widget/friends" but not "/widgets". An empty site path admits the whole
    // origin.
    const QString site = pathOf(m_siteURL);
    const QString path = pathOf(url);
    return site.isEmpty() || path == site || path.startsWith(site + u'/');
}

bool SHSRenrenAddFridendsController::isCallback(const QUrl& url) const
{
    // Query and fragment take no part, so a callback that carries result parameters still matches.
    return m_callbackURL.isValid() && sameOrigin(url, m_callbackURL) && pathOf(url) == pathOf(m_callbackURL);
}

void SHSRenrenAddFridendsController::loadView()
{
    ViewController::loadView();
    m_webView = new kit::WebView(view()->bounds());
    m_webView->setObjectName(QStringLiteral("addFriendsWebView"));
    m_webView->setAutoresizingMask(FlexibleSize);
    m_webView->setAddressPrivate(true);
    m_webView->setDelegate(this);
    view()->addSubview(m_webView);
}

void SHSRenrenAddFridendsController::viewDidLoad()
{
    setTitle(QStringLiteral("添加好友"));
    BarButtonItem* back = imageBackButton(this, &SHSRenrenAddFridendsController::back);
    m_back = static_cast<Button*>(back->customView());
    navigationItem()->setLeftBarButtonItem(back);
}

void SHSRenrenAddFridendsController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // A finished dialog that appears again, for instance before the deferred pop has run, must not
    // start over.
    if (m_finished)
        return;
    kit::URLRequest request;
    request.url = m_authorizationURL;
    request.timeoutInterval = 60;
    request.cachePolicy = kit::URLRequestCachePolicy::ReturnCacheDataElseLoad;
    m_webView->loadRequest(request);
}

void SHSRenrenAddFridendsController::viewWillDisappear(bool)
{
    // A page still loading stops with the screen; its panel goes with it.
    if (m_webView)
        m_webView->stopLoading();
    m_loading.hide(m_webView);
}

void SHSRenrenAddFridendsController::back()
{
    // Tested because back() can come twice, from the button and from the timer of close(). The
    // second call would otherwise pop the screen underneath.
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewControllerAnimated(true);
}

bool SHSRenrenAddFridendsController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView*, const QUrl& url,
                                                                                    kit::WebViewNavigationType)
{
    if (m_finished)
        return false;
    // Tested before isOwnPage(), because a callback address that lies under the site's path would
    // otherwise be loaded like an ordinary page.
    if (isCallback(url)) {
        // Set before close(), so that navigations arriving until the timer fires are refused at
        // the top of this method.
        m_finished = true;
        close();
        return false;
    }
    if (isOwnPage(url))
        return true;
    emit navigationRefused();
    return false;
}

void SHSRenrenAddFridendsController::webViewDidStartLoad(kit::WebView*)
{
    // A load start reported late must not bring the panel back after close() has hidden it.
    if (!m_finished)
        m_loading.show(view(), m_webView);
}

void SHSRenrenAddFridendsController::webViewDidFinishLoad(kit::WebView*)
{
    m_loading.hide(m_webView);
}

void SHSRenrenAddFridendsController::webViewDidFailLoadWithError(kit::WebView*, const kit::WebViewError&)
{
    // The page shows what it could (an error page of the network, or the page before).
    m_loading.hide(m_webView);
}

void SHSRenrenAddFridendsController::close()
{
    m_loading.hide(m_webView);
    // Outside the engine's navigation callback: the page goes away with the screen.
    QPointer<SHSRenrenAddFridendsController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->back();
    });
}
