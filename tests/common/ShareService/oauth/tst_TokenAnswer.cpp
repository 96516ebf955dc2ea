/*
 * Feeds literal answer bodies to the two SHSTokenAnswer parsers and checks what they read or
 * refuse, with no network or GUI involved. Each _data slot fills the table for the slot of the
 * same name, which Qt Test then runs once per row. A refused answer comes back as an empty
 * optional: openId folds that into an empty string, while oauth2 checks for a value first and
 * looks at the fields only if there is one.
 */
#include "common/ShareService/oauth/SHSTokenAnswer.h"

#include <QTest>

// The networks' token and open-ID answers come from outside: numbers of any size or shape
// must be read or refused, never converted past what an integer holds.
class TestTokenAnswer : public QObject {
    Q_OBJECT
private slots:
    void openId_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // empty: no open ID
        QTest::newRow("text client id") << QByteArray(R"(callback( {"client_id":"100","openid":"A"} );)") << "A";
        QTest::newRow("numeric client id") << QByteArray(R"({"client_id":100,"openid":"A"})") << "A";
        QTest::newRow("whole double client id") << QByteArray(R"({"client_id":100.0,"openid":"A"})") << "A";
        // Truncating 100.5 would give 100, the expected client, and let the open ID through.
        QTest::newRow("fractional client id") << QByteArray(R"({"client_id":100.5,"openid":"A"})") << "";
        QTest::newRow("huge client id") << QByteArray(R"({"client_id":2.22222e61,"openid":"A"})") << "";
        QTest::newRow("negative huge client id") << QByteArray(R"({"client_id":-1e300,"openid":"A"})") << "";
        // This is 2^53 + 1, the first whole number a double cannot hold; it would round to
        // 9007199254740992, so the ID read would not be the one sent.
        QTest::newRow("beyond exact doubles") << QByteArray(R"({"client_id":9007199254740993,"openid":"A"})") << "";
        QTest::newRow("other client") << QByteArray(R"({"client_id":"101","openid":"A"})") << "";
        QTest::newRow("error answer") << QByteArray(R"({"client_id":"100","openid":"A","error":1})") << "";
    }
    void openId()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const auto openId = SHSTokenAnswer::parseOpenId(body, QStringLiteral("100"));
        QCOMPARE(openId.value_or(QString()), expected);
    }

    void oauth2_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("lifetime");
        QTest::addColumn<QString>("uid");
        QTest::newRow("numbers") << QByteArray(R"({"access_token":"t","expires_in":3600,"uid":12345})") << true << 3600.0 << "12345";
        QTest::newRow("texts") << QByteArray(R"({"access_token":"t","expires_in":"3600","uid":"u1"})") << true << 3600.0 << "u1";
        // An oversized uid is kept as text and the answer still counts, whereas a lifetime of the
        // same size in the next row refuses the whole answer.
        QTest::newRow("huge uid") << QByteArray(R"({"access_token":"t","expires_in":60,"uid":1e300})") << true << 60.0 << "1e+300";
        QTest::newRow("huge lifetime") << QByteArray(R"({"access_token":"t","expires_in":1e300})") << false << 0.0 << "";
        QTest::newRow("fractional lifetime") << QByteArray(R"({"access_token":"t","expires_in":1.5})") << false << 0.0 << "";
        QTest::newRow("no token") << QByteArray(R"({"expires_in":60})") << false << 0.0 << "";
    }
    void oauth2()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(double, lifetime);
        QFETCH(QString, uid);
        const auto token = SHSTokenAnswer::parseOAuth2Json(body);
        QCOMPARE(token.has_value(), read);
        // For refused rows the 0.0 and empty uid in the table are only fillers and are not
        // compared.
        if (token) {
            QCOMPARE(token->lifetime, lifetime);
            QCOMPARE(token->uid, uid);
        }
    }
};

QTEST_GUILESS_MAIN(TestTokenAnswer)
#include "tst_TokenAnswer.moc"
