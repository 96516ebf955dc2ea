// QQ Zone on loopback: the implicit grant and the open-ID call with its wrapped answer.
#include "OAuth2Pages.h"

#include <QJsonDocument>

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("qzone");

OAuth2Flow flow()
{
    // The values are positional, in the field order of OAuth2Flow: implicit grant, form address,
    // token prefix, user id prefix.
    return OAuth2Flow{true, QStringLiteral("/sns/qzone/oauth2.0/authorize/decide"), QString(), QString()};
}

// The open-ID service answers JSONP whatever it is asked.
void wrapped(Call& call, const QJsonObject& body)
{
    // Errors also go out with status 200, so a caller has to look for the "error" member inside
    // the callback.
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    sendText(call.res, 200, "callback( " + json + " );\n", "text/html; charset=utf-8");
}

void openId(Network& n, Call& call)
{
    const QString token = param(call.req, "access_token");
    const QString problem = tokenProblem(n, token);
    if (!problem.isEmpty()) {
        // Only an expired token has a code of its own here; every other problem gives 100016, and
        // the description tells them apart.
        wrapped(call, QJsonObject{{QStringLiteral("error"), problem == QLatin1String("expired") ? 100014 : 100016},
                                  {QStringLiteral("error_description"), QString(u"access token " + problem)}});
        return;
    }
    // operator[] would add an empty entry for an unknown key, so this lookup has to come after the
    // check above.
    const IssuedToken& t = n.tokens[token];
    wrapped(call, QJsonObject{{QStringLiteral("client_id"), t.clientId}, {QStringLiteral("openid"), t.uid}});
}

} // namespace

// The token and open ID of a QQ open API call; answers {"ret": 100013-100016} when unusable.
const IssuedToken* qzoneApiToken(Network& n, Call& call)
{
    const QString token = param(call.req, "access_token");
    const QString problem = tokenProblem(n, token);
    // value() returns an empty token for an unknown key without adding it to the hash. A usable
    // token sent with another user's open ID leaves `problem` empty, fails the comparison and so
    // answers 100016.
    if (!problem.isEmpty() || param(call.req, "oauth_consumer_key") != n.registration.clientId
        || param(call.req, "openid") != n.tokens.value(token).uid) {
        // 100013 invalid, 100014 expired, 100015 revoked, 100016 not this application's or user's.
        const int ret = problem == QLatin1String("expired") ? 100014
            : problem == QLatin1String("revoked")           ? 100015
            : problem.isEmpty()                             ? 100016
                                                            : 100013;
        // The HTTP status stays 200; the failure shows only in a non-zero "ret".
        sendJson(call.res, 200, QJsonObject{{QStringLiteral("ret"), ret},
                                            {QStringLiteral("msg"), QStringLiteral("access token check failed")}});
        return nullptr;
    }
    // Points into the network's token hash, so it must not be kept across a change to that hash or
    // beyond the handler.
    return &n.tokens[token];
}

void installQzone(SocialNetworks::State& state, httplib::Server& s)
{
    // The routes hold `state` by reference, so it has to outlive the server that runs them.
    s.Get("/sns/qzone/oauth2.0/authorize", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("authorize"), req, res, [](Network& n, Call& c) { authorizeOAuth2(n, c, flow()); });
    });
    s.Post("/sns/qzone/oauth2.0/authorize/decide", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("decide"), req, res, [](Network& n, Call& c) { decideOAuth2(n, c, flow()); });
    });
    s.Get("/sns/qzone/oauth2.0/me", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("me"), req, res, openId);
    });
}

} // namespace plenx::service::networks
