// A "getDBVersion" answer: a version never comes without the address of its file.
#include "FuzzSupport.h"
#include "headlines/service/ZYContentAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto version = ZYContentAnswers::parseDatabaseVersion(fuzz::text(data, size));
    if (version)
        FUZZ_CHECK(!version->version.isNull() && !version->url.isNull());
    return 0;
}
