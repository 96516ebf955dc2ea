// The text decoding of an answer body (kit::HttpRequest::decodeText) for any Content-Type and body.
//
// Input: the bytes up to the first newline are the Content-Type, the rest is the body (no newline:
// all of it is the Content-Type, with an empty body).
#include "FuzzSupport.h"
#include "kit/platform/HttpRequest.h"

#include <algorithm>

namespace {

// Bytes every ASCII-based charset reads as themselves. Left out: the other controls, and the
// bytes that open an escape in the stateful ones ('~' HZ, '+' UTF-7, '&' IMAP mailbox names).
bool plainAscii(char c)
{
    return (c >= 0x20 && c < 0x7f && c != '~' && c != '+' && c != '&') || c == '\t' || c == '\n' || c == '\r';
}

QByteArray plainAsciiProbe()
{
    QByteArray probe;
    for (int c = 0; c < 0x80; ++c) {
        if (plainAscii(char(c)))
            probe.append(char(c));
    }
    return probe;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype nl = input.indexOf('\n');
    const QByteArray contentType = nl < 0 ? input : input.left(nl);
    const QByteArray body = nl < 0 ? QByteArray() : input.mid(nl + 1);

    const QString text = kit::HttpRequest::decodeText(contentType, body);
    const QString latin1 = QString::fromLatin1(body);

    // No charset parameter at all, or a later ISO 8859-1 one: one character per byte.
    if (!contentType.toLower().contains("charset"))
        FUZZ_CHECK(text == latin1);
    const QByteArray mediaType = contentType.left(contentType.indexOf(';'));
    FUZZ_CHECK(kit::HttpRequest::decodeText(mediaType, body).size() == body.size());
    const QString forced = kit::HttpRequest::decodeText(contentType + "; charset=iso-8859-1", body);
    FUZZ_CHECK(forced.size() == body.size() && forced == latin1);

    // ASCII text reads the same in whichever ASCII-based charset is named (a charset such as
    // UTF-16 or EBCDIC, which reads the probe otherwise, is not ASCII-based).
    static const QByteArray probe = plainAsciiProbe();
    if (std::all_of(body.begin(), body.end(), plainAscii)
        && kit::HttpRequest::decodeText(contentType, probe) == QString::fromLatin1(probe))
        FUZZ_CHECK(text == latin1);
    return 0;
}
