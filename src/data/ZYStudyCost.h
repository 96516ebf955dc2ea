#pragma once
#include "data/ZYExchangeRate.h"
#include "data/ZYSchoolFigures.h"

#include <QString>
#include <QtGlobal>

// What a year costs an international undergraduate: out-of-state tuition and fees, living costs
// on campus, and their total, each in whole US dollars and whole yuan.
//
//   const ZYStudyCost cost = ZYStudyCost::estimate(figures, ZYExchangeRate::fromSettings());
//   if (cost.total.known) ... cost.total.dollars, cost.total.yuan
//
// A part is known when its figure has a value. The total is known only when both parts are; its
// dollars are the sum of the parts' dollars and its yuan the sum of the parts' yuan, so the
// column of yuan adds up as shown. Each part keeps its figure's year (the total has none).
struct ZYStudyCostPart {
    bool known = false;
    qint64 dollars = 0;
    qint64 yuan = 0;
    QString year; // empty for the total and for an undated figure

    QString dollarsText() const; // "53450美元"; "暂无数据" when not known
    QString yuanText() const;    // "约374150元"; "暂无数据" when not known
};

struct ZYStudyCost {
    ZYStudyCostPart tuition;
    ZYStudyCostPart living;
    ZYStudyCostPart total;
    ZYExchangeRate rate;

    static ZYStudyCost estimate(const ZYSchoolFigures& figures, const ZYExchangeRate& rate);

    static QString missingText(); // "暂无数据"
};
