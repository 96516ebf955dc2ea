// Tencent Weibo's answers to a share.
#include "FuzzShareReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SHSShareReply reply = fuzz::shareReply(data, size);
    const SHSShareVerdict verdict = fuzz::checkShareVerdict(&SHSShareAnswer::tencentWeibo, reply);
    // Only a 2xx answer is read at all.
    if (verdict.unbind)
        FUZZ_CHECK(reply.status >= 200 && reply.status < 300);
    return 0;
}
