/*
 * Turns a school's rank history into a line chart. setHistory() sorts the editions and derives the
 * range of years and the axis maximum; pointFor() maps an edition and rank to a place from these,
 * and both the drawing and the search for the label use it. draw() paints from back to front:
 * title, grid, years, line, dots, latest point and its label. A rank of 0 or less means that the
 * school was not ranked in that edition, which breaks the line.
 */
#include "schools/ZYSchoolTimesPmChartView.h"

#include "kit/ui/Font.h"
#include "kit/ui/Text.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace kit::ui;

namespace {
const QColor kBlue(0x1f, 0x5f, 0xb4);
const QColor kRed(0xc8, 0x1e, 0x1e);
const QColor kGrid(0xdd, 0xdd, 0xdd);
const QColor kAxisText(0x77, 0x77, 0x77);

// These sizes serve both the drawing and the search for the label's place, so a change here keeps
// the two in step.
constexpr double kPointRadius = 2.5;
constexpr double kLatestRadius = 4;
constexpr double kLineWidth = 2;
// Clearance kept between the label and anything drawn under it.
constexpr double kClearance = 1.5;

// Whether any part of the line lies in the rectangle. The end points are tested first because a
// line wholly inside crosses no edge; one with both ends outside must cross an edge to get in.
bool segmentMeetsRect(const QLineF& line, const QRectF& r)
{
    if (r.contains(line.p1()) || r.contains(line.p2()))
        return true;
    const QLineF edges[] = {{r.topLeft(), r.topRight()},
                            {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()},
                            {r.bottomLeft(), r.topLeft()}};
    for (const QLineF& edge : edges) {
        // Bounded means that the two pieces themselves meet; a crossing of their extensions does
        // not count.
        if (line.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    }
    return false;
}

// Shortest distance from a point to the rectangle, 0 when the point is inside. For a rectangle
// from (10, 10) to (30, 20) and the point (7, 24), dx is 3 and dy is 4, which gives 5.
double distanceToRect(const QPointF& p, const QRectF& r)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// Rounds up to a multiple of the first step that covers the value in five steps or fewer. 37 is
// too much for 5 but not for 10 and becomes 40; 130 takes step 50 and becomes 150. Above 2500 it
// goes to the next full thousand.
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

bool ZYSchoolTimesPmChartView::hasRanks(const QList<ZYRankEdition>& history)
{
    return std::any_of(history.begin(), history.end(), [](const ZYRankEdition& e) { return e.rank > 0; });
}

void ZYSchoolTimesPmChartView::setHistory(const QList<ZYRankEdition>& history)
{
    m_history = history;
    // The first and last edition, the runs and the search for the latest rank all rely on this
    // ascending order; callers may pass the editions in any order.
    std::sort(m_history.begin(), m_history.end(), [](const ZYRankEdition& a, const ZYRankEdition& b) {
        return a.edition < b.edition;
    });
    m_firstEdition = m_history.isEmpty() ? 0 : m_history.first().edition;
    m_lastEdition = m_history.isEmpty() ? 0 : m_history.last().edition;
    qint32 worst = 1;
    for (const ZYRankEdition& e : std::as_const(m_history))
        worst = std::max(worst, e.rank);
    // The axis reaches at least to 5, so a school that was always first still gets a scale from 1
    // to 5.
    m_axisMax = niceCeiling(std::max(worst, 5));
    // An empty QSizeF is invalid and equals no real size, so the label's place is searched again
    // for the new history.
    m_labelRectFor = QSizeF();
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
    // At least 1, so a single edition does not divide by zero; it lands on the left edge.
    const double span = std::max(1, m_lastEdition - m_firstEdition);
    const double x = p.left() + (edition - m_firstEdition) / span * p.width();
    // Rank 1 is at the top and the axis maximum at the bottom. With a maximum of 40, rank 14 lies
    // 13/39, a third of the way down.
    const double y = p.top() + (double(rank) - 1) / std::max(1, m_axisMax - 1) * p.height();
    return QPointF(x, y);
}

// Only an edition listed without a rank ends a run: ranks 5, 0, 7 give two runs of one. A year
// that has no entry at all does not break the line.
QList<QList<ZYRankEdition>> ZYSchoolTimesPmChartView::segments() const
{
    QList<QList<ZYRankEdition>> runs;
    QList<ZYRankEdition> run;
    for (const ZYRankEdition& e : m_history) {
        if (e.rank > 0) {
            run.append(e);
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    // The last run has no unranked edition after it to close it.
    if (!run.isEmpty())
        runs.append(run);
    return runs;
}

ZYRankEdition ZYSchoolTimesPmChartView::latest() const
{
    // Goes backwards from the newest edition, past those without a rank.
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it) {
        if (it->rank > 0)
            return *it;
    }
    return {};
}

QString ZYSchoolTimesPmChartView::latestLabelText() const
{
    const ZYRankEdition newest = latest();
    return QStringLiteral("%1年 第%2名").arg(newest.edition).arg(newest.rank);
}

QRectF ZYSchoolTimesPmChartView::latestLabelRect() const
{
    // The search is a few thousand tries: done once per history and size, not at every paint.
    if (m_labelRectFor != bounds().size()) {
        m_labelRect = placeLatestLabel();
        // Remembering the size makes a resized view search again, while repeated paints use the
        // stored place.
        m_labelRectFor = bounds().size();
    }
    return m_labelRect;
}

// Tries every place in steps of one unit and keeps the one nearest to the latest point that covers
// no dot or line.
QRectF ZYSchoolTimesPmChartView::placeLatestLabel() const
{
    const ZYRankEdition newest = latest();
    const QPointF at = pointFor(newest.edition, newest.rank);
    // Text and font must be the same as in draw(), or the label will not fit the box found here.
    const QSizeF text = sizeWithFont(latestLabelText(), Font::boldSystemFontOfSize(11));
    const QSizeF size(text.width() + 8, text.height() + 2);

    // What the label must leave visible, each widened by its own drawn thickness.
    QList<QRectF> dots;
    QList<QLineF> lines;
    for (const QList<ZYRankEdition>& run : segments()) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            const QPointF c = pointFor(run.at(i).edition, run.at(i).rank);
            // Drawn radius plus half the white rim plus the clearance: 4 + 0.75 + 1.5 = 6.25 for
            // the latest point and 2.5 + 0.5 + 1.5 = 4.5 for the others.
            const double r = (run.at(i).edition == newest.edition ? kLatestRadius + 0.75 : kPointRadius + 0.5) + kClearance;
            dots.append(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            if (i > 0)
                lines.append(QLineF(pointFor(run.at(i - 1).edition, run.at(i - 1).rank), c));
        }
    }
    // Half the line's width plus the clearance, 2.5 in all. The label's box is widened by this
    // instead of each line, which keeps the line test simple.
    const double lineMargin = kLineWidth / 2 + kClearance;
    auto isClear = [&](const QRectF& box) {
        for (const QRectF& dot : std::as_const(dots)) {
            if (dot.intersects(box))
                return false;
        }
        const QRectF grown = box.adjusted(-lineMargin, -lineMargin, lineMargin, lineMargin);
        for (const QLineF& line : std::as_const(lines)) {
            if (segmentMeetsRect(line, grown))
                return false;
        }
        return true;
    };

    // Inside the plot, up to the title above and the view's right edge, nearest the point wins;
    // among equals the first found (left and above first), which keeps the old place when free.
    const QRectF p = plotRect();
    const QRectF area(p.left(), p.top() - 6, bounds().right() - 2 - p.left(), p.height() + 6);
    QRectF best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (double y = area.top(); y + size.height() <= area.bottom(); y += 1) {
        for (double x = area.left(); x + size.width() <= area.right(); x += 1) {
            const QRectF box(QPointF(x, y), size);
            const double d = distanceToRect(at, box);
            // The cheap comparison comes first, so the test against all dots and lines runs only
            // for places that would be an improvement.
            if (d < bestDistance && isClear(box)) {
                best = box;
                bestDistance = d;
            }
        }
    }
    if (best.isNull()) {
        // A line that leaves no room anywhere: beside the point, kept inside the plot.
        best = QRectF(QPointF(at.x() - size.width() - 14, at.y() + 6), size);
        // Starts 14 to the left of the point and 6 below it, moves above the point if it would
        // leave the plot at the bottom, and never starts left of the plot.
        if (best.bottom() > p.bottom())
            best.moveBottom(at.y() - 6);
        best.moveLeft(std::max(best.left(), p.left()));
    }
    return best;
}

void ZYSchoolTimesPmChartView::draw(QPainter& painter)
{
    View::draw(painter);
    // From here on at least one edition is ranked, so latest() gives a real point.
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
    // A maximum of 40 gives 1, 10, 20, 30 and 40. A small one yields repeats: 5 gives 1, 2, 2, 3
    // and 5, and the loop skips the second 2.
    const QList<qint32> ticks = {1, std::max<qint32>(2, m_axisMax / 4), m_axisMax / 2, m_axisMax * 3 / 4, m_axisMax};
    qint32 lastTick = 0;
    for (qint32 t : ticks) {
        if (t <= lastTick)
            continue;
        lastTick = t;
        // Only the height is used here, so any edition would do.
        const double y = pointFor(m_firstEdition, t).y();
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(p.left(), y), QPointF(p.right(), y));
        painter.setPen(kAxisText);
        painter.drawText(QRectF(0, y - 8, p.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
    }
    // Years: every tenth edition and the last.
    QList<int> years;
    // Starts at the first full decade in the range: 1983 gives 1990, and 1990 stays 1990.
    for (int y = (m_firstEdition + 9) / 10 * 10; y <= m_lastEdition; y += 10)
        years.append(y);
    // The last edition gets its own label only from four years after the last decade, so 2024 is
    // added after 2020 but 2023 is not. In a range without a full decade it is the first label,
    // which keeps the list from being empty below.
    if (years.isEmpty() || m_lastEdition - years.last() >= 4)
        years.append(m_lastEdition);
    // The same spacing at the start: before 1990, the year 1983 is added and 1987 is not.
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
        QPainterPath path;
        // segments() returns no empty run, so there is a first edition. A run of one has no line
        // to draw and shows only as its dot.
        path.moveTo(pointFor(run.first().edition, run.first().rank));
        for (qsizetype i = 1; i < run.size(); ++i)
            path.lineTo(pointFor(run.at(i).edition, run.at(i).rank));
        painter.setPen(QPen(kBlue, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(QPen(Qt::white, 1));
        // The dots come after the line and cover it; their white rim sets them apart from it.
        painter.setBrush(kBlue);
        for (const ZYRankEdition& e : run)
            painter.drawEllipse(pointFor(e.edition, e.rank), kPointRadius, kPointRadius);
    }

    const ZYRankEdition newest = latest();
    const QPointF at = pointFor(newest.edition, newest.rank);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(kRed);
    // Painted over the blue dot of the same edition, which is smaller and disappears beneath it.
    painter.drawEllipse(at, kLatestRadius, kLatestRadius);
    const QString label = latestLabelText();
    const QFont font = Font::boldSystemFontOfSize(11);
    const QRectF box = latestLabelRect();
    painter.setPen(Qt::NoPen);
    // Slightly see-through, because the search keeps the label off dots and rank lines but not off
    // the grid lines.
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(box, 3, 3);
    painter.setFont(font);
    painter.setPen(kRed);
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}
