#pragma once
#include "kit/ui/View.h"

#include <QList>
#include <QString>

class ZYSlidingTabsControl;
class ZYSortButton;

// What the sort tabs need from their screen.
class ZYSlidingTabsControlDelegate {
public:
    virtual ~ZYSlidingTabsControlDelegate() = default;
    virtual QString titleForAtIndex(ZYSlidingTabsControl* control, int index) = 0;
    // The selected tab or its direction changed (after a touch and after selection from code).
    virtual void touchUpInsideTabIndexWithDirection(int /*index*/, int /*direction*/) {}
    // Part of the protocol; the control does not send it.
    virtual void touchDownAtTabIndexWithDirection(int /*index*/, int /*direction*/) {}
};

// The highlight that slides under the selected tab.
class ZYSlidingTabsTab : public kit::ui::View {
    Q_OBJECT
public:
    explicit ZYSlidingTabsTab(const QRectF& frame, QWidget* parent = nullptr);
    static QString imageName() { return QStringLiteral("school_center_button_selected.png"); }

protected:
    void draw(QPainter& painter) override;

private:
    kit::ui::Image m_image;
};

// A row of sort tabs, 320 x 46, with a sliding highlight under the selected one. Exactly one
// tab has a direction (1 ascending, 2 descending); the others have 0.
class ZYSlidingTabsControl : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 46;
    static constexpr double kSlideDuration = 0.1;

    // Starts on tab 0, descending, without telling the delegate. The delegate is not owned and
    // must outlive the control (or be cleared with setDelegate(nullptr)).
    ZYSlidingTabsControl(int tabCount, ZYSlidingTabsControlDelegate* delegate, QWidget* parent = nullptr);

    ZYSlidingTabsControlDelegate* delegate() const { return m_delegate; }
    void setDelegate(ZYSlidingTabsControlDelegate* delegate) { m_delegate = delegate; }

    ZYSlidingTabsTab* tab() const { return m_tab; }
    const QList<ZYSortButton*>& buttons() const { return m_buttons; }
    int tabCount() const { return int(m_buttons.size()); }
    // The tab with a direction, -1 when none.
    int selectedIndex() const;
    int directionAtIndex(int index) const;

    // Selects tab `index` with `direction` as given (no toggling) and tells the delegate as a
    // touch would. An index out of range does nothing; a direction other than 1 or 2 counts as 2
    // (descending), so one tab always carries a direction.
    void selectTabIndexAndSortDirection(int index, int direction);

    // The touch-up-inside handler of every tab button.
    void touchUpInsideAction(ZYSortButton* button);

    void setFrame(const QRectF& frame) override; // the size stays 320 x 46

private:
    void apply(int index, int direction);
    double tabWidth() const;

    ZYSlidingTabsControlDelegate* m_delegate = nullptr;
    ZYSlidingTabsTab* m_tab = nullptr;
    QList<ZYSortButton*> m_buttons;
};
