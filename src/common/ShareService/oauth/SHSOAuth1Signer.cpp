/*
 * Signs HTTP requests by OAuth 1.0a and holds the form encoding and decoding this needs. Signing
 * collects the protocol parameters, joins them with the request's own, turns method, address and
 * sorted parameters into one base string, and appends the HMAC of that string as the last
 * parameter. The text must match byte for byte what the server rebuilds, so the order of decoding,
 * encoding and sorting matters. The only shared state is the nonce and timestamp override, which
 * is read on every signing.
 */
#include "SHSOAuth1Signer.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>

namespace {

QString g_fixedNonce;
qint64 g_fixedTimestamp = 0;

QString randomNonce()
{
    // 16 bytes from the system's generator give a nonce of 32 hexadecimal digits.
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

QString formDecode(QByteArray text)
{
    // The plus signs go first: "a%2Bb+c" has to become "a+b c", and decoding first would turn the
    // escaped plus into a blank too.
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

} // namespace

QByteArray SHSOAuth1Signer::percentEncode(const QString& text)
{
    // QByteArray leaves exactly the unreserved characters as they are.
    return text.toUtf8().toPercentEncoding();
}

QByteArray SHSOAuth1Signer::encodeQuery(const SHSParameters& parameters)
{
    QByteArray out;
    // Keeps the order given and writes a blank as %20, not as '+'. Even a pair of empty texts adds
    // "=", so a non-empty result reliably means that a separator is due.
    for (const auto& [name, value] : parameters) {
        if (!out.isEmpty())
            out += '&';
        out += percentEncode(name) + '=' + percentEncode(value);
    }
    return out;
}

SHSParameters SHSOAuth1Signer::parseForm(const QByteArray& form)
{
    SHSParameters out;
    // Splitting comes before decoding, so an escaped & or = stays part of its name or value. Only
    // the first '=' separates: "t=x==" gives the value "x==". "a=1&&b" gives a with "1" and b with
    // a null value.
    for (const QByteArray& piece : form.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            out.append({formDecode(piece), QString()});
        else
            out.append({formDecode(piece.left(eq)), formDecode(piece.mid(eq + 1))});
    }
    return out;
}

QByteArray SHSOAuth1Signer::baseStringUri(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    QByteArray out = scheme.toUtf8() + "://" + url.host(QUrl::FullyEncoded).toLower().toUtf8();
    // QUrl reports -1 when the address names no port.
    const int port = url.port();
    const bool defaultPort = (scheme == QLatin1String("http") && port == 80) || (scheme == QLatin1String("https") && port == 443);
    if (port >= 0 && !defaultPort)
        out += ':' + QByteArray::number(port);
    // The path as it goes on the request line, still encoded; a request always names at least "/".
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    out += path.isEmpty() ? QByteArray("/") : path;
    return out;
}

QByteArray SHSOAuth1Signer::signatureBaseString(const QByteArray& method, const QUrl& url, const SHSParameters& parameters)
{
    QList<QPair<QByteArray, QByteArray>> encoded;
    const auto add = [&](const SHSParameters& list) {
        for (const auto& [name, value] : list)
            encoded.append({percentEncode(name), percentEncode(value)});
    };
    // The query is decoded and then encoded again, so a blank written as '+' and one written as
    // %20 are signed alike.
    if (url.hasQuery())
        add(parseForm(url.query(QUrl::FullyEncoded).toUtf8()));
    add(parameters);
    // Byte order of the encoded names, then of the encoded values (QByteArray compares bytes).
    std::sort(encoded.begin(), encoded.end());
    QByteArray normalized;
    for (const auto& [name, value] : encoded) {
        if (!normalized.isEmpty())
            normalized += '&';
        normalized += name + '=' + value;
    }
    // The parameter text is encoded a second time here: "a=1&b=2" becomes "a%3D1%26b%3D2", and a
    // blank that was already %20 becomes %2520.
    return method.toUpper() + '&' + percentEncode(QString::fromUtf8(baseStringUri(url))) + '&'
        + percentEncode(QString::fromLatin1(normalized));
}

QByteArray SHSOAuth1Signer::hmacSha1Signature(const QByteArray& baseString, const QString& consumerSecret,
                                              const QString& tokenSecret)
{
    // The '&' stays even when the token secret is empty, as it is before a token has been issued.
    // Encoded secrets cannot contain a bare '&' themselves.
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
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
    // Without a token the parameter is left out altogether, not sent empty.
    if (!tokenKey.isEmpty())
        oauth.append({QStringLiteral("oauth_token"), tokenKey});
    oauth.append(oauthExtras);

    // A separate list, so the request's own fields enter the signature without entering the
    // result.
    SHSParameters all = oauth;
    all.append(parameters);
    const QByteArray base = signatureBaseString(method, url.adjusted(QUrl::RemoveFragment), all);
    // Appended after the base string is built, since the signature cannot cover itself.
    oauth.append({QStringLiteral("oauth_signature"), QString::fromLatin1(hmacSha1Signature(base, consumer.secret, tokenSecret))});
    return oauth;
}

void SHSOAuth1Signer::setFixedNonceAndTimestampForTesting(const QString& nonce, qint64 timestamp)
{
    g_fixedNonce = nonce;
    g_fixedTimestamp = timestamp;
}
