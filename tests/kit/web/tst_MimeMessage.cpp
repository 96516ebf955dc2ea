/*
 * Checks the bytes that MimeMessage writes, and the files that Outbox saves, with a small separate
 * reader. A test fills a MimeMessage and passes the result of toByteArray() to parseEntity(),
 * which splits headers from body; multipartParts() cuts a multipart body into further entities,
 * and decodeWords(), parameter() and decodeBase64Body() turn raw text back into values to compare
 * with what went in. Broken encoding is reported through bool flags, which have to be checked
 * besides the decoded text. All tests share one TestHome, so saved files stay for the whole run.
 */
#include "kit/web/MimeMessage.h"
#include "kit/web/Outbox.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

using kit::MailAttachment;
using kit::MimeMessage;

namespace {

// A small reader of the Internet message format, written from the standards, so that the
// messages are checked by something other than the code that wrote them.
struct Entity {
    QList<QPair<QByteArray, QByteArray>> headers; // lower-case name, unfolded raw value
    QList<QByteArray> rawHeaderLines;
    QByteArray body;
    // Takes the name in lower case and returns the first match. A missing header and one with an
    // empty value both give an empty array; only count() tells them apart.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& h : headers)
            if (h.first == name)
                return h.second;
        return {};
    }
    int count(const QByteArray& name) const
    {
        int n = 0;
        for (const auto& h : headers)
            n += h.first == name;
        return n;
    }
};

// Splits at the first blank line; text without one is taken as headers only. A line that starts
// with a blank or tab continues the header above, so "Subject: a" followed by " b" gives "a b".
// Any other line with no colon, or with one in first place, is left out of headers but kept in
// rawHeaderLines.
Entity parseEntity(const QByteArray& raw)
{
    Entity e;
    const qsizetype split = raw.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? raw : raw.left(split);
    e.body = split < 0 ? QByteArray() : raw.mid(split + 4);
    const QList<QByteArray> lines = head.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Stored before unfolding, so that the 76-character check sees the lines as they were
        // sent.
        e.rawHeaderLines.append(line);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !e.headers.isEmpty()) {
            e.headers.last().second += line; // unfolding drops only the line break
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            e.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return e;
}

// RFC 2047: every encoded word must decode to whole UTF-8 characters on its own; blanks between
// two encoded words are dropped.
QString decodeWords(const QByteArray& value, bool* ok)
{
    *ok = true;
    // Matches only the B encoding. A word in another encoding stays in the text undecoded, so the
    // comparison with the original fails.
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([Bb])\\?([^?]*)\\?="));
    const QString v = QString::fromLatin1(value);
    QString out;
    qsizetype pos = 0;
    bool lastWasWord = false;
    auto it = word.globalMatch(v);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString between = v.mid(pos, m.capturedStart() - pos);
        // A blank between two words goes, so a long text split over several words joins without
        // gaps; a blank next to plain text stays.
        if (!(lastWasWord && between.trimmed().isEmpty()))
            out += between;
        if (m.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            *ok = false;
        const auto decoded = QByteArray::fromBase64Encoding(m.captured(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            *ok = false;
        // A new stateless decoder for each word treats a cut character as an error instead of
        // waiting for the rest. 推 is the bytes E6 8E A8; if one word ended after 8E, it would be
        // flagged even though the next word brought A8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(*decoded);
        if (utf8.hasError())
            *ok = false;
        out += text;
        pos = m.capturedEnd();
        lastWasWord = true;
    }
    out += v.mid(pos);
    return out;
}

// Finds the quoted or the bare form of a parameter, ignoring the case of its name. The name goes
// into the pattern unescaped, so callers must escape the star in filename* themselves. Plain
// filename does not match filename*=, as the equals sign has to follow at once.
QByteArray parameter(const QByteArray& value, const QByteArray& name)
{
    const QRegularExpression re(QStringLiteral(";\\s*%1=\"([^\"]*)\"|;\\s*%1=([^;\\s]+)").arg(QString::fromLatin1(name)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return {};
    return (m.captured(1).isNull() ? m.captured(2) : m.captured(1)).toLatin1();
}

QList<Entity> multipartParts(const Entity& e, const QByteArray& boundary, bool* closed)
{
    QList<Entity> parts;
    const QByteArray delimiter = "\r\n--" + boundary;
    // The line break before a delimiter belongs to the delimiter, not to the part. The one put in
    // front here lets a delimiter at the very start of the body match like the others.
    QByteArray body = "\r\n" + e.body;
    qsizetype pos = body.indexOf(delimiter);
    *closed = false;
    while (pos >= 0) {
        qsizetype after = pos + delimiter.size();
        // Two hyphens after the boundary end the multipart. If the text runs out first, closed
        // stays false and the unfinished last part is not returned.
        if (body.mid(after, 2) == "--") {
            *closed = true;
            break;
        }
        after += 2; // CRLF after the delimiter line
        const qsizetype next = body.indexOf(delimiter, after);
        if (next < 0)
            break;
        parts.append(parseEntity(body.mid(after, next - after)));
        // The delimiter that ended this part also opens the next one, so the search does not step
        // past it.
        pos = next;
    }
    return parts;
}

// Only ever clears ok, so the caller must start it at true and can use one flag for several
// bodies. decodeWords() differs: it sets its flag to true itself.
QByteArray decodeBase64Body(const QByteArray& body, bool* ok)
{
    QByteArray compact = body;
    for (const auto& line : body.split('\n'))
        if (line.trimmed().size() > 76)
            *ok = false;
    // Only whole CRLF pairs are taken out, so a lone CR or LF remains and makes the strict decoder
    // fail.
    compact.replace("\r\n", "");
    const auto d = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!d)
        *ok = false;
    return *d;
}

// Each byte value five times, 1280 bytes, then a line that looks like a multipart delimiter. It
// shows that attachment content is neither altered nor mistaken for the message's own structure.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b.repeated(5) + "\r\n--=_plenx_fake\r\n";
}

} // namespace

class tst_MimeMessage : public QObject {
    Q_OBJECT
private slots:
    void subjectRoundTrips_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::newRow("ascii") << QStringLiteral("Hello Plenx");
        QTest::newRow("recommendation")
            << QStringLiteral("推荐你一个美国留学的必备手机客户端, Plenx推出的哦!");
        // 30 times 4 characters at 3 UTF-8 bytes each makes 360 bytes from the name alone, so the
        // subject can't fit into one 76-character line.
        QTest::newRow("long") << QStringLiteral("推荐留学新闻: %1 - 来自Plenx plenx.example").arg(QString(QStringLiteral("哈佛大学")).repeated(30));
        // Each emoji takes two UTF-16 units and four UTF-8 bytes, so a split between units or
        // bytes would break it.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("🎓😀学校🎓").repeated(12);
        // Written unencoded, this would be decoded by the reader and come back as something else.
        QTest::newRow("looks encoded") << QStringLiteral("=?UTF-8?B?abc?= plain");
        QTest::newRow("line break") << QStringLiteral("one\r\nBcc: someone@example.com");
        QTest::newRow("long ascii") << QStringLiteral("word ").repeated(40);
        QTest::newRow("empty") << QString();
    }
    void subjectRoundTrips()
    {
        QFETCH(QString, subject);
        MimeMessage m;
        m.subject = subject;
        m.body = QStringLiteral("<p>x</p>");
        m.bodyIsHTML = true;
        const QByteArray raw = m.toByteArray();
        const Entity e = parseEntity(raw);
        QCOMPARE(e.count("subject"), 1);
        QCOMPARE(e.count("bcc"), 0); // a line break in the subject never becomes a header
        bool ok = false;
        QCOMPARE(decodeWords(e.header("subject"), &ok), subject);
        QVERIFY(ok);
        for (const QByteArray& line : e.rawHeaderLines)
            QVERIFY2(line.size() <= 76, line.constData());
    }

    void headersOfAMessageWithoutAttachments()
    {
        MimeMessage m;
        m.subject = QStringLiteral("主题");
        m.body = QStringLiteral("<p>【美国留学必备】</p><p>下载地址http://app.plenx.example</p>");
        m.bodyIsHTML = true;
        const Entity e = parseEntity(m.toByteArray());
        QCOMPARE(e.header("mime-version"), QByteArray("1.0"));
        QCOMPARE(e.header("date"), QByteArray("Mon, 30 Dec 2013 12:00:00 +0000")); // the frozen clock
        QVERIFY(e.header("message-id").startsWith('<'));
        QCOMPARE(e.count("to"), 0);
        QCOMPARE(e.count("from"), 0);
        QCOMPARE(e.header("x-unsent"), QByteArray("1"));
        QVERIFY(e.header("content-type").startsWith("text/html"));
        QCOMPARE(parameter(e.header("content-type"), "charset").toUpper(), QByteArray("UTF-8"));
        QCOMPARE(e.header("content-transfer-encoding"), QByteArray("base64"));
        bool ok = true;
        QCOMPARE(QString::fromUtf8(decodeBase64Body(e.body, &ok)), m.body);
        QVERIFY(ok);
    }

    void attachmentsParseBack()
    {
        MimeMessage m;
        m.subject = QStringLiteral("推荐: 最新美国大学U.S.News排名信息");
        m.body = QStringLiteral("<p>在Plenx找到非常完整的美国大学排名信息，推荐给你。</p>");
        m.bodyIsHTML = true;
        const QByteArray binary = allBytes();
        m.attachments.append({binary, QStringLiteral("image/jpeg"), QStringLiteral("sns_plenx.jpg")});
        m.attachments.append({QByteArrayLiteral("x"), QStringLiteral("text/plain"), QStringLiteral("学校.txt")});
        m.attachments.append({QByteArray(), QStringLiteral("application/octet-stream"), QStringLiteral("empty.bin")});
        const QByteArray raw = m.toByteArray();

        const Entity top = parseEntity(raw);
        QVERIFY(top.header("content-type").startsWith("multipart/mixed"));
        const QByteArray boundary = parameter(top.header("content-type"), "boundary");
        QVERIFY(!boundary.isEmpty());
        QVERIFY(!binary.contains(boundary));
        bool closed = false;
        const QList<Entity> parts = multipartParts(top, boundary, &closed);
        QVERIFY(closed);
        // The body comes first, then the three attachments in the order they were added; the empty
        // one still gets its own part.
        QCOMPARE(parts.size(), 4);

        bool ok = true;
        QVERIFY(parts[0].header("content-type").startsWith("text/html"));
        QCOMPARE(QString::fromUtf8(decodeBase64Body(parts[0].body, &ok)), m.body);

        QCOMPARE(parts[1].header("content-type").left(10), QByteArray("image/jpeg"));
        QVERIFY(parts[1].header("content-disposition").startsWith("attachment"));
        QCOMPARE(parameter(parts[1].header("content-disposition"), "filename"), QByteArray("sns_plenx.jpg"));
        QCOMPARE(decodeBase64Body(parts[1].body, &ok), binary);

        // A Chinese file name: RFC 2231 in the disposition, encoded words in the type's name.
        const QByteArray star = parameter(parts[2].header("content-disposition"), "filename\\*");
        QVERIFY(star.startsWith("UTF-8''"));
        // The prefix UTF-8'' is 7 characters long; the rest is percent-encoded, with 学 as
        // %E5%AD%A6.
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(star.mid(7))), QStringLiteral("学校.txt"));
        bool wordsOk = false;
        QCOMPARE(decodeWords(parameter(parts[2].header("content-type"), "name"), &wordsOk), QStringLiteral("学校.txt"));
        QVERIFY(wordsOk);
        QCOMPARE(decodeBase64Body(parts[2].body, &ok), QByteArray("x"));
        QCOMPARE(decodeBase64Body(parts[3].body, &ok), QByteArray());
        QVERIFY(ok);
    }

    // The first two columns go in, the last two must come out. A type with a line break is
    // replaced as a whole, while a name is repaired: one with a line break loses only the break,
    // and ../../etc/"pass"wd loses its folders and quotes and ends as passwd. QtTest stores plain
    // literals as QString, so expectedType needs an explicit QByteArray.
    void callerTextsCannotAddHeaders_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("expectedType");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("plain") << "image/JPEG" << "a.jpg" << QByteArray("image/jpeg") << "a.jpg";
        QTest::newRow("type with header") << "image/jpeg\r\nBcc: x@example.com" << "a.jpg" << QByteArray("application/octet-stream") << "a.jpg";
        QTest::newRow("empty type") << "" << "a.jpg" << QByteArray("application/octet-stream") << "a.jpg";
        QTest::newRow("name with header") << "text/plain" << "a\r\nBcc: x@example.com.txt" << QByteArray("text/plain") << "aBcc: x@example.com.txt";
        QTest::newRow("quotes and folders") << "text/plain" << "../../etc/\"pass\"wd" << QByteArray("text/plain") << "passwd";
        QTest::newRow("empty name") << "text/plain" << "" << QByteArray("text/plain") << "attachment";
    }
    void callerTextsCannotAddHeaders()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, expectedType);
        QFETCH(QString, expectedName);
        MimeMessage m;
        m.body = QStringLiteral("b");
        // A recipient with a line break must be dropped as a whole, so not even a To header is
        // written.
        m.toRecipients = {QStringLiteral("a@example.com\r\nBcc: evil@example.com")};
        m.attachments.append({QByteArrayLiteral("data"), mimeType, fileName});
        const QByteArray raw = m.toByteArray();
        const Entity top = parseEntity(raw);
        QCOMPARE(top.count("bcc"), 0);
        QCOMPARE(top.count("to"), 0);
        bool closed = false;
        const auto parts = multipartParts(top, parameter(top.header("content-type"), "boundary"), &closed);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].count("bcc"), 0);
        QCOMPARE(parts[1].header("content-type").split(';').first(), expectedType);
        const QByteArray plain = parameter(parts[1].header("content-disposition"), "filename");
        const QByteArray star = parameter(parts[1].header("content-disposition"), "filename\\*");
        // The name may come in either form; the starred one is read only when the plain one is
        // missing or empty.
        const QString name = plain.isEmpty() ? QString::fromUtf8(QByteArray::fromPercentEncoding(star.mid(7))) : QString::fromLatin1(plain);
        QCOMPARE(name, expectedName);
    }

    void recipientsWhenGiven()
    {
        MimeMessage m;
        m.toRecipients = {QStringLiteral("a@example.com"), QStringLiteral("b@example.com")};
        const Entity e = parseEntity(m.toByteArray());
        QCOMPARE(e.header("to"), QByteArray("a@example.com, b@example.com"));
    }

    // Two saves within the same second ask for the same name, so the second gets -2 before the
    // extension and the first file must keep its content.
    void outboxSavesUnderNewNames()
    {
        const QString first = kit::Outbox::save("one", QStringLiteral("mail"), QStringLiteral("eml"));
        const QString second = kit::Outbox::save("two", QStringLiteral("mail"), QStringLiteral("eml"));
        QCOMPARE(QFileInfo(first).absolutePath(), QDir(m_home.documents()).filePath(QStringLiteral("Outbox")));
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("mail-2013")));
        QVERIFY(first != second); // the frozen clock gives both the same second
        QVERIFY(second.endsWith(QStringLiteral("-2.eml")));
        QFile f(first);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one"));
        QCOMPARE(QDir(kit::Outbox::directory()).entryList(QDir::Files).size(), 2); // no temporary files left
    }

private:
    // One home for the whole class, with no init() to renew it. Another test that saved to the
    // outbox could upset the count of two files and the -2 name above.
    testing::TestHome m_home;
};

QTEST_GUILESS_MAIN(tst_MimeMessage)
#include "tst_MimeMessage.moc"
