#pragma once
#include <QDateTime>

namespace kit {

// The one source of "now" for every time rule (throttles, refresh ages, token expiry).
// Tests freeze it and move it by hand.
class Clock {
public:
    static QDateTime now();            // UTC
    static qint64 nowSecsSinceEpoch();

    static void setFixed(const QDateTime& t); // freezes the clock at t
    static void advance(qint64 seconds);      // only while frozen
    static void reset();                      // back to the system clock
    static bool isFixed();
};

} // namespace kit
