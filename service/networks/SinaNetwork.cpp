// Sina Weibo on loopback: the authorization-code grant and the API under /sns/sina/2/.
#include "OAuth2Pages.h"

namespace plenx::service::networks {

using namespace support;

namespace {

// In seconds. A code exactly 600 seconds old is still accepted; at 601 it is refused.
constexpr qint64 kCodeLifetime = 600;
const QString kNet = QStringLiteral("sina");

OAuth2Flow flow()
{
    // `false` selects the code grant, so no token is handed out at this stage and the token prefix
    // stays empty; accessToken() supplies "2.00" itself. The "5" matches the first digit of the
    // user ids made there.
    return OAuth2Flow{false, QStringLiteral("/sns/sina/oauth2/authorize/decide"), QString(), QStringLiteral("5")};
}

void sinaError(Call& call, int status, const char* error, int code)
{
    sendJson(call.res, status, QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)},
                                           {QStringLiteral("error_code"), code},
                                           {QStringLiteral("request"), QString::fromStdString(call.req.path)}});
}

// Trades an authorization code for an access token. The checks run from client to grant type, code
// and redirect address, and the first failure decides the error.
void accessToken(Network& n, Call& call)
{
    const httplib::Request& req = call.req;
    if (param(req, "client_id") != n.registration.clientId || param(req, "client_secret") != n.registration.clientSecret) {
        sinaError(call, 401, "invalid_client", 21324);
        return;
    }
    if (param(req, "grant_type") != QLatin1String("authorization_code")) {
        sinaError(call, 400, "unsupported_grant_type", 21328);
        return;
    }
    const QString code = param(req, "code");
    auto it = n.codes.find(code);
    // The test against end() must come before the iterator is read. Unknown, used, aged and
    // foreign codes all get the same invalid_grant answer.
    if (code.isEmpty() || it == n.codes.end() || it->used || now() - it->issuedAt > kCodeLifetime
        || it->clientId != n.registration.clientId) {
        sinaError(call, 400, "invalid_grant", 21325);
        return;
    }
    // The address must repeat the one stored with the code. A mismatch returns before the code is
    // marked, so the client can try again with the right address.
    if (param(req, "redirect_uri") != it->redirect) {
        sinaError(call, 400, "redirect_uri_mismatch", 21322);
        return;
    }
    // Set only once every check has passed; from here a second exchange of the same code fails
    // with invalid_grant.
    it->used = true;
    // The remainder runs from 0 to 899999998, so the sum always has nine digits and the id ten: a
    // remainder of 0 gives "5100000000".
    const QString uid = QStringLiteral("5") + QString::number(100000000 + (qHash(code) % 899999999));
    const QString token = issueToken(n, n.registration.clientId, uid, QStringLiteral("2.00"));
    // The lifetime goes out twice, as a number in expires_in and as text in remind_in: 3600 and
    // "3600".
    sendJson(call.res, 200, QJsonObject{{QStringLiteral("access_token"), token},
                                        {QStringLiteral("expires_in"), n.lifetime},
                                        {QStringLiteral("remind_in"), QString::number(n.lifetime)},
                                        {QStringLiteral("uid"), uid}});
}

} // namespace

// The token of an API call; answers the network's error and returns null when it is not usable.
const IssuedToken* sinaApiToken(Network& n, Call& call)
{
    const QString token = param(call.req, "access_token");
    const QString problem = tokenProblem(n, token);
    // Expired and revoked tokens have codes of their own; whatever else tokenProblem() reports
    // falls through to invalid_access_token.
    if (problem == QLatin1String("expired")) {
        sinaError(call, 401, "expired_token", 21327);
        return nullptr;
    }
    if (problem == QLatin1String("revoked")) {
        sinaError(call, 401, "accessor_was_revoked", 21319);
        return nullptr;
    }
    if (!problem.isEmpty()) {
        sinaError(call, 401, "invalid_access_token", 21332);
        return nullptr;
    }
    // Reached only for a usable token. The pointer leads into the token hash and holds only while
    // that hash is unchanged.
    return &n.tokens[token];
}

void installSina(SocialNetworks::State& state, httplib::Server& s)
{
    s.Get("/sns/sina/oauth2/authorize", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("authorize"), req, res, [](Network& n, Call& c) { authorizeOAuth2(n, c, flow()); });
    });
    s.Post("/sns/sina/oauth2/authorize/decide", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("decide"), req, res, [](Network& n, Call& c) { decideOAuth2(n, c, flow()); });
    });
    s.Post("/sns/sina/oauth2/access_token", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("access_token"), req, res, accessToken);
    });
    s.Post("/sns/sina/2/friendships/create.json", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("friendships/create.json"), req, res, [](Network& n, Call& c) {
            const IssuedToken* t = sinaApiToken(n, c);
            // sinaApiToken() has already written the error answer, so nothing more may be sent
            // here.
            if (!t)
                return;
            const QString name = param(c.req, "screen_name");
            if (name.isEmpty()) {
                sinaError(c, 400, "miss required parameter (screen_name)", 10016);
                return;
            }
            // The id is fixed and the name is echoed back; no friendship is stored.
            sendJson(c.res, 200, QJsonObject{{QStringLiteral("id"), qint64(1000000001)},
                                             {QStringLiteral("screen_name"), name},
                                             {QStringLiteral("following"), true}});
        });
    });
}

} // namespace plenx::service::networks
