// QQ Zone's share/add_share.
#include "ShareEndpoints.h"

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("qzone");

void addShare(Network& n, Call& c)
{
    // On failure qzoneApiToken has already written the error, so returning without a further
    // answer keeps it.
    if (!qzoneApiToken(n, c))
        return;
    // The open API asks for a title and a url; 100001 is its "parameter missing".
    if (param(c.req, "title").isEmpty() || param(c.req, "url").isEmpty()) {
        // param() gives an empty string for an absent field, so "title=" and no title at all end
        // here alike.
        sendJson(c.res, 200, QJsonObject{{QStringLiteral("ret"), 100001},
                                         {QStringLiteral("msg"), QStringLiteral("need title and url")}});
        return;
    }
    // The id is 16 fresh hex characters per call, so posting the same share twice yields two
    // different ids.
    sendJson(c.res, 200, QJsonObject{{QStringLiteral("ret"), 0}, {QStringLiteral("msg"), QStringLiteral("ok")},
                                     {QStringLiteral("share_id"), randomText(8)}});
}

} // namespace

void installQzoneShare(SocialNetworks::State& state, httplib::Server& s)
{
    s.Post("/sns/qzone/share/add_share", [&state](const httplib::Request& req, httplib::Response& res) {
        serve(state, kNet, QStringLiteral("share/add_share"), req, res, addShare);
    });
}

} // namespace plenx::service::networks
