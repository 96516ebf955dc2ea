/*
 * Checks that Plist turns XML and binary property lists into QVariant trees and gives a null
 * QVariant for input it cannot accept. One XML sample is read directly, as binary and from a file,
 * and checkContents() compares each result with the same expected values. Two builders write
 * binary lists byte by byte, for shapes that are awkward to get from a normal writer: cycles, NUL
 * characters and very deep nesting.
 */
#include "kit/core/Plist.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <plist/plist.h>

using kit::Plist;

namespace {

// Holds one value of each kind that checkContents() looks at, so the two must change together. The
// text has non-ASCII characters and escaped markup, the array mixes a dictionary with a string,
// and the base64 AAEC/w== stands for the bytes 00 01 02 ff.
const QByteArray kXml =     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>CFBundleDisplayName</key>\n"
    "\t<string>Plenx</string>\n"
    "\t<key>name</key>\n"
    "\t<string>美国留学 &amp; &lt;排名&gt;</string>\n"
    "\t<key>count</key>\n"
    "\t<integer>1500</integer>\n"
    "\t<key>negative</key>\n"
    "\t<integer>-3</integer>\n"
    "\t<key>ratio</key>\n"
    "\t<real>0.25</real>\n"
    "\t<key>yes</key>\n"
    "\t<true/>\n"
    "\t<key>no</key>\n"
    "\t<false/>\n"
    "\t<key>blob</key>\n"
    "\t<data>AAEC/w==</data>\n"
    "\t<key>when</key>\n"
    "\t<date>2013-12-30T12:00:00Z</date>\n"
    "\t<key>bands</key>\n"
    "\t<array>\n"
    "\t\t<dict>\n"
    "\t\t\t<key>title</key>\n"
    "\t\t\t<string>1-50</string>\n"
    "\t\t</dict>\n"
    "\t\t<string>51-100</string>\n"
    "\t</array>\n"
    "\t<key>empty</key>\n"
    "\t<dict/>\n"
    "</dict>\n"
    "</plist>\n";

// A one-entry binary dictionary built by hand: object 0 the dictionary, 1 its key, 2 its value.
QByteArray handMadeBinary(const QByteArray& keyObject, const QByteArray& valueObject)
{
    // The magic takes 8 bytes, so the dictionary starts at 8 and its key at 11. With the key "abc"
    // (4 bytes) and a one-byte integer (2 bytes), the value starts at 15 and the offset table at
    // 17.
    QByteArray b("bplist00");
    const int o0 = int(b.size());
    // D1 marks a dictionary with one pair; the next bytes are the object numbers of its key and
    // value, one byte each to agree with the reference size written below.
    b += QByteArray("\xD1\x01\x02", 3);
    const int o1 = int(b.size());
    b += keyObject;
    const int o2 = int(b.size());
    b += valueObject;
    // Offsets and the table position are each stored in one byte, so the objects must end before
    // byte 256.
    const int table = int(b.size());
    b += char(o0);
    b += char(o1);
    b += char(o2);
    // The last 32 bytes are the trailer: six zero bytes, two sizes, then three 8-byte big-endian
    // numbers.
    b += QByteArray(6, '\0');
    b += char(1); // offset size
    b += char(1); // reference size
    b += QByteArray(7, '\0') + char(3);     // objects
    b += QByteArray(8, '\0');               // top object
    b += QByteArray(7, '\0') + char(table); // offset table
    return b;
}

// Arrays nested `levels` deep, each object an array holding the next (two-byte references).
QByteArray nestedBinary(int levels)
{
    // For three levels the objects are A1 00 01, A1 00 02 and A0, at offsets 8, 11 and 14, and the
    // table starts at 15.
    QByteArray d("bplist00");
    QList<int> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets << int(d.size());
        if (i < levels - 1) {
            // A1 is an array of one element, followed by that element's object number, high byte
            // first. Two bytes can number at most 65536 objects, which bounds levels.
            d += char(0xA1);
            d += char((i + 1) >> 8);
            d += char((i + 1) & 0xff);
        } else {
            // The innermost array is empty, which ends the chain.
            d += char(0xA0);
        }
    }
    const int table = int(d.size());
    // Offsets need three bytes: 60000 levels fill 180006 bytes, more than two bytes can address.
    for (int o : offsets) {
        d += char((o >> 16) & 0xff);
        d += char((o >> 8) & 0xff);
        d += char(o & 0xff);
    }
    d += QByteArray(6, '\0');
    d += char(3);
    d += char(2);
    // Writes the highest byte first, as the trailer requires.
    auto be8 = [&](qint64 v) {
        for (int k = 7; k >= 0; --k)
            d += char((v >> (8 * k)) & 0xff);
    };
    be8(levels);
    be8(0);
    be8(table);
    return d;
}

QByteArray toBinary(const QByteArray& xml)
{
    // Converts with libplist itself rather than with Plist, so the binary input does not depend on
    // the code under test.
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    // The bytes are copied here, so the buffer libplist allocated can be freed at once.
    QByteArray out(bin, qsizetype(len));
    std::free(bin);
    plist_free(root);
    return out;
}

// A failed QCOMPARE returns only from this helper; the test is marked as failed, but its caller
// goes on.
void checkContents(const QVariant& v)
{
    QCOMPARE(v.typeId(), QMetaType::QVariantMap);
    const QVariantMap m = v.toMap();
    QCOMPARE(m.value("CFBundleDisplayName").toString(), QString("Plenx"));
    QCOMPARE(m.value("name").toString(), QStringLiteral("美国留学 & <排名>"));
    // The type is checked as well as the value, because toLongLong() would also convert a string
    // "1500".
    QCOMPARE(m.value("count").typeId(), QMetaType::LongLong);
    QCOMPARE(m.value("count").toLongLong(), 1500);
    QCOMPARE(m.value("negative").toLongLong(), -3);
    QCOMPARE(m.value("ratio").typeId(), QMetaType::Double);
    QCOMPARE(m.value("ratio").toDouble(), 0.25);
    QCOMPARE(m.value("yes").typeId(), QMetaType::Bool);
    QCOMPARE(m.value("yes").toBool(), true);
    QCOMPARE(m.value("no").toBool(), false);
    QCOMPARE(m.value("blob").typeId(), QMetaType::QByteArray);
    // The explicit length is needed because the literal begins with a NUL, where a plain C string
    // would end.
    QCOMPARE(m.value("blob").toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    QCOMPARE(m.value("when").typeId(), QMetaType::QDateTime);
    QCOMPARE(m.value("when").toDateTime(), QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC));
    const QVariantList bands = m.value("bands").toList();
    QCOMPARE(bands.size(), 2);
    QCOMPARE(bands.at(0).toMap().value("title").toString(), QString("1-50"));
    QCOMPARE(bands.at(1).toString(), QString("51-100"));
    // An empty dictionary is a valid value, so it must arrive as an empty map and not as null.
    QCOMPARE(m.value("empty").typeId(), QMetaType::QVariantMap);
    QVERIFY(m.value("empty").toMap().isEmpty());
}

} // namespace

class TestPlist : public QObject {
    Q_OBJECT
private slots:
    void xml() { checkContents(Plist::parse(kXml)); }

    void binary()
    {
        const QByteArray bin = toBinary(kXml);
        QVERIFY(bin.startsWith("bplist00"));
        checkContents(Plist::parse(bin));
    }

    void rootArray()
    {
        const QVariant v = Plist::parse(    "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>北京</string><string>上海</string></array></plist>");
        QCOMPARE(v.toList(), QVariantList({QStringLiteral("北京"), QStringLiteral("上海")}));
    }

    void readFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("p.plist"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toBinary(kXml));
        // Closing flushes the data, so readFile() sees the whole file.
        f.close();
        checkContents(Plist::readFile(f.fileName()));
        QVERIFY(Plist::readFile(dir.filePath("missing.plist")).isNull());
    }

    void handMadeBinaryReads()
    {
        // 53 is an ASCII string of three characters and 10 a one-byte integer. The literal is
        // split because a, b and c are hex digits and would otherwise be read as part of the \x
        // escape.
        const QVariant v = Plist::parse(handMadeBinary(QByteArray("\x53" "abc", 4), QByteArray("\x10\x07", 2)));
        QCOMPARE(v.toMap().value("abc").toLongLong(), 7);
    }

    void moderateNestingReads()
    {
        QVariant v = Plist::parse(nestedBinary(100));
        int depth = 0;
        // Each step goes into the first element and the innermost of the 100 arrays is empty, so
        // the loop makes 99 steps.
        while (v.typeId() == QMetaType::QVariantList && !v.toList().isEmpty()) {
            v = v.toList().first();
            ++depth;
        }
        QCOMPARE(depth, 99);
        // The tag inside the comment is not an element, so the real depth is 101 arrays, which
        // must still be accepted.
        const QByteArray xml = QByteArray("<plist>") + QByteArray("<array>").repeated(100) + "<array/><!-- <array> -->"
                               + QByteArray("</array>").repeated(100) + "</plist>";
        QVERIFY(!Plist::parse(xml).isNull());
    }

    void invalidIsNull_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray bin = toBinary(kXml);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello, world");
        QTest::newRow("json") << QByteArray("{\"a\": 1}");
        QTest::newRow("binary magic only") << QByteArray("bplist00");
        QTest::newRow("truncated binary") << bin.left(bin.size() / 2);
        // The missing 5 bytes belong to the trailer, so its numbers no longer sit where a reader
        // expects them.
        QTest::newRow("binary tail cut") << bin.left(bin.size() - 5);
        QTest::newRow("truncated xml") << kXml.left(kXml.size() / 2);
        QTest::newRow("unclosed dict") << QByteArray("<plist><dict><key>a</key><string>b</string></plist>");
        // libplist recurses without limit: these overflow its stack unless refused first.
        QTest::newRow("deep xml nesting") << (QByteArray("<plist>") + QByteArray("<array>").repeated(200000)
                                              + QByteArray("</array>").repeated(200000) + "</plist>");
        QTest::newRow("deep xml dictionaries") << (QByteArray("<plist>") + QByteArray("<dict><key>a</key>").repeated(200000)
                                                   + QByteArray("</dict>").repeated(200000) + "</plist>");
        // 60000 stays below the 65536 objects that two-byte references can number, so the file is
        // well formed and only its depth is extreme.
        QTest::newRow("deep binary nesting") << nestedBinary(60000);
        // The value is an array whose single element is object 0, the dictionary that holds it, so
        // following the references never ends.
        QTest::newRow("binary cycle") << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\xA1\x00", 2));
        // libplist itself aborts on these unless they are refused first.
        QTest::newRow("NUL inside a key") << handMadeBinary(QByteArray("\x62\0a\0\0", 5), QByteArray("\x10\x07", 2));
        // 62 is a string of two UTF-16 units, here "a" and NUL.
        QTest::newRow("NUL inside a text") << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\x62\0a\0\0", 5));
        QByteArray garbage = bin;
        // Starts at 8 to keep the magic, so the data still looks binary and must be refused for
        // what follows. Every seventh byte is then overwritten.
        for (qsizetype i = 8; i < garbage.size(); i += 7)
            garbage[i] = char(0xff);
        QTest::newRow("damaged binary") << garbage;
    }
    void invalidIsNull()
    {
        QFETCH(QByteArray, data);
        QVERIFY(Plist::parse(data).isNull());
    }
};

QTEST_GUILESS_MAIN(TestPlist)
#include "tst_Plist.moc"
