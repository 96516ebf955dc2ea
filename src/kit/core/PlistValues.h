#pragma once
#include <QByteArrayView>
#include <QVariant>

namespace kit {

// Values both property-list readers build the same way.
class PlistValues {
public:
    // An integer as qint64, or as quint64 when it is 2^63 or more (never wrapped negative).
    static QVariant integer(quint64 value);
    // Seconds from 2001-01-01 00:00 UTC to a UTC QDateTime, to the millisecond (QDateTime's
    // precision); false for a value no QDateTime can hold (not finite, or too far away).
    static bool dateFromReferenceSeconds(double seconds, QVariant& out);
    // "YYYY-MM-DDTHH:MM:SSZ" (any year of four digits or more, an optional fraction of a second);
    // false for anything else or a day that does not exist.
    static bool dateFromText(QByteArrayView text, QVariant& out);
    // Decimal, with a sign, or hexadecimal after 0x; from -2^63 to 2^64-1, false beyond.
    static bool integerFromText(QByteArrayView text, QVariant& out);
    // A decimal number, or nan / inf / infinity with an optional sign, in any case.
    static bool realFromText(QByteArrayView text, QVariant& out);
};

} // namespace kit
