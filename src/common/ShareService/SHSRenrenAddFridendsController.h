#pragma once
#include "RenrenAddFriendsDelegate.h"
#include "SHSPageLoadingPanel.h"

#include "kit/ui/ViewController.h"
#include "kit/web/WebView.h"

#include <QPointer>
#include <QUrl>

class LoadingView;

namespace kit::ui {
class Button;
}

// Renren's friends dialog, pushed onto a navigation stack: a full-screen web page titled
// "添加好友" with a back button, the "加载中" panel while a page loads (the page takes no
// touches meanwhile), and the dialog's address loaded each time the screen is about to show.
//
// The address holds the access token, so the page goes only where the network's own pages
// are (the widget site: its origin, under its path) and never sends a Referer; any other
// address is refused. When the page goes to the callback address the dialog is done: the
// callback is not loaded and the screen pops itself. Nothing is logged.
class SHSRenrenAddFridendsController : public kit::ui::ViewController, public kit::WebViewDelegate {
    Q_OBJECT
public:
    SHSRenrenAddFridendsController(const QUrl& authorizationURL, const QUrl& siteURL, const QUrl& callbackURL,
                                   QObject* parent = nullptr);
    ~SHSRenrenAddFridendsController() override;

    QUrl authorizationURL() const { return m_authorizationURL; }
    QUrl siteURL() const { return m_siteURL; }
    QUrl callbackURL() const { return m_callbackURL; }
    // Held weakly through `delegateObject`.
    RenrenAddFriendsDelegate* delegate() const { return m_delegateObject ? m_delegate : nullptr; }
    void setDelegate(RenrenAddFriendsDelegate* delegate, QObject* delegateObject);

    kit::WebView* webView() const { return m_webView; }
    LoadingView* loadingView() const;
    kit::ui::Button* backButton() const { return m_back; }
    bool isFinished() const { return m_finished; } // the callback was reached

    // Whether the dialog may go there: a page of the widget site (or a blank frame).
    bool isOwnPage(const QUrl& url) const;
    bool isCallback(const QUrl& url) const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation o) const override
    {
        return o == kit::ui::InterfaceOrientation::Portrait;
    }

    // The back button.
    void back();

    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView* webView, const QUrl& url,
                                                         kit::WebViewNavigationType type) override;
    void webViewDidStartLoad(kit::WebView* webView) override;
    void webViewDidFinishLoad(kit::WebView* webView) override;
    void webViewDidFailLoadWithError(kit::WebView* webView, const kit::WebViewError& error) override;

signals:
    // A navigation the dialog would not make (not the site's, not the callback).
    void navigationRefused();

private:
    void close();

    QUrl m_authorizationURL, m_siteURL, m_callbackURL;
    RenrenAddFriendsDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QPointer<kit::WebView> m_webView; // goes with the view when it is unloaded
    SHSPageLoadingPanel m_loading;
    kit::ui::Button* m_back = nullptr;
    bool m_finished = false;
};
