#pragma once
#include "kit/ui/Button.h"

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

// One sort tab: a white title with an up and a down arrow beside it. The arrows show the
// direction: 1 ascending (up arrow only), 2 descending (down arrow only), 0 not selected (both).
class ZYSortButton : public kit::ui::Button {
    Q_OBJECT
public:
    static constexpr int kDirectionNone = 0;
    static constexpr int kDirectionAscending = 1;
    static constexpr int kDirectionDescending = 2;
    static constexpr double kArrowWidth = 9;
    static constexpr double kArrowHeight = 5;

    ZYSortButton(const QRectF& frame, const QString& title, QWidget* parent = nullptr);

    int currentDirection() const { return m_currentDirection; }
    // Remembers the old direction in lastDirection; values other than 0, 1 and 2 are stored but
    // leave the arrows as they were.
    void setCurrentDirection(int direction);
    int lastDirection() const { return m_lastDirection; }

    QString title() const { return m_title; }
    kit::ui::Label* sortTitleLabel() const { return m_label; }
    kit::ui::ImageView* ascendingArrow() const { return m_up; }
    kit::ui::ImageView* descendingArrow() const { return m_down; }
    bool isAscendingArrowShown() const;
    bool isDescendingArrowShown() const;

protected:
    void layoutSubviews() override;

private:
    QString m_title;
    kit::ui::Label* m_label = nullptr;
    kit::ui::ImageView* m_up = nullptr;
    kit::ui::ImageView* m_down = nullptr;
    QSizeF m_titleSize;
    int m_currentDirection = kDirectionNone;
    int m_lastDirection = kDirectionNone;
};
