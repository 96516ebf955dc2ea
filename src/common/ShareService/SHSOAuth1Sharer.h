#pragma once
#include "SHSSharerBase.h"
#include "oauth/SHSOAuth1Signer.h"
#include "oauth/SHSTokenAnswer.h"

// The OAuth 1.0a networks: request token (GET, signed with the consumer, oauth_callback), the
// authorization page, access token (POST, signed with the request token, oauth_verifier).
// The callback's token must be the request token; both steps need a 2xx answer with a
// non-empty token and secret. The access token and its secret go to the credential store.
class SHSOAuth1Sharer : public SHSSharerBase {
    Q_OBJECT
public:
    explicit SHSOAuth1Sharer(QObject* parent = nullptr);

    QString appKey() const { return m_appKey; }
    void setAppKey(const QString& key) { m_appKey = key; }
    QString secretKey() const { return m_secretKey; }
    void setSecretKey(const QString& secret) { m_secretKey = secret; }
    QString verifier() const { return m_verifier; }
    SHSOAuth1Token requestToken() const { return m_requestToken; }
    SHSOAuth1Token accessToken() const { return m_accessToken; }
    QUrl requestTokenURL() const { return m_requestTokenURL; }
    void setRequestTokenURL(const QUrl& url) { m_requestTokenURL = url; }
    QUrl autherizeURL() const { return m_autherizeURL; }
    void setAutherizeURL(const QUrl& url) { m_autherizeURL = url; }
    QUrl accessTokenURL() const { return m_accessTokenURL; }
    void setAccessTokenURL(const QUrl& url) { m_accessTokenURL = url; }
    QUrl callbackURL() const { return m_callbackURL; }
    void setCallbackURL(const QUrl& url) { m_callbackURL = url; }

    void beginOAuthVerification() override;
    bool SaveToken() override;
    void ClearToken() override;
    bool isVerified() override;
    void shareText(const QString&) override {}
    void shareTextAndImage(const QString&, const QImage&) override {}

    void beginRequestForRequestToken();
    void beginRequestForAuthorization();
    void beginRequestForAccessToken();

    void authorizationDidFinishWithTokenAndVerifier(const QString& requestTokenKey, const QString& verifier) override;
    void authorizationDidCancel() override;
    void authorizationDidFail() override;

protected:
    enum Tag { RequestTokenTag = 1, AccessTokenTag = 2 };

    // A request signed with the consumer and `token`: the OAuth parameters in the address (the
    // networks of ours want them there), the extra parameters after them.
    kit::HttpRequest* signedRequest(const QByteArray& method, const QUrl& url, const SHSOAuth1Token& token,
                                    const SHSParameters& oauthExtras, const SHSParameters& queryParameters,
                                    const SHSParameters& signedBodyParameters = {});
    virtual double requestTimeout() const { return 10; }
    void answerArrived(int tag, kit::HttpRequest* request, bool failed) override;

    void setAccessToken(const SHSOAuth1Token& token) { m_accessToken = token; }

private:
    QString m_appKey, m_secretKey, m_verifier;
    SHSOAuth1Token m_requestToken, m_accessToken;
    QUrl m_requestTokenURL, m_autherizeURL, m_accessTokenURL, m_callbackURL;
    quint64 m_readGeneration = 0; // of the token store when the stored pair was last read
    bool m_storedPair = false;
};
