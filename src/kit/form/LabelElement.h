#pragma once
#include "kit/form/Element.h"

namespace kit::form {

// A title with a value beside it at the right; a disclosure sign when touching it leads on.
// It shows a value and gathers none.
class LabelElement : public Element {
    Q_OBJECT
public:
    LabelElement(const QString& title, const QString& value, QObject* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);

protected:
    ui::TableViewCell* makeCell(const QString& reuseIdentifier) override;
    void configureCell(ui::TableViewCell* cell) override;

private:
    QString m_value;
};

} // namespace kit::form
