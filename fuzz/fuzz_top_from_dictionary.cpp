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
    if (!fuzz::forEachObject(QJsonDocument::fromJson(fuzz::bytes(data, size)), one)) {
        // Not JSON: still a school list as the cache keeps it.
        (void)ZYTop::parseSchoolIDFromCommaSeparatedString(fuzz::text(data, size));
    }
    return 0;
}
