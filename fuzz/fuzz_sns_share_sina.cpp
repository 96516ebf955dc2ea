// Sina Weibo's answers to a share and to the follow of the official account.
#include "FuzzShareReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SHSShareReply reply = fuzz::shareReply(data, size);
    const SHSShareVerdict share = fuzz::checkShareVerdict(&SHSShareAnswer::sinaWeibo, reply);
    const SHSShareVerdict follow = fuzz::checkShareVerdict(&SHSShareAnswer::sinaWeiboFollow, reply);
    // Both read success alike, and the same token codes unbind.
    FUZZ_CHECK(share.succeeded == follow.succeeded);
    FUZZ_CHECK(share.unbind == follow.unbind);
    return 0;
}
