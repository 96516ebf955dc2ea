/*
 * Checks how Plist turns XML and binary property lists into a QVariant tree, and that it answers
 * unreadable input with a null QVariant. The input comes from four sources: the kXml text, its
 * binary form made by libplist, byte strings put together by the helpers below, and fixture files
 * from another writer. The hand-made bytes reach cases an ordinary writer would not produce, such
 * as cycles, odd integer widths and very deep nesting. Types are compared as well as values,
 * because QVariant converts freely between them.
 */
#include "kit/core/Plist.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cstdlib>
#include <limits>
#include <plist/plist.h>

using kit::Plist;

namespace {

// Holds one or more values of each kind the reader returns, with escaped and Chinese text.
// checkContents lists the same values, so the two must be changed together.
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
    // Each offset is the size of the buffer just before its object is added. The magic takes 8
    // bytes and the dictionary 3, so the key starts at 8 + 3 = 11; a 2-byte key puts the value at
    // 13. Offsets are stored in one byte, so the objects must stay short enough for the table to
    // start at 255 or lower.
    QByteArray b("bplist00");
    const int o0 = int(b.size());
    // 0xD1 marks a dictionary with one entry; the next two bytes refer to object 1 as its key and
    // object 2 as its value.
    b += QByteArray("\xD1\x01\x02", 3);
    const int o1 = int(b.size());
    b += keyObject;
    const int o2 = int(b.size());
    b += valueObject;
    const int table = int(b.size());
    b += char(o0);
    b += char(o1);
    b += char(o2);
    // The trailer always takes 32 bytes: six unused, two sizes, then three 8-byte big-endian
    // numbers. The zero padding before the last byte makes up those wide numbers.
    b += QByteArray(6, '\0');
    b += char(1); // offset size
    b += char(1); // reference size
    b += QByteArray(7, '\0') + char(3);     // objects
    b += QByteArray(8, '\0');               // top object
    b += QByteArray(7, '\0') + char(table); // offset table
    return b;
}

// Ends a binary list whose objects start at `offsets`: the offset table (offsetSize bytes each)
// and the trailer with the reference size, the object count, object 0 as the top and the table.
void appendOffsetTableAndTrailer(QByteArray& d, const QList<int>& offsets, int offsetSize, int referenceSize)
{
    // Must be read before the offsets are appended, as the trailer has to point at the start of
    // the table.
    const int table = int(d.size());
    for (int o : offsets)
        for (int k = offsetSize - 1; k >= 0; --k)
            d += char((o >> (8 * k)) & 0xff);
    d += QByteArray(6, '\0');
    d += char(offsetSize);
    d += char(referenceSize);
    auto be8 = [&](qint64 v) {
        for (int k = 7; k >= 0; --k)
            d += char((v >> (8 * k)) & 0xff);
    };
    be8(offsets.size());
    be8(0);
    be8(table);
}

// Arrays nested `levels` deep, each object an array holding the next (two-byte references).
QByteArray nestedBinary(int levels)
{
    QByteArray d("bplist00");
    QList<int> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets << int(d.size());
        if (i < levels - 1) {
            // 0xA1 is an array with one element, followed by the number of the next object in two
            // bytes, high byte first. That width allows at most 65536 levels.
            d += char(0xA1);
            d += char((i + 1) >> 8);
            d += char((i + 1) & 0xff);
        } else {
            // The innermost array is empty, which ends the chain.
            d += char(0xA0);
        }
    }
    // Offsets need three bytes: with 60000 levels of 3 bytes each the table starts near 180000,
    // past the 65535 that two bytes can hold.
    appendOffsetTableAndTrailer(d, offsets, 3, 2);
    return d;
}

// Converts with libplist, not with Plist, so the binary reader is tested against the output of an
// independent writer.
QByteArray toBinary(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    // QByteArray copies the bytes, so the buffer allocated by libplist can be freed right after.
    QByteArray out(bin, qsizetype(len));
    std::free(bin);
    plist_free(root);
    return out;
}

// A failed comparison returns from this helper only; the test is marked as failed, but the calling
// slot runs on.
void checkContents(const QVariant& v)
{
    QCOMPARE(v.typeId(), QMetaType::QVariantMap);
    const QVariantMap m = v.toMap();
    QCOMPARE(m.value("CFBundleDisplayName").toString(), QString("Plenx"));
    QCOMPARE(m.value("name").toString(), QStringLiteral("美国留学 & <排名>"));
    // The type is checked first, since toLongLong would also accept the text "1500".
    QCOMPARE(m.value("count").typeId(), QMetaType::LongLong);
    QCOMPARE(m.value("count").toLongLong(), 1500);
    QCOMPARE(m.value("negative").toLongLong(), -3);
    QCOMPARE(m.value("ratio").typeId(), QMetaType::Double);
    QCOMPARE(m.value("ratio").toDouble(), 0.25);
    QCOMPARE(m.value("yes").typeId(), QMetaType::Bool);
    QCOMPARE(m.value("yes").toBool(), true);
    QCOMPARE(m.value("no").toBool(), false);
    QCOMPARE(m.value("blob").typeId(), QMetaType::QByteArray);
    // The length is given because the data starts with a NUL, which would otherwise end the
    // string.
    QCOMPARE(m.value("blob").toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    QCOMPARE(m.value("when").typeId(), QMetaType::QDateTime);
    QCOMPARE(m.value("when").toDateTime(), QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC));
    // Comparing two QDateTime values compares moments in time, so the time zone kind needs its own
    // check.
    QCOMPARE(m.value("when").toDateTime().timeSpec(), Qt::UTC);
    const QVariantList bands = m.value("bands").toList();
    QCOMPARE(bands.size(), 2);
    QCOMPARE(bands.at(0).toMap().value("title").toString(), QString("1-50"));
    QCOMPARE(bands.at(1).toString(), QString("51-100"));
    // An empty dictionary must stay a map and not turn into a null value.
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
        // Makes sure the conversion really gave a binary list, so the next check exercises the
        // binary reader.
        QVERIFY(bin.startsWith("bplist00"));
        checkContents(Plist::parse(bin));
    }

    void rootArray()
    {
        // The top value need not be a dictionary, and the document type line may be absent.
        const QVariant v = Plist::parse(    "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>北京</string><string>上海</string></array></plist>");
        QCOMPARE(v.toList(), QVariantList({QStringLiteral("北京"), QStringLiteral("上海")}));
    }

    void readFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("p.plist"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toBinary(kXml));
        // Closing flushes the data, so that readFile sees the whole list.
        f.close();
        checkContents(Plist::readFile(f.fileName()));
        // A file that is not there gives the same null result as invalid content.
        QVERIFY(Plist::readFile(dir.filePath("missing.plist")).isNull());
    }

    void handMadeBinaryReads()
    {
        // 0x53 is an ASCII text of three characters and 0x10 a one-byte integer. The literal is
        // split because a, b and c are hex digits and would be read as part of the escape.
        const QVariant v = Plist::parse(handMadeBinary(QByteArray("\x53" "abc", 4), QByteArray("\x10\x07", 2)));
        QCOMPARE(v.toMap().value("abc").toLongLong(), 7);
    }

    void moderateNestingReads()
    {
        QVariant v = Plist::parse(nestedBinary(100));
        int depth = 0;
        while (v.typeId() == QMetaType::QVariantList && !v.toList().isEmpty()) {
            v = v.toList().first();
            ++depth;
        }
        // Of the 100 arrays, 99 hold another one. The loop stops at the empty innermost array, so
        // it counts 99 steps.
        QCOMPARE(depth, 99);
        // The comment inside the innermost array holds the text of an opening tag. It opens
        // nothing and must not upset the nesting.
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
        // The trailer is found by counting back from the end, so with 5 bytes missing its fields
        // are read from the wrong places.
        QTest::newRow("binary tail cut") << bin.left(bin.size() - 5);
        QTest::newRow("truncated xml") << kXml.left(kXml.size() / 2);
        QTest::newRow("unclosed dict") << QByteArray("<plist><dict><key>a</key><string>b</string></plist>");
        // libplist recurses without limit: these overflow its stack unless refused first.
        QTest::newRow("deep xml nesting") << (QByteArray("<plist>") + QByteArray("<array>").repeated(200000)
                                              + QByteArray("</array>").repeated(200000) + "</plist>");
        QTest::newRow("deep xml dictionaries") << (QByteArray("<plist>") + QByteArray("<dict><key>a</key>").repeated(200000)
                                                   + QByteArray("</dict>").repeated(200000) + "</plist>");
        // 60000 levels still fit the two-byte references of nestedBinary, so the depth alone is
        // what makes this list unacceptable.
        QTest::newRow("deep binary nesting") << nestedBinary(60000);
        // The value is an array whose single element is object 0, the dictionary that holds it, so
        // following the references would never end.
        QTest::newRow("binary cycle") << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\xA1\x00", 2));
        // Values no type here carries unchanged.
        QTest::newRow("binary integer past 64 bits")
            << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\x14\0\0\0\0\0\0\0\x01", 9) + QByteArray(8, '\0'));
        // An upper half of all ones over a lower half of zeros is -2^64 in two's complement, below
        // the -2^63 that qint64 reaches.
        QTest::newRow("binary negative past 64 bits")
            << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\x14", 1) + QByteArray(8, '\xff') + QByteArray(8, '\0'));
        // 0x33 marks a date stored as an 8-byte floating-point number; the bytes 7F F8 followed by
        // zeros are a NaN.
        QTest::newRow("binary date not a number")
            << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\x33\x7f\xf8\0\0\0\0\0\0", 9));
        QTest::newRow("binary ASCII text past ASCII") << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\x51\xe9", 2));
        // The key object is the integer 1, while a dictionary key has to be text.
        QTest::newRow("binary key that is no text") << handMadeBinary(QByteArray("\x10\x01", 2), QByteArray("\x10\x07", 2));
        QTest::newRow("xml integer 2^64") << QByteArray("<plist><integer>18446744073709551616</integer></plist>");
        QTest::newRow("xml integer below -2^63") << QByteArray("<plist><integer>-9223372036854775809</integer></plist>");
        QTest::newRow("xml date that does not exist") << QByteArray("<plist><date>2013-02-30T00:00:00Z</date></plist>");
        QTest::newRow("xml NUL character") << QByteArray("<plist><string>a&#0;b</string></plist>");
        QTest::newRow("xml unknown element") << QByteArray("<plist><number>1</number></plist>");
        QTest::newRow("xml two values") << QByteArray("<plist><true/><false/></plist>");
        QByteArray garbage = bin;
        // Starts at byte 8 to leave the magic intact, so the data is still taken for a binary list
        // and the damage lies in its objects, table and trailer.
        for (qsizetype i = 8; i < garbage.size(); i += 7)
            garbage[i] = char(0xff);
        QTest::newRow("damaged binary") << garbage;
    }
    void invalidIsNull()
    {
        QFETCH(QByteArray, data);
        QVERIFY(Plist::parse(data).isNull());
    }

    // Files written by Python's plistlib (plist/make_fixtures.py, which says how), read value by
    // value: dates far from 2001, fractions of a second before it, integers past 2^63, and
    // texts and keys that start with U+FEFF or hold a NUL, each exactly as written.
    void writtenByAnotherWriter_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
            return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc()));
        };
        struct Entry {
            const char* name;
            QString key;
            QVariant value;
        };
        // These entries are looked up in both the XML and the binary fixture. Integers are
        // expected as qint64 as long as they fit and as quint64 from 2^63 on, so the type changes
        // between 2^63-1 and 2^63.
        const QList<Entry> both = {
            {"date before 1932", "before1932", utc(1900, 1, 1, 0, 0, 0)},
            {"date after 2069", "after2069", utc(2100, 6, 1, 12, 30, 15)},
            {"year 1", "firstYear", utc(1, 1, 1, 0, 0, 0)},
            {"year 9999", "lastYear", utc(9999, 12, 31, 23, 59, 59)},
            {"the reference date", "reference", utc(2001, 1, 1, 0, 0, 0)},
            {"2^63", "int63", QVariant::fromValue<quint64>(quint64(1) << 63)},
            {"2^64-1", "intMax", QVariant::fromValue<quint64>(std::numeric_limits<quint64>::max())},
            {"2^63-1", "int63Less1", QVariant::fromValue<qint64>(std::numeric_limits<qint64>::max())},
            {"-2^63", "intMin", QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min())},
            {"-1", "minusOne", QVariant::fromValue<qint64>(-1)},
            {"text starting with U+FEFF", "bom", QStringLiteral("\uFEFF开头")},
            {"key starting with U+FEFF", QStringLiteral("\uFEFFbomKey"), QStringLiteral("key with a leading BOM")},
        };
        // Fractions are tested in binary only, since XML dates are written to the whole second.
        // Binary dates count seconds from the start of 2001, so 1999-12-31 23:59:58.5 is a
        // negative number with a fraction, where rounding toward zero would give a wrong time.
        const QList<Entry> binaryOnly = {
            {"fraction before 2001", "fractionBefore2001", utc(1999, 12, 31, 23, 59, 58, 500)},
            {"fraction long before 2001", "fractionLongAgo", utc(1950, 6, 15, 8, 0, 0, 250)},
            {"fraction after 2001", "fractionAfter2001", utc(2013, 12, 30, 12, 0, 0, 750)},
        };
        // XML cannot carry a NUL character, so these come from a separate binary fixture. The
        // explicit lengths keep fromLatin1 from stopping at the NUL.
        const QList<Entry> nuls = {
            {"ASCII text with a NUL", "asciiNul", QString::fromLatin1("a\0b", 3)},
            {"ASCII key with a NUL", QString::fromLatin1("k\0ey", 4), QStringLiteral("ascii key with a NUL")},
            {"UTF-16 text with a NUL", "utf16Nul", QString(QStringLiteral("张") + QChar(0) + QStringLiteral("三"))},
        };
        for (const char* file : {"xml", "binary"}) {
            for (const Entry& e : both)
                QTest::addRow("%s: %s", file, e.name) << QString::fromLatin1(file) << e.key << e.value;
        }
        for (const Entry& e : binaryOnly)
            QTest::addRow("binary: %s", e.name) << QStringLiteral("binary") << e.key << e.value;
        for (const Entry& e : nuls)
            QTest::addRow("binary: %s", e.name) << QStringLiteral("nul") << e.key << e.value;
    }
    void writtenByAnotherWriter()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // The macro has to be a string literal, as it is joined to the rest at compile time. The
        // file column fills in the name, so "nul" gives written-by-plistlib.nul.plist.
        const QVariant root = Plist::readFile(QStringLiteral(PLENX_PLIST_FIXTURES "/written-by-plistlib.%1.plist").arg(file));
        QCOMPARE(root.typeId(), QMetaType::QVariantMap);
        const QVariantMap map = root.toMap();
        // On a missing key the message lists the keys that were read, which shows a key that came
        // out altered.
        QVERIFY2(map.contains(key), qPrintable(QStringList(map.keys()).join(QLatin1Char('|'))));
        const QVariant value = map.value(key);
        // Comparing the values alone would let a qint64 equal a quint64 of the same value, so the
        // types are compared first.
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    // The NUL a libplist-based reader could not hand over (it aborted on them) is kept too.
    void utf16NulsAreKept_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // 0x62 is a UTF-16 text of two units, high byte first: 00 61 is the letter a and 00 00 the
        // NUL.
        QTest::newRow("NUL inside a key")
            << handMadeBinary(QByteArray("\x62\0a\0\0", 5), QByteArray("\x51" "v", 2)) << QString::fromLatin1("a\0", 2)
            << QStringLiteral("v");
        QTest::newRow("NUL inside a text")
            << handMadeBinary(QByteArray("\x51" "k", 2), QByteArray("\x62\0a\0\0", 5)) << QStringLiteral("k")
            << QString::fromLatin1("a\0", 2);
    }
    void utf16NulsAreKept()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QVariantMap map = Plist::parse(data).toMap();
        // Comparing the full key list fails if the key was cut at its NUL, as "a" and "a" with a
        // NUL differ in length.
        QCOMPARE(map.keys(), QStringList{key});
        QCOMPARE(map.value(key).toString(), value);
    }

    // Hand-made binary integers at the edges of the 16-byte form.
    void wideBinaryIntegers_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QVariant>("expected");
        // The upper half only repeats the sign, so the value fits qint64 and must be read despite
        // its 16 bytes.
        QTest::newRow("16 bytes, -2^63") << QByteArray("\x14", 1) + QByteArray(8, '\xff') + QByteArray("\x80\0\0\0\0\0\0\0", 8)
                                         << QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("16 bytes, 5") << QByteArray("\x14", 1) + QByteArray(15, '\0') + QByteArray("\x05", 1)
                                     << QVariant::fromValue<qint64>(5);
        QTest::newRow("8 bytes, -2") << QByteArray("\x13\xff\xff\xff\xff\xff\xff\xff\xfe", 9)
                                     << QVariant::fromValue<qint64>(-2);
        // Four bytes of 0xFF stand for 4294967295, not -1; the 8-byte form in the row above is the
        // signed one.
        QTest::newRow("4 bytes are unsigned") << QByteArray("\x12\xff\xff\xff\xff", 5)
                                              << QVariant::fromValue<qint64>(0xffffffffLL);
    }
    void wideBinaryIntegers()
    {
        QFETCH(QByteArray, object);
        QFETCH(QVariant, expected);
        const QVariant value = Plist::parse(handMadeBinary(QByteArray("\x51" "k", 2), object)).toMap().value("k");
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    // A few shared objects that expand to far more values than the file holds are refused, as
    // callers walk the whole value; modest sharing (as writers do for equal values) reads.
    void sharedObjectsExpandWithinBounds()
    {
        // Object i is an array holding object i+1 twice; the last one is empty.
        auto chain = [](int levels) {
            // References take one byte here, so a chain can have at most 256 levels.
            QByteArray d("bplist00");
            QList<int> offsets;
            for (int i = 0; i < levels; ++i) {
                offsets << int(d.size());
                if (i < levels - 1) {
                    // 0xA2 is an array of two elements, and both refer to the same next object.
                    // Each level thus doubles the number of values while adding only 3 bytes.
                    d += char(0xA2);
                    d += char(i + 1);
                    d += char(i + 1);
                } else {
                    d += char(0xA0);
                }
            }
            appendOffsetTableAndTrailer(d, offsets, 2, 1);
            return d;
        };
        QVERIFY(!Plist::parse(chain(10)).isNull()); // 2^10 values
        // This list takes under 400 bytes, yet its values could never be built in full, so it has
        // to be refused before or during the expansion.
        QVERIFY(Plist::parse(chain(60)).isNull());  // 2^60 values
    }
};

// The guiless main is enough, as the tests use no windows.
QTEST_GUILESS_MAIN(TestPlist)
#include "tst_Plist.moc"
