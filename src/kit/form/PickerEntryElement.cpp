/*
 * Connects an entry element to a cell with wheels: a touch starts picking, and valueChanged()
 * redraws the row before telling onValueChanged. The shown text comes from the subclass's
 * valueDescription().
 */
#include "kit/form/PickerEntryElement.h"

#include "kit/form/PickerEntryTableViewCell.h"

namespace kit::form {

PickerEntryElement::PickerEntryElement(const QString& title, const QString& key, QObject* parent)
    : EntryElement(title, QString(), QString(), key, parent)
{
}

void PickerEntryElement::valueChanged()
{
    refreshCell();
    if (onValueChanged)
        onValueChanged(this);
}

void PickerEntryElement::selected(FormController* controller, ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    if (auto* c = qobject_cast<PickerEntryTableViewCell*>(cell()))
        c->beginPicking();
    // Skips EntryElement::selected(), whose beginEditing() looks for an EntryTableViewCell.
    Element::selected(controller, tableView, indexPath);
}

void PickerEntryElement::configureCell(ui::TableViewCell* cell)
{
    // The base version is not called, since setValueText() sets the title itself and blanks it
    // when the value is centred.
    if (auto* c = qobject_cast<PickerEntryTableViewCell*>(cell))
        c->setValueText(title(), valueDescription(), m_centerLabel);
}

} // namespace kit::form
