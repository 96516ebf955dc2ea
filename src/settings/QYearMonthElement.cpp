/*
 * Offers graduation year and month on two wheels and stores each choice as a plain number in the
 * form element. Component 0 is the year and any other component the month; on both wheels row 0 is
 * the prompt, stored as 0, and the value at index i sits at row i + 1.
 */
#include "settings/QYearMonthElement.h"

#include "kit/core/Clock.h"

QYearMonthEntryTableViewCell::QYearMonthEntryTableViewCell(QYearMonthElement* element, const QString& reuseIdentifier)
    : PickerEntryTableViewCell(reuseIdentifier)
    , m_element(element)
    , m_yearValues(graduationYears())
{
    setWheelRowSize(kRowWidth, kRowHeight);
    for (int m = 1; m <= 12; ++m)
        m_monthValues.append(m);
}

QList<int> QYearMonthEntryTableViewCell::graduationYears()
{
    // The year is taken in local time, which around New Year can differ from UTC. The cell calls
    // this once, in its constructor, so its years stay fixed afterwards.
    const int now = kit::Clock::now().toLocalTime().date().year();
    QList<int> years;
    // Both ends are included: in 2024 the wheel runs from 2020 to 2027.
    for (int y = now - 4; y <= now + 3; ++y)
        years.append(y);
    return years;
}

int QYearMonthEntryTableViewCell::pickerViewNumberOfRowsInComponent(kit::form::PickerView*, int component)
{
    return 1 + int(component == 0 ? m_yearValues.size() : m_monthValues.size());
}

QString QYearMonthEntryTableViewCell::pickerViewTitleForRowForComponent(kit::form::PickerView*, int row, int component)
{
    if (row <= 0)
        return QStringLiteral("请选择");
    const QList<int>& values = component == 0 ? m_yearValues : m_monthValues;
    if (row > values.size())
        return {};
    return (component == 0 ? QStringLiteral("%1年") : QStringLiteral("%1月")).arg(values[row - 1]);
}

int QYearMonthEntryTableViewCell::rowForCurrentValueInComponent(int component)
{
    if (!m_element)
        return 0;
    const int value = component == 0 ? m_element->yearValue() : m_element->monthValue();
    const QList<int>& values = component == 0 ? m_yearValues : m_monthValues;
    return int(values.indexOf(value)) + 1; // 0 ("请选择") when not among them
}

void QYearMonthEntryTableViewCell::didPickRowInComponent(int row, int component)
{
    if (!m_element)
        return;
    const QList<int>& values = component == 0 ? m_yearValues : m_monthValues;
    // Turning a wheel back to the prompt stores 0 for that part and leaves the other part as it
    // was.
    const int value = row >= 1 && row <= values.size() ? values[row - 1] : 0;
    if (component == 0)
        m_element->setYearValue(value);
    else
        m_element->setMonthValue(value);
    m_element->valueChanged();
}

QYearMonthElement::QYearMonthElement(const QString& title, const QString& key, QObject* parent)
    : PickerEntryElement(title, key, parent)
{
}

void QYearMonthElement::setYearValue(int year) { m_yearValue = qMax(0, year); }
// A month outside 1 to 12 becomes 0, not the nearest month: 13 gives 0.
void QYearMonthElement::setMonthValue(int month) { m_monthValue = month >= 1 && month <= 12 ? month : 0; }

QString QYearMonthElement::valueDescription() const
{
    // With only one part chosen the row still shows the prompt, although fetchValueIntoObject
    // passes on the chosen part.
    if (m_yearValue != 0 && m_monthValue != 0)
        return QStringLiteral("%1年%2月").arg(m_yearValue).arg(m_monthValue);
    return QStringLiteral("请选择");
}


kit::ui::TableViewCell* QYearMonthElement::makeCell(const QString& reuseIdentifier)
{
    return new QYearMonthEntryTableViewCell(this, reuseIdentifier);
}



void QYearMonthElement::fetchValueIntoObject(QVariantMap& object) const
{
    object.insert(QStringLiteral("gra_Time"), m_yearValue);
    object.insert(QStringLiteral("gra_Time_month"), m_monthValue);
}
