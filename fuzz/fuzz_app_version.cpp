// A "getIPhoneVersion" answer.
#include "FuzzSupport.h"
#include "headlines/service/ZYContentAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An engaged result must hold a non-null string; an answer that yields no version passes too.
    const auto version = ZYContentAnswers::parseAppVersion(fuzz::text(data, size));
    if (version)
        FUZZ_CHECK(!version->isNull());
    return 0;
}
