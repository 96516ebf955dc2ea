// Parameter parsing, the estimate form's double encoding, the admin peer check and path confinement.
#include "service/Wire.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace plenx::service;

// Feeds text straight into the functions of the wire namespace and compares the results, with no
// server running. Most cases are Qt pairs: a _data slot fills a table, and the slot of the same
// name runs once for each row. Refusal shows as an empty optional, an empty string or a given
// fallback, depending on the function, and the tables hold accepted and refused input side by
// side. The path cases build their files in temporary folders, so they depend on nothing
// installed.
class tst_Wire : public QObject {
    Q_OBJECT

private slots:
    void int32_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        // The expected value is compared just where ok is true; the zeros in the refused rows are
        // fillers.
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
        QTest::newRow("max") << QByteArray("2147483647") << true << qint64(2147483647);
        QTest::newRow("min") << QByteArray("-2147483648") << true << qint64(-2147483648LL);
        QTest::newRow("leading zeros") << QByteArray("0012") << true << qint64(12);
        // One past the maximum. Stored in 32 bits it would wrap to -2147483648, so the parser has
        // to notice the overflow and refuse.
        QTest::newRow("over max") << QByteArray("2147483648") << false << qint64(0);
        QTest::newRow("under min") << QByteArray("-2147483649") << false << qint64(0);
        // Cut to 32 bits this would become 1215752191, a plausible positive number, so a check of
        // the sign after the conversion would not catch it.
        QTest::newRow("eleven digits") << QByteArray("99999999999") << false << qint64(0);
        QTest::newRow("empty") << QByteArray("") << false << qint64(0);
        QTest::newRow("minus") << QByteArray("-") << false << qint64(0);
        // Common library conversions accept a leading plus or blank. The rule is stricter: an
        // optional minus followed by digits, and nothing before or after.
        QTest::newRow("plus") << QByteArray("+5") << false << qint64(0);
        QTest::newRow("space") << QByteArray(" 5") << false << qint64(0);
        QTest::newRow("fraction") << QByteArray("1.5") << false << qint64(0);
        QTest::newRow("hex") << QByteArray("0x10") << false << qint64(0);
    }
    void int32()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        const auto v = wire::parseInt32(text.toStdString());
        QCOMPARE(v.has_value(), ok);
        // The value is read just when one is expected, since dereferencing an empty optional is
        // undefined.
        if (ok)
            QCOMPARE(qint64(*v), value);
    }

    void idList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<qint32>>("ids");
        QTest::newRow("one") << QByteArray("12") << true << QList<qint32>{12};
        // The order of the request is kept; the list is not sorted.
        QTest::newRow("three in order") << QByteArray("12,7,30") << true << QList<qint32>{12, 7, 30};
        // An empty text is refused and not read as a list of no IDs. An empty part between commas
        // or after the last one fails in the same way.
        QTest::newRow("empty") << QByteArray("") << false << QList<qint32>{};
        QTest::newRow("hole") << QByteArray("1,,2") << false << QList<qint32>{};
        QTest::newRow("trailing comma") << QByteArray("1,") << false << QList<qint32>{};
        QTest::newRow("space") << QByteArray("1, 2") << false << QList<qint32>{};
        // One bad character refuses the whole list; the leading 1 is not kept as a partial result.
        QTest::newRow("injection") << QByteArray("1) OR (1=1") << false << QList<qint32>{};
    }
    void idList()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QList<qint32>, ids);
        const auto v = wire::parseIDList(text.toStdString());
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, ids);
    }
    void idListIsBounded()
    {
        // The text holds 1001 IDs, the first one and a thousand more. The default limit must
        // refuse that, while an explicit limit of 2000 lets it through, repeated IDs included.
        std::string many = "1";
        for (int i = 0; i < 1000; ++i)
            many += ",1";
        QVERIFY(!wire::parseIDList(many).has_value());
        QVERIFY(wire::parseIDList(many, 2000).has_value());
    }

    void undoReading_data()
    {
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("original");
        // Produces the damaged text: each UTF-8 byte becomes one Latin-1 character. 张 is the bytes
        // E5 BC A0 and so turns into three characters, which the function under test must fold
        // back into one.
        auto reading = [](const QString& s) { return QString::fromLatin1(s.toUtf8()); };
        QTest::newRow("chinese") << reading(QStringLiteral("张三")) << QStringLiteral("张三");
        QTest::newRow("accented latin") << reading(QStringLiteral("José")) << QStringLiteral("José");
        QTest::newRow("ascii unchanged") << QStringLiteral("13800000000") << QStringLiteral("13800000000");
        // Sent once only (not by this app): kept as it came.
        QTest::newRow("already decoded chinese") << QStringLiteral("张三") << QStringLiteral("张三");
        // As Latin-1 the é is the single byte E9, which in UTF-8 announces two more bytes. The
        // text ends there, so the decoding fails and the input must come back unchanged.
        QTest::newRow("latin-1 that is no UTF-8") << QStringLiteral("café") << QStringLiteral("café");
        QTest::newRow("empty") << QString() << QString();
    }
    void undoReading()
    {
        QFETCH(QString, once);
        QFETCH(QString, original);
        QCOMPARE(wire::undoLatin1Reading(once), original);
    }

    void estimateForm()
    {
        // The name takes two steps. Percent decoding and UTF-8 turn %C3%A5%C2%BC%C2%A0 into the
        // characters U+00E5, U+00BC and U+00A0; read as the bytes E5 BC A0 these are 张. The
        // following group gives 三 in the same way.
        const QJsonObject fields = wire::decodeEstimateForm(
            "UserFullname=%C3%A5%C2%BC%C2%A0%C3%A4%C2%B8%C2%89&gra_Time=2013&gra_Time_month=0"
            "&gra_SchoolName=A+B%20C&flag&=novalue&UserTel=138%2D0000");
        QCOMPARE(fields.value(QStringLiteral("UserFullname")).toString(), QStringLiteral("张三"));
        // Digits stay text. toString would give an empty string for a JSON number, so the
        // comparison also fixes the type.
        QCOMPARE(fields.value(QStringLiteral("gra_Time")).toString(), QStringLiteral("2013"));
        QCOMPARE(fields.value(QStringLiteral("gra_Time_month")).toString(), QStringLiteral("0"));
        // Both a plus and %20 stand for a blank in a form body.
        QCOMPARE(fields.value(QStringLiteral("gra_SchoolName")).toString(), QStringLiteral("A B C"));
        QCOMPARE(fields.value(QStringLiteral("UserTel")).toString(), QStringLiteral("138-0000"));
        QCOMPARE(fields.value(QStringLiteral("flag")).toString(), QString());
        // The pair "=novalue" has no name and is dropped, so no field with an empty key is made.
        QVERIFY(!fields.contains(QString()));
    }
    void estimateFormIsBounded()
    {
        QByteArray body;
        for (int i = 0; i < 100; ++i)
            body += "f" + QByteArray::number(i) + "=x&";
        // The 100 names f0 to f99 all differ, so the 64 fields left come from the limit and not
        // from repeated keys replacing each other.
        QCOMPARE(wire::decodeEstimateForm(body, 64).size(), 64);
    }

    void loopback_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("127.0.0.1") << QByteArray("127.0.0.1") << true;
        QTest::newRow("127.8.9.10") << QByteArray("127.8.9.10") << true;
        QTest::newRow("::1") << QByteArray("::1") << true;
        QTest::newRow("mapped loopback") << QByteArray("::ffff:127.0.0.1") << true;
        QTest::newRow("private 10/8") << QByteArray("10.0.0.1") << false;
        QTest::newRow("private 192.168") << QByteArray("192.168.1.2") << false;
        QTest::newRow("128.0.0.1") << QByteArray("128.0.0.1") << false;
        QTest::newRow("0.0.0.0") << QByteArray("0.0.0.0") << false;
        QTest::newRow("mapped private") << QByteArray("::ffff:10.0.0.1") << false;
        QTest::newRow("ipv6 public") << QByteArray("2001:db8::1") << false;
        // Names are not resolved; even localhost is refused because it is no numeric address.
        QTest::newRow("name") << QByteArray("localhost") << false;
        // The whole text has to be an address. A test for the prefix "127." would let this one
        // pass.
        QTest::newRow("prefix trick") << QByteArray("127.0.0.1.example") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void loopback()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, loopback);
        QCOMPARE(wire::isLoopbackAddress(address.toStdString()), loopback);
    }

    void confinement_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("served");
        QTest::newRow("file") << QByteArray("logos/1.png") << true;
        QTest::newRow("parent") << QByteArray("../outside.txt") << false;
        // A parent step is refused even where, as in this row, the path would lead back to a file
        // inside the root.
        QTest::newRow("inner parent") << QByteArray("logos/../logos/1.png") << false;
        QTest::newRow("dot") << QByteArray("./logos/1.png") << false;
        QTest::newRow("double slash") << QByteArray("logos//1.png") << false;
        QTest::newRow("absolute") << QByteArray("/etc/passwd") << false;
        QTest::newRow("backslash") << QByteArray("logos\\1.png") << false;
        QTest::newRow("folder") << QByteArray("logos") << false;
        // Links are judged by where they lead: link.txt and away point outside the root and are
        // refused, while same.png leads to logos/1.png and is served.
        QTest::newRow("symlink out") << QByteArray("link.txt") << false;
        QTest::newRow("symlinked folder out") << QByteArray("away/outside.txt") << false;
        QTest::newRow("symlink inside") << QByteArray("same.png") << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void confinement()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, served);
        QTemporaryDir dir;
        // The root is one level below the temporary folder, so outside.txt can lie next to it. The
        // refused row "../outside.txt" then names a file that exists, and its refusal cannot come
        // from a missing file.
        const QString root = dir.filePath(QStringLiteral("static"));
        QDir().mkpath(root + QStringLiteral("/logos"));
        // A failed QVERIFY returns from the lambda and not from the test, but the row is still
        // marked as failed.
        auto touch = [](const QString& p) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        touch(root + QStringLiteral("/logos/1.png"));
        touch(dir.filePath(QStringLiteral("outside.txt")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside.txt")), root + QStringLiteral("/link.txt")));
        // The link leads to the root's parent, so away/outside.txt does reach a file through it.
        QVERIFY(QFile::link(dir.path(), root + QStringLiteral("/away")));
        QVERIFY(QFile::link(root + QStringLiteral("/logos/1.png"), root + QStringLiteral("/same.png")));
        const QString resolved = wire::resolveInside(root, path.toStdString());
        QCOMPARE(!resolved.isEmpty(), served);
        // The answer is the resolved path, so it is compared with the canonical root; the
        // temporary folder may itself lie behind a link. The closing slash keeps a neighbour whose
        // name merely begins with "static" from counting as inside.
        if (served)
            QVERIFY(resolved.startsWith(QDir(root).canonicalPath() + u'/'));
    }
    void embeddedNulIsRefused()
    {
        QTemporaryDir dir;
        // The length is given because building the string from the literal alone would stop at the
        // NUL and test just "a".
        QVERIFY(wire::resolveInside(dir.path(), std::string("a\0b", 3)).isEmpty());
    }

    void authority_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host and port") << QByteArray("127.0.0.1:8765") << QStringLiteral("127.0.0.1:8765");
        QTest::newRow("name") << QByteArray("localhost") << QStringLiteral("localhost");
        // The brackets stay, since they part the colons of an IPv6 address from the colon before
        // the port.
        QTest::newRow("ipv6") << QByteArray("[::1]:8765") << QStringLiteral("[::1]:8765");
        // An unsuitable character discards the whole value. It is not trimmed to the usable part,
        // so "evil.example" must not come back.
        QTest::newRow("path") << QByteArray("evil.example/x") << QStringLiteral("fallback:1");
        QTest::newRow("credentials") << QByteArray("user@evil.example") << QStringLiteral("fallback:1");
        QTest::newRow("quote") << QByteArray("a\"b") << QStringLiteral("fallback:1");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("fallback:1");
    }
    void authority()
    {
        QFETCH(QByteArray, host);
        QFETCH(QString, expected);
        QCOMPARE(wire::safeAuthority(host.toStdString(), QStringLiteral("fallback:1")), expected);
    }

    void versions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QJsonValue>("json");
        QTest::newRow("1.1 number") << QStringLiteral("1.1") << QJsonValue(1.1);
        QTest::newRow("2 number") << QStringLiteral("2") << QJsonValue(2);
        // A version becomes a JSON number just where the number still writes as the same text. As
        // numbers 1.10 would turn into 1.1, 1.0 into 1 and 1e3 into 1000, so these stay strings,
        // as does 1.0.0, which is no number.
        QTest::newRow("1.10 text") << QStringLiteral("1.10") << QJsonValue(QStringLiteral("1.10"));
        QTest::newRow("1.0 text") << QStringLiteral("1.0") << QJsonValue(QStringLiteral("1.0"));
        QTest::newRow("1.0.0 text") << QStringLiteral("1.0.0") << QJsonValue(QStringLiteral("1.0.0"));
        QTest::newRow("exponent text") << QStringLiteral("1e3") << QJsonValue(QStringLiteral("1e3"));
    }
    void versions()
    {
        QFETCH(QString, version);
        QFETCH(QJsonValue, json);
        QCOMPARE(wire::versionValue(version), json);
    }
};

QTEST_GUILESS_MAIN(tst_Wire)
#include "tst_Wire.moc"
