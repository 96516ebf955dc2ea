// A "getNewsByIndexID" answer: a headline only when count is exactly 1.
#include "FuzzSupport.h"
#include "headlines/service/ZYContentAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString body = fuzz::text(data, size);
    const auto top = ZYContentAnswers::parseOneHeadline(body);
    if (top)
        FUZZ_CHECK(ZYContentAnswers::parseCount(body) == 1);
    return 0;
}
