#pragma once
#include "SHSOAuth1Sharer.h"

// Tencent Weibo: OAuth 1.0a with the OAuth parameters in the address; signed API requests to
// "<site>/api/t/...". Unbinding removes the token, its secret and the site's cookies.
class TXWeiboSharer : public SHSOAuth1Sharer {
    Q_OBJECT
public:
    explicit TXWeiboSharer(QObject* parent = nullptr);

    QString settingsGroup() const override { return QStringLiteral("tencentWeibo"); }
    QUrl siteURL() const { return m_site; }
    void ClearToken() override;

    // Sharing (TXWeiboSharerShare.cpp).
    void shareText(const QString& text) override;
    void shareTextAndImage(const QString& text, const QImage& image) override;

protected:
    enum Tag { ShareTag = 40 };
    void answerArrived(int tag, kit::HttpRequest* request, bool failed) override;
    void shareAnswerArrived(kit::HttpRequest* request, bool failed);

private:
    QUrl m_site;
};
