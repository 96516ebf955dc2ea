#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace kit::ui {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top: a title (or a title view),
// left and right items, the back button (hidden on request) and the item that the next screen
// shows as its back button.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    View* titleView() const { return m_titleView; }
    void setTitleView(View* view);          // shown instead of the title; the item keeps it

    BarButtonItem* leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem* item, bool animated = false);
    BarButtonItem* rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(BarButtonItem* item, bool animated = false);
    BarButtonItem* backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem* item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

signals:
    void changed();

private:
    QString m_title;
    QPointer<View> m_titleView;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    QPointer<BarButtonItem> m_back;
    bool m_hidesBackButton = false;
};

} // namespace kit::ui
