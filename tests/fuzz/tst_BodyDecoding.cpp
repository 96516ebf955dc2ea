// Compressed answers arrive in pieces of any size; where the pieces fall must not change what is
// decoded. Found by fuzzing: a second gzip member whose magic was split across two pieces was
// dropped, a raw deflate body whose first piece was shorter than the zlib header lost the bytes
// of the piece where the header check failed, and bytes after the end of a member were treated
// as junk or as a new member depending on the pieces.
#include "kit/platform/Inflater.h"

#include <QtTest>
#include <zlib.h>

using kit::Inflater;

namespace {

QByteArray compress(const QByteArray& plain, int windowBits)
{
    return Inflater::compress(plain, windowBits, Z_BEST_COMPRESSION);
}

struct Decoded {
    QByteArray out;
    bool finished = false;
    bool failed = false;
};

Decoded decode(Inflater::Format format, const QList<QByteArray>& pieces)
{
    Inflater in(format);
    Decoded d;
    for (const QByteArray& p : pieces)
        in.feed(p, d.out);
    d.finished = in.finished();
    d.failed = in.failed();
    return d;
}

QList<QByteArray> cut(const QByteArray& body, qsizetype piece)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < body.size(); at += piece)
        pieces << body.mid(at, piece);
    return pieces;
}

const QByteArray kFirst = R"({"count":1,"top":{"topTitle":"哈佛大学公布新生数据","topIndexID":12}})";
const QByteArray kSecond = R"([{"imageUrl":"http://127.0.0.1/static/photos/12/1.jpg","schoolId":12}])";

} // namespace

class tst_BodyDecoding : public QObject {
    Q_OBJECT

private slots:
    void anyPieces_data();
    void anyPieces();
    void magicSplitAtTheMemberBoundary();
    void noRawRetryAfterAnEnd();
};

void tst_BodyDecoding::anyPieces_data()
{
    QTest::addColumn<bool>("deflate"); // the header said "deflate", else "gzip"
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("gzip") << false << compress(kFirst, 31) << kFirst;
    QTest::newRow("two gzip members") << false << compress(kFirst, 31) + compress(kSecond, 31) << kFirst + kSecond;
    QTest::newRow("junk after the end, then a member")
        << false << compress(kFirst, 31) + QByteArray(5, '\0') + compress(kSecond, 31) << kFirst;
    QTest::newRow("zlib deflate") << true << compress(kSecond, 15) << kSecond;
    QTest::newRow("raw deflate") << true << compress(kSecond, -15) << kSecond;
    QTest::newRow("raw deflate, junk, then gzip magic")
        << true << compress(kSecond, -15) + QByteArray(3, '\0') + compress(kFirst, 31) << kSecond;
    // Raw deflate has no members: the gzip magic after its end is junk like any other bytes.
    QTest::newRow("raw deflate, then gzip magic")
        << true << compress(kSecond, -15) + compress(kFirst, 31) << kSecond;
}

// Whole, in pieces of every size up to 9, and in two pieces cut at every position.
void tst_BodyDecoding::anyPieces()
{
    QFETCH(bool, deflate);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    QVERIFY(!body.isEmpty());
    const auto format = deflate ? Inflater::Format::Deflate : Inflater::Format::Gzip;

    QList<QList<QByteArray>> ways{{body}};
    for (qsizetype piece = 1; piece <= 9; ++piece)
        ways << cut(body, piece);
    for (qsizetype at = 1; at < body.size(); ++at)
        ways << QList<QByteArray>{body.left(at), body.mid(at)};

    for (const QList<QByteArray>& pieces : std::as_const(ways)) {
        const Decoded d = decode(format, pieces);
        const QByteArray how = "first piece " + QByteArray::number(pieces.first().size()) + " of "
            + QByteArray::number(pieces.size());
        QVERIFY2(!d.failed, how.constData());
        QVERIFY2(d.finished, how.constData());
        QVERIFY2(d.out == expected, how.constData());
    }
}

void tst_BodyDecoding::magicSplitAtTheMemberBoundary()
{
    const QByteArray first = compress(kFirst, 31);
    const QByteArray second = compress(kSecond, 31);
    QCOMPARE(second.left(2), QByteArray("\x1f\x8b"));
    const Decoded d = decode(Inflater::Format::Gzip, {first + second.left(1), second.mid(1)});
    QVERIFY(d.finished);
    QCOMPARE(d.out, kFirst + kSecond);
    // The whole-buffer reader agrees.
    bool ok = false;
    QCOMPARE(Inflater::gunzip(first + second, &ok), kFirst + kSecond);
    QVERIFY(ok);
}

// The raw deflate retry is for a body whose start failed as zlib; once a stream has ended, a
// later member that fails is a failure, not raw deflate starting at some later piece.
void tst_BodyDecoding::noRawRetryAfterAnEnd()
{
    // A gzip header whose header checksum (FHCRC) is wrong fails before any output; what follows
    // the checksum is valid raw deflate, which a retry from that piece would wrongly accept.
    const QByteArray header("\x1f\x8b\x08\x02\0\0\0\0\0\x03", 10);
    const QByteArray rest = compress(kSecond, -15);
    const QByteArray body = compress(kFirst, 15) + header + rest;
    for (const QList<QByteArray>& pieces : {QList<QByteArray>{body},
                                            QList<QByteArray>{body.left(body.size() - rest.size()), rest}}) {
        const Decoded d = decode(Inflater::Format::Deflate, pieces);
        QVERIFY2(d.failed, QByteArray::number(pieces.size()).constData());
        QVERIFY(!d.finished);
    }
}

QTEST_GUILESS_MAIN(tst_BodyDecoding)
#include "tst_BodyDecoding.moc"
