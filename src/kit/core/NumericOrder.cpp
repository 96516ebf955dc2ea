/*
 * Orders two texts in one left-to-right pass with an index into each. Where both stand at a digit,
 * the whole runs are compared as numbers; elsewhere single characters are.
 */
#include "kit/core/NumericOrder.h"

namespace kit {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

int numericCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    const qsizetype na = a.size(), nb = b.size();
    while (i < na && j < nb) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compare digit runs by value without converting, so any length works.
            qsizetype ei = i, ej = j;
            while (ei < na && isDigit(a[ei])) ++ei;
            while (ej < nb && isDigit(b[ej])) ++ej;
            // Leading zeros are skipped but the last digit stays, so "000" is still "0"; "1.01"
            // and "1.1" therefore compare equal.
            qsizetype si = i, sj = j;
            while (si < ei - 1 && a[si] == QLatin1Char('0')) ++si;
            while (sj < ej - 1 && b[sj] == QLatin1Char('0')) ++sj;
            const qsizetype li = ei - si, lj = ej - sj;
            // Without leading zeros the longer run is the larger number: 9 against 10 is settled
            // here as 1 < 2.
            if (li != lj)
                return li < lj ? -1 : 1;
            for (qsizetype k = 0; k < li; ++k) {
                if (a[si + k] != b[sj + k])
                    return a[si + k] < b[sj + k] ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // All compared parts matched, so the text with something left is greater: "1.0" > "1".
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

} // namespace kit
