/*
 * Checks an authorize request against the network's registration, decides it, and sends the
 * browser back to the registered callback. Both entry points run checked() first and end in
 * answer(), which builds the redirect for approval and refusal alike. authorizeOAuth2 may settle
 * the matter at once from the configured decision or an existing session; otherwise it shows a
 * form whose post reaches decideOAuth2. Codes, tokens and sessions are written to the Network
 * passed in, so callers must hold the state lock, as serve() does.
 */
#include "OAuth2Pages.h"

#include <QUrlQuery>

namespace plenx::service::networks {

using namespace support;

namespace {

// Errors found by checked() are shown in place and not redirected, since the callback itself may
// be the value that failed.
void errorPage(Call& call, int status, const QString& what)
{
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>错误</title></head>"
                                        "<body><h3>授权出错</h3><p>%1</p></body></html>")
                             .arg(htmlEscape(what));
    sendText(call.res, status, page.toUtf8(), "text/html; charset=utf-8");
}

// The request's own values, checked against the registration; false after answering an error.
bool checked(const Network& n, Call& call, const OAuth2Flow& flow)
{
    const httplib::Request& req = call.req;
    if (param(req, "client_id") != n.registration.clientId) {
        errorPage(call, 400, QStringLiteral("invalid_client"));
        return false;
    }
    if (param(req, "redirect_uri") != n.registration.callback) {
        errorPage(call, 400, QStringLiteral("redirect_uri_mismatch"));
        return false;
    }
    if (param(req, "response_type") != (flow.implicit ? QLatin1String("token") : QLatin1String("code"))) {
        errorPage(call, 400, QStringLiteral("unsupported_response_type"));
        return false;
    }
    return true;
}

void answer(Network& n, Call& call, const OAuth2Flow& flow, bool approve, bool wrongState)
{
    QString state = param(call.req, "state");
    // The wrong state must differ from what the client sent, to exercise its comparison: "abc"
    // becomes "abcx", and a missing state becomes "forged".
    if (wrongState)
        state = state.isEmpty() ? QStringLiteral("forged") : state + QStringLiteral("x");
    QUrl to(n.registration.callback);
    QUrlQuery values;
    if (!approve) {
        values.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        values.addQueryItem(QStringLiteral("error_description"), QStringLiteral("user denied"));
    } else if (flow.implicit) {
        const QString uid = flow.uidPrefix + randomText(8).toUpper();
        const QString token = issueToken(n, n.registration.clientId, uid, flow.tokenPrefix);
        values.addQueryItem(QStringLiteral("access_token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
        values.addQueryItem(QStringLiteral("expires_in"), QString::number(n.lifetime));
    } else {
        const QString code = randomText();
        n.codes.insert(code, IssuedCode{n.registration.clientId, n.registration.callback, now(), false});
        values.addQueryItem(QStringLiteral("code"), code);
    }
    // QUrlQuery leaves a '+' as it is, and form decoders read that as a space. Encoded beforehand
    // it travels as %2B, so the client gets its state back unchanged.
    if (!state.isEmpty())
        values.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    // Browsers do not send the fragment to the callback's server, so an implicit token stays in
    // the browser, while a code has to arrive in the query.
    if (flow.implicit)
        to.setFragment(values.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    else
        to.setQuery(values.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    if (approve)
        startSession(n, call.res);
    redirect(call.res, to);
}

} // namespace

void authorizeOAuth2(Network& n, Call& call, const OAuth2Flow& flow)
{
    if (!checked(n, call, flow))
        return;
    // A configured decision comes before the session check, so Deny refuses even a browser that
    // approved earlier.
    switch (n.decision) {
    case SocialNetworks::Decision::Approve:
        answer(n, call, flow, true, false);
        return;
    case SocialNetworks::Decision::Deny:
        answer(n, call, flow, false, false);
        return;
    case SocialNetworks::Decision::WrongState:
        answer(n, call, flow, true, true);
        return;
    case SocialNetworks::Decision::Ask:
        break;
    }
    if (hasSession(n, call.req)) {
        answer(n, call, flow, true, false);
        return;
    }
    QList<QPair<QString, QString>> hidden;
    // The form must carry these values because decideOAuth2 checks the first three again and
    // returns the state. Names absent from the request are left out of the form as well.
    for (const char* k : {"client_id", "redirect_uri", "response_type", "state", "scope", "display"})
        if (hasParam(call.req, k))
            hidden.append({QString::fromLatin1(k), param(call.req, k)});
    sendAuthorizePage(call.res, n.title, flow.decidePath, hidden);
}

void decideOAuth2(Network& n, Call& call, const OAuth2Flow& flow)
{
    if (!checked(n, call, flow))
        return;
    // Anything other than "approve", a missing decision included, counts as a refusal.
    answer(n, call, flow, param(call.req, "decision") == QLatin1String("approve"), false);
}

} // namespace plenx::service::networks
