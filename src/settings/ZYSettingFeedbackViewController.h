#pragma once
#include "kit/ui/ViewController.h"
#include "kit/web/WebView.h"

#include <QPointer>

class LoadingView;

// "用户反馈": the portal's feedback form in a web view, loaded afresh each time; the loading panel
// shows while a page loads, and stays with the network notice when the page fails.
class ZYSettingFeedbackViewController : public kit::ui::ViewController, public kit::WebViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTimeoutSeconds = 60;

    explicit ZYSettingFeedbackViewController(QObject* parent = nullptr);
    ~ZYSettingFeedbackViewController() override;

    QString feedbackURL() const { return m_feedbackURL; }
    void setFeedbackURL(const QString& url) { m_feedbackURL = url; }

    kit::WebView* webView() const { return m_webView; }
    LoadingView* loadingView() const { return m_loadingView; }
    bool isLoadingShown() const;

    void backAction();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void webViewDidStartLoad(kit::WebView* webView) override;
    void webViewDidFinishLoad(kit::WebView* webView) override;
    void webViewDidFailLoadWithError(kit::WebView* webView, const kit::WebViewError& error) override;

private:
    void loadingEnded();

    QString m_feedbackURL;
    kit::WebView* m_webView = nullptr;
    LoadingView* m_loadingView = nullptr;
};
