// OAuth 1.0a signatures as the networks check them: the base string of RFC 5849 byte for byte,
// the base-string URI, the parameter order (encoded names, then encoded values), and signatures
// against published vectors.
#include "common/ShareService/oauth/SHSOAuth1Signer.h"

#include <QtTest>

namespace {

// The worked example's protocol parameters (its Authorization header, realm left out).
SHSParameters exampleOAuthParameters()
{
    // Listed in an order that is not the sorted one (oauth_token comes before oauth_nonce), so the
    // base string comes out right only if the signer sorts.
    return {{"oauth_consumer_key", "9djdj82h48djs9d2"},
            {"oauth_token", "kkg2d1bg8f75shh5"},
            {"oauth_signature_method", "HMAC-SHA1"},
            {"oauth_timestamp", "137131201"},
            {"oauth_nonce", "7d8f3e4a"}};
}

// The parameter part of a base string, decoded once (as it was before the last encoding).
QByteArray normalizedParameters(const QByteArray& base)
{
    // An '&' inside the parameter part is written %26, so the last bare '&' is the separator in
    // front of that part. Decoding once leaves the inner encoding in place: "c%2540%3D" becomes
    // "c%40=".
    return QByteArray::fromPercentEncoding(base.mid(base.lastIndexOf('&') + 1));
}

} // namespace

class tst_OAuth1Signer : public QObject {
    Q_OBJECT

private slots:
    void workedExampleByteForByte()
    {
        // The form body takes part in the signature like the query does. "c2" has no '=' and
        // counts as a name with an empty value, and the '+' in "2+q" is a blank, which ends up as
        // "2%2520q".
        SHSParameters parameters = SHSOAuth1Signer::parseForm("c2&a3=2+q");
        parameters.append(exampleOAuthParameters());
        // The query is decoded first and then encoded twice. For b5, "%3D%253D" decodes to "=%3D",
        // is encoded as "%3D%253D" for sorting and joining, and becomes "%253D%25253D" in the base
        // string.
        const QUrl url(QStringLiteral("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b"));
        // a3 occurs in both the body and the query, and both values are kept: "2%20q" comes before
        // "a" because '2' (0x32) is less than 'a' (0x61).
        QCOMPARE(SHSOAuth1Signer::signatureBaseString("POST", url, parameters),
                 QByteArray("POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D"
                            "%26c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26"
                            "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3D"
                            "kkg2d1bg8f75shh5"));
    }

    void baseStringUri_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("uri");
        // The scheme's default port is dropped and the host is put in lower case, but the path
        // keeps its case and its escapes: "/r%20v/X" must not turn into "/r v/x". The query is
        // left out because it is signed with the parameters.
        QTest::newRow("default http port, encoded path") << "http://EXAMPLE.COM:80/r%20v/X?id=123"
                                                         << QByteArray("http://example.com/r%20v/X");
        QTest::newRow("other port, root path") << "https://www.example.net:8080/?q=1"
                                               << QByteArray("https://www.example.net:8080/");
        QTest::newRow("default https port") << "https://api.example.com:443/t/add" << QByteArray("https://api.example.com/t/add");
        // A port is dropped only when it is the default of the URL's own scheme, so 80 stays with
        // https and 443 stays with http.
        QTest::newRow("80 is not https's port") << "https://example.com:80/a" << QByteArray("https://example.com:80/a");
        QTest::newRow("443 is not http's port") << "http://example.com:443/a" << QByteArray("http://example.com:443/a");
        QTest::newRow("empty path") << "http://example.com" << QByteArray("http://example.com/");
        // With no path the URI still ends in "/", even where the query follows the host directly.
        QTest::newRow("empty path with a query") << "http://example.com?a=1" << QByteArray("http://example.com/");
        QTest::newRow("upper-case scheme") << "HTTP://Example.com/Path" << QByteArray("http://example.com/Path");
        QTest::newRow("loopback port") << "http://127.0.0.1:8765/sns/tencent/api/t/add"
                                       << QByteArray("http://127.0.0.1:8765/sns/tencent/api/t/add");
        QTest::newRow("fragment") << "http://example.com/a#top" << QByteArray("http://example.com/a");
    }
    void baseStringUri()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, uri);
        QCOMPARE(SHSOAuth1Signer::baseStringUri(QUrl(url)), uri);
        const QByteArray base = SHSOAuth1Signer::signatureBaseString("GET", QUrl(url), {});
        // "GET&" is four bytes long, so the URI starts at offset 4 and runs to the last '&'. With
        // no parameters nothing follows that separator. What lies between must be the same URI,
        // percent-encoded once.
        QCOMPARE(base.mid(4, base.lastIndexOf('&') - 4), uri.toPercentEncoding());
    }

    void methodInUpperCase_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("signedAs");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray("GET");
        QTest::newRow("post") << QByteArray("post") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray("PUT");
        QTest::newRow("delete") << QByteArray("delete") << QByteArray("DELETE");
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray("PATCH");
    }
    void methodInUpperCase()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, signedAs);
        // The method goes in exactly as the row gives it, so "post" must come out as "POST" by the
        // signer's own doing; a method signed in the wrong case gives another signature.
        const QByteArray base = SHSOAuth1Signer::signatureBaseString(method, QUrl("http://example.com/a"), {{"a", "1"}});
        QCOMPARE(base, QByteArray(signedAs + "&http%3A%2F%2Fexample.com%2Fa&a%3D1"));
    }

    void parameterOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<SHSParameters>("parameters");
        QTest::addColumn<QByteArray>("normalized");
        // '@' (0x40) sorts after '2' unencoded, but its encoding "%40" sorts before it.
        QTest::newRow("encoded name order") << "" << SHSParameters{{"c2", ""}, {"c@", ""}} << QByteArray("c%40=&c2=");
        // The name is encoded from its UTF-8 bytes, C3 A9. Encoded it starts with '%' (0x25) and
        // sorts before 'z' (0x7A), whereas the raw byte C3 would sort after it.
        QTest::newRow("non-ASCII name") << "" << SHSParameters{{"z", "1"}, {QStringLiteral("é"), "2"}}
                                        << QByteArray("%C3%A9=2&z=1");
        // Values are compared as text and not as numbers, so "10" comes before "2", and "1" before
        // "10" as its prefix.
        QTest::newRow("repeated name by value") << "" << SHSParameters{{"a", "2"}, {"a", "10"}, {"a", "1"}}
                                                << QByteArray("a=1&a=10&a=2");
        // '@' is encoded as "%40", and '%' (0x25) sorts before '0' (0x30); compared unencoded, "@"
        // (0x40) would come after "0".
        QTest::newRow("repeated name by encoded value") << "" << SHSParameters{{"a", "b"}, {"a", "@"}, {"a", "0"}}
                                                        << QByteArray("a=%40&a=0&a=b");
        // Parameters from the URL and from the list are merged before sorting, and neither
        // replaces the other: a=y from the list goes ahead of a=z from the query.
        QTest::newRow("query and body repeat a name") << "a=z&b=1" << SHSParameters{{"a", "y"}}
                                                      << QByteArray("a=y&a=z&b=1");
        // Upper-case letters have the lower byte values, 'B' 0x42 against 'a' 0x61, so a
        // comparison that ignored case would give the wrong order.
        QTest::newRow("bytes, not case") << "" << SHSParameters{{"a", "1"}, {"B", "2"}} << QByteArray("B=2&a=1");
        QTest::newRow("name prefix first") << "" << SHSParameters{{"ab", "1"}, {"a", "2"}} << QByteArray("a=2&ab=1");
        QTest::newRow("unreserved stay") << "" << SHSParameters{{"t", "a~b-c._d"}} << QByteArray("t=a~b-c._d");
        // '*' has to become %2A as well, and a blank becomes %20 and not '+', which form encoders
        // commonly write.
        QTest::newRow("reserved encoded") << "" << SHSParameters{{"t", "a b+c&d=e/f*"}}
                                          << QByteArray("t=a%20b%2Bc%26d%3De%2Ff%2A");
        // Form rules apply when the query is read: '+' is a blank and "%2B" a real plus, giving "a
        // b+c" before it is encoded again.
        QTest::newRow("plus in the query is a blank") << "t=a+b%2Bc" << SHSParameters{} << QByteArray("t=a%20b%2Bc");
        // A name without '=' ends up the same as one with an empty value, so "f" is signed as
        // "f=".
        QTest::newRow("empty values kept") << "e=&f" << SHSParameters{{"g", ""}} << QByteArray("e=&f=&g=");
    }
    void parameterOrder()
    {
        QFETCH(QString, query);
        QFETCH(SHSParameters, parameters);
        QFETCH(QByteArray, normalized);
        QUrl url(QStringLiteral("http://example.com/p"));
        // QUrl tells an absent query from an empty one, and setting an empty string would leave a
        // lone "?" on the URL; the rows without a query are meant to have none.
        if (!query.isEmpty())
            url.setQuery(query, QUrl::TolerantMode);
        QCOMPARE(normalizedParameters(SHSOAuth1Signer::signatureBaseString("POST", url, parameters)), normalized);
    }

    void tildeIsNotEncoded()
    {
        QCOMPARE(SHSOAuth1Signer::percentEncode(QStringLiteral("~user")), QByteArray("~user"));
        QCOMPARE(SHSOAuth1Signer::encodeQuery({{"a~", "~b"}}), QByteArray("a~=~b"));
    }

    // Published signatures: RFC 5849's request of protected resources, and OAuth Core 1.0's,
    // which also carries oauth_version (as every request of ours does).
    void publishedSignatures()
    {
        const QUrl url(QStringLiteral("http://photos.example.net/photos?file=vacation.jpg&size=original"));
        const SHSParameters rfc{{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                {"oauth_token", "nnpp935s01sl7vtp"},
                                {"oauth_signature_method", "HMAC-SHA1"},
                                {"oauth_timestamp", "137131202"},
                                {"oauth_nonce", "chapoH"}};
        // The two secrets are the consumer's and then the token's; HMAC-SHA1 over the base string
        // gives 20 bytes, which are 28 characters in base64 with the closing '='.
        QCOMPARE(SHSOAuth1Signer::hmacSha1Signature(SHSOAuth1Signer::signatureBaseString("GET", url, rfc),
                                                    "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"),
                 QByteArray("MdpQcU8iPSUjWoN/UDMsK2sui9I="));

        // sign() adds a nonce and a timestamp itself, so both are pinned to the published
        // request's values; otherwise the signature could not be compared with a fixed string.
        SHSOAuth1Signer::setFixedNonceAndTimestampForTesting(QStringLiteral("kllo9940pd9333jh"), 1191242096);
        const SHSParameters oauth = SHSOAuth1Signer::sign("GET", url, {"dpf43f3p2l4k3l03", "kd94hf93k423kf44"},
                                                          "nnpp935s01sl7vtp", "pfkkdhi9sl3r4s00", {}, {});
        // Cleared before the comparison, because a failing QCOMPARE returns from the method at
        // once and would leave the pinned values set for later callers.
        SHSOAuth1Signer::setFixedNonceAndTimestampForTesting(QString(), 0);
        // The signature is the last parameter that sign() returns, and its value is plain base64:
        // '+', '/' and '=' are not yet percent-encoded.
        QCOMPARE(oauth.last(), (QPair<QString, QString>("oauth_signature", "tR3+Ty81lMeYAr/Fid0kMTYa/WM=")));
    }
};

QTEST_GUILESS_MAIN(tst_OAuth1Signer)

#include "tst_OAuth1Signer.moc"
