#pragma once
#include "kit/ui/View.h"

#include <QList>
#include <QString>

namespace kit::form {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView* pickerView) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView* pickerView, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString pickerViewTitleForRowForComponent(PickerView* pickerView, int row, int component) = 0;
    virtual double pickerViewWidthForComponent(PickerView*, int /*component*/) { return 0; } // 0: an equal share
    virtual double pickerViewRowHeightForComponent(PickerView*, int /*component*/) { return 44; }
    virtual void pickerViewDidSelectRowInComponent(PickerView*, int /*row*/, int /*component*/) {}
};

// The phone's spinning wheels: one column (component) of rows per wheel, the chosen row of each
// in the band across the middle. A drag turns a wheel and it settles on the nearest row; a touch
// on a row above or below the band, or the mouse wheel, turns it to that row. Only a user's
// choice reaches the delegate, not selectRowInComponent.
class PickerView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kComponentGap = 4;

    explicit PickerView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource) { m_dataSource = dataSource; }
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate) { m_delegate = delegate; }

    void reloadAllComponents();
    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    int selectedRowInComponent(int component) const; // -1 for a component that does not exist
    void selectRowInComponent(int row, int component, bool animated = false);
    // As a user's choice: selects the row and tells the delegate.
    void pickRowInComponent(int row, int component);

    // Where each wheel is drawn (this view's coordinates) and the band of the chosen rows.
    QRectF rectForComponent(int component) const;
    QRectF selectionBandForComponent(int component) const;
    QString titleForRowInComponent(int row, int component) const;

protected:
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Wheel {
        int rows = 0;
        double width = 0;
        double rowHeight = 44;
        int selected = 0;
        double drag = 0; // offset of a drag in progress, points (positive: rows move down)
    };
    int componentAt(const QPointF& p) const;
    void settle(int component, int row);

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    QList<Wheel> m_wheels;
    int m_pressComponent = -1;
    QPointF m_pressPos;
    bool m_dragging = false;
};

} // namespace kit::form
