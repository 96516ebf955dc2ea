#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kit {

struct MailAttachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
};

// A mail message in the standard Internet format (an .eml file): headers with RFC 2047 encoded
// UTF-8 texts, the body as an HTML or plain-text part, the attachments as further parts of a
// multipart/mixed message; every part base64. It carries no sender and, when none are given,
// no recipients: the mail program the user opens it with fills them in. Marked unsent, so mail
// programs open it as a draft.
class MimeMessage {
public:
    QString subject;
    QString body;
    bool bodyIsHTML = false;
    QStringList toRecipients;
    QStringList ccRecipients;
    QStringList bccRecipients;
    QList<MailAttachment> attachments;
    QDateTime date; // invalid: kit::Clock::now()

    QByteArray toByteArray() const;

    // One header value as encoded words ("=?UTF-8?B?...?="), folded so that no line exceeds 76
    // characters; plain printable ASCII stays as it is.
    static QByteArray encodeHeaderText(const QString& text, int firstLineUsed = 0);
    // Base64 in lines of 76 characters, each ended by CRLF.
    static QByteArray base64Lines(const QByteArray& data);
    // "Mon, 30 Dec 2013 12:00:00 +0000".
    static QByteArray formatDate(const QDateTime& date);
    // A MIME type as given when it is well-formed, else application/octet-stream.
    static QByteArray safeMimeType(const QString& type);
    // The file name without folders, control characters, quotes or backslashes; never empty.
    static QString safeFileName(const QString& name);
};

} // namespace kit
