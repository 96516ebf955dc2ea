// ZYImage::ticketFromDictionary on any JSON object (or each object of an array): a photo needs
// "imageUrl" and "schoolId", and what is read comes back unchanged from its own dictionary.
#include "FuzzSupport.h"
#include "data/ZYImage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void one(const QJsonObject& item)
{
    const auto photo = ZYImage::ticketFromDictionary(item);
    if (!photo)
        return;
    FUZZ_CHECK(item.contains(QLatin1String("imageUrl")) && item.contains(QLatin1String("schoolId")));
    const auto again = ZYImage::ticketFromDictionary(ZYImage::dictionaryFromTicket(*photo));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->schoolID == photo->schoolID && again->imageURL == photo->imageURL && again->URL == photo->URL);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::forEachObject(QJsonDocument::fromJson(fuzz::bytes(data, size)), one);
    return 0;
}
