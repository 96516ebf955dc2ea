#include "SHSShareAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <cmath>
#include <optional>

namespace {

bool isSuccessStatus(int status)
{
    return status >= 200 && status < 300;
}

// A body read as JSON.
struct Json {
    QJsonDocument doc;
    bool readable = false; // parsed without error as a list or an object
    QJsonObject object() const { return doc.object(); }
};

Json parse(const QByteArray& body)
{
    QJsonParseError error;
    Json json;
    json.doc = QJsonDocument::fromJson(body, &error);
    json.readable = error.error == QJsonParseError::NoError && (json.doc.isArray() || json.doc.isObject());
    return json;
}

// A code sent as a whole number an int holds; a text, a fraction or a huge number is no code
// (QJsonValue::toInt would read 0.5 and 1e300 as 0, a success).
std::optional<int> codeOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < INT_MIN || d > INT_MAX)
        return std::nullopt;
    return int(d);
}

struct SinaAnswer {
    bool ok = false;
    std::optional<int> code;
};

// Success is a 2xx JSON object with neither "error" nor "error_code".
SinaAnswer readSina(const SHSShareReply& reply)
{
    const Json json = parse(reply.body);
    const QJsonObject o = json.object();
    return {isSuccessStatus(reply.status) && json.doc.isObject() && !o.contains(QStringLiteral("error"))
                && !o.contains(QStringLiteral("error_code")),
            codeOf(o.value(QStringLiteral("error_code")))};
}

} // namespace

SHSShareVerdict SHSShareAnswer::sinaWeibo(const SHSShareReply& reply)
{
    if (reply.transportFailed)
        return {};
    const SinaAnswer answer = readSina(reply);
    if (answer.ok)
        return {true, false};
    // Invalid, expired and timed-out tokens.
    return {false, answer.code == 21332 || answer.code == 21327 || answer.code == 21315};
}

SHSShareVerdict SHSShareAnswer::sinaWeiboFollow(const SHSShareReply& reply)
{
    if (reply.transportFailed)
        return {};
    const SinaAnswer answer = readSina(reply);
    return {answer.ok, !answer.ok && answer.code == 21332};
}

SHSShareVerdict SHSShareAnswer::tencentWeibo(const SHSShareReply& reply)
{
    if (reply.transportFailed || !isSuccessStatus(reply.status))
        return {};
    // An unreadable body (an error page) is a failure, not a success.
    const Json json = parse(reply.body);
    if (!json.readable)
        return {};
    const QJsonValue errcode = json.object().value(QStringLiteral("errcode"));
    const std::optional<int> code = codeOf(errcode);
    if (json.doc.isArray() || errcode.isUndefined() || code == 0)
        return {true, false};
    return {false, code == 1};
}

SHSShareVerdict SHSShareAnswer::qqZone(const SHSShareReply& reply)
{
    if (reply.transportFailed)
        return {};
    const Json json = parse(reply.body);
    const std::optional<int> ret = codeOf(json.object().value(QStringLiteral("ret")));
    if (isSuccessStatus(reply.status) && json.doc.isObject() && ret == 0)
        return {true, false};
    // Only 100013 says the token is no longer taken; other failures keep the binding.
    return {false, ret == 100013};
}

SHSShareVerdict SHSShareAnswer::renren(const SHSShareReply& reply)
{
    if (reply.transportFailed)
        return {};
    const Json json = parse(reply.body);
    const QJsonObject o = json.object();
    const bool errorAnswer = o.contains(QStringLiteral("error")) || o.contains(QStringLiteral("error_code"))
        || o.contains(QStringLiteral("error_msg"));
    if (isSuccessStatus(reply.status) && json.readable && !errorAnswer)
        return {true, false};
    return {false, errorAnswer};
}
