// Renren's widget site: the friends dialog that lets the user follow the official account.
#include "NetworkState.h"

#include <QUrlQuery>

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("renren");
// A std::string, so that the routes below can append "/follow" and "/style.css" to it. The page
// takes its own links from the same value, which keeps links and routes in step.
const std::string kDialog = "/sns/renren/dialog/friends";

// The dialog's registration, as the build's settings have it (appId, officialAccountId).
const QString kAppId = QStringLiteral("100001");
const QString kTargetId = QStringLiteral("100000003");

// Answers in place without redirecting, because the callback may be the very parameter that was
// refused.
void dialogError(Call& call, int status, const QString& what)
{
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                        "<title>错误</title></head><body><h3>人人网</h3><p id=\"error\">%1</p></body></html>")
                             .arg(htmlEscape(what));
    call.res.set_header("Cache-Control", "no-store");
    sendText(call.res, status, page.toUtf8(), "text/html; charset=utf-8");
}

// The dialog's parameters against the registration and the token; false after an error page.
bool checked(const Network& n, Call& call)
{
    // The first mismatch decides the message, and the token comes last: a request with a wrong
    // app_id and an expired token gets 400 "invalid app_id", not 401. Both the page and the follow
    // action pass through here, so a token that expires while the page is open is still refused on
    // the post.
    if (param(call.req, "app_id") != kAppId) {
        dialogError(call, 400, QStringLiteral("invalid app_id"));
        return false;
    }
    if (param(call.req, "target_id") != kTargetId) {
        dialogError(call, 400, QStringLiteral("unknown target_id"));
        return false;
    }
    if (param(call.req, "redirect_uri") != n.registration.callback) {
        dialogError(call, 400, QStringLiteral("redirect_uri_mismatch"));
        return false;
    }
    const QString problem = tokenProblem(n, param(call.req, "access_token"));
    if (!problem.isEmpty()) {
        dialogError(call, 401, QString(u"access token " + problem));
        return false;
    }
    return true;
}

void showDialog(Network& n, Call& call)
{
    if (!checked(n, call))
        return;
    QString inputs;
    // follow() runs the same checks on the posted form, so all four values have to travel with it.
    // Without redirect_uri, for example, pressing the button would end in "redirect_uri_mismatch".
    for (const char* k : {"app_id", "target_id", "redirect_uri", "access_token"})
        inputs += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
                      .arg(QString::fromLatin1(k), htmlEscape(param(call.req, k)));
    // Both arguments are filled in one pass, so percent sequences within the hidden values, such
    // as "%2F" in an encoded address, are not taken for placeholders.
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>人人网 - 添加好友</title><link rel=\"stylesheet\" href=\"%1/style.css\"></head><body>"
        "<header>人人网</header><main><div class=\"card\"><div class=\"avatar\">P</div>"
        "<p class=\"name\">Plenx美国留学</p><p class=\"intro\">关注后，美国名校的最新动态会出现在你的新鲜事里。</p></div>"
        "<form method=\"post\" action=\"%1/follow\">%2"
        "<button id=\"follow\" type=\"submit\">关注</button></form></main></body></html>")
                             .arg(QString::fromStdString(kDialog), inputs);
    call.res.set_header("Cache-Control", "no-store");
    sendText(call.res, 200, page.toUtf8(), "text/html; charset=utf-8");
}

void follow(Network& n, Call& call)
{
    if (!checked(n, call))
        return;
    // Added after the checks, so a refused post carries no "followed" entry in its record.
    call.record.insert(QStringLiteral("followed"), param(call.req, "target_id"));
    // The target is built from the registered callback; checked() has already required the
    // request's redirect_uri to equal it. The page that opened the dialog learns the outcome from
    // the query, "target_id=100000003&result=followed".
    QUrl to(n.registration.callback);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("target_id"), param(call.req, "target_id"));
    q.addQueryItem(QStringLiteral("result"), QStringLiteral("followed"));
    to.setQuery(q);
    redirect(call.res, to);
}

// Adjacent literals join into one string. The class names must match the markup in showDialog:
// card, avatar, name and intro are used there and styled here.
const char kStyle[] =
    "body{margin:0;font-family:'Noto Sans CJK SC',sans-serif;background:#F4F6F5;color:#222}"
    "header{background:#005EAC;color:#fff;padding:14px 16px;font-size:18px;font-weight:bold}"
    "main{padding:18px 16px}.card{background:#fff;border-radius:6px;padding:16px;margin:0 0 18px;text-align:center}"
    ".avatar{width:56px;height:56px;margin:0 auto 8px;border-radius:28px;background:#4FA58B;color:#fff;"
    "font-size:30px;line-height:56px;font-weight:bold}"
    ".name{font-size:17px;font-weight:bold;margin:0 0 6px}.intro{font-size:13px;color:#555;line-height:1.5;margin:0}"
    "button{display:block;width:100%;height:44px;border-radius:6px;font-size:17px;border:1px solid #004A88;"
    "background:#005EAC;color:#fff}";

} // namespace

void installRenrenFriends(SocialNetworks::State& state, httplib::Server& s)
{
    // The handlers hold state by reference, so it has to live as long as the server. GET shows the
    // dialog and changes nothing itself; the follow is a POST, so loading the page does not
    // trigger it.
    s.Get(kDialog, [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("dialog/friends"), req, res, showDialog);
    });
    s.Post(kDialog + "/follow", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("dialog/friends/follow"), req, res, follow);
    });
    // A resource of the page, so that what the page's own requests carry is recorded too.
    s.Get(kDialog + "/style.css", [&state](const httplib::Request& req, httplib::Response& res) {
        // The page links the style sheet without parameters, so this handler must not call
        // checked(): the request would fail on app_id and the dialog would appear unstyled. It
        // still goes through serve(), which does the recording.
        serve(state, kNet, QStringLiteral("dialog/friends/style.css"), req, res, [](Network&, Call& call) {
            sendText(call.res, 200, QByteArray(kStyle), "text/css; charset=utf-8");
        });
    });
}

} // namespace plenx::service::networks
