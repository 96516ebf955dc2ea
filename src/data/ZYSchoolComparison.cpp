/*
 * Builds the school comparison as rows of finished text, one cell per school. load() reads the
 * figures and latest ranks by key and lets fromFigures() merge them with the exchange rate; after
 * that rows() works from memory alone. Its numeric rows come from a table pairing a title with a
 * figure member, a rule for the best value and a formatter, and its text rows come from the school
 * record. text() flattens the same rows into lines, so both forms agree in content and order.
 */
#include "data/ZYSchoolComparison.h"

#include "data/ZYDataController.h"
#include "data/ZYStudyCost.h"

#include <QLocale>
#include <cmath>
#include <functional>

namespace {

constexpr double kUnrankedAbove = 10000; // "99999999" marks a school without a rank

using Figure = ZYDatedFigure ZYComparedSchool::*;

QString grouped(double v) { return QLocale(QLocale::English).toString(qint64(std::llround(v))); }

// The year is dropped along with a missing value, even when the figure carries one, as an SAT
// average known only by its ranges does.
ZYComparisonCell figureCell(const ZYDatedFigure& f, const std::function<QString(double)>& format)
{
    if (!f.value)
        return {ZYSchoolComparison::missingText(), QString()};
    return {format(*f.value), f.year};
}

ZYComparisonCell textCell(const QString& text)
{
    return {text.trimmed().isEmpty() ? ZYSchoolComparison::missingText() : text.trimmed(), QString()};
}

struct FigureRow {
    const char* title;
    Figure figure;
    ZYSchoolComparison::Better better;
    QString (*format)(double);
};

QString rankText(double v) { return QStringLiteral("第%1名").arg(qint64(std::llround(v))); }
// Takes a fraction: 0.058 becomes "5.8%".
QString percentText(double v) { return QString::number(v * 100, 'f', 1) + QLatin1Char('%'); }
QString plainText(double v) { return QString::number(qint64(std::llround(v))); }
QString dollarText(double v) { return QStringLiteral("$") + grouped(v); }
// Ten-thousands of yuan, as Chinese prices of this size are read, and narrow enough for four columns.
QString yuanText(double v) { return QString::number(v / 10000.0, 'f', 1) + QStringLiteral("万"); }

// The rows appear in this order. Every rule here except None favours the smaller number, so the
// lowest admission rate is the one marked; None leaves the SAT row unmarked.
const FigureRow kFigureRows[] = {
    {"U.S.News排名", &ZYComparedSchool::rank, ZYSchoolComparison::Better::Lower, rankText},
    {"录取率", &ZYComparedSchool::admissionRate, ZYSchoolComparison::Better::Lower, percentText},
    {"SAT平均分", &ZYComparedSchool::satAverage, ZYSchoolComparison::Better::None, plainText},
    {"学费(美元/年)", &ZYComparedSchool::tuition, ZYSchoolComparison::Better::Lower, dollarText},
    {"生活费(美元/年)", &ZYComparedSchool::livingCosts, ZYSchoolComparison::Better::Lower, dollarText},
    {"每年总费用(人民币)", &ZYComparedSchool::totalYuan, ZYSchoolComparison::Better::Lower, yuanText},
};

} // namespace

QString ZYSchoolComparison::missingText() { return QStringLiteral("暂无数据"); }

QList<int> ZYSchoolComparison::bestColumns(const QList<std::optional<double>>& values, Better better)
{
    if (better == Better::None)
        return {};
    std::optional<double> best;
    int present = 0;
    for (const std::optional<double>& v : values) {
        if (!v)
            continue;
        ++present;
        if (!best || *v < *best)
            best = v;
    }
    if (present < 2)
        return {};
    QList<int> out;
    // Ties are all marked: the values 3, none, 3, 8 give columns 0 and 2.
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i) && *values.at(i) == *best)
            out.append(i);
    // A row where every school stands equal has nothing to point out.
    return out.size() == present ? QList<int>() : out;
}

QList<ZYComparisonRow> ZYSchoolComparison::rows(const QList<ZYComparedSchool>& schools)
{
    QList<ZYComparisonRow> out;
    for (const FigureRow& r : kFigureRows) {
        ZYComparisonRow row{QString::fromUtf8(r.title), {}};
        QList<std::optional<double>> values;
        for (const ZYComparedSchool& s : schools) {
            // Values and cells grow together, missing ones included, so a column from
            // bestColumns() indexes both.
            const ZYDatedFigure& f = s.*(r.figure);
            values.append(f.value);
            row.cells.append(figureCell(f, r.format));
        }
        for (int column : bestColumns(values, r.better))
            row.cells[column].best = true;
        out.append(row);
    }
    // These rows skip bestColumns(), so their cells carry neither a mark nor a year.
    auto textRow = [&](const char* title, const std::function<QString(const ZYSchool&)>& value) {
        ZYComparisonRow row{QString::fromUtf8(title), {}};
        for (const ZYComparedSchool& s : schools)
            row.cells.append(textCell(value(s.school)));
        out.append(row);
    };
    textRow("国际学生数", [](const ZYSchool& s) { return s.international_studen; });
    textRow("学生人数", [](const ZYSchool& s) { return s.students; });
    // An integer column that is NULL reads 0, which has to show as missing and not as a founding
    // year.
    textRow("建校时间", [](const ZYSchool& s) { return s.foundtime > 0 ? QString::number(s.foundtime) : QString(); });
    textRow("所在州", [](const ZYSchool& s) { return s.state; });
    textRow("所在城市", [](const ZYSchool& s) { return s.City; });
    return out;
}

ZYComparedSchool ZYSchoolComparison::fromFigures(const ZYSchoolFigures& figures, const ZYRankEdition& latestRank,
                                                 const ZYExchangeRate& rate)
{
    ZYComparedSchool c;
    c.school = figures.school;
    // Rank 0 stands both for a school off the list and for one without any edition; either way the
    // record's own rank is tried next.
    if (latestRank.rank > 0) {
        c.rank.value = latestRank.rank;
        c.rank.year = QString::number(latestRank.edition);
    } else {
        bool ok = false;
        const int rank = figures.school.USnews_Pm.trimmed().toInt(&ok);
        // "12" is taken as 12, while "99999999" exceeds the limit and text that is no plain
        // integer fails to parse, so both leave the rank without a value.
        if (ok && rank > 0 && rank < kUnrankedAbove)
            c.rank.value = rank;
    }
    c.admissionRate = figures.admissionRate;
    c.satAverage = figures.satAverage;
    c.tuition = figures.tuition;
    c.livingCosts = figures.livingCost;
    // The year's sum has no year of its own: its parts carry theirs.
    const ZYStudyCost cost = ZYStudyCost::estimate(figures, rate);
    // Without a known total the value stays unset, and the cell shows the placeholder instead of
    // 0.
    if (cost.total.known)
        c.totalYuan.value = double(cost.total.yuan);
    return c;
}

QList<ZYComparedSchool> ZYSchoolComparison::load(const QList<qint32>& indexIDs)
{
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    const QList<ZYSchoolFigures> figures = catalogue.getSchoolFiguresWithIndexIDs(indexIDs);
    const QHash<qint32, ZYRankEdition> ranks = catalogue.getLatestRanksWithIndexIDs(indexIDs);
    // Read once per load, so every column is converted at the same rate.
    const ZYExchangeRate rate = ZYExchangeRate::fromSettings();
    QList<ZYComparedSchool> out;
    // value() gives a default edition with rank 0 for a school absent from the hash, which sends
    // fromFigures() to the record's own rank.
    for (const ZYSchoolFigures& f : figures)
        out.append(fromFigures(f, ranks.value(f.school.IndexID), rate));
    return out;
}

QString ZYSchoolComparison::text(const QList<ZYComparedSchool>& schools)
{
    QStringList names;
    for (const ZYComparedSchool& s : schools)
        names << (s.school.S_Name.isEmpty() ? s.school.E_Name : s.school.S_Name);
    QStringList lines{QStringLiteral("学校对比：") + names.join(QStringLiteral(" / "))};
    // A dated cell reads "$53,450（2020-21）"; one without a year is its text alone.
    for (const ZYComparisonRow& row : rows(schools)) {
        QStringList cells;
        for (const ZYComparisonCell& c : row.cells)
            cells << (c.year.isEmpty() ? c.text : QStringLiteral("%1（%2）").arg(c.text, c.year));
        lines << row.title + QStringLiteral("：") + cells.join(QStringLiteral(" / "));
    }
    return lines.join(QLatin1Char('\n'));
}
