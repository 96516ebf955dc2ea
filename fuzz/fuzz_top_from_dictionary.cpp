// ZYTop::topFromDictionary on any JSON object (or each object of an array), and the school list
// reader on any text: a headline exists only with its three required keys present and not null.
#include "FuzzSupport.h"
#include "data/ZYTop.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool presentKey(const QJsonObject& o, const char* key)
{
    const auto it = o.constFind(QLatin1String(key));
    return it != o.constEnd() && !it->isNull() && !it->isUndefined();
}

void one(const QJsonObject& item)
{
    const auto top = ZYTop::topFromDictionary(item);
    if (!top)
        return;
    FUZZ_CHECK(presentKey(item, "topTitle") && presentKey(item, "topContent") && presentKey(item, "topIndexID"));
    (void)ZYTop::parseSchoolIDFromCommaSeparatedString(top->schoolIDs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QJsonDocument doc = QJsonDocument::fromJson(input);
    if (doc.isObject()) {
        one(doc.object());
    } else if (doc.isArray()) {
        const QJsonArray items = doc.array();
        for (const QJsonValue& v : items) {
            if (v.isObject())
                one(v.toObject());
        }
    } else {
        // Not JSON: still a school list as the cache keeps it.
        (void)ZYTop::parseSchoolIDFromCommaSeparatedString(fuzz::text(data, size));
    }
    return 0;
}
