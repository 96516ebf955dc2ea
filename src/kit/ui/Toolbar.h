#pragma once
#include "kit/ui/NavigationBar.h"

#include <QPointer>
#include <functional>

namespace kit::ui {

class BarButtonItem;

// A bar of items along the bottom: item views side by side, flexible spaces sharing what is
// left. Its own background (gradient or picture) is the back-most subview, so a picture
// inserted at index 1 lies over it and under the items.
class Toolbar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 12;
    static constexpr double kItemSpacing = 10;

    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    // The keyboard's accessory bar of the text entries: translucent black, a flexible space and
    // one done item that calls `done` (while `receiver` lives).
    static Toolbar* accessoryBarWithItem(const QString& title, QObject* receiver, std::function<void()> done);

    QList<BarButtonItem*> items() const;
    void setItems(const QList<BarButtonItem*>& items, bool animated = false);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return m_style == BarStyle::BlackTranslucent; }
    void setBackgroundImageForBarMetrics(const Image& image, BarMetrics metrics = BarMetrics::Default);
    Image backgroundImage() const { return m_background; }
    View* backgroundView() const { return m_backgroundView; }

protected:
    void layoutSubviews() override;

private:
    void rebuild();
    QList<QPointer<BarButtonItem>> m_items;
    QList<QPointer<View>> m_itemViews;
    View* m_backgroundView = nullptr;
    QColor m_tint;
    BarStyle m_style = BarStyle::Default;
    Image m_background;
};

} // namespace kit::ui
