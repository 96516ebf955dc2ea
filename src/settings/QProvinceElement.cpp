#include "settings/QProvinceElement.h"

#include "kit/core/Plist.h"
#include "kit/core/Resources.h"

QProvinceEntryTableViewCell::QProvinceEntryTableViewCell(QProvinceElement* element, const QString& reuseIdentifier)
    : PickerEntryTableViewCell(reuseIdentifier)
    , m_element(element)
    , m_provinceValues(loadProvinces())
{
}

QStringList QProvinceEntryTableViewCell::loadProvinces()
{
    const QVariant list = kit::Plist::readFile(kit::Resources::pathForResource(QStringLiteral("provinces"),
                                                                               QStringLiteral("plist")));
    QStringList names;
    for (const QVariant& v : list.toList()) {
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
    return int(m_provinceValues.indexOf(*m_element->provinceValue())) + 1;
}

void QProvinceEntryTableViewCell::didPickRowInComponent(int row, int)
{
    if (!m_element)
        return;
    if (row >= 1 && row <= m_provinceValues.size())
        m_element->setProvinceValue(m_provinceValues[row - 1]);
    else
        m_element->setProvinceValue(std::nullopt);
    m_element->valueChanged();
}

QProvinceElement::QProvinceElement(const QString& title, const QString& key, QObject* parent)
    : EntryElement(title, QString(), QString(), key, parent)
{
}

QString QProvinceElement::valueDescription() const
{
    return m_provinceValue && !m_provinceValue->isEmpty() ? *m_provinceValue : QStringLiteral("请选择");
}

void QProvinceElement::valueChanged()
{
    refreshCell();
    if (onValueChanged)
        onValueChanged(this);
}

kit::ui::TableViewCell* QProvinceElement::makeCell(const QString& reuseIdentifier)
{
    return new QProvinceEntryTableViewCell(this, reuseIdentifier);
}

void QProvinceElement::configureCell(kit::ui::TableViewCell* cell)
{
    if (auto* c = qobject_cast<QProvinceEntryTableViewCell*>(cell))
        c->setValueText(title(), valueDescription(), m_centerLabel);
}

void QProvinceElement::selected(kit::form::FormController* controller, kit::ui::TableView* tableView,
                                const kit::ui::IndexPath& indexPath)
{
    if (auto* c = qobject_cast<QProvinceEntryTableViewCell*>(cell()))
        c->beginPicking();
    Element::selected(controller, tableView, indexPath);
}

void QProvinceElement::fetchValueIntoObject(QVariantMap& object) const
{
    if (m_provinceValue && !m_provinceValue->isEmpty())
        object.insert(QStringLiteral("UserProvince"), *m_provinceValue);
}
