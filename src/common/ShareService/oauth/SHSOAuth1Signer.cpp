/*
 * Builds the OAuth 1.0 parameters that go with one HTTP request and computes their HMAC-SHA1
 * signature. sign() gathers the protocol parameters, mixes them with the request's own for the
 * signature alone, and returns only the protocol ones. The encoding helpers turn names and values
 * into query or form text. Two file-level values let tests pin the nonce and the timestamp.
 */
#include "SHSOAuth1Signer.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QOAuth1Signature>

namespace {

QString g_fixedNonce;
qint64 g_fixedTimestamp = 0;

// Matching is case-sensitive and a name outside these four is signed as GET, so the method has to
// come in upper case.
QOAuth1Signature::HttpRequestMethod methodOf(const QByteArray& method)
{
    if (method == "POST")
        return QOAuth1Signature::HttpRequestMethod::Post;
    if (method == "PUT")
        return QOAuth1Signature::HttpRequestMethod::Put;
    if (method == "DELETE")
        return QOAuth1Signature::HttpRequestMethod::Delete;
    if (method == "HEAD")
        return QOAuth1Signature::HttpRequestMethod::Head;
    return QOAuth1Signature::HttpRequestMethod::Get;
}

QString randomNonce()
{
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    // Sixteen random bytes become 32 hex digits, which percent-encoding leaves as they are.
    return QString::fromLatin1(raw.toHex());
}

} // namespace

QByteArray SHSOAuth1Signer::percentEncode(const QString& text)
{
    return text.toUtf8().toPercentEncoding(QByteArray(), QByteArray("~"));
}

QByteArray SHSOAuth1Signer::encodeQuery(const SHSParameters& parameters)
{
    QByteArray out;
    for (const auto& [name, value] : parameters) {
        if (!out.isEmpty())
            out += '&';
        // Separators are added after encoding, so the name "a b" with the value "c&d" gives
        // a%20b=c%26d and stays one pair.
        out += percentEncode(name) + '=' + percentEncode(value);
    }
    return out;
}

SHSParameters SHSOAuth1Signer::sign(const QByteArray& method, const QUrl& url, const SHSOAuth1Consumer& consumer,
                                    const QString& tokenKey, const QString& tokenSecret,
                                    const SHSParameters& oauthExtras, const SHSParameters& parameters)
{
    const QString nonce = g_fixedNonce.isEmpty() ? randomNonce() : g_fixedNonce;
    const qint64 timestamp = g_fixedTimestamp > 0 ? g_fixedTimestamp : QDateTime::currentSecsSinceEpoch();

    SHSParameters oauth{
        {QStringLiteral("oauth_consumer_key"), consumer.key},
        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
        {QStringLiteral("oauth_timestamp"), QString::number(timestamp)},
        {QStringLiteral("oauth_nonce"), nonce},
        {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
    };
    if (!tokenKey.isEmpty())
        oauth.append({QStringLiteral("oauth_token"), tokenKey});
    oauth.append(oauthExtras);

    // A multimap, because a name may occur more than once and each occurrence must be signed.
    QMultiMap<QString, QVariant> all;
    for (const auto& [k, v] : oauth)
        all.insert(k, v);
    for (const auto& [k, v] : parameters)
        all.insert(k, v);
    // The query is cut off here, so its fields are signed only if the caller also passes them in
    // parameters.
    QOAuth1Signature signature(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment), consumer.secret, tokenSecret,
                               methodOf(method), all);
    // Added last, since the signature cannot cover itself.
    oauth.append({QStringLiteral("oauth_signature"), QString::fromLatin1(signature.hmacSha1().toBase64())});
    return oauth;
}

void SHSOAuth1Signer::setFixedNonceAndTimestampForTesting(const QString& nonce, qint64 timestamp)
{
    g_fixedNonce = nonce;
    g_fixedTimestamp = timestamp;
}
