#include "SHSShareAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <climits>
#include <iterator>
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

// The codes by which each network says the token is no longer good: not issued or malformed,
// expired, revoked by the user or the network, or no longer covering the call.
//
// Sina Weibo: 21301 authentication failed, 21314 token used, 21315 token expired, 21316 and 21317
// token rejected, 21319 authorization revoked, 21327 token expired, 21332 access token invalid.
bool isSinaTokenCode(std::optional<int> code)
{
    static constexpr int kCodes[] = {21301, 21314, 21315, 21316, 21317, 21319, 21327, 21332};
    return code && std::find(std::begin(kCodes), std::end(kCodes), *code) != std::end(kCodes);
}

// Tencent Weibo: "errcode" 1 revoked token whatever "ret" says; with "ret" 3 (a failed
// verification) also 3 no such token and 4 token timed out.
bool isTencentTokenCode(std::optional<int> ret, std::optional<int> errcode)
{
    return errcode == 1 || (ret == 3 && (errcode == 3 || errcode == 4));
}

// QQ Zone: 100013 invalid, 100014 expired, 100015 revoked, 100016 failed verification, 100030
// the user withdrew the permission the call needs.
bool isQzoneTokenCode(std::optional<int> ret)
{
    static constexpr int kCodes[] = {100013, 100014, 100015, 100016, 100030};
    return ret && std::find(std::begin(kCodes), std::end(kCodes), *ret) != std::end(kCodes);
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
    return {false, isSinaTokenCode(answer.code)};
}

SHSShareVerdict SHSShareAnswer::sinaWeiboFollow(const SHSShareReply& reply)
{
    if (reply.transportFailed)
        return {};
    const SinaAnswer answer = readSina(reply);
    return {answer.ok, !answer.ok && isSinaTokenCode(answer.code)};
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
    return {false, isTencentTokenCode(codeOf(json.object().value(QStringLiteral("ret"))), code)};
}

SHSShareVerdict SHSShareAnswer::qqZone(const SHSShareReply& reply)
{
    if (reply.transportFailed)
        return {};
    const Json json = parse(reply.body);
    const std::optional<int> ret = codeOf(json.object().value(QStringLiteral("ret")));
    if (isSuccessStatus(reply.status) && json.doc.isObject() && ret == 0)
        return {true, false};
    // Other failures (a missing field, a busy server) keep the binding.
    return {false, isQzoneTokenCode(ret)};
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
