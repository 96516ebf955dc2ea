#pragma once
#include "kit/ui/ViewController.h"
#include "kit/web/WebView.h"

#include <QPointer>

// The school's full introduction: catalogue HTML, rendered as the reader renders articles (no
// scripts, no links followed), since a downloaded catalogue brings it.
class ZYSchoolIntroViewController : public kit::ui::ViewController, public kit::WebViewDelegate {
    Q_OBJECT
public:
    explicit ZYSchoolIntroViewController(QObject* parent = nullptr);
    ~ZYSchoolIntroViewController() override;

    QString introText() const { return m_introText; }
    void setIntroText(const QString& text) { m_introText = text; }
    kit::WebView* webView() const { return m_webView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backAction();

    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView*, const QUrl&, kit::WebViewNavigationType type) override;

private:
    QString m_introText;
    QPointer<kit::WebView> m_webView;
};
