// The networks' answers to the token steps (OAuth 1.0a form answers, OAuth 2.0 JSON answers).
#include "FuzzSupport.h"
#include "common/ShareService/oauth/SHSTokenAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    if (const auto t = SHSTokenAnswer::parseOAuth1(body))
        FUZZ_CHECK(!t->key.isEmpty() && !t->secret.isEmpty());
    if (const auto t = SHSTokenAnswer::parseOAuth2Json(body))
        FUZZ_CHECK(!t->accessToken.isEmpty() && t->lifetime > 0);
    return 0;
}
