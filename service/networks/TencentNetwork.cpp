// Tencent Weibo on loopback: OAuth 1.0a with the OAuth parameters in the address, HMAC-SHA1
// signatures checked with a timestamp window and unseen nonces; the API under /sns/tencent/api/.
#include "NetworkState.h"

#include <QUrlQuery>

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("tencent");

QByteArray formOf(const QList<QPair<QString, QString>>& values)
{
    // Names and values are encoded before joining, so a "&" or "=" inside a value cannot be taken
    // for a separator.
    QByteArray out;
    for (const auto& [k, v] : values) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    }
    return out;
}

void oauthError(Call& call, int status, const QString& problem)
{
    // The encoded problem stays a single form value: "parameter_rejected: oauth_callback" goes out
    // as "parameter_rejected%3A%20oauth_callback".
    sendText(call.res, status, "oauth_problem=" + QUrl::toPercentEncoding(problem), "text/plain; charset=utf-8");
}

void requestToken(SocialNetworks::State& state, Network& n, Call& call)
{
    // No token exists yet, so the signature is checked with an empty token secret. Passing this
    // check spends the nonce, so a request refused below needs a new one to be sent again.
    if (const QString p = oauth1Problem(state, n, call, QString()); !p.isEmpty()) {
        oauthError(call, 401, p);
        return;
    }
    if (param(call.req, "oauth_callback") != n.registration.callback) {
        oauthError(call, 400, QStringLiteral("parameter_rejected: oauth_callback"));
        return;
    }
    // Request tokens share the hash with access tokens; the requestToken flag is what tells them
    // apart.
    const QString key = randomText();
    IssuedToken t;
    t.clientId = n.registration.clientId;
    t.secret = randomText();
    t.requestToken = true;
    t.callback = n.registration.callback;
    // The user has ten minutes: pageToken() refuses the token from the 600th second on.
    t.expiresAt = now() + 600;
    n.tokens.insert(key, t);
    // tokenOrder lists the keys of the hash, so each insert or removal has to be made in both.
    n.tokenOrder << key;
    sendText(call.res, 200,
             formOf({{QStringLiteral("oauth_token"), key},
                     {QStringLiteral("oauth_token_secret"), t.secret},
                     {QStringLiteral("oauth_callback_confirmed"), QStringLiteral("true")}}),
             "text/plain; charset=utf-8");
}

// Sends the browser back to the callback with the outcome. Approval sets `authorized`, after which
// pageToken() refuses the same key; a refusal changes nothing in the token, so its page can be
// opened again until it expires.
void answerAuthorize(Network& n, Call& call, const QString& key, bool approve, bool wrongToken)
{
    IssuedToken& t = n.tokens[key];
    QUrl to(t.callback);
    QUrlQuery q;
    // With `wrongToken` the client receives a token it never asked for, while the real one is
    // still approved; this lets its check of the returned token be exercised.
    q.addQueryItem(QStringLiteral("oauth_token"), wrongToken ? randomText() : key);
    if (approve) {
        t.authorized = true;
        // Eight hex characters, kept in the token because accessToken() compares them with what
        // the client sends.
        t.verifier = randomText(4);
        q.addQueryItem(QStringLiteral("oauth_verifier"), t.verifier);
        q.addQueryItem(QStringLiteral("openid"), randomText(8).toUpper());
        // The cookie set here lets a later authorize request skip the page while the decision is
        // Ask.
        startSession(n, call.res);
    } else {
        q.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    }
    to.setQuery(q);
    redirect(call.res, to);
}

// The request token the page is for; answers an error page when there is none.
std::optional<QString> pageToken(Network& n, Call& call)
{
    const QString key = param(call.req, "oauth_token");
    const auto it = n.tokens.constFind(key);
    // The end() test guards the reads after it. An approved token is refused too, so one request
    // token cannot be approved twice.
    if (key.isEmpty() || it == n.tokens.constEnd() || !it->requestToken || it->authorized || now() >= it->expiresAt) {
        sendText(call.res, 400, QStringLiteral("<html><body><h3>授权出错</h3><p>invalid oauth_token</p></body></html>").toUtf8(),
                 "text/html; charset=utf-8");
        return std::nullopt;
    }
    return key;
}

void authorize(Network& n, Call& call)
{
    const auto key = pageToken(n, call);
    if (!key)
        return;
    // The preset decisions answer at once and ignore the session cookie; only Ask goes on to look
    // at it and, without one, shows the page.
    switch (n.decision) {
    case SocialNetworks::Decision::Approve:
        answerAuthorize(n, call, *key, true, false);
        return;
    case SocialNetworks::Decision::Deny:
        answerAuthorize(n, call, *key, false, false);
        return;
    case SocialNetworks::Decision::WrongState:
        answerAuthorize(n, call, *key, true, true);
        return;
    case SocialNetworks::Decision::Ask:
        break;
    }
    if (hasSession(n, call.req)) {
        answerAuthorize(n, call, *key, true, false);
        return;
    }
    // The page carries just the token key; decide() receives it back from the form and looks the
    // token up again.
    sendAuthorizePage(call.res, n.title, QStringLiteral("/sns/tencent/cgi-bin/authorize/decide"),
                      {{QStringLiteral("oauth_token"), *key}});
}

void decide(Network& n, Call& call)
{
    // The token is checked anew, since it may have expired or been approved while the page was
    // open. Any decision other than "approve" counts as a refusal.
    if (const auto key = pageToken(n, call))
        answerAuthorize(n, call, *key, param(call.req, "decision") == QLatin1String("approve"), false);
}

void accessToken(SocialNetworks::State& state, Network& n, Call& call)
{
    const QString key = param(call.req, "oauth_token");
    const auto it = n.tokens.constFind(key);
    // The token has to be found before the signature can be checked, because its secret is part of
    // the signing key. oauth1Problem() does not run on this path, so the verdict is recorded here.
    if (key.isEmpty() || it == n.tokens.constEnd() || !it->requestToken || !it->authorized) {
        call.record.insert(QStringLiteral("signature"), QStringLiteral("invalid: unknown token"));
        oauthError(call, 401, QStringLiteral("token_rejected"));
        return;
    }
    if (const QString p = oauth1Problem(state, n, call, it->secret); !p.isEmpty()) {
        oauthError(call, 401, p);
        return;
    }
    // The verifier reached the client through the browser redirect, so a match ties this call to
    // the approval. A mismatch leaves the request token in place for another try with a new nonce.
    if (param(call.req, "oauth_verifier") != it->verifier) {
        oauthError(call, 401, QStringLiteral("verifier_invalid"));
        return;
    }
    // A request token buys one access token.
    n.tokens.remove(key);
    // The removal above ended the life of `it`, so nothing may be read through it from here on.
    n.tokenOrder.removeAll(key);
    const QString access = issueToken(n, n.registration.clientId, randomText(8).toUpper());
    IssuedToken& t = n.tokens[access];
    // The client signs its API calls with this secret, and tencentApiToken() reads it back from
    // the token to check them.
    t.secret = randomText();
    t.expiresAt = 0; // Tencent Weibo's tokens do not expire by themselves
    sendText(call.res, 200,
             formOf({{QStringLiteral("oauth_token"), access},
                     {QStringLiteral("oauth_token_secret"), t.secret},
                     {QStringLiteral("name"), QStringLiteral("plenx_user")}}),
             "text/plain; charset=utf-8");
}

} // namespace

QString oauth1Problem(SocialNetworks::State& state, Network& n, Call& call, const QString& tokenSecret)
{
    QString problem;
    const httplib::Request& req = call.req;
    bool okTime = false;
    // A missing or non-numeric timestamp leaves okTime false and is refused as timestamp_refused,
    // but only after the key, method and signature have passed.
    const qint64 timestamp = param(req, "oauth_timestamp").toLongLong(&okTime);
    const QString nonce = param(req, "oauth_nonce");
    // The first failing check names the problem. The signature comes before the time and nonce
    // checks, so those judge values known to be signed. With the default window of 300, a clock
    // 300 seconds off passes and 301 fails, in either direction.
    if (param(req, "oauth_consumer_key") != n.registration.clientId)
        problem = QStringLiteral("consumer_key_rejected");
    else if (param(req, "oauth_signature_method") != QLatin1String("HMAC-SHA1"))
        problem = QStringLiteral("signature_method_rejected");
    else if (const QString s = oauth1SignatureProblem(req, n.registration.clientSecret, tokenSecret); !s.isEmpty())
        problem = QStringLiteral("signature_invalid");
    else if (!okTime || qAbs(now() - timestamp) > state.timestampWindow)
        problem = QStringLiteral("timestamp_refused");
    else if (nonce.isEmpty() || n.nonces.contains(nonce))
        problem = QStringLiteral("nonce_used");
    // Only a request that passed everything uses up its nonce; a failed one may be repeated with
    // the same nonce.
    if (problem.isEmpty())
        n.nonces.insert(nonce);
    call.record.insert(QStringLiteral("signature"), problem.isEmpty() ? QStringLiteral("valid") : QString(u"invalid: " + problem));
    return problem;
}

const IssuedToken* tencentApiToken(SocialNetworks::State& state, Network& n, Call& call)
{
    const QString key = param(call.req, "oauth_token");
    const QString standing = tokenProblem(n, key);
    // The token's standing comes first, since its secret is needed for the signature. This early
    // return skips oauth1Problem(), so the verdict is recorded here.
    if (!standing.isEmpty()) {
        call.record.insert(QStringLiteral("signature"), QString(u"invalid: token " + standing));
        // errcode 1 a revoked token, 3 one never issued, 4 one timed out.
        const int errcode = standing == QLatin1String("revoked") ? 1 : standing == QLatin1String("expired") ? 4 : 3;
        // "ret" is 3 for every refusal and the HTTP status stays 200; "errcode" carries the
        // difference.
        sendJson(call.res, 200, QJsonObject{{QStringLiteral("ret"), 3}, {QStringLiteral("errcode"), errcode},
                                            {QStringLiteral("msg"), QString(u"access token " + standing)}});
        return nullptr;
    }
    // Any failed OAuth check, be it consumer key, signature, time or nonce, gives errcode 2, with
    // the reason in "msg".
    if (const QString p = oauth1Problem(state, n, call, n.tokens[key].secret); !p.isEmpty()) {
        sendJson(call.res, 200, QJsonObject{{QStringLiteral("ret"), 3}, {QStringLiteral("errcode"), 2},
                                            {QStringLiteral("msg"), p}});
        return nullptr;
    }
    // The pointer leads into the token hash, so a handler must finish with it before tokens are
    // added or removed.
    return &n.tokens[key];
}

void installTencent(SocialNetworks::State& state, httplib::Server& s)
{
    s.Get("/sns/tencent/cgi-bin/request_token", [&state](const httplib::Request& req, httplib::Response& res) {
        // The inner lambda captures `state` as well, because the OAuth check reads the timestamp
        // window, which belongs to the shared state and not to the network.
        serve(state, kNet, QStringLiteral("request_token"), req, res,
              [&state](Network& n, Call& c) { requestToken(state, n, c); });
    });
    s.Get("/sns/tencent/cgi-bin/authorize", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("authorize"), req, res, authorize);
    });
    s.Post("/sns/tencent/cgi-bin/authorize/decide", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("decide"), req, res, decide);
    });
    // One handler serves both GET and POST, so either method gets the same checks; the signature
    // still covers the method actually used.
    auto access = [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("access_token"), req, res,
              [&state](Network& n, Call& c) { accessToken(state, n, c); });
    };
    s.Get("/sns/tencent/cgi-bin/access_token", access);
    s.Post("/sns/tencent/cgi-bin/access_token", access);
}

} // namespace plenx::service::networks
