#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kit {

// Reads property lists, XML or binary, into plain values: dict -> QVariantMap, array ->
// QVariantList, string -> QString, integer -> qint64, real -> double, boolean -> bool,
// data -> QByteArray, date -> QDateTime (UTC). Data that is no property list gives a null QVariant.
class Plist {
public:
    static QVariant parse(const QByteArray& data);
    static QVariant readFile(const QString& path);
};

} // namespace kit
