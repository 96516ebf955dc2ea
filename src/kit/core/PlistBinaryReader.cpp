/*
 * Decodes a binary property list by following object numbers from the trailer's top object. read()
 * checks the trailer and sets the sizes and limits the other methods rely on, so it has to run
 * first. readObject() turns an object number into a position through offsetOf(), recurses into
 * containers and leaves other types to readScalar(). Finished objects are kept by number, so a
 * shared one is decoded once, yet each use is charged to a common budget. A failure at any depth
 * abandons the whole read.
 */
#include "kit/core/PlistBinaryReader.h"

#include "kit/core/PlistValues.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kit {

namespace {

constexpr qsizetype kHeader = 8;   // "bplist00"
constexpr qsizetype kTrailer = 32;

} // namespace

// Keeps a reference and a raw pointer, not a copy, so the caller's array must outlive the reader
// and stay unmodified.
PlistBinaryReader::PlistBinaryReader(const QByteArray& data)
    : m_data(data)
    , m_bytes(reinterpret_cast<const unsigned char*>(data.constData()))
{
}

// Reads a big-endian unsigned number: bytes 01 02 with width 2 give 258. Nothing at or past m_end
// is read, and comparing with m_end - width avoids overflow in pos + width.
bool PlistBinaryReader::be(qsizetype pos, int width, quint64& out) const
{
    if (width < 1 || width > 8 || pos < 0 || pos > m_end - width)
        return false;
    out = 0;
    for (int k = 0; k < width; ++k)
        out = (out << 8) | m_bytes[pos + k];
    return true;
}

bool PlistBinaryReader::spend(qint64 values)
{
    m_budget -= values;
    return m_budget >= 0;
}

QVariant PlistBinaryReader::read()
{
    const qsizetype n = m_data.size();
    if (n < kHeader + 1 + kTrailer || !m_data.startsWith("bplist00"))
        return {};
    m_end = n - kTrailer;
    const unsigned char* t = m_bytes + m_end;
    m_offsetSize = t[6];
    m_refSize = t[7];
    quint64 top = 0;
    // The trailer lies past m_end, where be() refuses to read, so its 8-byte fields are assembled
    // here.
    auto trailer = [&](int at) {
        quint64 v = 0;
        for (int k = 0; k < 8; ++k)
            v = (v << 8) | t[at + k];
        return v;
    };
    m_count = trailer(8);
    top = trailer(16);
    m_table = trailer(24);
    // The order matters: m_offsetSize is known to be non-zero before the division, and m_table
    // below m_end before the subtraction. With m_end 100, m_table 90 and 2-byte offsets, at most 5
    // objects pass. This also bounds the three lists below by the file size and keeps the position
    // computed in offsetOf() in range.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0 || top >= m_count
        || m_table < quint64(kHeader) || m_table >= quint64(m_end)
        || m_count > (quint64(m_end) - m_table) / quint64(m_offsetSize))
        return {};
    // A shared object read again costs its whole size: a graph of a few objects that expands to
    // billions of values is refused rather than handed to callers that walk it.
    m_budget = std::max<qint64>(n, 1 << 16);
    m_state = QList<State>(qsizetype(m_count), State::Unseen);
    m_values = QList<QVariant>(qsizetype(m_count));
    m_sizes = QList<qint64>(qsizetype(m_count), 0);
    QVariant out;
    if (!readObject(top, 0, out))
        return {};
    return out;
}

bool PlistBinaryReader::offsetOf(quint64 index, qsizetype& pos) const
{
    quint64 v = 0;
    if (index >= m_count || !be(qsizetype(m_table + index * quint64(m_offsetSize)), m_offsetSize, v))
        return false;
    if (v < quint64(kHeader) || v >= quint64(m_end))
        return false;
    pos = qsizetype(v);
    return true;
}

// The count after a marker: in its low nibble, or in the integer object that follows (0xF).
bool PlistBinaryReader::readCount(qsizetype& pos, quint64& count) const
{
    // Marker 0x53 gives 3 directly. Bytes 5F 10 14 give 20: nibble 0xF defers to the integer
    // object 0x10, one byte wide, holding 0x14. In both cases pos ends on the first byte of
    // content.
    const int info = m_bytes[pos] & 0x0F;
    ++pos;
    if (info != 0x0F) {
        count = quint64(info);
        return true;
    }
    if (pos >= m_end || (m_bytes[pos] >> 4) != 0x1 || (m_bytes[pos] & 0x0F) > 3)
        return false;
    const int width = 1 << (m_bytes[pos] & 0x0F);
    // The upper limit lets callers double the count, for dictionary references and 16-bit
    // characters, without wrapping.
    if (!be(pos + 1, width, count) || (width == 8 && count > quint64(std::numeric_limits<qint64>::max())))
        return false;
    pos += 1 + width;
    return true;
}

bool PlistBinaryReader::readRefs(qsizetype pos, quint64 count, QList<quint64>& refs) const
{
    // Checked by division before resize(), so an absurd count neither overflows nor allocates.
    if (count > quint64(m_end - pos) / quint64(m_refSize))
        return false;
    refs.resize(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        quint64 ref = 0;
        if (!be(pos + qsizetype(i) * m_refSize, m_refSize, ref) || ref >= m_count)
            return false;
        refs[qsizetype(i)] = ref;
    }
    return true;
}

// Open marks an object whose children are still being read, so meeting it again means a cycle.
// Done objects are answered from m_values for the price recorded in m_sizes.
bool PlistBinaryReader::readObject(quint64 index, int depth, QVariant& out)
{
    const qsizetype i = qsizetype(index);
    if (m_state[i] == State::Done) {
        out = m_values[i];
        return spend(m_sizes[i]);
    }
    if (m_state[i] == State::Open)
        return false; // an object that contains itself
    if (depth > kMaxDepth || !spend(1))
        return false;
    qsizetype pos = 0;
    if (!offsetOf(index, pos))
        return false;
    m_state[i] = State::Open;

    const int type = m_bytes[pos] >> 4;
    qint64 size = 1;
    if (type == 0xA || type == 0xC || type == 0xD) {
        quint64 items = 0;
        if (!readCount(pos, items))
            return false;
        QList<quint64> refs;
        if (!readRefs(pos, type == 0xD ? items * 2 : items, refs))
            return false;
        // Taken after the object paid 1 for itself, so the later difference is the cost of its
        // children. An array naming one string twice spends 1 + 1 on them and records size 3;
        // another reference to that array then costs 3.
        const qint64 before = m_budget;
        if (type == 0xD) {
            QVariantMap map;
            for (quint64 k = 0; k < items; ++k) {
                QVariant key, value;
                // All key references come before all value references: with 2 pairs, key 0 pairs
                // with reference 2 and key 1 with reference 3. A repeated key keeps the last
                // value.
                if (!readObject(refs[qsizetype(k)], depth + 1, key) || key.typeId() != QMetaType::QString
                    || !readObject(refs[qsizetype(items + k)], depth + 1, value))
                    return false;
                map.insert(key.toString(), value);
            }
            out = map;
        } else {
            QVariantList list;
            list.reserve(refs.size());
            for (const quint64 ref : std::as_const(refs)) {
                QVariant value;
                if (!readObject(ref, depth + 1, value))
                    return false;
                list.append(value);
            }
            out = list; // a set reads as a list, as it always has
        }
        size += before - m_budget;
    } else if (!readScalar(pos, out)) {
        return false;
    }
    m_values[i] = out;
    m_sizes[i] = size;
    m_state[i] = State::Done;
    return true;
}

bool PlistBinaryReader::readScalar(qsizetype pos, QVariant& out) const
{
    const int type = m_bytes[pos] >> 4;
    const int info = m_bytes[pos] & 0x0F;
    switch (type) {
    case 0x0:
        if (info != 0x8 && info != 0x9)
            return false; // null and fill bytes are no values
        out = info == 0x9;
        return true;
    case 0x1: {
        // 1, 2 and 4 bytes are unsigned, 8 signed; 16 is a 128-bit signed number, which writers
        // use for 2^63 and above.
        if (info > 4)
            return false;
        quint64 v = 0;
        // The low nibble is the power of two of the width: 0x11 is followed by 2 bytes.
        if (info < 4) {
            if (!be(pos + 1, 1 << info, v))
                return false;
            out = QVariant::fromValue<qint64>(qint64(v)); // 8 bytes: two's complement
            return true;
        }
        quint64 high = 0;
        if (!be(pos + 1, 8, high) || !be(pos + 9, 8, v))
            return false;
        if (high == 0) {
            out = PlistValues::integer(v);
            return true;
        }
        // A high half of all ones with the low half's top bit set is plain sign extension, so the
        // low half alone holds the negative number. With that bit clear the number lies below
        // -2^63.
        if (high == ~quint64(0) && (v >> 63) != 0) {
            out = QVariant::fromValue<qint64>(qint64(v));
            return true;
        }
        return false; // beyond 64 bits
    }
    case 0x2: {
        quint64 v = 0;
        if (info == 2 && be(pos + 1, 4, v)) {
            // be() has already produced a host-order number, so copying its bits gives the float
            // on either byte order.
            const quint32 bits = quint32(v);
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            out = double(f);
            return true;
        }
        if (info == 3 && be(pos + 1, 8, v)) {
            double d = 0;
            std::memcpy(&d, &v, sizeof d);
            out = d;
            return true;
        }
        return false;
    }
    case 0x3: {
        quint64 v = 0;
        if (info != 3 || !be(pos + 1, 8, v))
            return false;
        double seconds = 0;
        std::memcpy(&seconds, &v, sizeof seconds);
        return PlistValues::dateFromReferenceSeconds(seconds, out);
    }
    case 0x4:
    case 0x5:
    case 0x6: {
        quint64 count = 0;
        if (!readCount(pos, count))
            return false;
        const quint64 bytes = type == 0x6 ? count * 2 : count;
        // Testing both keeps the copies below inside the object area; for 16-bit text the byte
        // length is twice the count.
        if (count > quint64(m_end - pos) || bytes > quint64(m_end - pos))
            return false;
        const char* p = m_data.constData() + pos;
        if (type == 0x4) {
            out = QByteArray(p, qsizetype(bytes));
        } else if (type == 0x5) {
            // Every character kept, NUL included; a byte past ASCII is no ASCII string.
            if (std::any_of(p, p + bytes, [](char c) { return uchar(c) >= 0x80; }))
                return false;
            out = QString::fromLatin1(p, qsizetype(bytes));
        } else {
            QString s(qsizetype(count), Qt::Uninitialized);
            // Big-endian units joined by hand, whatever the host's order: 20 AC becomes U+20AC.
            for (qsizetype k = 0; k < qsizetype(count); ++k)
                s[k] = QChar(char16_t((uchar(p[2 * k]) << 8) | uchar(p[2 * k + 1])));
            out = s; // as written: a leading U+FEFF and NULs stay
        }
        return true;
    }
    case 0x8: {
        quint64 v = 0;
        // A UID, read as a plain integer. The nibble is the byte count less one, so 0x81 has 2
        // bytes; be() refuses more than 8.
        if (!be(pos + 1, info + 1, v))
            return false;
        out = PlistValues::integer(v);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kit
