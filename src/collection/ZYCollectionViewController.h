/*
 * Declares the tabbed collection screen, whose manage mode is driven by removeAction, doneAction
 * and the tabs delegate, all ending in setEditing. The tabs exist from construction on, the bar
 * buttons only once the view has loaded.
 */
#pragma once
#include "app/chrome/ZYSchoolTabBarController.h"

#include <QPointer>

#include "collection/ZYCollectedPhotosViewController.h"
#include "collection/ZYCollectedSchoolsViewController.h"
#include "collection/ZYCollectedTopsViewController.h"

namespace kit::ui {
class BarButtonItem;
}


// "我的收藏": the collected headlines, schools and photos under three tabs, with a manage mode
// that deletes from the tab shown. Creating one makes it the current collection screen.
class ZYCollectionViewController : public ZYSchoolTabBarController {
    Q_OBJECT
public:
    // Space kept free at the left and right ends of the tab strip, so it counts twice when the
    // button width is worked out.
    static constexpr double kTabButtonsMargin = 6;

    explicit ZYCollectionViewController(QObject* parent = nullptr);
    ~ZYCollectionViewController() override;

    ZYCollectedTopsViewController* topsViewController() const { return m_tops; }
    ZYCollectedSchoolsViewController* schoolsViewController() const { return m_schools; }
    ZYCollectedPhotosViewController* photosViewController() const { return m_photos; }

    void removeAction(); // manage
    void doneAction();
    void pushNav();      // back
    void setEditing(bool editing, bool animated) override;

    kit::ui::BarButtonItem* removeBarButton() const { return m_removeBarButton; }
    kit::ui::BarButtonItem* doneBarButton() const { return m_doneBarButton; }
    kit::ui::BarButtonItem* backBarButton() const { return m_backBarButton; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Lets the delegate call the private endManagingBeforeSwitch.
    friend class ZYCollectionTabsDelegate;
    void endManagingBeforeSwitch();
    void layoutCollectionTabButtons();

    // Guarded pointers: if a tab is destroyed, its accessor returns null instead of a dangling
    // address.
    QPointer<ZYCollectedTopsViewController> m_tops;
    QPointer<ZYCollectedSchoolsViewController> m_schools;
    QPointer<ZYCollectedPhotosViewController> m_photos;
    // Null until viewDidLoad.
    kit::ui::BarButtonItem* m_removeBarButton = nullptr;
    kit::ui::BarButtonItem* m_doneBarButton = nullptr;
    kit::ui::BarButtonItem* m_backBarButton = nullptr;
};
