#pragma once
#include "data/ZYSchoolComparison.h"
#include "kit/ui/SwipeRecognizer.h"
#include "kit/ui/View.h"

#include <QList>
#include <QPointF>

namespace kit::ui {
class Button;
class Label;
class RemoteImageView;
} // namespace kit::ui

// The comparison as a table: a column per school (logo and names at the top), a row per fact,
// the titles at the left, each row's best value marked. A column goes by a sideways swipe over
// it, or by its remove button while managing; the table then lays out what it holds again,
// without reading any store. It grows to the height of its content (a scroll view holds it).
class ZYSchoolCompareTableView : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kTitleWidth = 70;
    static constexpr double kSwipeDistance = 40;
    static const QColor& bestBackground();

    explicit ZYSchoolCompareTableView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ZYSchoolCompareTableView() override;

    void setSchools(const QList<ZYComparedSchool>& schools);
    const QList<ZYComparedSchool>& schools() const { return m_schools; }
    const QList<ZYComparisonRow>& rows() const { return m_rows; }
    int columnCount() const { return int(m_schools.size()); }

    bool isManaging() const { return m_managing; }
    void setManaging(bool managing);
    // Takes the column out of the table and reports it; false for a column it does not have.
    bool removeColumn(int column);

    // Geometry, in this view's coordinates (tests, the tour and the script driver).
    double headerHeight() const { return m_headerHeight; }
    double contentHeight() const;
    QRectF columnRect(int column) const;
    QRectF nameRect(int column) const;
    QRectF cellRect(int row, int column) const;
    kit::ui::Button* removeButton(int column) const;
    kit::ui::Label* valueLabel(int row, int column) const;
    kit::ui::Label* yearLabel(int row, int column) const;
    // The row's title, the column's Chinese name, for the driver.
    kit::ui::Label* titleLabel(int row) const;
    kit::ui::Label* chineseNameLabel(int column) const;

signals:
    void columnRemoved(qint32 indexID);
    void nameTouched(qint32 indexID);
    void heightChanged(double height);

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchesCancelled() override;

private:
    struct Cell {
        kit::ui::View* back = nullptr;
        kit::ui::Label* value = nullptr;
        kit::ui::Label* year = nullptr;
    };
    struct Column {
        kit::ui::View* strip = nullptr;
        kit::ui::RemoteImageView* logo = nullptr;
        kit::ui::Label* chinese = nullptr;
        kit::ui::Label* english = nullptr;
        kit::ui::Button* remove = nullptr;
        QList<Cell> cells;
    };

    Column makeColumn(const ZYComparedSchool& school);
    void fill();
    void relayout();
    double columnWidth() const;
    int columnAt(const QPointF& p) const;

    QList<ZYComparedSchool> m_schools;
    QList<ZYComparisonRow> m_rows;
    QList<Column> m_columns;
    QList<kit::ui::Label*> m_titles;
    QList<double> m_rowTops;
    QList<double> m_rowHeights;
    double m_headerHeight = 0;
    bool m_managing = false;
    kit::ui::SwipeRecognizer m_swipe{kSwipeDistance};
};
