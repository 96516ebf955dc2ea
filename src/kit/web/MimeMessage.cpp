/*
 * Builds the bytes of a mail message, from the headers down to the closing boundary. toByteArray()
 * writes the headers and then either the body alone or a multipart message with the body first and
 * the attachments after it. Header texts pass through encodeHeaderText(), and attachment names and
 * types through safeFileName() and safeMimeType(), so that caller-supplied text cannot end a
 * header line early. Body and attachment data go through base64Lines(), whose output is empty or
 * ends in CRLF, so the next boundary starts on a line of its own.
 */
#include "kit/web/MimeMessage.h"

#include "kit/core/Clock.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace kit {

namespace {

constexpr int kMaxLine = 76;

QByteArray randomHex(int bytes)
{
    // The result has two characters per byte: 12 bytes give 24 hex digits.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

bool isPlainHeaderText(const QString& text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7e)
            return false;
    }
    // A reader would take "=?" as the start of an encoded word, so text holding it counts as not
    // plain and gets encoded itself.
    return !text.contains(QLatin1String("=?"));
}

// Recipients are only ever addresses; anything that could break out of the header is dropped.
QByteArray addressList(const QStringList& addresses)
{
    QByteArrayList out;
    for (const QString& a : addresses) {
        const QString t = a.trimmed();
        if (t.isEmpty() || t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char(',')))
            continue;
        // Encoded words are not allowed inside an address, so an entry with characters outside
        // printable ASCII is left out instead of encoded.
        if (isPlainHeaderText(t))
            out.append(t.toLatin1());
    }
    return out.join(", ");
}

// Starts with the content headers and closes them with a blank line. The same bytes therefore
// serve as the end of the message's own headers when there are no attachments, and as the first
// part of a multipart message otherwise.
QByteArray bodyPart(const QString& body, bool html)
{
    QByteArray part;
    part += html ? "Content-Type: text/html; charset=UTF-8\r\n" : "Content-Type: text/plain; charset=UTF-8\r\n";
    part += "Content-Transfer-Encoding: base64\r\n\r\n";
    part += MimeMessage::base64Lines(body.toUtf8());
    return part;
}

QByteArray attachmentPart(const MailAttachment& a)
{
    const QString name = MimeMessage::safeFileName(a.fileName);
    QByteArray part;
    // The 7 is the length of the blank, the word name, the equals sign and the opening quote that
    // already stand on the line.
    part += "Content-Type: " + MimeMessage::safeMimeType(a.mimeType) + ";\r\n name=\"";
    // Inside quotes the words are not folded onto a new line.
    part += MimeMessage::encodeHeaderText(name, 7).replace("\r\n ", " ") + "\"\r\n";
    part += "Content-Transfer-Encoding: base64\r\n";
    part += "Content-Disposition: attachment;\r\n";
    // A plain name can stand between quotes because safeFileName() has removed quotes and
    // backslashes. Other names use the extended parameter form, percent-encoded UTF-8 without
    // quotes.
    if (isPlainHeaderText(name))
        part += " filename=\"" + name.toLatin1() + "\"\r\n";
    else
        part += " filename*=UTF-8''" + name.toUtf8().toPercentEncoding() + "\r\n";
    part += "\r\n";
    part += MimeMessage::base64Lines(a.data);
    return part;
}

} // namespace

QByteArray MimeMessage::encodeHeaderText(const QString& text, int firstLineUsed)
{
    // Plain text too long for its line is encoded as well, since folding happens only between
    // encoded words. After "Subject: " (9 used), 67 characters stay plain and 68 are encoded.
    if (isPlainHeaderText(text) && firstLineUsed + text.size() <= kMaxLine)
        return text.toLatin1();
    // A word is "=?UTF-8?B?" + base64 + "?=" and must fit its line: 76 characters less what the
    // line already holds (the header name on the first, one blank on the others). Words are cut
    // only between characters, so that each decodes on its own.
    auto capacity = [](int used) { return qMax(3, (kMaxLine - used - 12) / 4 * 3); };
    // The 12 in capacity() is the "=?UTF-8?B?" and "?=" around each word, and 3 bytes become 4
    // base64 characters. With 9 used: 55 / 4 = 13 groups, so 39 bytes, which encode to 52
    // characters and make a line of 9 + 12 + 52 = 73. Continuation lines with 1 used hold 45
    // bytes.
    int wordBytes = capacity(firstLineUsed);
    QByteArrayList words;
    QByteArray chunk;
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        const char32_t c = cp;
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        // The test for an empty chunk lets a character larger than the capacity go in whole,
        // without an empty word before it.
        if (!chunk.isEmpty() && chunk.size() + bytes.size() > wordBytes) {
            words.append(chunk);
            chunk.clear();
            wordBytes = capacity(1);
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(chunk);
    QByteArray out;
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += "\r\n ";
        out += "=?UTF-8?B?" + words.at(i).toBase64() + "?=";
    }
    return out;
}

QByteArray MimeMessage::base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / kMaxLine * 2 + 2);
    // 57 input bytes fill one line of 76. Empty data gives no line at all, not even a CRLF.
    for (qsizetype i = 0; i < b64.size(); i += kMaxLine) {
        out += b64.mid(i, kMaxLine);
        out += "\r\n";
    }
    return out;
}

QByteArray MimeMessage::formatDate(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    // The C locale keeps day and month names English whatever the user's language, and the offset
    // can be fixed because the time was converted to UTC first.
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000";
}

QByteArray MimeMessage::safeMimeType(const QString& type)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*$"));
    // Trimming also matters to the pattern, whose "$" would accept a line break at the very end. A
    // type with parameters, such as "text/plain; charset=utf-8", does not match and becomes
    // application/octet-stream.
    const QString t = type.trimmed();
    if (re.match(t).hasMatch() && t.size() <= 127)
        return t.toLower().toLatin1();
    return QByteArrayLiteral("application/octet-stream");
}

QString MimeMessage::safeFileName(const QString& name)
{
    QString base = name;
    // Both separators count on every platform: "C:\tmp\a.pdf" and "/tmp/a.pdf" both give "a.pdf".
    const qsizetype slash = qMax(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        base = base.mid(slash + 1);
    QString out;
    for (QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            continue;
        out += c;
    }
    // Trimmed and tested after the filtering, so a name made up only of removed characters or
    // blanks also ends as "attachment".
    out = out.trimmed();
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("attachment");
    return out.left(200);
}

// Each call draws a new Message-ID and, with attachments, a new boundary, so two calls on the same
// message do not give equal bytes.
QByteArray MimeMessage::toByteArray() const
{
    QByteArray m;
    m += "MIME-Version: 1.0\r\n";
    m += "Date: " + formatDate(date.isValid() ? date : Clock::now()) + "\r\n";
    m += "Message-ID: <" + randomHex(12) + "@plenx.invalid>\r\n";
    // The 9 is the length of "Subject: ", which shortens the first encoded word.
    m += "Subject: " + encodeHeaderText(subject, 9) + "\r\n";
    if (const QByteArray to = addressList(toRecipients); !to.isEmpty())
        m += "To: " + to + "\r\n";
    if (const QByteArray cc = addressList(ccRecipients); !cc.isEmpty())
        m += "Cc: " + cc + "\r\n";
    if (const QByteArray bcc = addressList(bccRecipients); !bcc.isEmpty())
        m += "Bcc: " + bcc + "\r\n";
    m += "X-Unsent: 1\r\n";
    if (attachments.isEmpty()) {
        m += bodyPart(body, bodyIsHTML);
        return m;
    }
    // Base64 never contains "=_", so the boundary cannot occur inside a part.
    const QByteArray boundary = "=_plenx_" + randomHex(12);
    m += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + boundary + "\r\n" + bodyPart(body, bodyIsHTML);
    for (const MailAttachment& a : attachments)
        m += "--" + boundary + "\r\n" + attachmentPart(a);
    // The two dashes after the boundary mark the end of the last part.
    m += "--" + boundary + "--\r\n";
    return m;
}

} // namespace kit
