#include "SHSShareAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool isSuccessStatus(int status)
{
    return status >= 200 && status < 300;
}

struct Json {
    QJsonDocument doc;
    bool readable = false; // parsed without error as a list or an object
};

Json parse(const QByteArray& body)
{
    QJsonParseError error;
    Json json;
    json.doc = QJsonDocument::fromJson(body, &error);
    json.readable = error.error == QJsonParseError::NoError && (json.doc.isArray() || json.doc.isObject());
    return json;
}

// Sina Weibo's error code: 0 when the answer has none, -1 when it is not a number.
int sinaErrorCode(const QJsonObject& answer)
{
    const QJsonValue code = answer.value(QStringLiteral("error_code"));
    if (code.isDouble())
        return code.toInt();
    return answer.contains(QStringLiteral("error_code")) ? -1 : 0;
}

bool sinaOk(const SHSShareReply& reply, const Json& json, int errorCode)
{
    return !reply.transportFailed && isSuccessStatus(reply.status) && json.doc.isObject() && json.readable
        && !json.doc.object().contains(QStringLiteral("error")) && errorCode == 0;
}

} // namespace

SHSShareVerdict SHSShareAnswer::sinaWeibo(const SHSShareReply& reply)
{
    const Json json = parse(reply.body);
    const int code = sinaErrorCode(json.doc.object());
    if (sinaOk(reply, json, code))
        return {true, false};
    return {false, code == 21332 || code == 21327 || code == 21315};
}

SHSShareVerdict SHSShareAnswer::sinaWeiboFollow(const SHSShareReply& reply)
{
    const Json json = parse(reply.body);
    const int code = sinaErrorCode(json.doc.object());
    return {sinaOk(reply, json, code), code == 21332};
}

SHSShareVerdict SHSShareAnswer::tencentWeibo(const SHSShareReply& reply)
{
    if (reply.transportFailed || !isSuccessStatus(reply.status))
        return {};
    // An unreadable body (an error page) is a failure, not a success.
    const Json json = parse(reply.body);
    if (!json.readable)
        return {};
    const QJsonValue code = json.doc.object().value(QStringLiteral("errcode"));
    if (json.doc.isArray() || code.isUndefined() || (code.isDouble() && code.toInt() == 0))
        return {true, false};
    return {false, code.toInt() == 1};
}

SHSShareVerdict SHSShareAnswer::qqZone(const SHSShareReply& reply)
{
    const Json json = parse(reply.body);
    const QJsonValue ret = json.doc.object().value(QStringLiteral("ret"));
    if (!reply.transportFailed && isSuccessStatus(reply.status) && json.doc.isObject() && json.readable && ret.isDouble()
        && ret.toInt() == 0)
        return {true, false};
    return {false, !reply.transportFailed && ret.isDouble() && ret.toInt() == 100013};
}

SHSShareVerdict SHSShareAnswer::renren(const SHSShareReply& reply)
{
    const Json json = parse(reply.body);
    const QJsonObject o = json.doc.object();
    const bool errorAnswer = o.contains(QStringLiteral("error")) || o.contains(QStringLiteral("error_code"))
        || o.contains(QStringLiteral("error_msg"));
    if (!reply.transportFailed && isSuccessStatus(reply.status) && json.readable && !errorAnswer)
        return {true, false};
    return {false, !reply.transportFailed && errorAnswer};
}
