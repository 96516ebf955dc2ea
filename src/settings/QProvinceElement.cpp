/*
 * Feeds a one-wheel picker with region names read from a bundled plist and keeps the chosen name
 * in the form element, which hands it to the gathered form values. Wheel row 0 is the prompt, so
 * the name at list index i sits at row i + 1, and the cell's methods must agree on that shift.
 */
#include "settings/QProvinceElement.h"

#include "kit/core/Plist.h"
#include "kit/core/Resources.h"

QProvinceEntryTableViewCell::QProvinceEntryTableViewCell(QProvinceElement* element, const QString& reuseIdentifier)
    : PickerEntryTableViewCell(reuseIdentifier)
    , m_element(element)
    , m_provinceValues(loadProvinces())
{
    setWheelRowSize(kRowWidth, kRowHeight);
}

QStringList QProvinceEntryTableViewCell::loadProvinces()
{
    const QVariant list = kit::Plist::readFile(kit::Resources::pathForResource(QStringLiteral("provinces"),
                                                                               QStringLiteral("plist")));
    QStringList names;
    for (const QVariant& v : list.toList()) {
        // Entries that are not text or hold only whitespace are dropped. A kept name is stored
        // untrimmed, exactly as the plist spells it.
        if (v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty())
            names.append(v.toString());
    }
    return names;
}

int QProvinceEntryTableViewCell::pickerViewNumberOfRowsInComponent(kit::form::PickerView*, int)
{
    return 1 + int(m_provinceValues.size());
}

QString QProvinceEntryTableViewCell::pickerViewTitleForRowForComponent(kit::form::PickerView*, int row, int)
{
    if (row <= 0)
        return QStringLiteral("请选择");
    return row <= m_provinceValues.size() ? m_provinceValues[row - 1] : QString();
}

int QProvinceEntryTableViewCell::rowForCurrentValueInComponent(int)
{
    if (!m_element || !m_element->provinceValue())
        return 0;
    // indexOf gives -1 for a name the list lacks, and the + 1 turns that into the prompt row;
    // index 2 gives row 3.
    return int(m_provinceValues.indexOf(*m_element->provinceValue())) + 1;
}

void QProvinceEntryTableViewCell::didPickRowInComponent(int row, int)
{
    if (!m_element)
        return;
    // The prompt row clears the value, so the region then counts as missing.
    if (row >= 1 && row <= m_provinceValues.size())
        m_element->setProvinceValue(m_provinceValues[row - 1]);
    else
        m_element->setProvinceValue(std::nullopt);
    m_element->valueChanged();
}

QProvinceElement::QProvinceElement(const QString& title, const QString& key, QObject* parent)
    : PickerEntryElement(title, key, parent)
{
}

QString QProvinceElement::valueDescription() const
{
    return m_provinceValue && !m_provinceValue->isEmpty() ? *m_provinceValue : QStringLiteral("请选择");
}


kit::ui::TableViewCell* QProvinceElement::makeCell(const QString& reuseIdentifier)
{
    return new QProvinceEntryTableViewCell(this, reuseIdentifier);
}



void QProvinceElement::fetchValueIntoObject(QVariantMap& object) const
{
    if (m_provinceValue && !m_provinceValue->isEmpty())
        object.insert(QStringLiteral("UserProvince"), *m_provinceValue);
}
