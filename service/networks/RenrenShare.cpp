// Renren's REST server: status.set and photos.upload with the MD5 sig.
#include "ShareEndpoints.h"

#include <QCryptographicHash>
#include <algorithm>

namespace plenx::service::networks {

using namespace support;

namespace {

const QString kNet = QStringLiteral("renren");

// Failures travel with HTTP 200 as well, so a client has to look for error_code in the body to
// tell them from answers. request_args goes out as JSON null.
void renrenError(Call& c, int code, const QString& msg)
{
    sendJson(c.res, 200, QJsonObject{{QStringLiteral("error_code"), code}, {QStringLiteral("error_msg"), msg},
                                     {QStringLiteral("request_args"), QJsonValue()}});
}

// Every text field but sig, sorted by name without regard to case, then the secret.
QString sigProblem(const httplib::Request& req, const QString& secret)
{
    // For method=status.set and v=1.0 with the secret abc, the hashed text is
    // "method=status.setv=1.0abc": pairs are joined without any separator.
    QList<QPair<QString, QByteArray>> fields;
    QString sig;
    auto add = [&](const std::string& k, const std::string& v) {
        const QString key = QString::fromStdString(k);
        if (key == QLatin1String("sig"))
            sig = QString::fromStdString(v);
        else
            fields.append({key, QByteArray::fromStdString(v)});
    };
    for (const auto& [k, v] : req.params)
        add(k, v);
    // Multipart text fields arrive in req.files without a filename and belong to the signature. A
    // part with a filename is the picture and stays out of it.
    for (const auto& [k, f] : req.files)
        if (f.filename.empty())
            add(k, f.content);
    if (sig.isEmpty())
        return QStringLiteral("no sig");
    // Names that differ only in case compare equal; the stable sort leaves them in the order they
    // were added, params before multipart fields.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    QByteArray text;
    for (const auto& [k, v] : fields)
        text += k.toUtf8() + '=' + v;
    text += secret.toUtf8();
    // toHex writes lower-case digits, and the comparison with the client's sig is exact.
    const QByteArray expected = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    return expected == sig.toLatin1() ? QString() : QStringLiteral("sig does not match");
}

// Runs as the body of serve, which holds the state lock. The signature is checked before the
// token, so a wrongly signed call gets 104 even when its token is unusable too.
void rest(Network& n, Call& c)
{
    const QString problem = sigProblem(c.req, n.registration.clientSecret);
    // Replaces the empty signature entry that serve put in the record, before the early return, so
    // refused calls show the reason as well.
    c.record.insert(QStringLiteral("signature"), problem.isEmpty() ? QStringLiteral("valid") : QString(u"invalid: " + problem));
    if (!problem.isEmpty()) {
        renrenError(c, 104, QStringLiteral("Incorrect signature"));
        return;
    }
    const IssuedToken* t = renrenApiToken(n, c);
    if (!t)
        return;
    const QString method = param(c.req, "method");
    if (method == QLatin1String("status.set")) {
        if (param(c.req, "status").isEmpty()) {
            renrenError(c, 10000, QStringLiteral("status is empty"));
            return;
        }
        sendJson(c.res, 200, QJsonObject{{QStringLiteral("result"), 1}});
        return;
    }
    if (method == QLatin1String("photos.upload")) {
        // A part named upload but lacking a filename is a text field, not a picture, and counts as
        // missing.
        if (!c.req.has_file("upload") || c.req.get_file_value("upload").filename.empty()) {
            renrenError(c, 300, QStringLiteral("upload is missing"));
            return;
        }
        const auto& pic = c.req.get_file_value("upload");
        // Recorded ahead of the type check, so a refused picture can still be seen in the record.
        recordPicture(c, pic);
        if (sniffedType(pic.content) == QLatin1String("unknown")) {
            renrenError(c, 20101, QStringLiteral("unsupported picture"));
            return;
        }
        // serve appends this call's record after the handler, so the count covers earlier calls:
        // with 3 stored, pid is 7000000003.
        sendJson(c.res, 200, QJsonObject{{QStringLiteral("pid"), qint64(7000000000) + n.received.size()},
                                         {QStringLiteral("aid"), 0},
                                         {QStringLiteral("uid"), t->uid},
                                         {QStringLiteral("caption"), param(c.req, "caption")}});
        return;
    }
    renrenError(c, 3, QStringLiteral("Unknown method"));
}

} // namespace

void installRenrenShare(SocialNetworks::State& state, httplib::Server& s)
{
    // A URL-encoded form puts method among the params and a multipart one among the files, so both
    // places are tried. A request with neither is filed under restserver.do.
    s.Post("/sns/renren/restserver.do", [&state](const httplib::Request& req, httplib::Response& res) {
        // The endpoint is the REST method, so faults can be set per method.
        const std::string method = req.has_param("method") ? req.get_param_value("method")
            : req.has_file("method")                        ? req.get_file_value("method").content
                                                            : std::string("restserver.do");
        serve(state, kNet, QString::fromStdString(method), req, res, rest);
    });
}

} // namespace plenx::service::networks
