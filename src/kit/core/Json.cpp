/*
 * Reads loosely typed JSON values into strict optional results. The lookups by key go through
 * present(), which treats null like a missing key, and then convert by type. A value that does not
 * fit gives nullopt and is never rounded or clamped.
 */
#include "kit/core/Json.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace kit::json {

std::optional<QJsonValue> present(const QJsonObject& o, const QString& key)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

std::optional<qint32> toInt32(const QJsonValue& v)
{
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range is checked before the cast, because casting a double outside it is undefined.
        // So 3.0 gives 3, while 3.5 and 2147483648 give nullopt.
        if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d > hi)
            return std::nullopt;
        return qint32(d);
    }
    if (v.isString()) {
        const QString s = v.toString();
        // Only plain decimal text: no spaces, no sign other than a leading minus, no trailing junk.
        qsizetype i = 0;
        if (s.startsWith(QLatin1Char('-')))
            i = 1;
        // Rejects empty text and a lone "-".
        if (i >= s.size())
            return std::nullopt;
        for (qsizetype k = i; k < s.size(); ++k) {
            if (s[k] < QLatin1Char('0') || s[k] > QLatin1Char('9'))
                return std::nullopt;
        }
        bool ok = false;
        // The digit check comes first because toLongLong() also takes surrounding spaces and a
        // plus sign. Leading zeros pass, so "007" gives 7; text too long for 64 bits clears ok.
        const qint64 n = s.toLongLong(&ok);
        if (!ok || n < qint64(lo) || n > qint64(hi))
            return std::nullopt;
        return qint32(n);
    }
    return std::nullopt;
}

std::optional<qint64> exactInteger(double d)
{
    // From 2^53 on, neighbouring whole numbers share one double: 2^53 + 1 is stored as 2^53, so
    // the original digits could no longer be told.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint32> int32(const QJsonObject& o, const QString& key)
{
    const auto v = present(o, key);
    if (!v)
        return std::nullopt;
    return toInt32(*v);
}

std::optional<QString> string(const QJsonObject& o, const QString& key)
{
    const auto v = present(o, key);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

std::optional<QString> numberOrStringAsText(const QJsonObject& o, const QString& key)
{
    // Text is returned unchanged, so "007" keeps its zeros. The number 10000000 gives "10000000"
    // and 0.5 gives "0.5"; booleans, arrays and objects give nullopt.
    const auto v = present(o, key);
    if (!v)
        return std::nullopt;
    if (v->isString())
        return v->toString();
    if (v->isDouble()) {
        const double d = v->toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Whole numbers as plain digits (never "1e+07"); others in their shortest exact form.
        if (const auto n = exactInteger(d))
            return QString::number(*n);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

QJsonDocument parse(const QString& text)
{
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
        return QJsonDocument();
    return doc;
}

} // namespace kit::json
