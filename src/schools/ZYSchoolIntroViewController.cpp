/*
 * Loads the stored introduction HTML into an article-style web view at each appearance and refuses
 * navigation started by a link touch. Setting the text only stores it, so it must be set before
 * viewWillAppear to be shown by that appearance.
 */
#include "schools/ZYSchoolIntroViewController.h"

#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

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
    // Forces the load, so that m_webView exists when it is used below without a null check.
    view();
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    m_webView->loadHTMLString(m_introText, QUrl());
}

bool ZYSchoolIntroViewController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView*, const QUrl&,
                                                                                 kit::WebViewNavigationType type)
{
    // Only link touches are refused; other types pass, so that loading the introduction itself
    // isn't blocked.
    return type != kit::WebViewNavigationType::LinkClicked;
}

void ZYSchoolIntroViewController::backAction()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
