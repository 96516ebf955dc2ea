#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

using SHSParameters = QList<QPair<QString, QString>>;

// OAuth 1.0a HMAC-SHA1 request signing (RFC 5849). The timestamp is the wall clock's (the
// servers compare it with theirs), the nonce random.
struct SHSOAuth1Consumer {
    QString key;
    QString secret;
};

class SHSOAuth1Signer {
public:
    // The OAuth protocol parameters of one request, "oauth_signature" last. `oauthExtras`
    // are further oauth_ parameters (oauth_callback, oauth_verifier); `parameters` the request's
    // own query or form fields, signed but not returned. Parameters in `url`'s query are
    // signed too.
    static SHSParameters sign(const QByteArray& method, const QUrl& url, const SHSOAuth1Consumer& consumer,
                              const QString& tokenKey, const QString& tokenSecret, const SHSParameters& oauthExtras,
                              const SHSParameters& parameters);

    // The signature base string: the method in upper case, the base-string URI (scheme and host
    // in lower case, no default port, the path as sent and "/" for none, no query), and every
    // parameter of `url`'s query and of `parameters` (decoded values), encoded, then sorted by
    // encoded name and, for equal names, by encoded value, byte by byte.
    static QByteArray signatureBaseString(const QByteArray& method, const QUrl& url, const SHSParameters& parameters);
    static QByteArray baseStringUri(const QUrl& url);
    // HMAC-SHA1 of the base string under "<encoded consumer secret>&<encoded token secret>", in Base64.
    static QByteArray hmacSha1Signature(const QByteArray& baseString, const QString& consumerSecret,
                                        const QString& tokenSecret);
    // An application/x-www-form-urlencoded text as name and value pairs ('+' a blank), in order.
    static SHSParameters parseForm(const QByteArray& form);

    // Tests: fixed nonce and timestamp (empty nonce / 0: generated again).
    static void setFixedNonceAndTimestampForTesting(const QString& nonce, qint64 timestamp);

    // Percent-encoding of all but the RFC 3986 unreserved characters (ALPHA, DIGIT, "-._~"),
    // upper-case hexadecimal, of the UTF-8 bytes.
    static QByteArray percentEncode(const QString& text);
    static QByteArray encodeQuery(const SHSParameters& parameters);
};
