/*
 * Runs one picking session through a hidden text field. beginPicking() makes the field first
 * responder; the field's delegate calls then build the picker, highlight the row and, at the end,
 * undo both. While the picker is up, this cell is its data source and delegate and passes each
 * choice to the subclass through didPickRowInComponent().
 */
#include "kit/form/PickerEntryTableViewCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Toolbar.h"

namespace kit::form {

PickerEntryTableViewCell::PickerEntryTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(ui::TableViewCellStyle::Value1, reuseIdentifier, parent)
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    textLabel()->setFont(ui::Font::boldSystemFontOfSize(17));

    // An empty frame is enough, because the field is never seen and serves only to take the focus.
    m_textField = new ui::TextField(QRectF(0, 0, 0, 0));
    m_textField->setObjectName(QStringLiteral("pickerEntryField"));
    m_textField->setDelegate(this);
    m_textField->addAccessoryBarWithItem(QStringLiteral("完成"));
    m_textField->hide();
    contentView()->addSubview(m_textField);

    m_centeredLabel = new ui::Label;
    m_centeredLabel->setObjectName(QStringLiteral("pickerEntryCenteredLabel"));
    m_centeredLabel->setFont(ui::Font::systemFontOfSize(17));
    m_centeredLabel->setTextColor(ui::colorWithRGB(0.243, 0.306, 0.435));
    m_centeredLabel->setHighlightedTextColor(Qt::white);
    m_centeredLabel->setBackgroundColor(Qt::transparent);
    m_centeredLabel->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(m_centeredLabel);
}

PickerEntryTableViewCell::~PickerEntryTableViewCell()
{
    // Cleared first, so that a field outliving this part of the cell during destruction does not
    // call a delegate that is gone.
    m_textField->setDelegate(nullptr);
}

void PickerEntryTableViewCell::setValueText(const QString& title, const QString& value, bool centered)
{
    m_centered = centered;
    // The labels of the form not in use are emptied, so a switch between centred and plain leaves
    // no old text behind.
    textLabel()->setText(centered ? QString() : title);
    detailTextLabel()->setText(centered ? QString() : value);
    m_centeredLabel->setText(centered ? value : QString());
    m_centeredLabel->setHidden(!centered);
    setNeedsLayout();
}

void PickerEntryTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_centeredLabel)
        return; // still being made
    const QRectF b = contentView()->bounds();
    // A margin of 10 on every side: a content view of 300 by 44 gives a label of 280 by 24. Sizes
    // below 20 give 0.
    m_centeredLabel->setFrame(QRectF(10, 10, qMax(0.0, b.width() - 20), qMax(0.0, b.height() - 20)));
}

bool PickerEntryTableViewCell::beginPicking() { return m_textField->becomeFirstResponder(); }

void PickerEntryTableViewCell::endPicking() { m_textField->resignFirstResponder(); }

// The picker is built here, before editing begins, so that it is already the field's input view
// when editing starts.
bool PickerEntryTableViewCell::textFieldShouldBeginEditing(ui::TextField* field)
{
    auto* picker = new PickerView(QRectF(0, 0, 320, PickerView::kDefaultHeight));
    picker->setDataSource(this);
    picker->setDelegate(this);
    picker->reloadAllComponents();
    // Comes after the data source is set and the wheels are loaded, since the component count and
    // rows depend on them. If the subclass answers 3 for wheel 0, the picker opens with row 3
    // selected there.
    for (int c = 0; c < picker->numberOfComponents(); ++c)
        picker->selectRowInComponent(rowForCurrentValueInComponent(c), c);
    field->setInputView(picker);
    m_pickerView = picker;
    return true;
}

void PickerEntryTableViewCell::textFieldDidBeginEditing(ui::TextField*)
{
    setHighlighted(true);
    m_centeredLabel->setHighlighted(true);
}

void PickerEntryTableViewCell::textFieldDidEndEditing(ui::TextField* field)
{
    setHighlighted(false);
    m_centeredLabel->setHighlighted(false);
    // The pointer is weak and may already be null. A picker that is still alive is detached, so it
    // cannot report to this cell after the session.
    if (m_pickerView) {
        m_pickerView->setDataSource(nullptr);
        m_pickerView->setDelegate(nullptr);
    }
    field->setInputView(nullptr);
    m_pickerView = nullptr;
}

void PickerEntryTableViewCell::pickerViewDidSelectRowInComponent(PickerView*, int row, int component)
{
    didPickRowInComponent(row, component);
}

} // namespace kit::form
