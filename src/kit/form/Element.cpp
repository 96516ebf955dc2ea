/*
 * Makes a form row's cell on first request and then hands back that same cell, filled in again
 * from the element each time. cellForTableView() tries the table's reuse queue, falls back to the
 * virtual makeCell() and ends in the virtual configureCell(), which refreshCell() also runs after
 * a change. Subclasses vary those two steps and leave the flow alone.
 */
#include "kit/form/Element.h"

#include "kit/form/Section.h"
#include "kit/ui/Label.h"

namespace kit::form {

Element::Element(const QString& title, const QString& key, QObject* parent)
    : QObject(parent)
    , m_title(title)
    , m_key(key)
{
}

// The table owns the cell; cells hold their element weakly.
Element::~Element() = default;

void Element::setTitle(const QString& title)
{
    m_title = title;
    refreshCell();
}

double Element::heightForTableView(ui::TableView*) const { return m_height; }

Section* Element::section() const { return qobject_cast<Section*>(parent()); }

QString Element::reuseIdentifier() const
{
    // The element's address in hexadecimal: one at 0x1f40 gives "FormElement-1f40". Two living
    // elements cannot share it.
    return QStringLiteral("FormElement-%1").arg(quintptr(this), 0, 16);
}

ui::TableViewCell* Element::cellForTableView(ui::TableView* tableView, FormController* controller)
{
    m_controller = controller;
    // The pointer is weak, so it reads null again if the cell is destroyed, and a new cell is then
    // made.
    if (!m_cell) {
        if (tableView)
            m_cell = tableView->dequeueReusableCellWithIdentifier(reuseIdentifier());
        if (!m_cell)
            m_cell = makeCell(reuseIdentifier());
    }
    configureCell(m_cell);
    return m_cell;
}

ui::TableViewCell* Element::makeCell(const QString& reuseIdentifier)
{
    auto* cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void Element::configureCell(ui::TableViewCell* cell) { cell->textLabel()->setText(m_title); }

void Element::refreshCell()
{
    if (m_cell) {
        configureCell(m_cell);
        m_cell->setNeedsLayout();
        m_cell->update();
    }
}

void Element::selected(FormController*, ui::TableView*, const ui::IndexPath&)
{
    if (onSelected)
        onSelected(this);
}

void Element::fetchValueIntoObject(QVariantMap&) const {}

} // namespace kit::form
