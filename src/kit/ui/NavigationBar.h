#pragma once
#include "kit/ui/View.h"

#include <QFont>
#include <QMap>
#include <QPointer>

namespace kit::ui {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

enum class BarMetrics { Default = 0, LandscapePhone = 1 };
enum class BarStyle { Default, Black, BlackTranslucent };

// The bar at the top of a navigation stack: the top item's title (or title view), its left and
// right items, and a back button to the previous item unless hidden or replaced by a left item.
// Drawn as a gradient of the tint colour, or with a background picture per bar metrics: bars
// 40 points high or less use the landscape picture when there is one.
// Custom bar classes derive from it and are handed to the NavigationController.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);

    virtual void setBackgroundImageForBarMetrics(const Image& image, BarMetrics metrics);
    Image backgroundImageForBarMetrics(BarMetrics metrics) const { return m_backgrounds.value(int(metrics)); }
    BarMetrics currentBarMetrics() const;
    Image currentBackgroundImage() const; // what the bar shows now (null: the tint gradient)

    // Title look.
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);

    // Items, bottom to top. The navigation stack keeps these in step with its screens.
    QList<NavigationItem*> items() const;
    void setItems(const QList<NavigationItem*>& items, bool animated = false);
    void pushNavigationItem(NavigationItem* item, bool animated);
    NavigationItem* popNavigationItemAnimated(bool animated);
    NavigationItem* topItem() const;
    NavigationItem* backItem() const;

    // What is shown now, for tests and the tour.
    Label* titleLabel() const { return m_titleLabel; }
    View* titleView() const;
    View* leftView() const;       // the left item's view or the back button, null when none
    View* rightView() const;
    Button* backButton() const { return m_backButton; }
    bool isBackButtonShown() const;

signals:
    void backButtonTapped(); // the navigation stack pops

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void refresh();

private:
    QColor m_tint;
    BarStyle m_style = BarStyle::Default;
    QMap<int, Image> m_backgrounds;
    QFont m_titleFont;
    QColor m_titleColor;
    QList<QPointer<NavigationItem>> m_items;
    Label* m_titleLabel = nullptr;
    Button* m_backButton = nullptr;
    QPointer<View> m_shownLeft;
    QPointer<View> m_shownRight;
    QPointer<View> m_shownTitleView;
};

} // namespace kit::ui
