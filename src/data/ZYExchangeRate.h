#pragma once
#include <QString>
#include <QtGlobal>

// The dollar's rate in yuan that cost estimates use, with the month it was published: the settings
// "usdToCnyRate" (yuan for one dollar) and "usdToCnyRateDate" ("2026-12" or "2026-12-31").
// A missing, unreadable or implausible rate falls back to the default, and its date with it.
class ZYExchangeRate {
public:
    static constexpr double kDefaultRate = 7.0;
    static QString defaultDate(); // "2026-12"

    ZYExchangeRate(); // the default rate and date
    ZYExchangeRate(double yuanPerDollar, const QString& date);
    static ZYExchangeRate fromSettings();

    double yuanPerDollar() const { return double(m_tenThousandths) / 10000.0; }
    QString date() const { return m_date; }

    // Whole yuan for whole dollars, halves away from zero. The rate is kept in ten-thousandths of
    // a yuan so that the same dollars always give the same yuan.
    qint64 toYuan(qint64 dollars) const;

    // "7.0", "7.1", "7.1234": at least one decimal, at most four.
    QString rateText() const;
    // "按 2026年12月 汇率 1美元≈7.0人民币"; without the month where the date is unreadable.
    QString caption() const;

private:
    qint64 m_tenThousandths;
    QString m_date;
};
