// Tencent Weibo's t/add and t/add_pic, OAuth 1.0a signed.
#include "ShareEndpoints.h"

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("tencent");

// Errors travel in ret and errcode under HTTP status 200, so a client has to read the body. "data"
// is present but null.
void tencentError(Call& c, int ret, int errcode, const QString& msg)
{
    sendJson(c.res, 200, QJsonObject{{QStringLiteral("ret"), ret}, {QStringLiteral("errcode"), errcode},
                                     {QStringLiteral("msg"), msg}, {QStringLiteral("data"), QJsonValue()}});
}

// Serves both endpoints. The returned token is only tested for null, in which case
// tencentApiToken() has already answered.
void add(SocialNetworks::State& state, Network& n, Call& c, bool picture)
{
    if (!tencentApiToken(state, n, c))
        return;
    // Text is required only without a picture; t/add_pic accepts empty content.
    if (param(c.req, "content").isEmpty() && !picture) {
        tencentError(c, 1, 0, QStringLiteral("content is empty"));
        return;
    }
    if (picture) {
        // A "pic" field without a file name is treated as missing, even if it has content.
        if (!c.req.has_file("pic") || c.req.get_file_value("pic").filename.empty()) {
            tencentError(c, 1, 0, QStringLiteral("pic is missing"));
            return;
        }
        const auto& pic = c.req.get_file_value("pic");
        // Recorded before the type check, so a refused picture shows in the request record too.
        recordPicture(c, pic);
        // Judged by the picture's bytes; the type the client declared isn't consulted.
        if (sniffedType(pic.content) != QLatin1String("image/jpeg")) {
            tencentError(c, 1, 0, QStringLiteral("pic is not a JPEG picture"));
            return;
        }
    }
    sendJson(c.res, 200, QJsonObject{{QStringLiteral("ret"), 0}, {QStringLiteral("errcode"), 0},
                                     {QStringLiteral("msg"), QStringLiteral("ok")},
                                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), randomText(8)},
                                                                          {QStringLiteral("time"), now()}}}});
}

} // namespace

// The two routes differ only in the endpoint name and the picture flag. `state` is captured by
// reference and has to outlive the handlers.
void installTencentShare(SocialNetworks::State& state, httplib::Server& s)
{
    s.Post("/sns/tencent/api/t/add", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("t/add"), req, res,
              [&state](Network& n, Call& c) { add(state, n, c, false); });
    });
    s.Post("/sns/tencent/api/t/add_pic", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("t/add_pic"), req, res,
              [&state](Network& n, Call& c) { add(state, n, c, true); });
    });
}

} // namespace plenx::service::networks
