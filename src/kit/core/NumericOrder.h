#pragma once
#include <QString>

namespace kit {

// Version texts compare character by character, except that runs of decimal digits compare
// by value: "1.9" < "1.10", "5.0.1" < "5.1". Returns -1, 0 or 1.
int numericCompare(const QString& a, const QString& b);

} // namespace kit
