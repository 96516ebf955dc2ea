#pragma once
#include "data/ZYRankEdition.h"
#include "data/ZYSchool.h"

#include <QList>
#include <QString>
#include <optional>

// A figure of one school as the comparison shows it, with the year it describes ("2020-21";
// empty when the source gives none).
struct ZYComparedFigure {
    std::optional<double> value;
    QString year;
};

// One school of the comparison: its catalogue record and the figures its rows show.
struct ZYComparedSchool {
    ZYSchool school;
    ZYComparedFigure rank;          // U.S. News national rank, the newest edition that has one
    ZYComparedFigure admissionRate; // a fraction: 0.058
    ZYComparedFigure satAverage;
    ZYComparedFigure tuition;       // US dollars a year, what a student from abroad pays
    ZYComparedFigure livingCosts;   // US dollars a year, on campus
    ZYComparedFigure totalYuan;     // tuition and living costs in yuan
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

    // The schools with these keys, in key order, read with one statement per store rather than
    // one per school; keys the catalogue lacks are left out.
    static QList<ZYComparedSchool> load(const QList<qint32>& indexIDs);
    // The figures from the record alone (undated), where no dated figure is at hand.
    static ZYComparedSchool fromRecord(const ZYSchool& school, const ZYRankEdition& latestRank = {});

    // The comparison as plain text for a message: the names, then one line per row.
    static QString text(const QList<ZYComparedSchool>& schools);

    static QString missingText(); // "暂无数据"
};
