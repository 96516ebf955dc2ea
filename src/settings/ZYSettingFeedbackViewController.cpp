/*
 * Loads a single address, set by the caller before the view loads, into a web view that fills the
 * screen. Each load start blocks touches and puts a loading panel over the page, and a finish or a
 * cancelled load undoes both through loadingEnded. Other failures leave the panel up and add a
 * network notice on the window.
 */
#include "settings/ZYSettingFeedbackViewController.h"

#include "app/chrome/LoadingView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

ZYSettingFeedbackViewController::ZYSettingFeedbackViewController(QObject* parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("用户反馈"));
}

ZYSettingFeedbackViewController::~ZYSettingFeedbackViewController()
{
    // Cleared so that the web view does not call back into a screen being destroyed.
    if (m_webView)
        m_webView->setDelegate(nullptr);
    // A panel that sits in a widget tree is deleted by its parent, as Qt does; one without a
    // parent has to be deleted here.
    if (m_loadingView && !m_loadingView->parentWidget())
        delete m_loadingView;
}

void ZYSettingFeedbackViewController::loadView()
{
    m_webView = new kit::WebView(Screen::bounds().adjusted(0, 0, 0, -Screen::kStatusBarHeight));
    m_webView->setObjectName(QStringLiteral("feedbackWebView"));
    m_webView->setDelegate(this);
    setView(m_webView);
}

void ZYSettingFeedbackViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSettingFeedbackViewController::backAction));

    kit::URLRequest request;
    request.url = QUrl(m_feedbackURL);
    request.timeoutInterval = kTimeoutSeconds;
    request.cachePolicy = kit::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    m_webView->loadRequest(request);
}

void ZYSettingFeedbackViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
}

bool ZYSettingFeedbackViewController::isLoadingShown() const
{
    // The panel object is kept after it is dismissed, so a non-null pointer alone does not mean it
    // is showing.
    return m_loadingView && m_loadingView->parentWidget() && !m_loadingView->isHidden();
}

void ZYSettingFeedbackViewController::webViewDidStartLoad(kit::WebView* webView)
{
    webView->setUserInteractionEnabled(false);
    // Built at the first load start and reused for later pages.
    if (!m_loadingView) {
        m_loadingView = new LoadingView(QRectF(0, 0, 130, 100), LoadingView::LoadingViewStyleSpinnerAndTitle);
        m_loadingView->setObjectName(QStringLiteral("feedbackLoadingView"));
        m_loadingView->setTitle(QStringLiteral("加载中"));
        m_loadingView->titleLabel()->setFont(Font::systemFontOfSize(13));
    }
    // Over the page, not inside the web view's own widgets.
    m_loadingView->showInView(view());
}

void ZYSettingFeedbackViewController::loadingEnded()
{
    if (m_webView)
        m_webView->setUserInteractionEnabled(true);
    if (m_loadingView)
        m_loadingView->dismiss();
}

void ZYSettingFeedbackViewController::webViewDidFinishLoad(kit::WebView*) { loadingEnded(); }

void ZYSettingFeedbackViewController::webViewDidFailLoadWithError(kit::WebView*, const kit::WebViewError& error)
{
    if (error.code == kit::WebViewError::Cancelled) {
        loadingEnded(); // the user went on to another page
        return;
    }
    // The loading panel stays over the page that never came, which takes no touches; the back
    // button still leads away.
    QWidget* host = view()->window();
    // When the view's top widget is not a kit Window, the key window hosts the notice; with
    // neither, no notice appears.
    if (!qobject_cast<Window*>(host))
        host = Window::keyWindow();
    if (host)
        kit::ProgressHUD::showNetworkFailureNotice(host);
}

void ZYSettingFeedbackViewController::backAction()
{
    // Pops just while this screen is on top, so a late tap cannot remove another screen.
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewControllerAnimated(true);
}
