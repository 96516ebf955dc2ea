// QQ Zone's answers to add_share.
#include "FuzzShareReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::checkShareVerdict(&SHSShareAnswer::qqZone, fuzz::shareReply(data, size));
    return 0;
}
