#pragma once
// Shared by the fuzz targets: the input as the text a parser is handed, and a check that turns a
// broken property into a crash libFuzzer records (with the input that caused it).
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Answers reach the parsers as text decoded from UTF-8 (the service's charset); invalid sequences
// become replacement characters, as they do on the wire.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Hands `one` the document's object, or each object of its array, as the answers carry items;
// false when the document is neither.
template <typename Fn>
bool forEachObject(const QJsonDocument& doc, Fn&& one)
{
    if (doc.isObject()) {
        one(doc.object());
        return true;
    }
    if (!doc.isArray())
        return false;
    const QJsonArray items = doc.array();
    for (const QJsonValue& v : items) {
        if (v.isObject())
            one(v.toObject());
    }
    return true;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                               \
    do {                                                                                               \
        if (!(cond))                                                                                   \
            ::fuzz::fail(#cond, __FILE__, __LINE__);                                                   \
    } while (0)
