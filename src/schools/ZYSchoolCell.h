#pragma once
#include "data/ZYSchool.h"
#include "kit/ui/TableViewCell.h"

#include <QColor>
#include <QString>

namespace kit::ui {
class Label;
class RemoteImageView;
class RowHeightCache;
class TableView;
} // namespace kit::ui

// The school row of every school list: the logo, the English and Chinese names wrapped in 200
// points, "排名:" with the rank ("无" for an unranked school) and "所在州:" with the state.
class ZYSchoolCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kNameWidth = 200;
    static constexpr double kNameFontSize = 16;
    static constexpr double kNoContentHeight = 60;
    static constexpr const char* kNoContentIdentifier = "kSchoolTableViewCell-NoContent";

    ZYSchoolCell(kit::ui::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~ZYSchoolCell() override;

    const ZYSchool& school() const { return m_school; }
    void setSchool(const ZYSchool& school);

    // 10 + E + 6 + C + 6 + 14 + 10 for the wrapped names' heights E and C; measured once per pair
    // of names and kept.
    static double cellHeightWithSchool(const ZYSchool& school);
    static double measureHeight(const ZYSchool& school); // without the cache
    static kit::ui::RowHeightCache& heightCache();
    // The row a school list shows in place of its schools when a search or filter finds none:
    // "没有匹配内容，建议减少筛选条件", kNoContentHeight high.
    static kit::ui::TableViewCell* dequeueNoContentCell(kit::ui::TableView* table);

    kit::ui::RemoteImageView* sIconView() const { return m_icon; }
    kit::ui::Label* sEnglishNameLabel() const { return m_english; }
    kit::ui::Label* sChineseNameLabel() const { return m_chinese; }
    kit::ui::Label* sRankingLabel() const { return m_rankingTitle; }
    kit::ui::Label* sRankingValueLabel() const { return m_ranking; }
    kit::ui::Label* sAreaLabel() const { return m_areaTitle; }
    kit::ui::Label* sAreaValueLabel() const { return m_area; }

    static QColor valueColor() { return QColor::fromRgbF(0, 0, 0.53f); }

protected:
    void layoutSubviews() override;

private:
    ZYSchool m_school;
    double m_englishHeight = 0;
    double m_chineseHeight = 0;
    kit::ui::RemoteImageView* m_icon = nullptr;
    kit::ui::Label* m_english = nullptr;
    kit::ui::Label* m_chinese = nullptr;
    kit::ui::Label* m_rankingTitle = nullptr;
    kit::ui::Label* m_ranking = nullptr;
    kit::ui::Label* m_areaTitle = nullptr;
    kit::ui::Label* m_area = nullptr;
};
