#pragma once
#include "data/ZYSchool.h"
#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class Label;
}

// A row of the ranking list: a rank badge (red for the first three rows, blue after), the
// English and Chinese names wrapped within 200 points, the rank and the state.
class ZYRankingCenterSchoolCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "kShcoolTableViewCell";
    static constexpr double kNameWidth = 200;

    explicit ZYRankingCenterSchoolCell(const QString& reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                                       QWidget* parent = nullptr);

    const ZYSchool& school() const { return m_school; }
    void setSchool(const ZYSchool& school);
    int index() const { return m_index; }
    // The row's position counting from 1; rows 1 to 3 carry a red badge.
    void setIndex(int index);

    // 10 + E + 6 + C + 6 + 14 + 10, E and C the wrapped heights of the two names.
    static double cellHeightWithSchool(const ZYSchool& school);
    // "无" for an unranked school (or one without a rank), else the rank as stored.
    static QString rankText(const ZYSchool& school);
    static QColor badgeColorForIndex(int index);

    kit::ui::Label* sBadgeLabel() const { return m_badge; }
    kit::ui::Label* sEnglishNameLabel() const { return m_english; }
    kit::ui::Label* sChineseNameLabel() const { return m_chinese; }
    kit::ui::Label* sRankingLabel() const { return m_rankingTitle; }
    kit::ui::Label* sRankingValueLabel() const { return m_rankingValue; }
    kit::ui::Label* sAreaLabel() const { return m_areaTitle; }
    kit::ui::Label* sAreaValueLabel() const { return m_areaValue; }

protected:
    void layoutSubviews() override;

private:
    static double nameHeight(const QString& name);

    ZYSchool m_school;
    int m_index = 0;
    double m_englishHeight = 0;
    double m_chineseHeight = 0;
    kit::ui::Label* m_badge = nullptr;
    kit::ui::Label* m_english = nullptr;
    kit::ui::Label* m_chinese = nullptr;
    kit::ui::Label* m_rankingTitle = nullptr;
    kit::ui::Label* m_rankingValue = nullptr;
    kit::ui::Label* m_areaTitle = nullptr;
    kit::ui::Label* m_areaValue = nullptr;
};
