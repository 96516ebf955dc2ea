#pragma once
#include "SHSOAuth2Sharer.h"

#include <QStringList>

// QQ Zone: implicit grant, then the open-ID call, whose answer must name our application and a
// non-empty open ID. Verified while the token lives and an open ID is stored.
class TXQzoneSharer : public SHSOAuth2Sharer {
    Q_OBJECT
public:
    explicit TXQzoneSharer(QObject* parent = nullptr);

    QString settingsGroup() const override { return QStringLiteral("qqZone"); }
    QUrl siteURL() const { return m_site; }
    QStringList permissions() const { return m_permissions; }
    QString openId() const { return m_openId; }

    // The share fields, set by the share editor.
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }
    QString summary() const { return m_summary; }
    void setSummary(const QString& v) { m_summary = v; }
    QString images() const { return m_images; }
    void setImages(const QString& v) { m_images = v; }

    void beginRequestForAccessToken() override;
    void authorizationDidFinishWithAccessTokenWithExpireTime(const QString& token, double lifetime) override;
    bool isVerified() override;
    void ClearToken() override;

    // Sharing (TXQzoneSharerShare.cpp).
    void shareText(const QString& text) override;
    void shareTextAndImage(const QString& text, const QImage& image) override;

protected:
    enum Tag { OpenIdTag = 30, ShareTag = 31 };
    void answerArrived(int tag, kit::HttpRequest* request, bool failed) override;
    void shareAnswerArrived(kit::HttpRequest* request, bool failed);

private:
    QUrl m_site;
    QStringList m_permissions;
    QString m_openId, m_title, m_url, m_summary, m_images;
};
