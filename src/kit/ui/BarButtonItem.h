#pragma once
#include "kit/ui/Image.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace kit::ui {

class View;

// An item of a navigation bar or toolbar: a custom view (the app's image buttons), a titled
// bar button, or a flexible or fixed space. Emits triggered() when a titled item is touched
// (a custom view handles its own touches).
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { CustomView, Title, Image, FlexibleSpace, FixedSpace };
    enum class Style { Plain, Bordered, Done };

    explicit BarButtonItem(View* customView, QObject* parent = nullptr);      // takes the view
    BarButtonItem(const QString& title, Style style, QObject* parent = nullptr);
    BarButtonItem(const kit::ui::Image& image, Style style, QObject* parent = nullptr);
    static BarButtonItem* flexibleSpace(QObject* parent = nullptr);
    static BarButtonItem* fixedSpace(double width, QObject* parent = nullptr);
    ~BarButtonItem() override;

    Kind kind() const { return m_kind; }
    Style style() const { return m_style; }
    View* customView() const { return m_customView; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    kit::ui::Image image() const { return m_image; }
    double width() const { return m_width; }   // fixed spaces; 0 otherwise
    void setWidth(double width);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The view a bar shows for this item (the custom view, or a bar button made on first use);
    // null for spaces.
    View* itemView();
    void trigger() { if (m_enabled) emit triggered(); }

signals:
    void triggered();
    void changed();

private:
    Kind m_kind;
    Style m_style = Style::Plain;
    QPointer<View> m_customView;
    QString m_title;
    kit::ui::Image m_image;
    double m_width = 0;
    bool m_enabled = true;
    int m_tag = 0;
};

} // namespace kit::ui
