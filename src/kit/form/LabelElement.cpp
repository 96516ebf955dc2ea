/*
 * Shows a title and a value in a Value1 cell whose look depends on whether onSelected is set.
 * setValue() refreshes a cell that already exists; otherwise the value waits in the element until
 * configureCell() reads it.
 */
#include "kit/form/LabelElement.h"

#include "kit/form/EntryElement.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

namespace kit::form {

LabelElement::LabelElement(const QString& title, const QString& value, QObject* parent)
    : Element(title, QString(), parent)
    , m_value(value)
{
}

void LabelElement::setValue(const QString& value)
{
    m_value = value;
    refreshCell();
}

ui::TableViewCell* LabelElement::makeCell(const QString& reuseIdentifier)
{
    auto* cell = new ui::TableViewCell(ui::TableViewCellStyle::Value1, reuseIdentifier);
    cell->textLabel()->setFont(EntryElement::titleFont());
    return cell;
}

void LabelElement::configureCell(ui::TableViewCell* cell)
{
    Element::configureCell(cell);
    cell->detailTextLabel()->setText(m_value);
    // Read at each configuration, so a handler assigned while the row is showing brings the
    // disclosure sign and the blue selection only at the next refresh.
    const bool leads = bool(onSelected);
    cell->setAccessoryType(leads ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                 : ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(leads ? ui::TableViewCellSelectionStyle::Blue : ui::TableViewCellSelectionStyle::None);
}

} // namespace kit::form
