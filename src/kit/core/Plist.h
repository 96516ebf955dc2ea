#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kit {

// Reads property lists, XML or binary, into plain values: dict -> QVariantMap, array (and a
// binary set) -> QVariantList, string and key -> QString (exactly as written: a leading U+FEFF
// and NUL characters stay), integer -> qint64 (quint64 from 2^63 to 2^64-1), real -> double,
// boolean -> bool, data -> QByteArray, date -> QDateTime (UTC, to the millisecond, any year).
// Data that is no property list, or holds a value these types cannot carry unchanged, gives a
// null QVariant.
class Plist {
public:
    static QVariant parse(const QByteArray& data);
    static QVariant readFile(const QString& path);
};

} // namespace kit
