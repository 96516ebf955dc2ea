#include "kit/web/engine/NoReferrerInterceptor.h"

namespace kit::webengine {

void NoReferrerInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // The engine takes an empty Referer as the request's referrer: none is sent.
    info.setHttpHeader(QByteArrayLiteral("Referer"), QByteArray());
}

} // namespace kit::webengine
