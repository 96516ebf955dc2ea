/*
 * Converts dollars to yuan at one configured rate and words that rate for display. Construction
 * ends in the two-argument constructor, which checks the rate and stores it as a whole number of
 * ten-thousandths. Conversion and text both start from that integer, so the rate shown is the rate
 * used, while the date stays plain text until the caption reads it.
 */
#include "data/ZYExchangeRate.h"

#include "kit/core/BuildSettings.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// A rate outside this band is a typo (a rate in yuan per hundred dollars, a missing decimal point).
constexpr double kLowest = 1.0;
constexpr double kHighest = 20.0;

bool plausible(double rate) { return std::isfinite(rate) && rate >= kLowest && rate <= kHighest; }

} // namespace

QString ZYExchangeRate::defaultDate() { return QStringLiteral("2026-12"); }

ZYExchangeRate::ZYExchangeRate() : ZYExchangeRate(kDefaultRate, defaultDate()) {}

ZYExchangeRate::ZYExchangeRate(double yuanPerDollar, const QString& date)
{
    if (!plausible(yuanPerDollar)) {
        yuanPerDollar = kDefaultRate;
        m_date = defaultDate();
    } else {
        m_date = date.trimmed();
    }
    m_tenThousandths = std::llround(yuanPerDollar * 10000.0);
}

ZYExchangeRate ZYExchangeRate::fromSettings()
{
    const auto& settings = kit::BuildSettings::shared();
    const double rate = settings.number(QStringLiteral("usdToCnyRate"), kDefaultRate);
    QString date = settings.string(QStringLiteral("usdToCnyRateDate"));
    if (date.isEmpty())
        date = defaultDate();
    return ZYExchangeRate(rate, date);
}

qint64 ZYExchangeRate::toYuan(qint64 dollars) const
{
    const qint64 product = dollars * m_tenThousandths;
    // Integer division cuts toward zero, so half the divisor goes in with the product's sign: 3
    // dollars at 7.1234 make 213702, plus 5000 is 218702, giving 21 yuan.
    const qint64 half = product >= 0 ? 5000 : -5000;
    return (product + half) / 10000;
}

QString ZYExchangeRate::rateText() const
{
    QString s = QString::number(m_tenThousandths / 10000) + u'.'
        + QStringLiteral("%1").arg(m_tenThousandths % 10000, 4, 10, QLatin1Char('0'));
    // Stops at the last decimal: 71000 goes from "7.1000" to "7.1", and 70000 ends at "7.0".
    while (s.endsWith(u'0') && !s.endsWith(QLatin1String(".0")))
        s.chop(1);
    return s;
}

QString ZYExchangeRate::caption() const
{
    static const QRegularExpression month(QStringLiteral("^(\\d{4})-(\\d{1,2})(?:-(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = month.match(m_date);
    QString when;
    if (m.hasMatch()) {
        const int mon = m.captured(2).toInt();
        const int day = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        // "2026-13" fits the pattern but fails here, so the caption drops the date; day 0 counts
        // as no day.
        if (mon >= 1 && mon <= 12 && day >= 0 && day <= 31) {
            when = QStringLiteral("%1年%2月").arg(m.captured(1)).arg(mon);
            if (day > 0)
                when += QStringLiteral("%1日").arg(day);
        }
    }
    const QString rate = QStringLiteral("1美元≈%1人民币").arg(rateText());
    return when.isEmpty() ? QStringLiteral("按汇率 ") + rate : QStringLiteral("按 %1 汇率 %2").arg(when, rate);
}
