/*
 * Sets a title and a value side by side, in a column width and row height given from outside. The
 * two setters and the layout pass all go through recalculateEntryFieldPosition(), so the frames
 * come out the same in whatever order they are called.
 */
#include "schools/ZYInfoCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

ZYInfoCell::ZYInfoCell(const QString& reuseIdentifier) : TableViewCell(TableViewCellStyle::Value1, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    m_title = new Label(QRectF(), contentView());
    m_title->setObjectName(QStringLiteral("infoTitle"));
    m_title->setFont(Font::systemFontOfSize(16));
    m_title->setTextColor(QColor(0x1f, 0x5f, 0xb4));
    m_title->setBackgroundColor(Qt::transparent);
    m_value = new Label(QRectF(), contentView());
    m_value->setObjectName(QStringLiteral("infoValue"));
    m_value->setFont(Font::systemFontOfSize(16));
    m_value->setTextColor(QColor(0x44, 0x44, 0x44));
    m_value->setNumberOfLines(0);
    m_value->setLineBreakMode(LineBreakMode::WordWrap);
    m_value->setBackgroundColor(Qt::transparent);
}

void ZYInfoCell::setLeftWidth(double width)
{
    m_leftWidth = width;
    recalculateEntryFieldPosition();
}

void ZYInfoCell::setRightHeight(double height)
{
    m_rightHeight = height;
    recalculateEntryFieldPosition();
}

void ZYInfoCell::recalculateEntryFieldPosition()
{
    m_title->setFrame(QRectF(10, 0, m_leftWidth, m_rightHeight));
    // Leaves 10 points after the title and ends at 300: a left width of 80 puts the value at 100,
    // 200 points wide. The left width has to stay below 280, or no room remains for the value.
    m_value->setFrame(QRectF(m_leftWidth + 20, 0, 300 - m_leftWidth - 20, m_rightHeight));
}

void ZYInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    recalculateEntryFieldPosition();
}
