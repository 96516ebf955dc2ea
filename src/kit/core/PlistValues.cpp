/*
 * Converts raw numbers and text into the QVariant types a property list yields. The functions
 * share no state and depend only on their arguments. Those returning bool set the result only on
 * success, and refuse input that is malformed or out of range instead of clamping it.
 */
#include "kit/core/PlistValues.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace kit {

namespace {

constexpr qint64 kReferenceDateSecs = 978307200; // 2001-01-01 00:00 UTC

// Needs exactly count digits, and on failure may leave a partial number in out. The largest count
// used here is 6, so int cannot overflow.
bool digits(QByteArrayView t, qsizetype from, qsizetype count, int& out)
{
    if (from + count > t.size())
        return false;
    out = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}

} // namespace

QVariant PlistValues::integer(quint64 value)
{
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return QVariant::fromValue<quint64>(value);
    return QVariant::fromValue<qint64>(qint64(value));
}

bool PlistValues::dateFromReferenceSeconds(double seconds, QVariant& out)
{
    // Far beyond any year QDateTime keeps, and past it the milliseconds no longer fit.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e12)
        return false;
    // Shifts from the 2001 epoch to the Unix one: 1.5 seconds becomes 1500 + 978307200000 ms.
    const qint64 ms = std::llround(seconds * 1000.0) + kReferenceDateSecs * 1000;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

bool PlistValues::dateFromText(QByteArrayView t, QVariant& out)
{
    qsizetype yearDigits = 0;
    while (yearDigits < t.size() && t[yearDigits] >= '0' && t[yearDigits] <= '9')
        ++yearDigits;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (yearDigits < 4 || yearDigits > 6 || !digits(t, 0, yearDigits, year))
        return false;
    qsizetype p = yearDigits;
    // Both helpers move p even on a mismatch, which is harmless because the chain below stops at
    // the first failure.
    auto sep = [&](char c) { return p < t.size() && t[p++] == c; };
    auto two = [&](int& v) {
        const bool ok = digits(t, p, 2, v);
        p += 2;
        return ok;
    };
    if (!sep('-') || !two(month) || !sep('-') || !two(day) || !sep('T') || !two(hour) || !sep(':') || !two(minute)
        || !sep(':') || !two(second))
        return false;
    int ms = 0;
    if (p < t.size() && t[p] == '.') {
        ++p;
        const qsizetype start = p;
        double fraction = 0, scale = 0.1;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
            fraction += (t[p] - '0') * scale;
            scale /= 10;
            ++p;
        }
        if (p == start)
            return false;
        ms = int(std::lround(fraction * 1000));
    }
    // The Z must be the very last character, so a missing zone, another offset or trailing text is
    // refused.
    if (!(p == t.size() - 1 && t[p] == 'Z'))
        return false;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    // The fraction is added afterwards because it can round up to a full second: .9996 gives 1000
    // ms, which QTime would reject but addMSecs() carries over.
    out = QDateTime(date, time, Qt::UTC).addMSecs(ms);
    return true;
}

bool PlistValues::integerFromText(QByteArrayView t, QVariant& out)
{
    t = t.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t = t.sliced(1);
    }
    int base = 10;
    // The prefix follows the sign, so -0x10 is -16. A bare 0x stays decimal and fails on the x.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t = t.sliced(2);
    }
    if (t.isEmpty())
        return false;
    quint64 v = 0;
    for (const char c : t) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        // Tests v * base + d against the 64-bit maximum without computing it. For
        // 18446744073709551615 the last step compares 1844674407370955161 with an equal limit and
        // passes; a final 6 lowers the limit by one and is refused.
        if (d < 0 || v > (std::numeric_limits<quint64>::max() - quint64(d)) / quint64(base))
            return false;
        v = v * quint64(base) + quint64(d);
    }
    if (!negative) {
        out = integer(v);
        return true;
    }
    // Negative numbers reach one further than positive ones, to 2^63. Negating in unsigned
    // arithmetic covers that case, where negating a qint64 would overflow.
    if (v > quint64(std::numeric_limits<qint64>::max()) + 1)
        return false;
    out = QVariant::fromValue<qint64>(v == 0 ? 0 : qint64(~v + 1));
    return true;
}

bool PlistValues::realFromText(QByteArrayView t, QVariant& out)
{
    const QByteArray text = t.trimmed().toByteArray().toLower();
    QByteArrayView body = text;
    double sign = 1;
    if (body.startsWith('-') || body.startsWith('+')) {
        sign = body.front() == '-' ? -1 : 1;
        body = body.sliced(1);
    }
    // The words are matched without their sign, which NaN drops; ordinary numbers are parsed from
    // text, sign included.
    if (body == "nan") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (body == "inf" || body == "infinity") {
        out = sign * std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return false;
    out = d;
    return true;
}

} // namespace kit
