#pragma once
#include "SHSSharerBase.h"

#include <optional>

// The OAuth 2.0 networks. Each network builds its authorization address (with a fresh random
// `state` that must come back) in beginRequestForAccessToken. The token goes to the credential
// store, its expiry (seconds since 1 January 2001 UTC) to the user defaults; a token is
// verified until that moment.
class SHSOAuth2Sharer : public SHSSharerBase {
    Q_OBJECT
public:
    explicit SHSOAuth2Sharer(QObject* parent = nullptr);

    // The longest lifetime a token is taken for: ten years (365-day years). The networks issue
    // hours to a few years; a longer answer is a fault and would bind for ever.
    static constexpr double kMaxLifetime = 10.0 * 365 * 24 * 60 * 60;

    QString appKey() const { return m_appKey; }
    void setAppKey(const QString& key) { m_appKey = key; }
    QString secretKey() const { return m_secretKey; }
    void setSecretKey(const QString& secret) { m_secretKey = secret; }
    QUrl autherizeURL() const { return m_autherizeURL; }
    void setAutherizeURL(const QUrl& url) { m_autherizeURL = url; }
    QUrl callbackURL() const { return m_callbackURL; }
    void setCallbackURL(const QUrl& url) { m_callbackURL = url; }
    QString accessToken() const { return m_accessToken; }
    double expireTime() const { return m_expireTime; }
    QString state() const { return m_state; } // of the authorization in progress

    void beginOAuthVerification() override;
    virtual void beginRequestForAccessToken() {}
    bool SaveToken() override;
    void ClearToken() override;
    bool isVerified() override;
    void shareText(const QString&) override {}
    void shareTextAndImage(const QString&, const QImage&) override {}

    void authorizationDidFinishWithAccessTokenWithExpireTime(const QString& token, double lifetime) override;
    void authorizationDidCancel() override;
    void authorizationDidFail() override;

protected:
    // A new state for the next authorization address.
    QString newState();
    // Keeps a token issued now for `lifetime` seconds (at most kMaxLifetime); false for an empty
    // token or lifetime.
    bool takeToken(const QString& token, double lifetime);
    // takeToken and SaveToken for the token an authorization issued; false when either failed,
    // with the verification failed and no token kept.
    bool keepIssuedToken(const QString& token, double lifetime);
    // The stored token when it has not expired (loads it), without other conditions.
    bool hasLiveToken();
    void answerArrived(int, kit::HttpRequest*, bool) override {}
    void forgetToken();

private:
    QString m_appKey, m_secretKey, m_accessToken, m_state;
    QUrl m_autherizeURL, m_callbackURL;
    double m_expireTime = 0;
    quint64 m_readGeneration = 0; // of the token store when the stored token was last read
    std::optional<QString> m_storedToken;
};
