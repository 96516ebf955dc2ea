/*
 * Reads the bodies that come back from the token steps: form text for OAuth 1, JSON for OAuth 2,
 * and JSON that may be wrapped in a callback for the open ID. Oversized bodies are turned away
 * first, then the shape and the values are checked, and nullopt is returned at the first thing
 * that does not fit. parseOpenId() builds on unwrapOpenIdAnswer(), which does the size check for
 * it.
 */
#include "SHSTokenAnswer.h"

#include "SHSCallbackParser.h"

#include "kit/core/Json.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QUrlQuery>

namespace {

// In bytes; a body of exactly 65536 is still read.
constexpr qsizetype kMaxAnswer = 64 * 1024;

QString formValue(const QUrlQuery& q, const QString& name)
{
    return q.queryItemValue(name, QUrl::FullyDecoded);
}

std::optional<QJsonObject> objectOf(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

std::optional<SHSOAuth1Token> SHSTokenAnswer::parseOAuth1(const QByteArray& body)
{
    if (body.size() > kMaxAnswer)
        return std::nullopt;
    QByteArray text = body.trimmed();
    // QUrlQuery leaves '+' alone, so it becomes a blank before parsing. A real plus arrives as %2B
    // and survives: a+b%2Bc reads as "a b+c".
    text.replace('+', "%20");
    const QUrlQuery q(QString::fromUtf8(text));
    SHSOAuth1Token t{formValue(q, QStringLiteral("oauth_token")), formValue(q, QStringLiteral("oauth_token_secret"))};
    if (t.key.isEmpty() || t.secret.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<SHSOAuth2Token> SHSTokenAnswer::parseOAuth2Json(const QByteArray& body)
{
    if (body.size() > kMaxAnswer)
        return std::nullopt;
    const auto o = objectOf(body);
    if (!o)
        return std::nullopt;
    const QJsonValue token = o->value(QStringLiteral("access_token"));
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    const QJsonValue expires = o->value(QStringLiteral("expires_in"));
    std::optional<double> lifetime;
    if (expires.isDouble()) {
        const double v = expires.toDouble();
        // Zero, negative numbers and those from 1e12 up leave the lifetime empty, which refuses
        // the whole answer below.
        if (v > 0 && v < 1e12 && kit::json::exactInteger(v))
            lifetime = v;
    } else if (expires.isString()) {
        lifetime = SHSCallbackParser::parseLifetime(expires.toString());
    }
    if (!lifetime)
        return std::nullopt;
    SHSOAuth2Token t;
    t.accessToken = token.toString();
    t.lifetime = *lifetime;
    // A uid that yields no text is left empty and does not cost the token.
    t.uid = kit::json::numberOrStringAsText(*o, QStringLiteral("uid")).value_or(QString());
    return t;
}

std::optional<QJsonObject> SHSTokenAnswer::unwrapOpenIdAnswer(const QByteArray& body)
{
    if (body.size() > kMaxAnswer)
        return std::nullopt;
    const QByteArray text = body.trimmed();
    if (text.startsWith('{'))
        return objectOf(text);
    if (!text.startsWith("callback"))
        return std::nullopt;
    QByteArray rest = text.mid(8).trimmed();
    if (!rest.startsWith('('))
        return std::nullopt;
    if (rest.endsWith(';'))
        rest.chop(1);
    rest = rest.trimmed();
    if (!rest.endsWith(')'))
        return std::nullopt;
    // The first and the last brace bound the object, so nested ones stay inside. In ( {"a":1} )
    // they stand at 2 and 8, and the blanks at 1 and 9 pass the check below.
    const qsizetype open = rest.indexOf('{');
    const qsizetype close = rest.lastIndexOf('}');
    if (open < 0 || close < open)
        return std::nullopt;
    // Only blanks may stand between the parentheses and the braces.
    if (!rest.mid(1, open - 1).trimmed().isEmpty() || !rest.mid(close + 1, rest.size() - close - 2).trimmed().isEmpty())
        return std::nullopt;
    return objectOf(rest.mid(open, close - open + 1));
}

std::optional<QString> SHSTokenAnswer::parseOpenId(const QByteArray& body, const QString& clientId)
{
    const auto o = unwrapOpenIdAnswer(body);
    if (!o || o->contains(QStringLiteral("error")))
        return std::nullopt;
    // A numeric id that is not a whole number below 2^53 cannot be ours.
    const QString clientText = kit::json::numberOrStringAsText(*o, QStringLiteral("client_id")).value_or(QString());
    // An empty clientId is refused outright, or it would match an answer that names no client.
    if (clientId.isEmpty() || clientText != clientId)
        return std::nullopt;
    // toString() gives an empty text for a value that is not a string, so a numeric openid is
    // refused too.
    const QString openId = o->value(QStringLiteral("openid")).toString();
    if (openId.isEmpty())
        return std::nullopt;
    return openId;
}
