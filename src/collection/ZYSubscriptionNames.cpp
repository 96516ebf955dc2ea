/*
 * Builds, fills and measures a subtitle cell with a grey name above a blue one.
 */
#include "collection/ZYSubscriptionNames.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

using namespace kit::ui;

TableViewCell* makeSubscriptionNameCell(const QString& reuseIdentifier)
{
    auto* cell = new TableViewCell(TableViewCellStyle::Subtitle, reuseIdentifier);
    cell->textLabel()->setFont(Font::systemFontOfSize(16));
    cell->textLabel()->setTextColor(QColor(0xAA, 0xAA, 0xAA));
    cell->detailTextLabel()->setFont(Font::systemFontOfSize(16));
    cell->detailTextLabel()->setTextColor(Qt::blue);
    return cell;
}

void setSubscriptionNames(TableViewCell* cell, const QString& topName, const QString& bottomName)
{
    cell->textLabel()->setText(topName);
    cell->detailTextLabel()->setText(bottomName);
}

// Works from the texts alone, at the font size the cell uses; change both together. An empty name
// adds no height but the gap stays: two names 20 high give 6 + 20 + 4 + 20 + 6 = 56, two empty
// ones 16.
double subscriptionNameCellHeight(const QString& englishName, const QString& chineseName)
{
    const QFont font = Font::systemFontOfSize(16);
    auto h = [&](const QString& s) {
        return s.isEmpty() ? 0.0 : sizeWithFontConstrainedToSize(s, font, QSizeF(290, 0), LineBreakMode::WordWrap).height();
    };
    return 6 + h(englishName) + 4 + h(chineseName) + 6;
}
