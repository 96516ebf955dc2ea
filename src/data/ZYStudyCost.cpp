/*
 * Filters a school's tuition and living figures, converts each usable one to whole dollars and
 * yuan, and totals them only when both are usable.
 */
#include "data/ZYStudyCost.h"

#include <cmath>

namespace {

// Figures are whole dollars in the sources; a negative or absurd value is no figure at all.
constexpr double kMostDollars = 1.0e7;

ZYStudyCostPart part(const ZYDatedFigure& figure, const ZYExchangeRate& rate)
{
    ZYStudyCostPart p;
    // NaN and infinity must go before llround, whose result for them is unspecified.
    if (!figure.hasValue() || !std::isfinite(*figure.value) || *figure.value > kMostDollars)
        return p;
    p.dollars = std::llround(*figure.value);
    // Tested after rounding, so 0.4 becomes 0 and counts as unknown; a fresh part drops the
    // dollars already stored in p.
    if (p.dollars <= 0)
        return ZYStudyCostPart();
    p.known = true;
    p.yuan = rate.toYuan(p.dollars);
    p.year = figure.year;
    return p;
}

} // namespace

QString ZYStudyCostPart::dollarsText() const
{
    return known ? QStringLiteral("%1美元").arg(dollars) : ZYStudyCost::missingText();
}

QString ZYStudyCostPart::yuanText() const
{
    return known ? QStringLiteral("约%1元").arg(yuan) : ZYStudyCost::missingText();
}

QString ZYStudyCost::missingText() { return QStringLiteral("暂无数据"); }

ZYStudyCost ZYStudyCost::estimate(const ZYSchoolFigures& figures, const ZYExchangeRate& rate)
{
    ZYStudyCost c;
    c.rate = rate;
    c.tuition = part(figures.tuition, rate);
    c.living = part(figures.livingCost, rate);
    // With either part unknown the total keeps its defaults, so its texts read as missing.
    if (c.tuition.known && c.living.known) {
        c.total.known = true;
        c.total.dollars = c.tuition.dollars + c.living.dollars;
        c.total.yuan = c.tuition.yuan + c.living.yuan;
    }
    return c;
}
