#pragma once
#include "RenrenAddFriendsDelegate.h"
#include "SHSOAuth2Sharer.h"

#include <QPointer>

// Renren: implicit grant; REST calls to "<site>/restserver.do" signed with the secret.
// Unbinding removes the token, its expiry and the site's cookies (graph and widget pages).
// The friends dialog (following the official account) is a page of the same site.
class RenRenSharer : public SHSOAuth2Sharer, public RenrenAddFriendsDelegate {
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

    // The friends dialog pushed onto the root screen's navigation stack; nothing happens
    // without a live token or a stack (RenRenSharerFriends.cpp).
    void addFriends() override;
    // "<site>/dialog/friends?target_id=&app_id=&redirect_uri=&display=mobile&access_token=".
    QUrl friendsDialogURL() const;

    // The REST "sig": the text fields sorted by name regardless of case, "name=value" joined
    // without separator, then the secret; MD5 as lower-case hex.
    static QString signatureOf(const QList<QPair<QString, QString>>& fields, const QString& secret);

protected:
    enum Tag { ShareTag = 50 };
    void answerArrived(int tag, kit::HttpRequest* request, bool failed) override;
    void shareAnswerArrived(kit::HttpRequest* request, bool failed);
    void sendShare(kit::HttpRequest* request);

private:
    QUrl m_site;
    QString m_appId, m_officialAccountId;
    QPointer<kit::HttpRequest> m_share;
};
