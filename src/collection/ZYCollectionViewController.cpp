/*
 * Shows three collection tabs under one navigation bar and keeps a single manage mode in step with
 * the tab shown. The constructor fills the tabs, and viewDidLoad makes the bar buttons that are
 * swapped later. The manage button, the done button and a change of tab all go through setEditing,
 * which passes the state to the selected tab and exchanges the buttons. The tabs delegate ends
 * manage mode while the old tab is still selected, so that tab, not the new one, is told to stop.
 */
#include "collection/ZYCollectionViewController.h"

#include "app/chrome/ZYTabBarControllerSupport.h"
#include "collection/ZYCollectedPhotosViewController.h"
#include "collection/ZYCollectedSchoolsViewController.h"
#include "collection/ZYCollectedTopsViewController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Transition.h"

using namespace kit::ui;

// Ends the manage mode of the tab shown before another one is selected, which writes its
// deletions back.
class ZYCollectionTabsDelegate : public ZYSchoolTabBarControllerDelegate {
public:
    explicit ZYCollectionTabsDelegate(ZYCollectionViewController* owner) : m_owner(owner) {}
    bool zySchoolTabBarControllerShouldSelectViewControllerAtIndex(ZYSchoolTabBarController* controller,
                                                                ViewController*, int index) override
    {
        // Choosing the tab already shown leaves manage mode on. Before the view is loaded the bar
        // buttons that setEditing puts up do not exist yet, so nothing is ended then.
        if (m_owner && controller->isViewLoaded() && index != controller->selectedIndex())
            m_owner->endManagingBeforeSwitch();
        // Leaving manage mode never blocks the switch.
        return true;
    }

private:
    // The delegate is held through a shared_ptr and can outlast the screen; the pointer then reads
    // as null.
    QPointer<ZYCollectionViewController> m_owner;
};

namespace {

Button* keyButton(const QString& image, const QString& name, const QString& label)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    button->setObjectName(name);
    button->setAccessibilityLabel(label);
    button->setBackgroundImage(image);
    return button;
}

} // namespace

ZYCollectionViewController::ZYCollectionViewController(QObject* parent) : ZYSchoolTabBarController(parent)
{
    setTitle(QStringLiteral("我的收藏"));
    setZyCollectionTabBarController(this);
    m_tops = new ZYCollectedTopsViewController;
    m_schools = new ZYCollectedSchoolsViewController;
    m_photos = new ZYCollectedPhotosViewController;
    setViewControllers({m_tops.data(), m_schools.data(), m_photos.data()});
    // Set after the tabs, so the delegate is not asked about anything that happens while they are
    // filled in.
    setDelegate(std::make_shared<ZYCollectionTabsDelegate>(this));
}

ZYCollectionViewController::~ZYCollectionViewController() = default;

void ZYCollectionViewController::viewDidLoad()
{
    ZYSchoolTabBarController::viewDidLoad();
    view()->setBackgroundColor(QColor());

    m_backBarButton = imageBackButton(this, &ZYCollectionViewController::pushNav);
    auto* manage = keyButton(QStringLiteral("navigation_management_button.png"), QStringLiteral("manageButton"),
                             QStringLiteral("管理"));
    connect(manage, &Control::touchUpInside, this, &ZYCollectionViewController::removeAction);
    // Both right-hand items are made here although one shows at a time, because setEditing only
    // exchanges them.
    m_removeBarButton = new BarButtonItem(manage, this);
    auto* done = keyButton(QStringLiteral("navigation_finish_button.png"), QStringLiteral("doneButton"),
                           QStringLiteral("完成"));
    connect(done, &Control::touchUpInside, this, &ZYCollectionViewController::doneAction);
    m_doneBarButton = new BarButtonItem(done, this);
    navigationItem()->setLeftBarButtonItem(m_backBarButton);
    navigationItem()->setRightBarButtonItem(m_removeBarButton);

    if (View* strip = tabButtonsContainerView())
        connect(strip, &View::frameChanged, this, [this] { layoutCollectionTabButtons(); });
    // The signal reports later changes only, so the first layout needs a direct call.
    layoutCollectionTabButtons();
}

void ZYCollectionViewController::layoutCollectionTabButtons()
{
    View* strip = tabButtonsContainerView();
    const QList<Button*> buttons = tabButtons();
    if (!strip || buttons.isEmpty())
        return;
    // The buttons share what the two margins leave. A strip 320 wide with three buttons gives (320
    // - 12) / 3, about 102.67 each, starting at 6, 108.67 and 211.33 and ending at 314. The check
    // above also keeps this from dividing by zero.
    const double w = (strip->bounds().width() - 2 * kTabButtonsMargin) / double(buttons.size());
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i))
            buttons.at(i)->setFrame(QRectF(kTabButtonsMargin + i * w, 0, w, kTabStripHeight));
}

void ZYCollectionViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
}

void ZYCollectionViewController::setEditing(bool editing, bool animated)
{
    ViewController::setEditing(editing, animated);
    // Only the selected tab is told, so this has to run before the selection moves.
    if (ViewController* tab = selectedViewController())
        tab->setEditing(editing, animated);
    navigationItem()->setRightBarButtonItem(editing ? m_doneBarButton : m_removeBarButton, animated);
    // Manage mode takes away the back item, and the standard back button is hidden as well so that
    // it cannot fill the empty place.
    navigationItem()->setLeftBarButtonItem(editing ? nullptr : m_backBarButton, animated);
    navigationItem()->setHidesBackButton(editing, animated);
}

void ZYCollectionViewController::removeAction()
{
    setEditing(true, true);
}

void ZYCollectionViewController::doneAction()
{
    setEditing(false, true);
}

void ZYCollectionViewController::endManagingBeforeSwitch()
{
    if (isEditing())
        setEditing(false, false);
}

void ZYCollectionViewController::pushNav()
{
    // The back item is gone in manage mode, but this method is public, so direct calls are refused
    // too.
    if (isEditing())
        return;
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The fade is put on the navigation view and the pop itself is not animated, so the two do not
    // run on top of each other.
    nav->view()->addTransition(Transition::fade(0.4, Transition::Subtype::None, AnimationCurve::Linear));
    nav->popViewControllerAnimated(false);
}
