// kit::Plist on any bytes: XML and binary property lists (the shipped configuration files and
// anything put in their place).
#include "FuzzSupport.h"
#include "kit/core/Plist.h"

#include <QVariant>

namespace {

// Walks the whole value so every element that was built is also read.
int depth(const QVariant& v, int level)
{
    FUZZ_CHECK(level < 100000);
    int deepest = level;
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            deepest = std::max(deepest, depth(it.value(), level + 1));
    } else if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList l = v.toList();
        for (const QVariant& e : l)
            deepest = std::max(deepest, depth(e, level + 1));
    } else {
        (void)v.toString();
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVariant value = kit::Plist::parse(fuzz::bytes(data, size));
    if (value.isValid())
        (void)depth(value, 0);
    return 0;
}
