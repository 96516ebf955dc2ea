#pragma once
#include "kit/ui/TableViewCell.h"

// A school's English name over its Chinese one, each on as many lines as it needs (the collected
// and subscribed school lists).
class ZYECNameCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kLabelWidth = 290;

    explicit ZYECNameCell(const QString& reuseIdentifier);

    static double preferredCellHeightWithEnglishNameWithChineseName(const QString& englishName, const QString& chineseName);

    QString topName() const { return m_topName; }
    void setTopName(const QString& name);
    QString bottomName() const { return m_bottomName; }
    void setBottomName(const QString& name);

    kit::ui::Label* sEnglishNameLabel() const { return m_english; }
    kit::ui::Label* sChineseNameLabel() const { return m_chinese; }

protected:
    void layoutSubviews() override;

private:
    static double textHeight(const QString& text);
    QString m_topName;
    QString m_bottomName;
    kit::ui::Label* m_english;
    kit::ui::Label* m_chinese;
};
