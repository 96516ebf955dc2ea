#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

using SHSParameters = QList<QPair<QString, QString>>;

// OAuth 1.0a HMAC-SHA1 request signing (RFC 5849) through QtNetworkAuth's QOAuth1Signature.
// The timestamp is the wall clock's (the servers compare it with theirs), the nonce random.
struct SHSOAuth1Consumer {
    QString key;
    QString secret;
};

class SHSOAuth1Signer {
public:
    // The OAuth protocol parameters of one request, "oauth_signature" last. `oauthExtras`
    // are further oauth_ parameters (oauth_callback, oauth_verifier); `parameters` the request's
    // own query or form fields, signed but not returned. `url` without its query.
    static SHSParameters sign(const QByteArray& method, const QUrl& url, const SHSOAuth1Consumer& consumer,
                              const QString& tokenKey, const QString& tokenSecret, const SHSParameters& oauthExtras,
                              const SHSParameters& parameters);

    // Tests: fixed nonce and timestamp (empty nonce / 0: generated again).
    static void setFixedNonceAndTimestampForTesting(const QString& nonce, qint64 timestamp);

    // Percent-encoding of RFC 3986 unreserved characters only, as OAuth wants.
    static QByteArray percentEncode(const QString& text);
    static QByteArray encodeQuery(const SHSParameters& parameters);
};
