#pragma once
#include "kit/ui/TableViewCell.h"

// A school's English name over its Chinese one, each on as many lines as it needs (the collected
// and subscribed school lists). The names wrap short of the accessory: the list sets the width it
// measured its rows with.
class ZYECNameCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kLabelWidth = 290; // a row with no accessory
    static constexpr double kDisclosureAccessoryWidth = 30;

    explicit ZYECNameCell(const QString& reuseIdentifier);

    // The names' width in a 320-point row whose accessory keeps `accessoryWidth` points at the
    // right, as the table cell reserves it (a disclosure indicator 30, an accessory view its width and 20).
    static double labelWidthBesideAccessory(double accessoryWidth);
    static double preferredCellHeightWithEnglishNameWithChineseName(const QString& englishName, const QString& chineseName,
                                                                    double labelWidth = kLabelWidth);

    double labelWidth() const { return m_labelWidth; }
    void setLabelWidth(double width);

    QString topName() const { return m_topName; }
    void setTopName(const QString& name);
    QString bottomName() const { return m_bottomName; }
    void setBottomName(const QString& name);

    kit::ui::Label* sEnglishNameLabel() const { return m_english; }
    kit::ui::Label* sChineseNameLabel() const { return m_chinese; }

protected:
    void layoutSubviews() override;

private:
    static double textHeight(const QString& text, double width);
    double m_labelWidth = kLabelWidth;
    QString m_topName;
    QString m_bottomName;
    double m_measuredWidth = -1; // the width m_topHeight and m_bottomHeight hold for
    double m_topHeight = 0;
    double m_bottomHeight = 0;
    kit::ui::Label* m_english;
    kit::ui::Label* m_chinese;
};
