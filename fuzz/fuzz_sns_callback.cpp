// The addresses an authorization page navigates to, read as each network's callback.
#include "FuzzSupport.h"
#include "common/ShareService/oauth/SHSCallbackParser.h"

#include <QUrl>

namespace {

const QUrl kCallback(QStringLiteral("http://www.plenx.example/oauth/sina"));
const QString kState = QStringLiteral("0123456789abcdef");

void checkResult(const SHSCallbackResult& r, const QUrl& url)
{
    // Nothing is read from an address other than the callback.
    if (!SHSCallbackParser::isCallbackAddress(url, kCallback))
        FUZZ_CHECK(r.kind == SHSCallbackResult::Kind::NotCallback);
    if (r.kind == SHSCallbackResult::Kind::Success)
        FUZZ_CHECK(!r.value.isEmpty());
    else
        FUZZ_CHECK(r.value.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    // As given, and as the tail of the real callback address.
    for (const QUrl& url : {QUrl(text), QUrl(kCallback.toString() + text)}) {
        checkResult(SHSCallbackParser::parseCodeCallback(url, kCallback, kState), url);
        checkResult(SHSCallbackParser::parseVerifierCallback(url, kCallback, kState), url);
        const SHSCallbackResult token = SHSCallbackParser::parseTokenCallback(url, kCallback, kState);
        checkResult(token, url);
        if (token.kind == SHSCallbackResult::Kind::Success)
            FUZZ_CHECK(token.lifetime && *token.lifetime > 0);
    }
    if (const auto lifetime = SHSCallbackParser::parseLifetime(text))
        FUZZ_CHECK(*lifetime > 0);
    return 0;
}
