#include "schools/search/ZYSchoolOrder.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::optional<double> ZYSchoolOrder::rankValue(const QString& usnewsPm)
{
    if (usnewsPm.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = usnewsPm.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return kUnranked;
    return value;
}

bool ZYSchoolOrder::isRanked(const QString& usnewsPm)
{
    const std::optional<double> value = rankValue(usnewsPm);
    return value && *value <= kRankedLimit;
}

QString ZYSchoolOrder::rankText(const QString& usnewsPm)
{
    if (usnewsPm.isNull())
        return QString();
    return isRanked(usnewsPm) ? usnewsPm : QStringLiteral("无");
}

namespace {

// -1, 0, 1 with missing values last whatever the direction.
template <typename T>
int compareKeys(const std::optional<T>& a, const std::optional<T>& b, bool descending)
{
    if (!a || !b)
        return int(!a) - int(!b);
    if (*a == *b)
        return 0;
    const bool less = *a < *b;
    return (less != descending) ? -1 : 1;
}

std::optional<QString> letterKey(const ZYSchool& s)
{
    if (s.E_letter.isNull())
        return std::nullopt;
    return s.E_letter.toCaseFolded();
}

} // namespace

bool ZYSchoolOrder::lessThan(const ZYSchool& a, const ZYSchool& b, int tab, int direction)
{
    const bool descending = direction != Ascending;
    switch (tab) {
    case Hits:
        // "Descending" is the most visited first.
        return compareKeys<qint64>(a.Hits_Total, b.Hits_Total, descending) < 0;
    case Letter:
        // The first touch gives A to Z.
        return compareKeys(letterKey(a), letterKey(b), !descending) < 0;
    default:
        // The first touch gives the best rank (the smallest number) first.
        return compareKeys(rankValue(a.USnews_Pm), rankValue(b.USnews_Pm), !descending) < 0;
    }
}

void ZYSchoolOrder::sort(QList<ZYSchool>& schools, int tab, int direction)
{
    if (tab == Rank || (tab != Hits && tab != Letter)) {
        // Parse each rank once rather than at every comparison.
        std::vector<std::pair<std::optional<double>, qsizetype>> keys;
        keys.reserve(size_t(schools.size()));
        for (qsizetype i = 0; i < schools.size(); ++i)
            keys.emplace_back(rankValue(schools.at(i).USnews_Pm), i);
        const bool largerFirst = direction == Ascending;
        std::stable_sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
            return compareKeys(x.first, y.first, largerFirst) < 0;
        });
        // Copied through const access: a list shared with the catalogue's snapshot is not
        // detached (a copy of every record) only to be moved from.
        const QList<ZYSchool>& from = std::as_const(schools);
        QList<ZYSchool> out;
        out.reserve(from.size());
        for (const auto& k : keys)
            out.append(from.at(k.second));
        schools = std::move(out);
        return;
    }
    std::stable_sort(schools.begin(), schools.end(),
                     [&](const ZYSchool& a, const ZYSchool& b) { return lessThan(a, b, tab, direction); });
}

QList<ZYSchool> ZYSchoolOrder::sorted(QList<ZYSchool> schools, int tab, int direction)
{
    sort(schools, tab, direction);
    return schools;
}
