#pragma once
#include "kit/ui/TableViewCell.h"

// One fact of the overview: the title in a column of its own, the value beside it on as many
// lines as it needs.
class ZYInfoCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    explicit ZYInfoCell(const QString& reuseIdentifier);

    double leftWidth() const { return m_leftWidth; }
    void setLeftWidth(double width);
    double rightHeight() const { return m_rightHeight; }
    void setRightHeight(double height);
    void recalculateEntryFieldPosition();

    kit::ui::Label* titleLabel() const { return m_title; }
    kit::ui::Label* valueLabel() const { return m_value; }

protected:
    void layoutSubviews() override;

private:
    double m_leftWidth = 0;
    double m_rightHeight = 20;
    kit::ui::Label* m_title;
    kit::ui::Label* m_value;
};
