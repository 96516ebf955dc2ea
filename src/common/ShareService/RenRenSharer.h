#pragma once
#include "SHSOAuth2Sharer.h"

// Renren: implicit grant; REST calls to "<site>/restserver.do" signed with the secret.
// Unbinding removes the token, its expiry and the site's cookies (graph and widget pages).
class RenRenSharer : public SHSOAuth2Sharer {
    Q_OBJECT
public:
    explicit RenRenSharer(QObject* parent = nullptr);

    QString settingsGroup() const override { return QStringLiteral("renren"); }
    QUrl siteURL() const { return m_site; }

    void beginRequestForAccessToken() override;
    void ClearToken() override;

    // Sharing and the friends dialog (RenRenSharerShare.cpp).
    void shareText(const QString& text) override;
    void shareTextAndImage(const QString& text, const QImage& image) override;

protected:
    enum Tag { ShareTag = 50 };
    void answerArrived(int tag, kit::HttpRequest* request, bool failed) override;
    void shareAnswerArrived(kit::HttpRequest* request, bool failed);

private:
    QUrl m_site;
};
