/*
 * Pins down how loosely typed JSON members are read: which values count as present, which convert
 * to a 32-bit integer or to text, and what a failed parse returns. The tables hold raw JSON
 * fragments that the tests splice into a one-member object, so the values pass through Qt's real
 * parser. An empty optional stands for "absent or unusable" throughout, and is kept apart from
 * zero and from the empty string.
 */
#include "kit/core/Json.h"

#include <QTest>

using namespace kit;

// Needed to carry optionals in test data columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint32>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Text that does not parse gives an empty object, so a mistyped literal looks like a missing key
// and not like an error.
QJsonObject objectOf(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

class TestJson : public QObject {
    Q_OBJECT
private slots:
    void present()
    {
        const QJsonObject o = objectOf(R"({"a": null, "b": 0, "c": "", "d": false})");
        QVERIFY(!json::present(o, QStringLiteral("a")));       // null is absent
        QVERIFY(!json::present(o, QStringLiteral("missing")));
        QVERIFY(json::present(o, QStringLiteral("b")));        // falsy values are present
        QVERIFY(json::present(o, QStringLiteral("c")));
        QVERIFY(json::present(o, QStringLiteral("d")));
    }

    // Accepted are whole numbers in range and strings made of digits with an optional leading
    // minus. Anything else must give an empty optional, never a clamped, rounded or partly read
    // number.
    void int32_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<qint32>>("expected");
        QTest::newRow("number") << QByteArray("12") << std::optional<qint32>(12);
        QTest::newRow("negative") << QByteArray("-7") << std::optional<qint32>(-7);
        QTest::newRow("decimal string") << QByteArray("\"12\"") << std::optional<qint32>(12);
        QTest::newRow("negative string") << QByteArray("\"-12\"") << std::optional<qint32>(-12);
        QTest::newRow("max") << QByteArray("2147483647") << std::optional<qint32>(2147483647);
        QTest::newRow("min") << QByteArray("-2147483648") << std::optional<qint32>(std::numeric_limits<qint32>::min());
        QTest::newRow("max as string") << QByteArray("\"2147483647\"") << std::optional<qint32>(2147483647);
        // One past the maximum. A plain narrowing cast could wrap this to -2147483648.
        QTest::newRow("above max") << QByteArray("2147483648") << std::optional<qint32>();
        QTest::newRow("above max string") << QByteArray("\"2147483648\"") << std::optional<qint32>();
        QTest::newRow("below min") << QByteArray("-2147483649") << std::optional<qint32>();
        // Too large for 64 bits as well, so the digits must not overflow on the way to the range
        // check.
        QTest::newRow("huge string") << QByteArray("\"99999999999999999999999\"") << std::optional<qint32>();
        QTest::newRow("fraction") << QByteArray("12.5") << std::optional<qint32>();
        // A JSON number is judged by its value, so 12.0 is 12. The string "12.0" further down is
        // judged by its characters and refused.
        QTest::newRow("whole double") << QByteArray("12.0") << std::optional<qint32>(12);
        QTest::newRow("trailing letters") << QByteArray("\"12abc\"") << std::optional<qint32>();
        // QString::toInt() would accept surrounding spaces and a plus sign, so these rows fail if
        // the check is reduced to that call.
        QTest::newRow("leading space") << QByteArray("\" 12\"") << std::optional<qint32>();
        QTest::newRow("inner space") << QByteArray("\"1 2\"") << std::optional<qint32>();
        QTest::newRow("trailing space") << QByteArray("\"12 \"") << std::optional<qint32>();
        QTest::newRow("plus sign") << QByteArray("\"+12\"") << std::optional<qint32>();
        QTest::newRow("lone minus") << QByteArray("\"-\"") << std::optional<qint32>();
        QTest::newRow("empty string") << QByteArray("\"\"") << std::optional<qint32>();
        QTest::newRow("hex string") << QByteArray("\"0x10\"") << std::optional<qint32>();
        QTest::newRow("decimal point string") << QByteArray("\"12.0\"") << std::optional<qint32>();
        QTest::newRow("null") << QByteArray("null") << std::optional<qint32>();
        // A boolean is not read as 1 or 0.
        QTest::newRow("bool") << QByteArray("true") << std::optional<qint32>();
        QTest::newRow("array") << QByteArray("[1]") << std::optional<qint32>();
    }
    void int32()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<qint32>, expected);
        // The fragment goes in unquoted, so a row for a string brings its own quotes: "12" with
        // quotes gives {"v": "12"}, without them {"v": 12}.
        const QJsonObject o = objectOf(QByteArray("{\"v\": " + value + "}").constData());
        QCOMPARE(json::int32(o, QStringLiteral("v")), expected);
        // The value-based function has to agree with the key-based one on every row.
        QCOMPARE(json::toInt32(o.value(QStringLiteral("v"))), expected);
    }

    // The two expected columns differ only for numbers: the strict reader refuses them, the
    // lenient one turns them into text. Null, booleans and objects give nothing in either.
    void strings_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<QString>>("onlyString");
        QTest::addColumn<std::optional<QString>>("asText");
        QTest::newRow("string") << QByteArray("\"abc\"") << std::optional<QString>(u"abc"_qs) << std::optional<QString>(u"abc"_qs);
        // An empty string is a real value here, not an empty optional.
        QTest::newRow("empty string") << QByteArray("\"\"") << std::optional<QString>(u""_qs) << std::optional<QString>(u""_qs);
        QTest::newRow("integer") << QByteArray("12") << std::optional<QString>() << std::optional<QString>(u"12"_qs);
        // Beyond 32 bits, and it has to keep all its digits. Default floating-point formatting
        // would give something like 1.23457e+10.
        QTest::newRow("large integer") << QByteArray("12345678901") << std::optional<QString>() << std::optional<QString>(u"12345678901"_qs);
        QTest::newRow("fraction") << QByteArray("1.5") << std::optional<QString>() << std::optional<QString>(u"1.5"_qs);
        QTest::newRow("null") << QByteArray("null") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("bool") << QByteArray("false") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("object") << QByteArray("{}") << std::optional<QString>() << std::optional<QString>();
    }
    void strings()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<QString>, onlyString);
        QFETCH(std::optional<QString>, asText);
        const QJsonObject o = objectOf(QByteArray("{\"v\": " + value + "}").constData());
        QCOMPARE(json::string(o, QStringLiteral("v")), onlyString);
        QCOMPARE(json::numberOrStringAsText(o, QStringLiteral("v")), asText);
        QVERIFY(!json::string(o, QStringLiteral("missing")));
    }

    // Objects and arrays are both accepted at the top level. Failure shows as a null document, so
    // callers can test isNull() without an error object.
    void parse()
    {
        QVERIFY(json::parse(QStringLiteral("{\"a\": 1}")).isObject());
        QVERIFY(json::parse(QStringLiteral("[1, 2]")).isArray());
        // The closing brace is missing. Nothing is salvaged from the part before it.
        QVERIFY(json::parse(QStringLiteral("{\"a\": 1")).isNull());
        QVERIFY(json::parse(QStringLiteral("")).isNull());
        // Stands for a server's HTML error page arriving where JSON was expected.
        QVERIFY(json::parse(QStringLiteral("<html>502</html>")).isNull());
        // Text outside ASCII must survive the conversion to the UTF-8 that Qt's parser reads.
        QCOMPARE(json::parse(QStringLiteral("{\"t\": \"美国留学\"}")).object().value(QStringLiteral("t")).toString(),
                 QStringLiteral("美国留学"));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_Json.moc"
