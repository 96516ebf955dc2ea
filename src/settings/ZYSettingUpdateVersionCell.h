#pragma once
#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class BadgeView;
}

// A settings row with a version beside its title ("版本: 1.0"), and a "1" badge at its right
// while an update is known.
class ZYSettingUpdateVersionCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kBadgeTag = 10;
    static constexpr double kDetailGap = 14;
    static constexpr double kBadgeRightMargin = 20;

    explicit ZYSettingUpdateVersionCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    void setBadgeShown(bool shown);
    kit::ui::BadgeView* badge() const;

protected:
    void layoutSubviews() override;
};
