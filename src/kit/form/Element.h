#pragma once
#include "kit/form/FormController.h"
#include "kit/ui/TableView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kit::form {

class Section;

// One row of a form: a title, the key its value is gathered under, and the cell that shows it.
// Each element makes its own cell once and shows it again whenever its row comes into view, so
// what the user typed stays in the cell's widgets and in the element.
class Element : public QObject {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 44;

    explicit Element(const QString& title = QString(), const QString& key = QString(), QObject* parent = nullptr);
    ~Element() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    virtual double heightForTableView(ui::TableView* tableView) const;
    void setHeight(double height) { m_height = height; }
    Section* section() const;

    // Run when the row is touched (after the element's own response).
    std::function<void(Element*)> onSelected;

    ui::TableViewCell* cellForTableView(ui::TableView* tableView, FormController* controller);
    ui::TableViewCell* cell() const { return m_cell; } // null until shown
    FormController* controller() const { return m_controller; }
    // The row's touch: the element's response, then onSelected.
    virtual void selected(FormController* controller, ui::TableView* tableView, const ui::IndexPath& indexPath);
    // Writes the element's value under its key; elements without a value write nothing.
    virtual void fetchValueIntoObject(QVariantMap& object) const;
    // Shows the element's current state in its cell, when it has one.
    void refreshCell();

protected:
    virtual ui::TableViewCell* makeCell(const QString& reuseIdentifier);
    virtual void configureCell(ui::TableViewCell* cell);
    // One identifier per element, so that no other row ever takes this element's cell.
    QString reuseIdentifier() const;

private:
    QString m_title;
    QString m_key;
    double m_height = kDefaultHeight;
    QPointer<ui::TableViewCell> m_cell;
    QPointer<FormController> m_controller;
};

} // namespace kit::form
