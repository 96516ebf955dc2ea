// Renren's answers to status.set and photos.upload.
#include "FuzzShareReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::checkShareVerdict(&SHSShareAnswer::renren, fuzz::shareReply(data, size));
    return 0;
}
