// The picture shares' multipart form: a boundary that occurs in no part, the parts in order
// under quoted names, and each file's real type.
#include "common/ShareService/oauth/SHSMultipartForm.h"

#include <QtTest>

namespace {

// The bytes before the letters are the JPEG signature, which fileTypeFromItsBytes() expects to be
// read as image/jpeg; the letters are filler. The explicit length counts bytes, not characters:
// four of signature and four of filler make 8.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0jpeg", 8);
const QByteArray kPng("\x89PNG\r\n\x1A\nrest", 12);

// The parts between the boundary lines, as a server splits them.
QList<QByteArray> parts(const SHSMultipartForm& form)
{
    // The boundary is read out of the Content-Type value, as a receiver would get it, and not from
    // form.boundary. A header and body that disagreed would therefore yield no parts.
    const QByteArray marker = "boundary=";
    const QByteArray b = form.contentType.mid(form.contentType.indexOf(marker) + marker.size());
    const QByteArray open = "--" + b + "\r\n";
    // The line break before a boundary line belongs to the delimiter, not to the part, so it is
    // matched here and kept out of the returned bytes.
    const QByteArray close = "\r\n--" + b;
    QList<QByteArray> out;
    qsizetype at = form.body.indexOf(open);
    while (at >= 0) {
        const qsizetype start = at + open.size();
        const qsizetype next = form.body.indexOf(close, start);
        // A part that no boundary line closes is left out, so a body cut short shows up as a wrong
        // count.
        if (next < 0)
            break;
        out << form.body.mid(start, next - start);
        // Stepping over the two bytes of "\r\n" lands on the "--" of the line that closed this
        // part, which may also open the next one. The final line has "--" after the boundary
        // instead of a line break, so it does not match and the loop ends.
        at = form.body.indexOf(open, next + 2);
    }
    return out;
}

} // namespace

class tst_MultipartForm : public QObject {
    Q_OBJECT

private slots:
    void boundaryOccursInNoPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        const QByteArray fixed(SHSMultipartForm::kBoundary);
        QTest::newRow("neither") << QStringLiteral("美国留学") << kJpeg;
        // The picture carries a complete opening line made from the default boundary, the sequence
        // that parts() searches for, so keeping the default would break the split.
        QTest::newRow("in the picture") << QStringLiteral("美国留学") << QByteArray(kJpeg + "--" + fixed + "\r\n" + kJpeg);
        QTest::newRow("in the text") << QString::fromLatin1(fixed) << kJpeg;
        QTest::newRow("at the picture's end") << QStringLiteral("t") << QByteArray(kJpeg + fixed);
    }
    void boundaryOccursInNoPart()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        const SHSMultipartForm form =
            SHSMultipartForm::withTextFieldsAndFileFields({{QStringLiteral("status"), text}}, {{QStringLiteral("pic"), file}});
        const QByteArray b = form.boundary;
        QVERIFY(!b.isEmpty());
        QCOMPARE(form.contentType, QByteArray("multipart/form-data;boundary=" + b));
        QVERIFY(!text.toUtf8().contains(b));
        QVERIFY(!file.contains(b));
        QVERIFY(form.body.endsWith(QByteArray("--" + b + "--\r\n")));
        // Split at the boundary, the parts come back whole and in order.
        const QList<QByteArray> got = parts(form);
        // One text field and one file field must give two parts; a boundary found inside the data
        // would change the count or cut a part short.
        QCOMPARE(got.size(), 2);
        // The whole part is compared, which also pins that a text field has no Content-Type line
        // and that its value is UTF-8.
        QCOMPARE(got.at(0), QByteArray("Content-Disposition: form-data; name=\"status\"\r\n\r\n" + text.toUtf8()));
        // The file name is built from the field name plus an extension: "pic" with JPEG bytes
        // gives "pic.jpg".
        QVERIFY(got.at(1).startsWith("Content-Disposition: form-data; name=\"pic\"; filename=\"pic.jpg\"\r\n"));
        QVERIFY(got.at(1).endsWith(QByteArray("\r\n\r\n" + file)));
    }

    void fileTypeFromItsBytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("filename");
        QTest::newRow("JPEG") << kJpeg << QByteArray("image/jpeg") << QByteArray("upload.jpg");
        QTest::newRow("PNG") << kPng << QByteArray("image/png") << QByteArray("upload.png");
        QTest::newRow("GIF") << QByteArray("GIF89a....") << QByteArray("image/gif") << QByteArray("upload.gif");
        // Bytes with no known signature fall back to the generic type, while the file name still
        // gets the .jpg extension.
        QTest::newRow("unknown") << QByteArray("plain bytes") << QByteArray("application/octet-stream")
                                 << QByteArray("upload.jpg");
    }
    void fileTypeFromItsBytes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, filename);
        const SHSMultipartForm form = SHSMultipartForm::withTextFieldsAndFileFields({}, {{QStringLiteral("upload"), file}});
        // The needle runs from the file name to the line break after the data, so it fixes the
        // order of the headers, the blank line and the unchanged file bytes in one check.
        QVERIFY(form.body.contains(
            QByteArray("filename=\"" + filename + "\"\r\nContent-Type: " + type + "\r\n\r\n" + file + "\r\n")));
    }

    void namesStayInsideTheirQuotes()
    {
        const SHSMultipartForm form = SHSMultipartForm::withTextFieldsAndFileFields(
            {{QStringLiteral("a\"b\r\nX-Evil: 1"), QStringLiteral("v")}}, {});
        // The quote becomes %22 and the line break %0D%0A, so the name can neither end its quoted
        // string nor start a header line of its own. The colon and the blank stay as they are.
        QVERIFY(form.body.contains("name=\"a%22b%0D%0AX-Evil: 1\"\r\n"));
        QVERIFY(!form.body.contains("\r\nX-Evil"));
    }
};

QTEST_GUILESS_MAIN(tst_MultipartForm)

#include "tst_MultipartForm.moc"
