#include "kit/platform/Inflater.h"

#include <zlib.h>

namespace kit {

namespace {
// A body that yields nothing in its first 64 KiB is not retried as raw deflate.
constexpr qsizetype kMaxHead = 64 * 1024;
}

struct Inflater::State {
    Format format;
    z_stream z {};
    bool initialised = false;
    bool ended = false;
    bool error = false;
    bool sawInput = false;
    bool rawDeflate = false;
    QByteArray pendingHead; // deflate: the first bytes, kept to retry as raw deflate
    bool headDropped = false;
    bool heldMagic = false; // after a member's end: a lone 0x1f that may start the next member
    bool junk = false;      // after a member's end: bytes that start no member; the rest is ignored
    qint64 limit = 0;
    qint64 produced = 0;    // over every member, unlike z.total_out
    bool overLimit = false;

    bool init(int windowBits)
    {
        if (initialised)
            inflateEnd(&z);
        z = z_stream {};
        initialised = inflateInit2(&z, windowBits) == Z_OK;
        return initialised;
    }
};

Inflater::Inflater(Format format)
    : m_state(std::make_unique<State>())
{
    m_state->format = format;
    // 15 + 32: zlib or gzip header, detected automatically.
    if (!m_state->init(15 + 32))
        m_state->error = true;
}

Inflater::~Inflater()
{
    if (m_state->initialised)
        inflateEnd(&m_state->z);
}

bool Inflater::failed() const { return m_state->error; }
void Inflater::setOutputLimit(qint64 bytes) { m_state->limit = bytes > 0 ? bytes : 0; }
bool Inflater::overLimit() const { return m_state->overLimit; }
bool Inflater::finished() const { return m_state->ended && !m_state->error; }

bool Inflater::feed(const char* data, qsizetype size, QByteArray& out)
{
    State& s = *m_state;
    if (s.error)
        return false;
    if (size <= 0)
        return true;
    if (s.junk)
        return true;
    if (s.heldMagic) {
        // The next member's magic was split across two pieces; join them again.
        s.heldMagic = false;
        QByteArray joined(1, '\x1f');
        joined.append(data, size);
        return feed(joined.constData(), joined.size(), out);
    }
    // Everything up to the first output byte is kept: the zlib header may fail only in a later
    // piece, and the raw retry must start from the body's first byte.
    if (s.format == Format::Deflate && !s.rawDeflate && !s.headDropped && s.z.total_out == 0) {
        if (s.pendingHead.size() + size > kMaxHead) {
            s.pendingHead.clear();
            s.headDropped = true;
        } else {
            s.pendingHead.append(data, size);
        }
    }
    s.sawInput = true;

    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    s.z.avail_in = static_cast<uInt>(size);
    char buffer[16384];
    while (s.z.avail_in > 0) {
        if (s.ended) {
            // Concatenated gzip members are one body; anything else after the end is junk (all
            // of it after raw deflate, which has no members and would read the magic as a block).
            const Bytef* rest = s.z.next_in;
            uInt restLen = s.z.avail_in;
            if (!s.rawDeflate && restLen >= 2 && rest[0] == 0x1f && rest[1] == 0x8b
                && inflateReset(&s.z) == Z_OK) {
                s.ended = false;
                s.z.next_in = const_cast<Bytef*>(rest);
                s.z.avail_in = restLen;
            } else {
                s.heldMagic = !s.rawDeflate && restLen == 1 && rest[0] == 0x1f;
                s.junk = !s.heldMagic;
                s.z.avail_in = 0;
                break;
            }
        }
        s.z.next_out = reinterpret_cast<Bytef*>(buffer);
        s.z.avail_out = sizeof buffer;
        int rc = inflate(&s.z, Z_NO_FLUSH);
        const auto n = static_cast<qsizetype>(sizeof buffer - s.z.avail_out);
        s.produced += n;
        if (s.limit > 0 && s.produced > s.limit) {
            s.overLimit = true;
            s.error = true;
            return false;
        }
        out.append(buffer, n);
        if (rc == Z_STREAM_END) {
            // A later member starts again at total_out 0 (inflateReset), but it is not the body's
            // start: never retry it as raw deflate.
            s.ended = true;
            s.pendingHead.clear();
            s.headDropped = true;
            continue;
        }
        if (rc == Z_DATA_ERROR && s.format == Format::Deflate && !s.rawDeflate && !s.pendingHead.isEmpty()
            && s.z.total_out == 0) {
            // Some servers send raw deflate without the zlib wrapper.
            s.rawDeflate = true;
            QByteArray head = s.pendingHead;
            s.pendingHead.clear();
            if (!s.init(-15)) {
                s.error = true;
                return false;
            }
            return feed(head.constData(), head.size(), out);
        }
        if (rc == Z_BUF_ERROR && s.z.avail_in == 0)
            break;
        if (rc != Z_OK) {
            s.error = true;
            return false;
        }
    }
    if (s.z.total_out > 0)
        s.pendingHead.clear();
    return true;
}

QByteArray Inflater::gunzip(const QByteArray& data, bool* ok)
{
    Inflater in(Format::Gzip);
    QByteArray out;
    bool good = in.feed(data, out) && in.finished();
    if (ok)
        *ok = good;
    return good ? out : QByteArray();
}

QByteArray Inflater::compress(const QByteArray& data, int windowBits, int level)
{
    z_stream z {};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace kit
