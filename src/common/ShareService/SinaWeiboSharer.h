#pragma once
#include "SHSOAuth2Sharer.h"

#include <QPointer>
#include <QVariant>

// Sina Weibo: authorization-code grant on its own page, the code exchanged for a token with the
// application secret; API requests to "<site>/2/<method>" with the token. At most one share and
// one follow in flight: a new one cancels the previous of its kind.
class SinaWeiboSharer : public SHSOAuth2Sharer {
    Q_OBJECT
public:
    explicit SinaWeiboSharer(QObject* parent = nullptr);

    QString settingsGroup() const override { return QStringLiteral("sinaWeibo"); }
    QString uid() const { return m_uid; }
    QUrl apiBaseURL() const { return m_apiBase; }
    QUrl siteURL() const { return m_site; }

    void beginRequestForAccessToken() override;
    void authorizationDidReceiveAuthorizeCode(const QString& code) override;
    void ClearToken() override;

    // Follows the official account (friendships/create.json with its screen name).
    void addFriends() override;

    // Sharing (SinaWeiboSharerShare.cpp).
    void shareText(const QString& text) override;
    void shareTextAndImage(const QString& text, const QImage& image) override;

    // Sends an API request: `params` values are texts, or QByteArray for a file field.
    // postDataType 1: form body; 2: multipart. The token is added.
    enum PostDataType { FormBody = 1, MultipartBody = 2 };
    void loadRequestWithMethodNameHttpMethodParamsPostDataType(const QString& methodName, const QByteArray& httpMethod,
                                                              const QList<QPair<QString, QVariant>>& params,
                                                              PostDataType postDataType);

protected:
    enum Tag { AccessTokenTag = 10, ApiTag = 20, FollowTag = 30 };
    void answerArrived(int tag, kit::HttpRequest* request, bool failed) override;

private:
    QString m_uid;
    QUrl m_site, m_apiBase;
    QPointer<kit::HttpRequest> m_request, m_follow;
};
