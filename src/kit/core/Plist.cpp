/*
 * Turns property-list bytes into Qt values through libplist, with checks on both sides of the
 * library call. parse() limits the size, measures nesting with the scanner for the format, lets
 * libplist build its tree, looks for NUL characters in it and only then has convert() copy it
 * recursively. The order matters: the nesting checks protect libplist's own recursion, and the NUL
 * check must come before convert() asks for keys and texts. A failure at any stage gives a null
 * QVariant, not a partial result.
 */
#include "kit/core/Plist.h"

#include <QDateTime>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace kit {

namespace {

// Property-list dates count from 2001-01-01 00:00 UTC.
constexpr qint64 kReferenceDateSecs = 978307200;
// Deeper than any real file; stops hostile nesting from exhausting the stack.
constexpr int kMaxDepth = 256;
// A property list the app reads is small; anything bigger is refused before libplist sees it.
constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;

// Deleter for the unique_ptr in parse(), so the tree is released on every return path.
struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};

// Takes ownership of a text that libplist allocated: it is copied, then freed. A null pointer
// gives a null QString.
QString takeString(char* s)
{
    const QString out = s ? QString::fromUtf8(s) : QString();
    std::free(s);
    return out;
}

// libplist 2.2 parses recursively and has no depth limit of its own: a deeply nested list
// overflows the stack. Nesting is therefore measured before libplist sees the data.

bool xmlNestingWithinLimit(const QByteArray& d)
{
    // Counts open array and dict elements only, since other elements do not add container levels.
    // The 256th nested container passes and the 257th is refused.
    int depth = 0;
    const qsizetype n = d.size();
    auto at = [&](qsizetype i, const char* lit) { return QByteArrayView(d).sliced(i).startsWith(QByteArrayView(lit)); };
    // Returns the position just past the terminator, or the end of the data when there is none,
    // which ends the scan.
    auto skipTo = [&](qsizetype from, const char* lit) {
        const qsizetype pos = d.indexOf(lit, from);
        return pos < 0 ? n : pos + qsizetype(std::strlen(lit));
    };
    for (qsizetype i = 0; i < n;) {
        if (d[i] != '<') {
            ++i;
            continue;
        }
        // Comments and CDATA sections may hold text that looks like tags; counting it would
        // falsify the depth.
        if (at(i, "<!--")) {
            i = skipTo(i + 4, "-->");
            continue;
        }
        if (at(i, "<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
            continue;
        }
        const bool closing = i + 1 < n && d[i + 1] == '/';
        qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < n && std::isalnum(static_cast<unsigned char>(d[nameEnd])))
            ++nameEnd;
        const QByteArray name = d.mid(nameStart, nameEnd - nameStart);
        const qsizetype tagEnd = d.indexOf('>', nameEnd);
        if (tagEnd < 0)
            return true; // unterminated: libplist refuses it
        if (name == "array" || name == "dict") {
            // A self-closing <array/> holds nothing and has no closing tag, so it must not raise
            // the depth.
            const bool selfClosing = d[tagEnd - 1] == '/';
            if (closing)
                --depth;
            else if (!selfClosing && ++depth > kMaxDepth)
                return false;
        }
        i = tagEnd + 1;
    }
    return true;
}

// Walks a binary list's object graph (arrays, sets and dictionaries) from its top object and
// refuses it when the nesting is too deep, a reference points outside, or the graph has a cycle.
bool binaryNestingWithinLimit(const QByteArray& d)
{
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData());
    const qsizetype n = d.size();
    // 8 bytes of header and 32 of trailer are the least that the reads below need.
    if (n < 8 + 32)
        return true; // too short to nest; libplist refuses or reads it flat
    // Reads a big-endian number of 1 to 8 bytes and refuses any read outside the data. The bytes
    // 01 02 with width 2 give 258.
    auto be = [&](qsizetype pos, int width, quint64& out) {
        if (width < 1 || width > 8 || pos < 0 || pos + width > n)
            return false;
        out = 0;
        for (int k = 0; k < width; ++k)
            out = (out << 8) | b[pos + k];
        return true;
    };
    // The last 32 bytes describe the file: the widths of table offsets and of object references,
    // the object count, the top object and the position of the offset table.
    const unsigned char* t = b + n - 32;
    const int offsetSize = t[6];
    const int refSize = t[7];
    quint64 count = 0, top = 0, table = 0;
    if (!be(n - 24, 8, count) || !be(n - 16, 8, top) || !be(n - 8, 8, table))
        return false;
    // Each table entry takes at least one byte, so a count above the file size is impossible.
    // Testing this before the multiplication keeps the sum from overflowing, and it also bounds
    // the state list allocated below.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count
        || table >= quint64(n) || count > quint64(n) || table + count * quint64(offsetSize) > quint64(n))
        return false;

    // Finds where an object starts through the offset table. The object number must be below
    // count; top is checked above and references are checked in children().
    auto offsetOf = [&](quint64 obj, qsizetype& off) {
        quint64 v = 0;
        if (!be(qsizetype(table + obj * quint64(offsetSize)), offsetSize, v) || v >= quint64(n))
            return false;
        off = qsizetype(v);
        return true;
    };
    // Children of a container object: the references that follow its marker and count.
    auto children = [&](quint64 obj, QList<quint64>& out) {
        out.clear();
        qsizetype off = 0;
        if (!offsetOf(obj, off))
            return false;
        // The high half of the marker is the kind (0xA array, 0xC set, 0xD dictionary) and the low
        // half the item count. Other kinds have no children and leave the list empty.
        const unsigned char marker = b[off];
        const int type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;
        quint64 items = marker & 0x0F;
        qsizetype pos = off + 1;
        // A low half of 15 means that the count follows as an integer object. For AF 10 14 the
        // width is 1 << 0 = 1, the count is 0x14 = 20, and the references start three bytes after
        // the marker.
        if (items == 0x0F) {
            if (pos >= n || (b[pos] >> 4) != 0x1)
                return false;
            const int width = 1 << (b[pos] & 0x0F);
            if (!be(pos + 1, width, items))
                return false;
            pos += 1 + width;
        }
        // A dictionary stores a key reference and a value reference for each item. The test of
        // items comes first in the condition below, so a doubled value that wrapped round is never
        // used.
        const quint64 refs = type == 0xD ? items * 2 : items;
        if (items > quint64(n) || pos + qsizetype(refs) * refSize > n)
            return false;
        for (quint64 r = 0; r < refs; ++r) {
            quint64 ref = 0;
            // The result needs no check: the whole range of references was tested above.
            be(pos + qsizetype(r) * refSize, refSize, ref);
            if (ref >= count)
                return false;
            out.append(ref);
        }
        return true;
    };

    // Depth-first with an explicit stack; every object is expanded once.
    enum : quint8 { Unseen, Open, Done };
    // Open marks an object on the current path, so meeting it again is a cycle. Done marks one
    // already walked, which several parents may share legitimately.
    QList<quint8> state(qsizetype(count), Unseen);
    struct Frame {
        quint64 obj;
        QList<quint64> kids;
        qsizetype next;
    };
    QList<Frame> stack;
    QList<quint64> kids;
    if (!children(top, kids))
        return false;
    stack.append({top, kids, 0});
    state[qsizetype(top)] = Open;
    while (!stack.isEmpty()) {
        // This reference is invalid once the stack grows, so next is advanced and the child copied
        // out before the append below.
        Frame& f = stack.last();
        if (f.next >= f.kids.size()) {
            state[qsizetype(f.obj)] = Done;
            stack.removeLast();
            continue;
        }
        const quint64 child = f.kids[f.next++];
        if (state[qsizetype(child)] == Open)
            return false; // a cycle
        if (state[qsizetype(child)] == Done)
            continue;
        if (!children(child, kids))
            return false;
        // Leaves and empty containers need no frame of their own, so they do not count towards the
        // limit.
        if (kids.isEmpty()) {
            state[qsizetype(child)] = Done;
            continue;
        }
        // The stack holds one frame for each container on the current path, the top object
        // included, so its size is the nesting depth.
        if (stack.size() >= kMaxDepth)
            return false;
        state[qsizetype(child)] = Open;
        stack.append({child, kids, 0});
    }
    return true;
}

// libplist aborts when asked for a key or text that holds a NUL character; damaged or hostile
// binary lists can carry one. Its XML rendering keeps such characters, so they are found there.
bool hasEmbeddedNul(plist_t root)
{
    // The search uses the returned length, because a C string function would stop at the very NUL
    // it looks for. If rendering fails, the answer is true and parse() refuses the list.
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    if (!xml)
        return true;
    const bool nul = std::memchr(xml, 0, len) != nullptr;
    std::free(xml);
    return nul;
}

// Copies a node and everything below it into Qt values. The result is written only on success, and
// one failing child fails all its parents, so the caller never gets part of a list.
bool convert(plist_t node, int depth, QVariant& out)
{
    if (!node || depth > kMaxDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = bool(b);
        return true;
    }
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        // Negative integers are stored in their two's-complement form.
        out = QVariant::fromValue<qint64>(qint64(n));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = d;
        return true;
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        out = takeString(s);
        return true;
    }
    case PLIST_KEY: {
        char* s = nullptr;
        plist_get_key_val(node, &s);
        out = takeString(s);
        return true;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        // The bytes are copied before the buffer is freed. A null buffer becomes an empty array,
        // so the entry is kept.
        out = QByteArray(d ? d : "", d ? qsizetype(len) : 0);
        std::free(d);
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Widened to 64 bits before the multiplication. With sec 0 and usec 500000 the result is
        // 978307200500 ms, half a second after the reference date.
        const qint64 ms = (kReferenceDateSecs + qint64(sec)) * 1000 + qint64(usec) / 1000;
        out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return true;
    }
    case PLIST_UID: {
        uint64_t n = 0;
        plist_get_uid_val(node, &n);
        // A UID comes out as a plain integer; the caller cannot tell the two apart.
        out = QVariant::fromValue<qint64>(qint64(n));
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(qsizetype(n));
        for (uint32_t i = 0; i < n; ++i) {
            QVariant item;
            if (!convert(plist_array_get_item(node, i), depth + 1, item))
                return false;
            list.append(item);
        }
        out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it)
            return false;
        // Failure leaves the loop through this flag instead of returning, so the iterator is freed
        // in one place.
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
            // A null value marks the end of the dictionary. Keys are handed over and must be
            // freed, while values still belong to the tree.
            if (!val) {
                std::free(key);
                break;
            }
            const QString k = takeString(key);
            QVariant item;
            if (!convert(val, depth + 1, item)) {
                ok = false;
                break;
            }
            map.insert(k, item);
        }
        std::free(it);
        if (!ok)
            return false;
        out = map;
        return true;
    }
    // A node of any other type makes the whole list unreadable instead of being skipped.
    default:
        return false;
    }
}

} // namespace

QVariant Plist::parse(const QByteArray& data)
{
    // libplist takes the length as 32 bits, so a size that would be cut by the cast below is
    // refused as well.
    if (data.isEmpty() || data.size() > kMaxBytes || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return {};
    // The two formats nest in different ways, so the header decides which scanner runs.
    const bool binary = data.startsWith("bplist00");
    if (binary ? !binaryNestingWithinLimit(data) : !xmlNestingWithinLimit(data))
        return {};
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return {};
    std::unique_ptr<void, PlistFree> guard(root);
    // Must run before convert(), whose requests for keys and texts would make libplist abort on a
    // NUL.
    if (hasEmbeddedNul(root))
        return {};
    QVariant out;
    if (!convert(root, 0, out))
        return {};
    return out;
}

QVariant Plist::readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads one byte more than allowed, so an oversized file fails the size check in parse()
    // instead of being cut and read as if complete.
    return parse(f.read(kMaxBytes + 1));
}

} // namespace kit
