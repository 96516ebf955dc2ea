#pragma once
#include "kit/form/PickerEntryElement.h"
#include "kit/form/PickerEntryTableViewCell.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class QProvinceElement;

// The region row's cell: one wheel, "请选择" and the regions of "provinces.plist" in file order.
class QProvinceEntryTableViewCell : public kit::form::PickerEntryTableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kRowWidth = 120;

    QProvinceEntryTableViewCell(QProvinceElement* element, const QString& reuseIdentifier);

    // The region names of the resource (empty when it is missing or not a list of texts).
    static QStringList loadProvinces();
    QStringList provinceValues() const { return m_provinceValues; }

    int numberOfComponentsInPickerView(kit::form::PickerView*) override { return 1; }
    int pickerViewNumberOfRowsInComponent(kit::form::PickerView*, int) override;
    QString pickerViewTitleForRowForComponent(kit::form::PickerView* pickerView, int row, int component) override;
    int rowForCurrentValueInComponent(int component) override;
    void didPickRowInComponent(int row, int component) override;

private:
    QPointer<QProvinceElement> m_element;
    QStringList m_provinceValues;
};

// The region the user lives in, none until chosen.
class QProvinceElement : public kit::form::PickerEntryElement {
    Q_OBJECT
public:
    QProvinceElement(const QString& title, const QString& key, QObject* parent = nullptr);

    std::optional<QString> provinceValue() const { return m_provinceValue; }
    void setProvinceValue(const std::optional<QString>& value) { m_provinceValue = value; }

    QString valueDescription() const override; // the name, or "请选择"

    // "UserProvince" = the name; nothing while none is chosen.
    void fetchValueIntoObject(QVariantMap& object) const override;

protected:
    kit::ui::TableViewCell* makeCell(const QString& reuseIdentifier) override;

private:
    std::optional<QString> m_provinceValue;
};
