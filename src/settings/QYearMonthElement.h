#pragma once
#include "kit/form/PickerEntryElement.h"
#include "kit/form/PickerEntryTableViewCell.h"

#include <QList>
#include <QPointer>

class QYearMonthElement;

// The graduation row's cell: wheel 0 "请选择" and the years, wheel 1 "请选择" and the months.
class QYearMonthEntryTableViewCell : public kit::form::PickerEntryTableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kRowWidth = 120;

    QYearMonthEntryTableViewCell(QYearMonthElement* element, const QString& reuseIdentifier);

    // Eight years, from four before the clock's year to three after it.
    static QList<int> graduationYears();
    QList<int> yearValues() const { return m_yearValues; }
    QList<int> monthValues() const { return m_monthValues; }

    int numberOfComponentsInPickerView(kit::form::PickerView*) override { return 2; }
    int pickerViewNumberOfRowsInComponent(kit::form::PickerView* pickerView, int component) override;
    QString pickerViewTitleForRowForComponent(kit::form::PickerView* pickerView, int row, int component) override;
    int rowForCurrentValueInComponent(int component) override;
    void didPickRowInComponent(int row, int component) override;

private:
    QPointer<QYearMonthElement> m_element;
    QList<int> m_yearValues;
    QList<int> m_monthValues;
};

// A year and month of graduation, each 0 until chosen.
class QYearMonthElement : public kit::form::PickerEntryElement {
    Q_OBJECT
public:
    QYearMonthElement(const QString& title, const QString& key, QObject* parent = nullptr);

    int yearValue() const { return m_yearValue; }
    int monthValue() const { return m_monthValue; }
    void setYearValue(int year);
    void setMonthValue(int month);

    // "%d年%d月" once both are chosen, "请选择" before.
    QString valueDescription() const override;

    // "gra_Time" and "gra_Time_month", always (0 when not chosen); nothing under its own key.
    void fetchValueIntoObject(QVariantMap& object) const override;

protected:
    kit::ui::TableViewCell* makeCell(const QString& reuseIdentifier) override;

private:
    int m_yearValue = 0;
    int m_monthValue = 0;
};
