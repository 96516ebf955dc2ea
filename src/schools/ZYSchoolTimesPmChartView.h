#pragma once
#include "data/ZYRankEdition.h"
#include "kit/ui/View.h"

#include <QList>

// A school's U.S. News national rank over every edition as a line: rank 1 at the top, a gap where
// the school was off the list, the latest rank labelled. Drawn with the kit's painter in the
// detail's colours.
class ZYSchoolTimesPmChartView : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 165;

    explicit ZYSchoolTimesPmChartView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    const QList<ZYRankEdition>& history() const { return m_history; }
    void setHistory(const QList<ZYRankEdition>& history);
    // Whether the history holds any rank worth a chart.
    static bool hasRanks(const QList<ZYRankEdition>& history);

    // The chart's plot area and the point of one edition in it (for tests and the tour).
    QRectF plotRect() const;
    QPointF pointFor(int edition, qint32 rank) const;
    // The rank at the bottom of the axis: a round number at or above the worst rank shown.
    qint32 axisMaxRank() const { return m_axisMax; }
    // Runs of consecutive ranked editions, each drawn as one line.
    QList<QList<ZYRankEdition>> segments() const;
    // The newest ranked edition (the labelled point); edition 0 when none.
    ZYRankEdition latest() const;
    // Where the newest rank's label goes: as near its point as it can be without covering any
    // point or piece of the line, so the latest years stay readable.
    QRectF latestLabelRect() const;
    QString latestLabelText() const;

protected:
    void draw(QPainter& painter) override;

private:
    QList<ZYRankEdition> m_history;
    int m_firstEdition = 0;
    int m_lastEdition = 0;
    qint32 m_axisMax = 10;
    mutable QRectF m_labelRect;
    mutable QSizeF m_labelRectFor;

    QRectF placeLatestLabel() const;
};
