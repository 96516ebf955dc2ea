/*
 * Shows one school as a table row: a coloured rank badge, the English and Chinese names, and a
 * line with rank and state. setSchool() fills the labels and measures both names, layoutSubviews()
 * places everything from those stored heights, and setIndex() only colours the badge.
 * cellHeightWithSchool() works out the row height from the data alone, so its sums must stay in
 * step with the layout.
 */
#include "ranking/ZYRankingCenterSchoolCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Text.h"
#include "schools/search/ZYSchoolOrder.h"

using namespace kit::ui;

namespace {
QColor valueColor() { return colorWithRGB(0, 0, 0.53); }

Label* makeLabel(View* parent, const QString& name, const QFont& font, const QColor& color)
{
    auto* label = new Label;
    label->setObjectName(name);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(Qt::transparent);
    parent->addSubview(label);
    return label;
}
} // namespace

ZYRankingCenterSchoolCell::ZYRankingCenterSchoolCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(TableViewCellSelectionStyle::Blue);
    View* content = contentView();

    m_badge = makeLabel(content, QStringLiteral("sBadgeLabel"), Font::boldSystemFontOfSize(18), Qt::white);
    m_badge->setTextAlignment(TextAlignment::Center);
    m_badge->setCornerRadius(8);
    m_badge->setClipsToBounds(true);

    m_english = makeLabel(content, QStringLiteral("sEnglishNameLabel"), Font::systemFontOfSize(16), Qt::darkGray);
    // Names wrap over several lines. nameHeight() measures with the same size 16 font and wrap
    // mode, so a change here has to be made there too, or names get cut off.
    m_english->setNumberOfLines(0);
    m_english->setLineBreakMode(LineBreakMode::WordWrap);
    m_chinese = makeLabel(content, QStringLiteral("sChineseNameLabel"), Font::systemFontOfSize(16), valueColor());
    m_chinese->setNumberOfLines(0);
    m_chinese->setLineBreakMode(LineBreakMode::WordWrap);

    const QColor lightGray(0xAA, 0xAA, 0xAA);
    m_rankingTitle = makeLabel(content, QStringLiteral("sRankingLabel"), Font::systemFontOfSize(12), lightGray);
    m_rankingTitle->setText(QStringLiteral("排名:"));
    m_rankingValue = makeLabel(content, QStringLiteral("sRankingValueLabel"), Font::systemFontOfSize(12), valueColor());
    m_areaTitle = makeLabel(content, QStringLiteral("sAreaLabel"), Font::systemFontOfSize(12), lightGray);
    m_areaTitle->setText(QStringLiteral("所在州:"));
    m_areaValue = makeLabel(content, QStringLiteral("sAreaValueLabel"), Font::systemFontOfSize(12), valueColor());
}

QString ZYRankingCenterSchoolCell::rankText(const ZYSchool& school)
{
    // As the school center shows it; a school without any rank reads "无" too.
    const QString text = ZYSchoolOrder::rankText(school.USnews_Pm);
    return text.isEmpty() ? QStringLiteral("无") : text;
}

// Positions count from 1: 1, 2 and 3 are red, 4 and up blue, and so is 0 or less.
QColor ZYRankingCenterSchoolCell::badgeColorForIndex(int index)
{
    // The app's red and blue rather than the pure ones.
    return index >= 1 && index <= 3 ? palette::badgeRed() : palette::selectionBlue();
}

void ZYRankingCenterSchoolCell::setSchool(const ZYSchool& school)
{
    m_school = school;
    const QString rank = rankText(school);
    m_badge->setText(rank);
    m_english->setText(school.E_Name);
    m_chinese->setText(school.S_Name);
    m_rankingValue->setText(rank);
    m_areaValue->setText(school.state);
    // Measured once per school, not at every layout.
    m_englishHeight = nameHeight(school.E_Name);
    m_chineseHeight = nameHeight(school.S_Name);
    // New names can change the heights, which move every line below them.
    setNeedsLayout();
}

// The badge's text is the school's rank, set by setSchool(); the position in the list decides only
// its colour, so no new layout is needed.
void ZYRankingCenterSchoolCell::setIndex(int index)
{
    m_index = index;
    m_badge->setBackgroundColor(badgeColorForIndex(index));
}

double ZYRankingCenterSchoolCell::nameHeight(const QString& name)
{
    // A missing name takes no height, though the gap after it stays.
    if (name.isEmpty())
        return 0;
    return sizeWithFontConstrainedToSize(name, Font::systemFontOfSize(16), QSizeF(kNameWidth, 0), LineBreakMode::WordWrap)
        .height();
}

double ZYRankingCenterSchoolCell::cellHeightWithSchool(const ZYSchool& school)
{
    // Top margin, English name, gap, Chinese name, gap, the 14-high bottom line and bottom margin:
    // 46 plus both names. With names 20 and 40 high that is 106.
    return 10 + nameHeight(school.E_Name) + 6 + nameHeight(school.S_Name) + 6 + 14 + 10;
}

void ZYRankingCenterSchoolCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_badge) // the base class lays out while it is being made
        return;
    const double e = m_englishHeight;
    const double c = m_chineseHeight;
    m_badge->setFrame(QRectF(22, 22, 40, 40));
    m_english->setFrame(QRectF(84, 10, kNameWidth, e));
    m_chinese->setFrame(QRectF(84, 16 + e, kNameWidth, c));
    // The 10 margin and two gaps of 6 above the bottom line. With names 20 and 40 high it starts
    // at 82 and ends at 96, leaving the 10 margin of the 106-high row.
    const double y = 22 + e + c;
    // The four labels stand edge to edge: 84 + 32 = 116, + 24 = 140, + 42 = 182. Widening one
    // means moving those to its right.
    m_rankingTitle->setFrame(QRectF(84, y, 32, 14));
    m_rankingValue->setFrame(QRectF(116, y, 24, 14));
    m_areaTitle->setFrame(QRectF(140, y, 42, 14));
    m_areaValue->setFrame(QRectF(182, y, 120, 14));
}
