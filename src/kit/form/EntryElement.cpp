/*
 * Keeps an entry's text and its text field in step in both directions. Typing arrives through
 * editingChanged, which stores the text and calls onValueChanged; setTextValue() and
 * configureCell() push the stored text into the field. Each direction compares before it writes,
 * so a change does not echo back. The cell lays out title and field, with the title's width coming
 * from the section.
 */
#include "kit/form/EntryElement.h"

#include "kit/form/Section.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

namespace kit::form {

namespace {
constexpr double kInset = 10;
constexpr double kGap = 10;
} // namespace

EntryTableViewCell::EntryTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    textLabel()->setFont(EntryElement::titleFont());
    m_textField = new ui::TextField;
    m_textField->setObjectName(QStringLiteral("formEntryField"));
    m_textField->setFont(ui::Font::systemFontOfSize(17));
    m_textField->setTextColor(ui::colorWithRGB(0.243, 0.306, 0.435));
    contentView()->addSubview(m_textField);
}

void EntryTableViewCell::setTitleWidth(double width)
{
    m_titleWidth = width;
    setNeedsLayout();
}

void EntryTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_textField)
        return; // still being made
    const QRectF b = contentView()->bounds();
    const double titleWidth = textLabel()->text().isEmpty() ? 0 : m_titleWidth;
    textLabel()->setFrame(QRectF(kInset, 0, titleWidth, b.height()));
    // With a title width of 100 the field starts at 10 + 100 + 10 = 120, and in a content view 300
    // wide it gets 300 - 120 - 10 = 170. Without a title it starts at 10 and gets 280. A row too
    // narrow for both leaves the field a width of 0, not a negative one.
    const double x = titleWidth > 0 ? kInset + titleWidth + kGap : kInset;
    m_textField->setFrame(QRectF(x, (b.height() - 24) / 2, qMax(0.0, b.width() - x - kInset), 24));
}

EntryElement::EntryElement(const QString& title, const QString& value, const QString& placeholder,
                           const QString& key, QObject* parent)
    : Element(title, key, parent)
    , m_textValue(value)
    , m_placeholder(placeholder)
{
}

QFont EntryElement::titleFont() { return ui::Font::boldSystemFontOfSize(17); }

void EntryElement::setTextValue(const QString& value)
{
    if (m_textValue == value)
        return;
    // Stored before the field is written: should setText() emit editingChanged, the handler finds
    // equal texts and returns, so a change made by program does not reach onValueChanged.
    m_textValue = value;
    if (auto* c = qobject_cast<EntryTableViewCell*>(cell()); c && c->textField()->text() != value)
        c->textField()->setText(value);
}

ui::TableViewCell* EntryElement::makeCell(const QString& reuseIdentifier)
{
    auto* c = new EntryTableViewCell(reuseIdentifier);
    QPointer<EntryElement> self(this);
    ui::TextField* field = c->textField();
    // The element is the connection's context, so the connection ends with the element even if the
    // cell lives on in the table.
    connect(field, &ui::TextField::editingChanged, this, [self, field] {
        if (!self || self->m_textValue == field->text())
            return;
        self->m_textValue = field->text();
        if (self->onValueChanged)
            self->onValueChanged(self);
    });
    return c;
}

void EntryElement::configureCell(ui::TableViewCell* cell)
{
    Element::configureCell(cell);
    auto* c = qobject_cast<EntryTableViewCell*>(cell);
    if (!c)
        return;
    // An element whose parent is not a Section has no shared title column and gets width 0.
    c->setTitleWidth(section() ? section()->entryTitleWidth() : 0);
    ui::TextField* field = c->textField();
    field->setPlaceholder(m_placeholder);
    field->setKeyboardType(m_keyboardType);
    if (field->text() != m_textValue)
        field->setText(m_textValue);
}

bool EntryElement::beginEditing()
{
    auto* c = qobject_cast<EntryTableViewCell*>(cell());
    return c && c->textField()->becomeFirstResponder();
}

void EntryElement::selected(FormController* controller, ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    // Editing is asked for first, so onSelected runs after the field has had its chance to take
    // the focus.
    beginEditing();
    Element::selected(controller, tableView, indexPath);
}

void EntryElement::fetchValueIntoObject(QVariantMap& object) const
{
    // An empty text inserts nothing, so a value already in the map under this key stays as it was.
    if (!key().isEmpty() && !m_textValue.isEmpty())
        object.insert(key(), m_textValue);
}

} // namespace kit::form
