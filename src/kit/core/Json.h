#pragma once
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kit::json {

// Helpers for the content service's answers: a JSON null counts as absent; an integer may come
// as a number or a decimal string; integer results are 32-bit signed.
std::optional<QJsonValue> present(const QJsonObject& o, const QString& key); // nullopt for missing or null
std::optional<qint32> toInt32(const QJsonValue& v);                            // number or decimal string
std::optional<qint64> exactInteger(double d); // a whole number a double holds exactly (|d| < 2^53)
std::optional<qint32> int32(const QJsonObject& o, const QString& key);
std::optional<QString> string(const QJsonObject& o, const QString& key);      // only a JSON string
std::optional<QString> numberOrStringAsText(const QJsonObject& o, const QString& key); // 12 -> "12", "12" -> "12"
QJsonDocument parse(const QString& text);                                     // invalid text: a null document

} // namespace kit::json
