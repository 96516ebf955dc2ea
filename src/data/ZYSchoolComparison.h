#pragma once
#include "data/ZYDatedFigure.h"
#include "data/ZYExchangeRate.h"
#include "data/ZYRankEdition.h"
#include "data/ZYSchoolFigures.h"

#include <QList>
#include <QString>
#include <optional>

// One school of the comparison: its catalogue record and the figures its rows show.
struct ZYComparedSchool {
    ZYSchool school;
    ZYDatedFigure rank;          // U.S. News national rank, the newest edition that has one
    ZYDatedFigure admissionRate; // a fraction: 0.058
    ZYDatedFigure satAverage;
    ZYDatedFigure tuition;       // US dollars a year, what a student from abroad pays
    ZYDatedFigure livingCosts;   // US dollars a year, on campus
    ZYDatedFigure totalYuan;     // a year's tuition and living costs in yuan (ZYStudyCost)
};

// One cell: the value's text, the year under it, and whether it is the row's best.
struct ZYComparisonCell {
    QString text;
    QString year;
    bool best = false;
    bool operator==(const ZYComparisonCell&) const = default;
};

struct ZYComparisonRow {
    QString title;
    QList<ZYComparisonCell> cells; // one per school, in column order
};

// The comparison's rows, built from its schools without touching a store, so that a column
// that goes only rebuilds this from what is in memory.
class ZYSchoolComparison {
public:
    enum class Better { None, Lower };

    static QList<ZYComparisonRow> rows(const QList<ZYComparedSchool>& schools);
    // The columns whose value is the best of the row: none where fewer than two columns have a
    // value, or where every column that has one has the same.
    static QList<int> bestColumns(const QList<std::optional<double>>& values, Better better);

    // The schools with these keys, in key order, with their dated figures and latest ranks: two
    // statements in all, not one per school; keys the catalogue lacks are left out.
    static QList<ZYComparedSchool> load(const QList<qint32>& indexIDs);
    // One school from its figures; without a rank edition, the record's current rank, undated.
    static ZYComparedSchool fromFigures(const ZYSchoolFigures& figures, const ZYRankEdition& latestRank,
                                        const ZYExchangeRate& rate);

    // The comparison as plain text for a message: the names, then one line per row.
    static QString text(const QList<ZYComparedSchool>& schools);

    static QString missingText(); // "暂无数据"
};
