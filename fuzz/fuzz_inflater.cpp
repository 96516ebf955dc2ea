// The answer decoding for "Content-Encoding: gzip" / "deflate" (kit::Inflater) on any bytes, fed
// whole and in network-sized pieces: the pieces must not change the outcome; and whatever the
// bytes, compressing them and decoding again gives them back.
//
// Input: byte 0 picks the format (bit 0) and how the compressed round trip is wrapped (bits 1-2),
// byte 1 the piece size (1..256); the rest is the body.
#include "FuzzSupport.h"
#include "kit/platform/Inflater.h"

namespace {

struct Outcome {
    QByteArray out;
    bool failed = false;
    bool finished = false;
};

Outcome decode(kit::Inflater::Format format, const QByteArray& body, qsizetype piece)
{
    kit::Inflater in(format);
    Outcome o;
    for (qsizetype at = 0; at < body.size() && !in.failed(); at += piece)
        in.feed(body.constData() + at, std::min(piece, body.size() - at), o.out);
    o.failed = in.failed();
    o.finished = in.finished();
    return o;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto format = (data[0] & 1) ? kit::Inflater::Format::Deflate : kit::Inflater::Format::Gzip;
    const qsizetype piece = 1 + data[1];
    const QByteArray body = fuzz::bytes(data + 2, size - 2);

    // Arbitrary bytes as a compressed body.
    const Outcome whole = decode(format, body, std::max<qsizetype>(body.size(), 1));
    const Outcome pieces = decode(format, body, piece);
    FUZZ_CHECK(whole.failed == pieces.failed);
    if (!whole.failed) {
        FUZZ_CHECK(whole.finished == pieces.finished);
        FUZZ_CHECK(whole.out == pieces.out);
    }
    if (format == kit::Inflater::Format::Gzip) {
        bool ok = false;
        const QByteArray once = kit::Inflater::gunzip(body, &ok);
        FUZZ_CHECK(ok == (whole.finished && !whole.failed));
        if (ok)
            FUZZ_CHECK(once == whole.out);
    }

    // The same bytes as the plain text of a well-formed body.
    static const int wraps[] = {31, 15, -15, 31};
    const int windowBits = wraps[(data[0] >> 1) & 3];
    if (format == kit::Inflater::Format::Gzip && windowBits == -15)
        return 0; // raw deflate is only ever announced as "deflate"
    const QByteArray packed = kit::Inflater::compress(body, windowBits);
    FUZZ_CHECK(!packed.isEmpty());
    const Outcome back = decode(format, packed, piece);
    FUZZ_CHECK(!back.failed && back.finished);
    FUZZ_CHECK(back.out == body);
    if (windowBits == 31)
        FUZZ_CHECK(kit::Inflater::gunzip(packed) == body);
    return 0;
}
