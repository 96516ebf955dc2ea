// Sina Weibo's status update and upload.
#include "ShareEndpoints.h"

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("sina");

// Same shape as the function of this name in SinaNetwork.cpp. Each sits in an unnamed namespace,
// so a change to the error format has to be made in both.
void sinaError(Call& call, int status, const char* error, int code)
{
    sendJson(call.res, status, QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)},
                                           {QStringLiteral("error_code"), code},
                                           {QStringLiteral("request"), QString::fromStdString(call.req.path)}});
}

// Serves both routes; upload adds the picture checks and the original_pic field. Token, text and
// picture are checked in that order, and the success answer is sent at the very end, so a bad
// picture never yields a half-finished success.
void status(Network& n, Call& c, bool upload)
{
    const IssuedToken* t = sinaApiToken(n, c);
    if (!t)
        return;
    if (!hasParam(c.req, "status")) {
        sinaError(c, 400, "miss required parameter (status)", 10016);
        return;
    }
    const QString text = param(c.req, "status");
    // QString::size counts UTF-16 units, and a character outside the basic plane takes two. The
    // limit is therefore 280 units: 280 pass, 281 are refused.
    if (text.size() > 140 * 2) {
        sinaError(c, 400, "text too long, please input text less than 140 characters!", 20012);
        return;
    }
    // This call is not yet in received, so the first one after a clear gets the id
    // 3500000000000000 and the next a number one higher.
    QJsonObject answer{{QStringLiteral("created_at"), QStringLiteral("Mon Dec 21 17:30:00 +0800 2026")},
                       {QStringLiteral("id"), qint64(3500000000000000) + n.received.size()},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), t->uid}}}};
    if (upload) {
        if (!c.req.has_file("pic") || c.req.get_file_value("pic").filename.empty()) {
            sinaError(c, 400, "miss required parameter (pic)", 10016);
            return;
        }
        const auto& pic = c.req.get_file_value("pic");
        // Recorded before the type check, so the record also shows pictures that are refused.
        recordPicture(c, pic);
        if (sniffedType(pic.content) == QLatin1String("unknown")) {
            sinaError(c, 400, "unsupported image type, only suport JPG, GIF, PNG!", 20006);
            return;
        }
        // A fixed address, whatever picture was sent.
        answer.insert(QStringLiteral("original_pic"), QStringLiteral("http://127.0.0.1/sns/sina/pic/1.jpg"));
    }
    sendJson(c.res, 200, answer);
}

} // namespace

void installSinaShare(SocialNetworks::State& state, httplib::Server& s)
{
    s.Post("/sns/sina/2/statuses/update.json", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("statuses/update.json"), req, res,
              [](Network& n, Call& c) { status(n, c, false); });
    });
    s.Post("/sns/sina/2/statuses/upload.json", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("statuses/upload.json"), req, res,
              [](Network& n, Call& c) { status(n, c, true); });
    });
}

} // namespace plenx::service::networks
