// A "getPictureBySchool" answer: every photo kept survives the collection's round trip through
// its dictionary unchanged.
#include "FuzzSupport.h"
#include "headlines/service/ZYContentAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<ZYImage> photos = ZYContentAnswers::parsePhotoList(fuzz::text(data, size));
    for (const ZYImage& photo : photos) {
        const auto again = ZYImage::ticketFromDictionary(ZYImage::dictionaryFromTicket(photo));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->schoolID == photo.schoolID && again->imageURL == photo.imageURL);
    }
    return 0;
}
