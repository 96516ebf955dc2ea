/*
 * Turns a school's stored rank text into a number and puts schools in order by popularity, rank or
 * initial. lessThan and sort pick the same key and direction for a tab and hand both to
 * compareKeys, so the two must change together. Sorting moves pointers only; sorted adds the
 * copying around it for callers that hold whole records.
 */
#include "schools/search/ZYSchoolOrder.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::optional<double> ZYSchoolOrder::rankValue(const QString& usnewsPm)
{
    // A missing rank and an unreadable one part here: null gives nullopt, which sorts last both
    // ways, while "N/A" or "inf" gives 99999999, which leads when the largest number comes first.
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
    // A missing a against a present b gives 1 - 0 = 1, so a goes after; two missing give 0 and
    // count as equal. The direction is not looked at, which keeps them last.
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

namespace {

// Each row's key computed once rather than at every comparison, then a stable sort of the keys.
template <typename Key>
void sortByKey(QList<const ZYSchool*>& rows, Key (*key)(const ZYSchool&), bool descending)
{
    std::vector<std::pair<Key, const ZYSchool*>> keys;
    keys.reserve(size_t(rows.size()));
    for (const ZYSchool* s : std::as_const(rows))
        keys.emplace_back(key(*s), s);
    std::stable_sort(keys.begin(), keys.end(),
                     [descending](const auto& x, const auto& y) { return compareKeys(x.first, y.first, descending) < 0; });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = keys[size_t(i)].second;
}

std::optional<qint64> hitsKey(const ZYSchool& s) { return s.Hits_Total; }
std::optional<double> rankKey(const ZYSchool& s) { return ZYSchoolOrder::rankValue(s.USnews_Pm); }

} // namespace

void ZYSchoolOrder::sort(QList<const ZYSchool*>& rows, int tab, int direction)
{
    const bool descending = direction != Ascending;
    switch (tab) {
    case Hits:
        sortByKey(rows, hitsKey, descending);
        break;
    case Letter:
        // Letter and Rank pass the direction turned round: with Descending, ranks 5 and 20 are
        // compared upwards, 5 < 20 gives -1, and 5 comes first.
        sortByKey(rows, letterKey, !descending);
        break;
    default:
        sortByKey(rows, rankKey, !descending);
        break;
    }
}

QList<ZYSchool> ZYSchoolOrder::sorted(QList<ZYSchool> schools, int tab, int direction)
{
    // The pointers aim into the by-value parameter, which must stay untouched until the last
    // record is copied out; as_const keeps the loop from detaching it.
    QList<const ZYSchool*> rows;
    rows.reserve(schools.size());
    for (const ZYSchool& s : std::as_const(schools))
        rows.append(&s);
    sort(rows, tab, direction);
    QList<ZYSchool> out;
    out.reserve(rows.size());
    for (const ZYSchool* s : std::as_const(rows))
        out.append(*s);
    return out;
}
