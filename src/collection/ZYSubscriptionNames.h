/*
 * Makes, fills and measures a row of two names; the height comes from the texts, without a cell.
 */
#pragma once
#include <QString>

namespace kit::ui {
class TableViewCell;
}

// The two-name row of the subscription screens.
kit::ui::TableViewCell* makeSubscriptionNameCell(const QString& reuseIdentifier);
void setSubscriptionNames(kit::ui::TableViewCell* cell, const QString& topName, const QString& bottomName);
double subscriptionNameCellHeight(const QString& englishName, const QString& chineseName);
