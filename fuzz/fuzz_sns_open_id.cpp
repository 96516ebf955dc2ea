// The QQ Zone open-ID answer, bare or wrapped as "callback( ... );".
#include "FuzzSupport.h"
#include "common/ShareService/oauth/SHSTokenAnswer.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const auto unwrapped = SHSTokenAnswer::unwrapOpenIdAnswer(body);
    // An ID may come back only for an answer naming this key as client_id, so the same body is
    // also unwrapped on its own to compare.
    const auto openId = SHSTokenAnswer::parseOpenId(body, QStringLiteral("plenx-qzone-key"));
    if (openId) {
        // Has to come first, since the later checks dereference this optional.
        FUZZ_CHECK(unwrapped.has_value());
        FUZZ_CHECK(!openId->isEmpty());
        FUZZ_CHECK(unwrapped->value(QStringLiteral("client_id")).toString() == QLatin1String("plenx-qzone-key"));
        FUZZ_CHECK(!unwrapped->contains(QStringLiteral("error")));
    }
    return 0;
}
