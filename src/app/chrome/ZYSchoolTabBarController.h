#pragma once
#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <memory>

class ZYSchoolTabBarController;

// Optional observer of a tab container.
class ZYSchoolTabBarControllerDelegate {
public:
    virtual ~ZYSchoolTabBarControllerDelegate() = default;
    // False vetoes the selection.
    virtual bool zySchoolTabBarControllerShouldSelectViewControllerAtIndex(ZYSchoolTabBarController*,
                                                                        kit::ui::ViewController*, int)
    {
        return true;
    }
    virtual void zySchoolTabBarControllerDidSelectViewControllerAtIndex(ZYSchoolTabBarController*,
                                                                     kit::ui::ViewController*, int)
    {
    }
};

// A container with a strip of tab buttons (35 points) on top and the selected child's view
// below; the base of the school detail. Touching a tab slides the new child in from the side.
//
// Children without a QObject parent are taken over (deleted with the container, or when a later
// setViewControllers drops them); children with a parent stay their parent's.
class ZYSchoolTabBarController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr int kNotFound = 2147483647;
    static constexpr double kTabStripHeight = 35;
    static constexpr int kTabButtonTagBase = 1000;
    static constexpr double kSlideDuration = 0.3;

    explicit ZYSchoolTabBarController(QObject* parent = nullptr);
    ~ZYSchoolTabBarController() override;

    QList<kit::ui::ViewController*> viewControllers() const;
    void setViewControllers(const QList<kit::ui::ViewController*>& controllers);

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { setSelectedIndexAnimated(index, false); }
    void setSelectedIndexAnimated(int index, bool animated);
    kit::ui::ViewController* selectedViewController() const;
    void setSelectedViewController(kit::ui::ViewController* controller) { setSelectedViewControllerAnimated(controller, false); }
    // Does nothing for a controller that is not a child.
    void setSelectedViewControllerAnimated(kit::ui::ViewController* controller, bool animated);

    std::shared_ptr<ZYSchoolTabBarControllerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ZYSchoolTabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Null until the view is loaded.
    kit::ui::View* tabButtonsContainerView() const { return m_strip; }
    kit::ui::View* contentContainerView() const { return m_content; }
    QList<kit::ui::Button*> tabButtons() const;
    kit::ui::Button* tabButtonAtIndex(int index) const;
    bool isSwitching() const { return m_switching; }

    static QString stripImageName() { return QStringLiteral("school_detail_tab_button_background.png"); }
    static QString selectedTabImageName() { return QStringLiteral("collection_tab_button_background.png"); }

    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation o) const override;

    // The touch-down handler of every tab button: selects tag - 1000, animated.
    void tabButtonPressed(kit::ui::Button* button);

protected:
    void reloadTabButtons();
    void removeTabButtons();
    void addTabButtons();
    void layoutTabButtons();
    void selectTabButton(kit::ui::Button* button);
    void deselectTabButton(kit::ui::Button* button);
    void centerIndicatorOnButton(kit::ui::Button*) {}
    void forwardAppearance(bool begin, bool appearing, bool animated) override;

private:
    void show(kit::ui::ViewController* to, kit::ui::ViewController* from, int index, bool animated);
    void hideShown(kit::ui::ViewController* keep);

    QList<QPointer<kit::ui::ViewController>> m_controllers;
    int m_selectedIndex = kNotFound;
    std::shared_ptr<ZYSchoolTabBarControllerDelegate> m_delegate;
    QPointer<kit::ui::View> m_strip;
    QPointer<kit::ui::View> m_content;
    QList<QPointer<kit::ui::Button>> m_buttons;
    QPointer<kit::ui::ViewController> m_shown; // whose view is in the content area
    bool m_switching = false;
};
