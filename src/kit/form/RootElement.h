#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace kit::form {

class Element;
class Section;

// A whole form: its title (the screen's), whether it is drawn grouped, and its sections.
class RootElement : public QObject {
    Q_OBJECT
public:
    explicit RootElement(const QString& title = QString(), QObject* parent = nullptr);
    ~RootElement() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    bool isGrouped() const { return m_grouped; }
    void setGrouped(bool grouped) { m_grouped = grouped; }

    void addSection(Section* section); // takes it
    QList<Section*> sections() const { return m_sections; }
    Element* elementAt(int section, int row) const;
    Element* elementWithKey(const QString& key) const; // the first with that key

    // Every element writes its value into the map, in the order of the form.
    void fetchValueIntoObject(QVariantMap& object) const;

private:
    QString m_title;
    bool m_grouped = true;
    QList<Section*> m_sections;
};

} // namespace kit::form
