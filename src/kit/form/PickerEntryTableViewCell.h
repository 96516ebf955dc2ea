#pragma once
#include "kit/form/PickerView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

#include <QPointer>

namespace kit::ui {
class Label;
}

namespace kit::form {

// A row whose value is chosen on wheels instead of typed: its text field is hidden and only
// brings the picker up in the keyboard's place (with a "完成" bar over it). The picker is made
// each time editing begins and goes when it ends; the row stays highlighted meanwhile.
// Subclasses give the wheels, the row that shows the current value, and take the choices.
class PickerEntryTableViewCell : public ui::TableViewCell,
                                 public PickerViewDataSource,
                                 public PickerViewDelegate,
                                 public ui::TextFieldDelegate {
    Q_OBJECT
public:
    explicit PickerEntryTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~PickerEntryTableViewCell() override;

    ui::TextField* textField() const { return m_textField; }
    ui::Label* centeredLabel() const { return m_centeredLabel; }
    PickerView* pickerView() const { return m_pickerView; } // null while the picker is down

    // The value as shown; centred in the row instead of title plus value when asked.
    void setValueText(const QString& title, const QString& value, bool centered);

    // Every wheel's rows (0: the picker's own choice).
    void setWheelRowSize(double width, double height)
    {
        m_rowWidth = width;
        m_rowHeight = height;
    }
    double pickerViewWidthForComponent(PickerView*, int) override { return m_rowWidth; }
    double pickerViewRowHeightForComponent(PickerView*, int) override { return m_rowHeight > 0 ? m_rowHeight : 44; }

    bool beginPicking();
    void endPicking();
    bool isPicking() const { return m_textField->isEditing(); }

    // The picker's wheels and the user's choices.
    virtual int rowForCurrentValueInComponent(int component) = 0;
    virtual void didPickRowInComponent(int row, int component) = 0;

    bool textFieldShouldBeginEditing(ui::TextField* field) override;
    void textFieldDidBeginEditing(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;
    void pickerViewDidSelectRowInComponent(PickerView* pickerView, int row, int component) override;

protected:
    void layoutSubviews() override;

private:
    ui::TextField* m_textField = nullptr;
    ui::Label* m_centeredLabel = nullptr;
    QPointer<PickerView> m_pickerView;
    bool m_centered = false;
    double m_rowWidth = 0;
    double m_rowHeight = 44;
};

} // namespace kit::form
