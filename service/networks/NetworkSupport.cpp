/*
 * Turns httplib requests into Qt values for the endpoints and writes their JSON, text, redirect
 * and HTML answers. Query and form parameters and multipart text parts are read as one set of
 * fields; a multipart part counts as text when its filename is empty and as an upload otherwise.
 * The OAuth 1.0a check rebuilds the signed text from those same fields plus the method, Host
 * header and target. Nothing here keeps state: input comes from the request and results go into
 * the response or the return value.
 */
#include "NetworkState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <algorithm>

namespace plenx::service::networks::support {

namespace {

QString fromStd(const std::string& s)
{
    // The explicit size keeps text after an embedded zero byte, which a plain C string would cut
    // off.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Everything but the unreserved characters (ALPHA, DIGIT, "-._~"), as RFC 5849 encodes.
QByteArray percentEncode(const QString& s)
{
    // Works on the UTF-8 bytes, so a space becomes "%20", never "+". A signer must encode the same
    // way or the signatures differ.
    return s.toUtf8().toPercentEncoding();
}

} // namespace

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

QString randomText(int bytes)
{
    // `bytes` counts random bytes, not characters: hex doubles the length, so the default 16 gives
    // 32 characters and 4 gives 8.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

QString param(const httplib::Request& req, const char* name)
{
    // A query or form parameter wins over a multipart part of the same name.
    if (req.has_param(name))
        return fromStd(req.get_param_value(name));
    if (req.has_file(name)) {
        const auto f = req.get_file_value(name);
        // An upload under this name reads as empty, just like a missing field; hasParam() tells an
        // empty field from a missing one.
        if (f.filename.empty())
            return fromStd(f.content);
    }
    return {};
}

bool hasParam(const httplib::Request& req, const char* name)
{
    return req.has_param(name) || (req.has_file(name) && req.get_file_value(name).filename.empty());
}

QJsonObject fieldsOf(const httplib::Request& req)
{
    QJsonObject out;
    // insert() replaces, so a repeated name keeps its last value, and a text part below replaces a
    // parameter of the same name.
    for (const auto& [k, v] : req.params)
        out.insert(fromStd(k), fromStd(v));
    for (const auto& [k, f] : req.files)
        if (f.filename.empty())
            out.insert(fromStd(k), fromStd(f.content));
    return out;
}

QJsonArray filesOf(const httplib::Request& req)
{
    QJsonArray out;
    for (const auto& [k, f] : req.files) {
        if (f.filename.empty())
            continue;
        out.append(QJsonObject{{QStringLiteral("name"), fromStd(k)},
                               {QStringLiteral("filename"), fromStd(f.filename)},
                               {QStringLiteral("type"), fromStd(f.content_type)},
                               {QStringLiteral("size"), qint64(f.content.size())}});
    }
    return out;
}

QString cookie(const httplib::Request& req, const QString& name)
{
    const QString header = fromStd(req.get_header_value("Cookie"));
    for (const QString& part : header.split(u';')) {
        const QString p = part.trimmed();
        // Only the first "=" separates name from value, so "a=b=c" yields "b=c" for "a". A part
        // without a name is skipped.
        const qsizetype eq = p.indexOf(u'=');
        if (eq > 0 && p.left(eq) == name)
            return p.mid(eq + 1);
    }
    return {};
}

QString htmlEscape(const QString& text)
{
    // toHtmlEscaped() leaves the apostrophe alone. It is replaced afterwards, so the "&" of
    // "&#39;" is not escaped a second time.
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

void sendJson(httplib::Response& res, int status, const QJsonObject& body)
{
    res.status = status;
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    res.set_content(bytes.constData(), size_t(bytes.size()), "application/json; charset=utf-8");
}

void sendText(httplib::Response& res, int status, const QByteArray& body, const char* type)
{
    res.status = status;
    res.set_content(body.constData(), size_t(body.size()), type);
}

void redirect(httplib::Response& res, const QUrl& to)
{
    res.status = 302;
    res.set_header("Location", to.toString(QUrl::FullyEncoded).toStdString());
    // The address can carry a one-time verifier, so the answer must not be kept in a cache.
    res.set_header("Cache-Control", "no-store");
}

void sendAuthorizePage(httplib::Response& res, const QString& networkTitle, const QString& decideAction,
                       const QList<QPair<QString, QString>>& hidden)
{
    QString inputs;
    // The two-argument arg() fills both places in one pass, so a value that itself contains "%1"
    // is left as it is.
    for (const auto& [k, v] : hidden)
        inputs += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(htmlEscape(k), htmlEscape(v));
    const QString title = htmlEscape(networkTitle);
    // %1 appears four times and gets the title each time. The "100%;" in the style survives
    // because arg() only replaces a percent sign followed by a number.
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>%1 - 授权</title><style>"
        "body{margin:0;font-family:'Noto Sans CJK SC',sans-serif;background:#F4F6F5;color:#222}"
        "header{background:#3F8F78;color:#fff;padding:14px 16px;font-size:18px;font-weight:bold}"
        "main{padding:18px 16px}p{font-size:14px;line-height:1.6;margin:0 0 10px}"
        ".app{font-weight:bold;color:#2C6B59}ul{font-size:13px;color:#555;padding-left:20px;margin:0 0 18px}"
        "button{display:block;width:100%;height:44px;margin:0 0 12px;border-radius:6px;font-size:17px;border:1px solid #24584A}"
        "#approve{background:#4FA58B;color:#fff}#deny{background:#fff;color:#2C6B59}"
        "</style></head><body><header>%1</header><main>"
        "<p><span class=\"app\">Plenx美国留学</span> 请求使用你的%1账号：</p>"
        "<ul><li>获得你的个人信息、好友关系</li><li>分享内容到你的%1</li></ul>"
        "<form method=\"post\" action=\"%2\">%3"
        "<button id=\"approve\" type=\"submit\" name=\"decision\" value=\"approve\">授权</button>"
        "<button id=\"deny\" type=\"submit\" name=\"decision\" value=\"deny\">拒绝</button>"
        "</form></main></body></html>")
                             .arg(title, htmlEscape(decideAction), inputs);
    const QByteArray bytes = page.toUtf8();
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(bytes.constData(), size_t(bytes.size()), "text/html; charset=utf-8");
}

QString oauth1SignatureProblem(const httplib::Request& req, const QString& consumerSecret, const QString& tokenSecret)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    QString signature;
    auto add = [&](const std::string& k, const std::string& v) {
        const QString key = fromStd(k);
        // The signature cannot cover itself, so it is set aside for the comparison and kept out of
        // the pairs.
        if (key == QLatin1String("oauth_signature")) {
            signature = fromStd(v);
            return;
        }
        pairs.append({percentEncode(key), percentEncode(fromStd(v))});
    };
    for (const auto& [k, v] : req.params)
        add(k, v);
    for (const auto& [k, f] : req.files)
        if (f.filename.empty())
            add(k, f.content);
    if (signature.isEmpty())
        return QStringLiteral("no signature");
    // Sorts the already encoded names, then the values for equal names, comparing bytes: a=10
    // comes before a=2. Encoding after the sort could give another order.
    std::sort(pairs.begin(), pairs.end());
    QByteArray normalized;
    for (const auto& [k, v] : pairs) {
        if (!normalized.isEmpty())
            normalized += '&';
        normalized += k + '=' + v;
    }
    // The base-string URI: the host without the default port, the path as it was sent (still
    // encoded), "/" for none.
    QString host = fromStd(req.get_header_value("Host")).toLower();
    // "Example.com:80" becomes "example.com"; another port stays part of the signed address.
    if (host.endsWith(QLatin1String(":80")))
        host.chop(3);
    QByteArray path = QByteArray::fromStdString(req.target.empty() ? req.path : req.target);
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);
    if (path.isEmpty())
        path = "/";
    const QByteArray baseURL = "http://" + host.toUtf8() + path;
    // The joined pairs are encoded again as a whole, so a space in a value, "%20" in the pair,
    // appears as "%2520" in the base string.
    const QByteArray base = QByteArray::fromStdString(req.method) + '&' + percentEncode(QString::fromUtf8(baseURL)) + '&'
        + percentEncode(QString::fromUtf8(normalized));
    // The "&" stays even when there is no token secret yet, as in the request-token step, where
    // the key is the consumer secret followed by "&".
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    const QByteArray expected = QMessageAuthenticationCode::hash(base, key, QCryptographicHash::Sha1).toBase64();
    if (expected != signature.toLatin1())
        return QStringLiteral("signature does not match");
    return {};
}

} // namespace plenx::service::networks::support
