#include "schools/ZYSchoolIntroViewController.h"

#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/web/WebEngine.h"

using namespace kit::ui;

ZYSchoolIntroViewController::ZYSchoolIntroViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("学校简介"));
}

ZYSchoolIntroViewController::~ZYSchoolIntroViewController()
{
    // The web view isn't deleted here and could still call its delegate, so the pointer to this
    // object is cleared first.
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

void ZYSchoolIntroViewController::viewDidLoad()
{
    View* root = view();
    root->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolIntroViewController::backAction));

    m_webView = new kit::WebView(root->bounds());
    m_webView->setObjectName(QStringLiteral("introWebView"));
    m_webView->setAutoresizingMask(FlexibleSize);
    m_webView->configureForArticle();
    m_webView->setDelegate(this);
    root->addSubview(m_webView);
}

void ZYSchoolIntroViewController::viewWillAppear(bool animated)
{
    view();
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // Served through the app's own scheme (a text handed to the engine directly travels as a data
    // address, capped at 2 MB), from a folder of the scheme that holds nothing: relative
    // addresses in the text lead nowhere, as with no base address.
    m_webView->loadHTMLString(m_introText, kit::WebEngine::resourceURL(QStringLiteral("intro/")));
}

bool ZYSchoolIntroViewController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView* webView, const QUrl&,
                                                                                 kit::WebViewNavigationType type)
{
    // The page stays the introduction: besides touched links, nothing the text starts itself (a
    // refresh, a form) replaces it.
    if (webView && webView->isMainFrameNavigation() && !webView->isProgramNavigation())
        return false;
    return type != kit::WebViewNavigationType::LinkClicked;
}

void ZYSchoolIntroViewController::backAction()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
