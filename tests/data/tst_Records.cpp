/*
 * Checks how records are made from loosely typed input: headlines and image tickets from JSON
 * objects, school IDs from comma-separated text, and the backup mark from a system version. The
 * JSON tests parse a literal, convert it and expect either no record, when a required key is
 * missing or unusable, or a record whose optional fields may be absent. Absent and empty texts
 * count as different results, so texts pass through shown() before they are compared. Ticket
 * conversion is also checked in the other direction, by writing a ticket out and reading it back.
 */
#include "data/ZYFileManager.h"
#include "data/ZYImage.h"
#include "data/ZYTop.h"
#include "kit/core/Json.h"
#include "support/TestHome.h"

#include <QtTest>

// Needed for the "ids" column, whose type Qt Test has to store and fetch.
Q_DECLARE_METATYPE(QList<qint32>)

namespace {

QJsonObject object(const char* json)
{
    // Decoded as UTF-8 so that the Chinese texts in the literals arrive intact.
    return kit::json::parse(QString::fromUtf8(json)).object();
}

// A text field as the test tables write it: "<null>" stands for an absent text.
QString shown(const QString& s) { return s.isNull() ? QStringLiteral("<null>") : s; }

} // namespace

// A slot with a _data partner runs once for each row of that table; the one without runs a single
// time.
class tst_Records : public QObject {
    Q_OBJECT

private slots:
    void topFromDictionary_data();
    void topFromDictionary();
    void parseSchoolIDFromCommaSeparatedString_data();
    void parseSchoolIDFromCommaSeparatedString();
    void ticketFromDictionary_data();
    void ticketFromDictionary();
    void dictionaryFromTicketKeepsAbsentKeysOut();
    void backupMarkFollowsSystemVersion_data();
    void backupMarkFollowsSystemVersion();
};

// topTitle, topContent and topIndexID are required, the other keys optional. In rows with made =
// false the remaining columns are only fillers, since the test stops before reading them.
void tst_Records::topFromDictionary_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("intro");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("publishDate");
    QTest::addColumn<int>("indexID");
    QTest::addColumn<QString>("schoolIDs");

    // A marker is used because QCOMPARE treats a null and an empty QString as equal, which would
    // hide the difference these rows are about.
    const QString n = QStringLiteral("<null>");
    QTest::newRow("complete") << R"({"topTitle":"标题","topIntro":"简介","topContent":"<p>正文</p>","topURL":"http://p/1",
        "topPublishDate":1388361600,"topIndexID":42,"SchoolID":"123,456"})"
                              << true << "标题" << "简介" << "<p>正文</p>" << "http://p/1" << 1388361600 << 42
                              << "123,456";
    // A single school may arrive as a bare number and is kept as the text "123", the form the
    // comma-separated parser takes.
    QTest::newRow("SchoolID as a number") << R"({"topTitle":"t","topContent":"c","topIndexID":1,"SchoolID":123})"
                                          << true << "t" << n << "c" << n << 0 << 1 << "123";
    QTest::newRow("integers as decimal texts")
        << R"({"topTitle":"t","topContent":"c","topIndexID":"77","topPublishDate":"1388361600"})" << true << "t" << n
        << "c" << n << 1388361600 << 77 << n;
    // A JSON null counts as a missing key: texts become absent and the date becomes 0.
    QTest::newRow("optional keys null") << R"({"topTitle":"t","topContent":"c","topIndexID":3,"topIntro":null,
        "topURL":null,"topPublishDate":null,"SchoolID":null})"
                                        << true << "t" << n << "c" << n << 0 << 3 << n;
    // An unusable value in an optional key costs only that field, while the same in a required key
    // costs the whole record.
    QTest::newRow("SchoolID of another kind") << R"({"topTitle":"t","topContent":"c","topIndexID":3,"SchoolID":[1]})"
                                              << true << "t" << n << "c" << n << 0 << 3 << n;
    // Required means present, not filled: an empty title and content still make a record.
    QTest::newRow("empty texts stay empty") << R"({"topTitle":"","topContent":"","topIndexID":3,"SchoolID":""})"
                                            << true << "" << n << "" << n << 0 << 3 << "";
    QTest::newRow("no topContent") << R"({"topTitle":"t","topIndexID":1})" << false << n << n << n << n << 0 << 0 << n;
    QTest::newRow("no topTitle") << R"({"topContent":"c","topIndexID":1})" << false << n << n << n << n << 0 << 0 << n;
    QTest::newRow("no topIndexID") << R"({"topTitle":"t","topContent":"c"})" << false << n << n << n << n << 0 << 0 << n;
    QTest::newRow("topContent null") << R"({"topTitle":"t","topContent":null,"topIndexID":1})" << false << n << n << n
                                     << n << 0 << 0 << n;
    QTest::newRow("topIndexID not a number") << R"({"topTitle":"t","topContent":"c","topIndexID":"x1"})" << false << n
                                             << n << n << n << 0 << 0 << n;
    // 4294967296 is 2^32, whose low 32 bits are 0. The record is refused rather than given the
    // index 0.
    QTest::newRow("topIndexID beyond 32 bits") << R"({"topTitle":"t","topContent":"c","topIndexID":4294967296})"
                                               << false << n << n << n << n << 0 << 0 << n;
}

void tst_Records::topFromDictionary()
{
    QFETCH(QString, json);
    QFETCH(bool, made);
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // while object() parses it.
    const auto top = ZYTop::topFromDictionary(object(json.toUtf8().constData()));
    QCOMPARE(top.has_value(), made);
    // Besides being pointless for the refused rows, going on would dereference an empty optional.
    if (!made)
        return;
    QTEST(shown(top->title), "title");
    QTEST(shown(top->intro), "intro");
    QTEST(shown(top->content), "content");
    QTEST(shown(top->url), "url");
    // QTEST needs the same type on both sides, hence the cast to the int of the column.
    QTEST(int(top->publishDate), "publishDate");
    QTEST(int(top->indexID), "indexID");
    QTEST(shown(top->schoolIDs), "schoolIDs");
}

// Each comma-separated piece gives exactly one number, with 0 for a piece that cannot be read, so
// positions are kept.
void tst_Records::parseSchoolIDFromCommaSeparatedString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("ids");

    QTest::newRow("two") << QStringLiteral("12,34") << QList<qint32>{12, 34};
    QTest::newRow("one") << QStringLiteral("123") << QList<qint32>{123};
    // A null text gives no IDs at all, whereas the empty text in the next row is one empty piece
    // and gives a single 0.
    QTest::newRow("nothing") << QString() << QList<qint32>{};
    QTest::newRow("empty text") << QStringLiteral("") << QList<qint32>{0};
    QTest::newRow("not a number") << QStringLiteral("abc,5") << QList<qint32>{0, 5};
    // Splits into "12", "", "3" and "", so the doubled comma and the trailing one each add a 0.
    QTest::newRow("empty piece") << QStringLiteral("12,,3,") << QList<qint32>{12, 0, 3, 0};
    QTest::newRow("decimal form") << QStringLiteral("7.0") << QList<qint32>{7};
    QTest::newRow("blanks and sign") << QStringLiteral(" 12, -3") << QList<qint32>{12, -3};
    // Values outside 32 bits stop at the nearest limit instead of wrapping. The lower limit is
    // written as a subtraction because 2147483648 by itself does not fit an int.
    QTest::newRow("saturates") << QStringLiteral("99999999999,-99999999999")
                               << QList<qint32>{2147483647, -2147483647 - 1};
}

void tst_Records::parseSchoolIDFromCommaSeparatedString()
{
    QFETCH(QString, text);
    QTEST(ZYTop::parseSchoolIDFromCommaSeparatedString(text), "ids");
}

// imageUrl and schoolId are required and URL is optional; schoolId may be a number or a decimal
// text.
void tst_Records::ticketFromDictionary_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("imageURL");
    QTest::addColumn<QString>("URL");
    QTest::addColumn<int>("schoolID");

    const QString n = QStringLiteral("<null>");
    QTest::newRow("complete") << R"({"imageUrl":"http://i/1.jpg","URL":"http://p/1","schoolId":12})" << true
                              << "http://i/1.jpg" << "http://p/1" << 12;
    QTest::newRow("schoolId as text") << R"({"imageUrl":"http://i/1.jpg","schoolId":"12"})" << true << "http://i/1.jpg"
                                      << n << 12;
    QTest::newRow("URL null") << R"({"imageUrl":"u","URL":null,"schoolId":1})" << true << "u" << n << 1;
    QTest::newRow("no imageUrl") << R"({"URL":"http://p/1","schoolId":12})" << false << n << n << 0;
    QTest::newRow("imageUrl null") << R"({"imageUrl":null,"schoolId":12})" << false << n << n << 0;
    QTest::newRow("no schoolId") << R"({"imageUrl":"u"})" << false << n << n << 0;
    QTest::newRow("schoolId not a number") << R"({"imageUrl":"u","schoolId":"twelve"})" << false << n << n << 0;
}

void tst_Records::ticketFromDictionary()
{
    QFETCH(QString, json);
    QFETCH(bool, made);
    const auto image = ZYImage::ticketFromDictionary(object(json.toUtf8().constData()));
    // Settled before any field is read, as the fields exist only when a record was made.
    QCOMPARE(image.has_value(), made);
    if (!made)
        return;
    QTEST(shown(image->imageURL), "imageURL");
    QTEST(shown(image->URL), "URL");
    QTEST(int(image->schoolID), "schoolID");
}

// URL is never set here, so its key must be left out of the object, neither null nor empty, and
// must come back as a null string.
void tst_Records::dictionaryFromTicketKeepsAbsentKeysOut()
{
    ZYImage image;
    image.imageURL = QStringLiteral("http://i/1.jpg");
    image.schoolID = 9;
    const QJsonObject o = ZYImage::dictionaryFromTicket(image);
    QCOMPARE(o.value(QStringLiteral("imageUrl")).toString(), image.imageURL);
    QVERIFY(!o.contains(QStringLiteral("URL")));
    // The reader accepts a number or a text, so the round trip below would not notice a schoolId
    // written as text.
    QVERIFY(o.value(QStringLiteral("schoolId")).isDouble());
    QCOMPARE(o.value(QStringLiteral("schoolId")).toInt(), 9);

    const auto back = ZYImage::ticketFromDictionary(o);
    QVERIFY(back);
    QCOMPARE(back->imageURL, image.imageURL);
    QVERIFY(back->URL.isNull());
    QCOMPARE(back->schoolID, 9);
}

// Makes the nested enum usable as a data column, and has to come before the _data function that
// adds it.
Q_DECLARE_METATYPE(ZYFileManager::BackupMark)

void tst_Records::backupMarkFollowsSystemVersion_data()
{
    using Mark = ZYFileManager::BackupMark;
    // Versions from 5.1 up get the resource flag, 5.0.1 up to but not including 5.1 the extended
    // attribute, and anything lower no mark. So 5.0.9 still falls in the middle group.
    QTest::addColumn<QString>("system"); // empty: the kit's own
    QTest::addColumn<Mark>("mark");
    QTest::newRow("kit's own version") << "" << Mark::ResourceFlag;
    QTest::newRow("5.1") << "5.1" << Mark::ResourceFlag;
    QTest::newRow("5.10 orders after 5.9") << "5.10" << Mark::ResourceFlag;
    QTest::newRow("5.0.1") << "5.0.1" << Mark::ExtendedAttribute;
    QTest::newRow("5.0.9") << "5.0.9" << Mark::ExtendedAttribute;
    QTest::newRow("5.0") << "5.0" << Mark::None;
    QTest::newRow("4.3") << "4.3" << Mark::None;
}

void tst_Records::backupMarkFollowsSystemVersion()
{
    QFETCH(QString, system);
    QFETCH(ZYFileManager::BackupMark, mark);
    testing::TestHome home;
    // The setting has to be in place before the first ZYFileManager call below. An empty value
    // writes nothing and leaves the kit's default version in force.
    if (!system.isEmpty())
        home.writeUserSettings(QJsonObject{{QStringLiteral("systemVersion"), system}});
    // Only the path is built; the test creates no file there.
    const QString path = home.documents() + QStringLiteral("/plenx.db");
    QCOMPARE(ZYFileManager::excludeFromBackup(path), mark);
    // Without a device backup both marks do nothing, and say so by succeeding.
    QVERIFY(ZYFileManager::addSkipBackupAttributeToItemAtURL(path));
    QVERIFY(ZYFileManager::addSkipBackupAttributeToItemAtURL_IOS5_0_1(path));
}

QTEST_GUILESS_MAIN(tst_Records)
#include "tst_Records.moc"
