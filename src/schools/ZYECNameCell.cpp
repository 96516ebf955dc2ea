#include "schools/ZYECNameCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Text.h"

#include <algorithm>

using namespace kit::ui;

ZYECNameCell::ZYECNameCell(const QString& reuseIdentifier) : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    m_english = new Label(QRectF(10, 6, kLabelWidth, 0), contentView());
    m_english->setObjectName(QStringLiteral("englishName"));
    m_english->setFont(Font::systemFontOfSize(16));
    m_english->setTextColor(QColor(0x99, 0x99, 0x99));
    m_english->setNumberOfLines(0);
    m_english->setLineBreakMode(LineBreakMode::WordWrap);
    m_english->setBackgroundColor(Qt::transparent);
    m_chinese = new Label(QRectF(10, 10, kLabelWidth, 0), contentView());
    m_chinese->setObjectName(QStringLiteral("chineseName"));
    m_chinese->setFont(Font::systemFontOfSize(16));
    m_chinese->setTextColor(QColor(0x1f, 0x5f, 0xb4));
    m_chinese->setNumberOfLines(0);
    m_chinese->setLineBreakMode(LineBreakMode::WordWrap);
    m_chinese->setBackgroundColor(Qt::transparent);
}

double ZYECNameCell::textHeight(const QString& text, double width)
{
    if (text.isEmpty())
        return 0;
    return sizeWithFontConstrainedToSize(text, Font::systemFontOfSize(16), QSizeF(width, 0)).height();
}

// An accessory of 30 leaves 270. None leaves 300, which is cut to kLabelWidth, 290; one of 300 or
// more leaves 0, not a negative width.
double ZYECNameCell::labelWidthBesideAccessory(double accessoryWidth)
{
    // 10 points before the names and at least 10 between them and the accessory.
    return std::clamp(320 - accessoryWidth - 20, 0.0, kLabelWidth);
}

double ZYECNameCell::preferredCellHeightWithEnglishNameWithChineseName(const QString& englishName,
                                                                       const QString& chineseName, double labelWidth)
{
    // The gaps 6 and 4 are those of layoutSubviews(), so change them in both places. Two names of
    // 20 points give 6 + 20 + 4 + 20 + 6 = 56, and two empty names still give 16.
    return 6 + textHeight(englishName, labelWidth) + 4 + textHeight(chineseName, labelWidth) + 6;
}

void ZYECNameCell::setLabelWidth(double width)
{
    m_labelWidth = width;
    setNeedsLayout();
}

void ZYECNameCell::setTopName(const QString& name)
{
    // A list reloads every row it shows at each appearance, mostly with the names they had.
    if (name == m_topName && !name.isNull())
        return;
    m_topName = name;
    m_english->setText(name);
    m_measuredWidth = -1;
    setNeedsLayout();
}

void ZYECNameCell::setBottomName(const QString& name)
{
    if (name == m_bottomName && !name.isNull())
        return;
    m_bottomName = name;
    m_chinese->setText(name);
    m_measuredWidth = -1;
    setNeedsLayout();
}

void ZYECNameCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Never past the content view, whatever the list measured with (manage mode indents it).
    const double w = qMax(0.0, qMin(m_labelWidth, contentView()->frame().width() - 10));
    // Measured again only for other names or another width, not at every layout pass.
    if (w != m_measuredWidth) {
        m_topHeight = textHeight(m_topName, w);
        m_bottomHeight = textHeight(m_bottomName, w);
        m_measuredWidth = w;
    }
    m_english->setFrame(QRectF(10, 6, w, m_topHeight));
    m_chinese->setFrame(QRectF(10, 6 + m_topHeight + 4, w, m_bottomHeight));
}
