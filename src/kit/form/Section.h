#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kit::ui {
class View;
}

namespace kit::form {

class Element;

// A group of rows with an optional title above and a footer below: a text, or a view of the
// screen's own (which wins).
class Section : public QObject {
    Q_OBJECT
public:
    explicit Section(const QString& title = QString(), QObject* parent = nullptr);
    ~Section() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString footer() const { return m_footer; }
    void setFooter(const QString& footer) { m_footer = footer; }
    // The section takes the view; the table shows it (and then holds it) when the section is in view.
    ui::View* footerView() const { return m_footerView; }
    void setFooterView(ui::View* view);

    void addElement(Element* element); // takes it
    QList<Element*> elements() const { return m_elements; }

    // The widest title of the section's entries, so that their fields line up.
    double entryTitleWidth() const;

private:
    QString m_title;
    QString m_footer;
    QPointer<ui::View> m_footerView;
    QList<Element*> m_elements;
};

} // namespace kit::form
