// Renren on loopback: the implicit grant (tokens in Renren's "id|session|lifetime|user" shape).
#include "OAuth2Pages.h"

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("renren");

OAuth2Flow flow()
{
    return OAuth2Flow{true, QStringLiteral("/sns/renren/oauth/authorize/decide"), QStringLiteral("195789|6."),
                      QString()};
}

} // namespace

// The token of a REST call; answers Renren's error object and returns null when unusable.
const IssuedToken* renrenApiToken(Network& n, Call& call)
{
    const QString token = param(call.req, "access_token");
    const QString problem = tokenProblem(n, token);
    if (!problem.isEmpty()) {
        sendJson(call.res, 200, QJsonObject{{QStringLiteral("error_code"), problem == QLatin1String("expired") ? 2002 : 2001},
                                            {QStringLiteral("error_msg"), QString(u"access token " + problem)}});
        return nullptr;
    }
    return &n.tokens[token];
}

void installRenren(SocialNetworks::State& state, httplib::Server& s)
{
    s.Get("/sns/renren/oauth/authorize", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("authorize"), req, res, [](Network& n, Call& c) { authorizeOAuth2(n, c, flow()); });
    });
    s.Post("/sns/renren/oauth/authorize/decide", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("decide"), req, res, [](Network& n, Call& c) { decideOAuth2(n, c, flow()); });
    });
}

} // namespace plenx::service::networks
