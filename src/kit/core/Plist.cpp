#include "kit/core/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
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

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};

QString takeString(char* s)
{
    const QString out = s ? QString::fromUtf8(s) : QString();
    std::free(s);
    return out;
}

// libplist aborts when asked for a key or text that holds a NUL character; damaged or hostile
// binary lists can carry one. Its XML rendering keeps such characters, so they are found there.
bool hasEmbeddedNul(plist_t root)
{
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    if (!xml)
        return true;
    const bool nul = std::memchr(xml, 0, len) != nullptr;
    std::free(xml);
    return nul;
}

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
        out = QByteArray(d ? d : "", d ? qsizetype(len) : 0);
        std::free(d);
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const qint64 ms = (kReferenceDateSecs + qint64(sec)) * 1000 + qint64(usec) / 1000;
        out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return true;
    }
    case PLIST_UID: {
        uint64_t n = 0;
        plist_get_uid_val(node, &n);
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
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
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
    default:
        return false;
    }
}

} // namespace

QVariant Plist::parse(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > kMaxBytes || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return {};
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return {};
    std::unique_ptr<void, PlistFree> guard(root);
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
    return parse(f.read(kMaxBytes + 1));
}

} // namespace kit
