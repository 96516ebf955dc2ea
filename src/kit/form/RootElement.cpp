/*
 * Holds the sections of a form in order and answers lookups by position or key by walking them and
 * their elements.
 */
#include "kit/form/RootElement.h"

#include "kit/form/Element.h"
#include "kit/form/Section.h"

namespace kit::form {

RootElement::RootElement(const QString& title, QObject* parent)
    : QObject(parent)
    , m_title(title)
{
}

RootElement::~RootElement() = default;

void RootElement::addSection(Section* section)
{
    if (!section)
        return;
    // Parenting makes Qt delete the section along with this root, so the destructor has nothing to
    // do.
    section->setParent(this);
    m_sections.append(section);
}

// Null for a section or row out of range, so callers can pass an unchecked position.
Element* RootElement::elementAt(int section, int row) const
{
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    const QList<Element*> rows = m_sections[section]->elements();
    return row >= 0 && row < rows.size() ? rows[row] : nullptr;
}

Element* RootElement::elementWithKey(const QString& key) const
{
    for (Section* s : m_sections) {
        for (Element* e : s->elements()) {
            if (e->key() == key)
                return e;
        }
    }
    return nullptr;
}

void RootElement::fetchValueIntoObject(QVariantMap& object) const
{
    for (Section* s : m_sections) {
        for (Element* e : s->elements())
            e->fetchValueIntoObject(object);
    }
}

} // namespace kit::form
