#pragma once
#include "kit/form/Element.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TableViewCell.h"

#include <QPointer>

namespace kit::form {

class EntryElement;

// A titled row with a text field beside the title.
class EntryTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit EntryTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    ui::TextField* textField() const { return m_textField; }
    double titleWidth() const { return m_titleWidth; }
    void setTitleWidth(double width);

protected:
    void layoutSubviews() override;

private:
    ui::TextField* m_textField = nullptr;
    double m_titleWidth = 0;
};

// A text entry: its text is kept in the element as the user types and gathered under the key
// when it is not empty.
class EntryElement : public Element {
    Q_OBJECT
public:
    EntryElement(const QString& title, const QString& value, const QString& placeholder,
                 const QString& key = QString(), QObject* parent = nullptr);

    static QFont titleFont(); // bold 17, as the phone's grouped rows

    QString textValue() const { return m_textValue; }
    void setTextValue(const QString& value);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder) { m_placeholder = placeholder; }
    ui::TextField::KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(ui::TextField::KeyboardType type) { m_keyboardType = type; }

    std::function<void(EntryElement*)> onValueChanged;

    // Touching the row starts editing its field.
    void selected(FormController* controller, ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void fetchValueIntoObject(QVariantMap& object) const override;

protected:
    ui::TableViewCell* makeCell(const QString& reuseIdentifier) override;
    void configureCell(ui::TableViewCell* cell) override;
    // Editing of the entry's field by program or touch; false when the cell is not shown.
    bool beginEditing();

private:
    QString m_textValue;
    QString m_placeholder;
    ui::TextField::KeyboardType m_keyboardType = ui::TextField::KeyboardType::Default;
};

} // namespace kit::form
