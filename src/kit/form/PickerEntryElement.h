#pragma once
#include "kit/form/EntryElement.h"

namespace kit::form {

// An entry whose value is chosen on wheels; its cell is a PickerEntryTableViewCell that the
// subclass makes. Touching the row brings the picker up.
class PickerEntryElement : public EntryElement {
    Q_OBJECT
public:
    PickerEntryElement(const QString& title, const QString& key, QObject* parent = nullptr);

    // Show the value centred in the row instead of title plus value.
    bool centerLabel() const { return m_centerLabel; }
    void setCenterLabel(bool on) { m_centerLabel = on; }

    // The value as the row shows it.
    virtual QString valueDescription() const = 0;
    // After a choice on the wheels: the row shows it and onValueChanged hears of it.
    void valueChanged();

    void selected(FormController* controller, ui::TableView* tableView, const ui::IndexPath& indexPath) override;

protected:
    void configureCell(ui::TableViewCell* cell) override;

private:
    bool m_centerLabel = false;
};

} // namespace kit::form
