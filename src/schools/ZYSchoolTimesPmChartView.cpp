/*
 * Draws a school's rank history as a line chart with a grid, year marks and a label on the newest
 * rank. setHistory sorts the editions and derives the axis limits; pointFor turns an edition and a
 * rank into a position from those limits, and every mark in draw goes through it. The sorted order
 * is shared state: segments and latest both walk it and would give wrong results on unsorted
 * editions.
 */
#include "schools/ZYSchoolTimesPmChartView.h"

#include "kit/ui/Font.h"
#include "kit/ui/Text.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

using namespace kit::ui;

namespace {
const QColor kBlue(0x1f, 0x5f, 0xb4);
const QColor kRed(0xc8, 0x1e, 0x1e);
const QColor kGrid(0xdd, 0xdd, 0xdd);
const QColor kAxisText(0x77, 0x77, 0x77);

// Rounds up to a multiple of the first step that covers the value in at most five steps. For 37,
// step 5 reaches only 25 but step 10 reaches 50, so the result is 40; for 130 the step is 50 and
// the result 150. Above 2500 it rounds up to whole thousands.
qint32 niceCeiling(qint32 v)
{
    for (qint32 step : {5, 10, 20, 25, 50, 100, 200, 250, 500}) {
        if (v <= step * 5)
            return ((v + step - 1) / step) * step;
    }
    return ((v + 999) / 1000) * 1000;
}
} // namespace

ZYSchoolTimesPmChartView::ZYSchoolTimesPmChartView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("rankHistoryChart"));
    setBackgroundColor(Qt::transparent);
}

// A rank of 0 or less means unranked throughout this class. Static, so a caller can decide whether
// to create a chart at all.
bool ZYSchoolTimesPmChartView::hasRanks(const QList<ZYRankEdition>& history)
{
    return std::any_of(history.begin(), history.end(), [](const ZYRankEdition& e) { return e.rank > 0; });
}

void ZYSchoolTimesPmChartView::setHistory(const QList<ZYRankEdition>& history)
{
    m_history = history;
    std::sort(m_history.begin(), m_history.end(), [](const ZYRankEdition& a, const ZYRankEdition& b) {
        return a.edition < b.edition;
    });
    // The limits include unranked editions, so the years on the axis can reach beyond the drawn
    // line.
    m_firstEdition = m_history.isEmpty() ? 0 : m_history.first().edition;
    m_lastEdition = m_history.isEmpty() ? 0 : m_history.last().edition;
    qint32 worst = 1;
    for (const ZYRankEdition& e : std::as_const(m_history))
        worst = std::max(worst, e.rank);
    // The floor of 5 keeps the axis from collapsing: a school that was always first still gets an
    // axis from 1 to 5.
    m_axisMax = niceCeiling(std::max(worst, 5));
    update();
}

QRectF ZYSchoolTimesPmChartView::plotRect() const
{
    // Room for the title above, the rank labels on the left and the years below.
    return bounds().adjusted(44, 34, -22, -28);
}

QPointF ZYSchoolTimesPmChartView::pointFor(int edition, qint32 rank) const
{
    const QRectF p = plotRect();
    // With a single edition the difference is 0; the minimum of 1 avoids dividing by zero and puts
    // the point on the left edge.
    const double span = std::max(1, m_lastEdition - m_firstEdition);
    const double x = p.left() + (edition - m_firstEdition) / span * p.width();
    // Rank 1 maps to the top edge and m_axisMax to the bottom. On an axis ending at 5, rank 3
    // gives (3 - 1) / 4, half way down.
    const double y = p.top() + (double(rank) - 1) / std::max(1, m_axisMax - 1) * p.height();
    return QPointF(x, y);
}

QList<QList<ZYRankEdition>> ZYSchoolTimesPmChartView::segments() const
{
    QList<QList<ZYRankEdition>> runs;
    QList<ZYRankEdition> run;
    for (const ZYRankEdition& e : m_history) {
        // Only an unranked entry ends a run. A year with no entry at all does not, so the line
        // passes straight over it.
        if (e.rank > 0) {
            run.append(e);
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    // The last run has no unranked entry after it to close it.
    if (!run.isEmpty())
        runs.append(run);
    return runs;
}

ZYRankEdition ZYSchoolTimesPmChartView::latest() const
{
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it) {
        if (it->rank > 0)
            return *it;
    }
    return {};
}

void ZYSchoolTimesPmChartView::draw(QPainter& painter)
{
    View::draw(painter);
    // Past this point at least one rank exists, so latest() returns a real edition for the label.
    if (!hasRanks(m_history))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF p = plotRect();

    painter.setFont(Font::boldSystemFontOfSize(14));
    painter.setPen(kBlue);
    painter.drawText(QRectF(10, 6, bounds().width() - 20, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("U.S.News排名走势（%1–%2）").arg(m_firstEdition).arg(m_lastEdition));

    // Rank grid: 1 at the top, the round maximum at the bottom.
    painter.setFont(Font::systemFontOfSize(10));
    // Small axes produce repeated ticks, which the loop skips: a maximum of 5 gives 1, 2, 2, 3, 5
    // and draws four lines. A maximum of 40 gives 1, 10, 20, 30, 40.
    const QList<qint32> ticks = {1, std::max<qint32>(2, m_axisMax / 4), m_axisMax / 2, m_axisMax * 3 / 4, m_axisMax};
    qint32 lastTick = 0;
    for (qint32 t : ticks) {
        if (t <= lastTick)
            continue;
        lastTick = t;
        const double y = pointFor(m_firstEdition, t).y();
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(0, y - 8, p.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
    }
    // Years: every tenth edition and the last.
    QList<int> years;
    // Rounds the first edition up to a full decade, so 1987 starts at 1990.
    for (int y = (m_firstEdition + 9) / 10 * 10; y <= m_lastEdition; y += 10)
        years.append(y);
    // The last edition is added only when it is at least four years past the last decade mark, so
    // that the two labels don't overlap. An axis without any decade year gets the last edition
    // alone.
    if (years.isEmpty() || m_lastEdition - years.last() >= 4)
        years.append(m_lastEdition);
    // The same spacing rule at the left end: with 1990 as the first mark, 1986 is added and 1987
    // is not.
    if (m_firstEdition < years.first() - 3)
        years.prepend(m_firstEdition);
    for (int year : std::as_const(years)) {
        const double x = pointFor(year, 1).x();
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(x, p.bottom()), QPointF(x, p.bottom() + 3));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(x - 20, p.bottom() + 4, 40, 16), Qt::AlignCenter, QString::number(year));
    }

    // The rank line, broken where the school was off the list.
    for (const QList<ZYRankEdition>& run : segments()) {
        // A run of one edition leaves the path without a line, so its dot below is all that shows.
        QPainterPath path;
        path.moveTo(pointFor(run.first().edition, run.first().rank));
        for (qsizetype i = 1; i < run.size(); ++i)
            path.lineTo(pointFor(run.at(i).edition, run.at(i).rank));
        painter.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(kBlue);
        for (const ZYRankEdition& e : run)
            painter.drawEllipse(pointFor(e.edition, e.rank), 2.5, 2.5);
    }

    const ZYRankEdition newest = latest();
    const QPointF at = pointFor(newest.edition, newest.rank);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(kRed);
    painter.drawEllipse(at, 4, 4);
    const QString label = QStringLiteral("%1年 第%2名").arg(newest.edition).arg(newest.rank);
    const QFont font = Font::boldSystemFontOfSize(11);
    // Measured with the font that is set again before the text is drawn; the two must stay the
    // same for the box to fit.
    const QSizeF size = sizeWithFont(label, font);
    // The label goes to the lower left of the point, and above it when it would cross the bottom
    // of the plot. The last step keeps it from running into the rank labels on the left.
    QRectF box(at.x() - size.width() - 14, at.y() + 6, size.width() + 8, size.height() + 2);
    if (box.bottom() > p.bottom())
        box.moveBottom(at.y() - 6);
    box.moveLeft(std::max(box.left(), p.left()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(box, 3, 3);
    painter.setFont(font);
    painter.setPen(kRed);
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}
