/*
 * Checks how HttpRequest::decodeText turns a body into text, given the charset named in a
 * Content-Type value. One function fills a table of header, bytes and expected string, and the
 * other runs once for each row. Where the header names no usable charset the rows expect the bytes
 * to be read as Latin-1. The GBK and GB 2312 rows carry the name of the decoder they depend on and
 * are skipped where Qt cannot build it.
 */
#include "kit/platform/HttpRequest.h"

#include <QStringDecoder>
#include <QtTest>

using kit::HttpRequest;

class tst_TextDecoding : public QObject {
    Q_OBJECT
private slots:
    void decodeText_data();
    void decodeText();
};

void tst_TextDecoding::decodeText_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("needsDecoder"); // a row runs only where Qt has this decoder

    // Three bytes for each Chinese character and two for the accented letter, so reading these
    // bytes as Latin-1 gives a longer, different string and the row fails.
    const QByteArray utf8("\xe5\xbc\xa0\xe4\xb8\x89 caf\xc3\xa9");
    const QString zhangSan = QStringLiteral("张三 café");
    // 0xE9 followed by a space is not valid UTF-8, so rows expecting this text also fail if the
    // body is taken for UTF-8.
    const QByteArray latin1("caf\xe9 cr\xe8me");
    const QString creme = QStringLiteral("café crème");
    // 张三 in GB 2312 (GBK is a superset).
    const QByteArray gb("\xd5\xc5\xc8\xfd");

    QTest::newRow("utf-8") << QByteArray("application/json; charset=utf-8") << utf8 << zhangSan << QByteArray();
    QTest::newRow("UTF-8 quoted") << QByteArray("text/plain; charset=\"UTF-8\"") << utf8 << zhangSan << QByteArray();
    QTest::newRow("single quotes") << QByteArray("text/plain; charset='utf-8'") << utf8 << zhangSan << QByteArray();
    QTest::newRow("upper-case name and value") << QByteArray("TEXT/HTML; CHARSET=UTF-8") << utf8 << zhangSan << QByteArray();
    QTest::newRow("spaces around =") << QByteArray("text/html ;  charset = utf-8 ") << utf8 << zhangSan << QByteArray();
    QTest::newRow("spaces inside quotes") << QByteArray("text/html; charset=\" utf-8 \"") << utf8 << zhangSan << QByteArray();
    QTest::newRow("unterminated quote") << QByteArray("text/html; charset=\"utf-8") << utf8 << zhangSan << QByteArray();
    QTest::newRow("charset after another parameter") << QByteArray("text/html; q=1; charset=utf-8") << utf8 << zhangSan << QByteArray();
    QTest::newRow("latin1") << QByteArray("text/plain; charset=latin1") << latin1 << creme << QByteArray();
    QTest::newRow("iso-8859-1") << QByteArray("text/plain; charset=ISO-8859-1") << latin1 << creme << QByteArray();
    QTest::newRow("gbk") << QByteArray("text/html; charset=gbk") << gb << QStringLiteral("张三") << QByteArray("gbk");
    QTest::newRow("gb2312") << QByteArray("text/html; charset=gb2312") << gb << QStringLiteral("张三") << QByteArray("gb2312");
    QTest::newRow("unknown charset") << QByteArray("text/plain; charset=x-no-such-thing") << latin1 << creme << QByteArray();
    QTest::newRow("empty charset") << QByteArray("text/plain; charset=") << latin1 << creme << QByteArray();
    QTest::newRow("empty quoted charset") << QByteArray("text/plain; charset=\"\"") << latin1 << creme << QByteArray();
    // A NUL would cut the name short for the decoder and pick utf-8 from "utf-8<NUL>junk".
    QTest::newRow("name with a NUL") << QByteArray("text/plain; charset=utf-8\0junk", 30) << latin1 << creme << QByteArray();
    // What stands before the first semicolon is the media type, so a charset there does not count
    // as a parameter and Latin-1 applies.
    QTest::newRow("charset as the media type") << QByteArray("charset=utf-8") << latin1 << creme << QByteArray();
    QTest::newRow("no charset") << QByteArray("text/plain") << latin1 << creme << QByteArray();
    QTest::newRow("no content type") << QByteArray() << latin1 << creme << QByteArray();
    QTest::newRow("empty body") << QByteArray("text/plain; charset=utf-8") << QByteArray() << QString() << QByteArray();
    QTest::newRow("empty body, no charset") << QByteArray() << QByteArray() << QString() << QByteArray();
}

void tst_TextDecoding::decodeText()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(QByteArray, needsDecoder);
    // An empty name means the row depends on no optional decoder and runs everywhere. Otherwise a
    // trial decoder is built first, so a missing one skips the row before the comparison can fail.
    if (!needsDecoder.isEmpty() && !QStringDecoder(needsDecoder.constData()).isValid())
        QSKIP("Qt has no decoder for this charset here");
    QCOMPARE(HttpRequest::decodeText(contentType, body), expected);
}

QTEST_GUILESS_MAIN(tst_TextDecoding)
#include "tst_TextDecoding.moc"
