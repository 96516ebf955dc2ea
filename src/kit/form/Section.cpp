/*
 * Keeps a group's elements and its optional footer view, whose ownership depends on whether it has
 * a parent widget.
 */
#include "kit/form/Section.h"

#include "kit/form/EntryElement.h"
#include "kit/ui/Font.h"
#include "kit/ui/View.h"

#include <QFontMetricsF>

namespace kit::form {

Section::Section(const QString& title, QObject* parent)
    : QObject(parent)
    , m_title(title)
{
}

Section::~Section()
{
    // A view with a parent widget is deleted by that parent; the QPointer reads null if that has
    // already happened.
    if (m_footerView && !m_footerView->parentWidget())
        delete m_footerView.data();
}

void Section::setFooterView(ui::View* view)
{
    // Without this check, setting the same unparented view again would delete it and keep it.
    if (m_footerView == view)
        return;
    if (m_footerView && !m_footerView->parentWidget())
        delete m_footerView.data();
    m_footerView = view;
}

void Section::addElement(Element* element)
{
    if (!element)
        return;
    element->setParent(this);
    m_elements.append(element);
}

double Section::entryTitleWidth() const
{
    const QFontMetricsF metrics(EntryElement::titleFont());
    double widest = 0;
    for (Element* e : m_elements) {
        if (qobject_cast<EntryElement*>(e))
            widest = qMax(widest, metrics.horizontalAdvance(e->title()));
    }
    return std::ceil(widest);
}

} // namespace kit::form
