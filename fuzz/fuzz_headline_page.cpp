// A headline page answer (the three feeds' verbs): only a positive count lets items through.
#include "FuzzSupport.h"
#include "headlines/service/ZYContentAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZYHeadlinePage page = ZYContentAnswers::parseHeadlinePage(fuzz::text(data, size));
    if (page.count <= 0)
        FUZZ_CHECK(page.tops.isEmpty());
    FUZZ_CHECK(page.olderPageMayExist() == (page.count >= 20));
    FUZZ_CHECK(page.tops.size() <= qsizetype(size));
    return 0;
}
