#include "data/ZYSchoolComparison.h"

#include "data/ZYDataController.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace {

constexpr double kUnrankedAbove = 10000; // "99999999" marks a school without a rank

using Figure = ZYComparedFigure ZYComparedSchool::*;

QString grouped(double v) { return QLocale(QLocale::English).toString(qint64(std::llround(v))); }

std::optional<double> positive(double v)
{
    return std::isfinite(v) && v > 0 ? std::optional<double>(v) : std::nullopt;
}

// "17217美元/年", "2181人": the leading number, if the text has one.
std::optional<double> leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9][0-9,]*(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString digits = m.captured(1);
    digits.remove(QLatin1Char(','));
    return positive(digits.toDouble());
}

ZYComparisonCell figureCell(const ZYComparedFigure& f, const std::function<QString(double)>& format)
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
QString percentText(double v) { return QString::number(v * 100, 'f', 1) + QLatin1Char('%'); }
QString plainText(double v) { return QString::number(qint64(std::llround(v))); }
QString dollarText(double v) { return QStringLiteral("$") + grouped(v); }
QString yuanText(double v) { return QStringLiteral("¥") + grouped(v); }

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
            const ZYComparedFigure& f = s.*(r.figure);
            values.append(f.value);
            row.cells.append(figureCell(f, r.format));
        }
        for (int column : bestColumns(values, r.better))
            row.cells[column].best = true;
        out.append(row);
    }
    auto textRow = [&](const char* title, const std::function<QString(const ZYSchool&)>& value) {
        ZYComparisonRow row{QString::fromUtf8(title), {}};
        for (const ZYComparedSchool& s : schools)
            row.cells.append(textCell(value(s.school)));
        out.append(row);
    };
    textRow("国际学生数", [](const ZYSchool& s) { return s.international_studen; });
    textRow("学生人数", [](const ZYSchool& s) { return s.students; });
    textRow("建校时间", [](const ZYSchool& s) { return s.foundtime > 0 ? QString::number(s.foundtime) : QString(); });
    textRow("所在州", [](const ZYSchool& s) { return s.state; });
    textRow("所在城市", [](const ZYSchool& s) { return s.City; });
    return out;
}

ZYComparedSchool ZYSchoolComparison::fromRecord(const ZYSchool& school, const ZYRankEdition& latestRank)
{
    ZYComparedSchool c;
    c.school = school;
    if (latestRank.rank > 0) {
        c.rank = {double(latestRank.rank), QString::number(latestRank.edition)};
    } else if (const std::optional<double> rank = leadingNumber(school.USnews_Pm); rank && *rank < kUnrankedAbove) {
        c.rank = {rank, QString()};
    }
    bool ok = false;
    const double rate = school.admission_rate.trimmed().toDouble(&ok);
    if (ok && std::isfinite(rate) && rate > 0 && rate <= 1)
        c.admissionRate = {rate, QString()};
    c.tuition = {positive(school.tuition), QString()};
    c.livingCosts = {leadingNumber(school.Life_Fear), QString()};
    return c;
}

QList<ZYComparedSchool> ZYSchoolComparison::load(const QList<qint32>& indexIDs)
{
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    const QList<ZYSchool> schools = catalogue.getSchoolsWithIndexIDs(indexIDs);
    const QHash<qint32, ZYRankEdition> ranks = catalogue.getLatestRanksWithIndexIDs(indexIDs);
    QList<ZYComparedSchool> out;
    for (const ZYSchool& s : schools)
        out.append(fromRecord(s, ranks.value(s.IndexID)));
    return out;
}

QString ZYSchoolComparison::text(const QList<ZYComparedSchool>& schools)
{
    QStringList names;
    for (const ZYComparedSchool& s : schools)
        names << (s.school.S_Name.isEmpty() ? s.school.E_Name : s.school.S_Name);
    QStringList lines{QStringLiteral("学校对比：") + names.join(QStringLiteral(" / "))};
    for (const ZYComparisonRow& row : rows(schools)) {
        QStringList cells;
        for (const ZYComparisonCell& c : row.cells)
            cells << (c.year.isEmpty() ? c.text : QStringLiteral("%1（%2）").arg(c.text, c.year));
        lines << row.title + QStringLiteral("：") + cells.join(QStringLiteral(" / "));
    }
    return lines.join(QLatin1Char('\n'));
}
