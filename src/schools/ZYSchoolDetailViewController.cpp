/*
 * Builds the tab container for one school, with a back button on the left and a hotline button on
 * the right of the navigation bar. The constructor creates the four tabs in a fixed order, and the
 * accessors find them again by position, so both must change together. The photos tab comes from
 * ZYScreenOpeners, with a plain placeholder when that gives none. The hotline button raises an
 * alert that reports back to this controller, which opens the phone link if the call button was
 * chosen.
 */
#include "schools/ZYSchoolDetailViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYTabBarControllerSupport.h"
#include "kit/core/BuildSettings.h"
#include "kit/platform/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "schools/ZYSchoolOverviewViewController.h"
#include "schools/ZYSchoolTimesPmViewController.h"
#include "schools/ZYSchoolTopTableViewController.h"

using namespace kit::ui;

namespace {

// The button shows only a picture, so the accessibility label supplies the words a screen reader
// needs.
Button* imageButton(const QString& image, double w, double h, const QString& name, const QString& label)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, w, h));
    button->setObjectName(name);
    button->setAccessibilityLabel(label);
    button->setBackgroundImage(image);
    return button;
}

// Placeholder for the photos tab: a white view with one grey line of text saying that the school
// has no photos yet.
class EmptyPhotosViewController : public ViewController {
public:
    EmptyPhotosViewController() { setTitle(QStringLiteral("照片")); }
    void viewDidLoad() override
    {
        View* root = view();
        root->setBackgroundColor(Qt::white);
        auto* label = new Label(QRectF(0, 120, root->bounds().width(), 24), root);
        label->setObjectName(QStringLiteral("noPhotosLabel"));
        // The label's width follows the view's, so the text stays centred when the view is
        // resized.
        label->setAutoresizingMask(FlexibleWidth);
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::systemFontOfSize(16));
        label->setTextColor(QColor(0x88, 0x88, 0x88));
        label->setText(QStringLiteral("该学校暂时没有照片"));
    }
};

} // namespace

// The placeholder class is local to this source file, so callers receive it as a plain
// ViewController.
ViewController* ZYSchoolDetailViewController::makeEmptyPhotosViewController() { return new EmptyPhotosViewController; }

ZYSchoolDetailViewController::ZYSchoolDetailViewController(const ZYSchool& school, QObject* parent)
    : ZYSchoolTabBarController(parent), m_school(school)
{
    setTitle(QStringLiteral("学校详情"));
    // Makes this the current school tab container, replacing the one set by an earlier opening.
    setZySchoolTabBarController(this);
    auto* overview = new ZYSchoolOverviewViewController(school);
    auto* tops = new ZYSchoolTopTableViewController(school);
    tops->setTopViewController(this);
    ViewController* photos = ZYScreenOpeners::makeSchoolPhotos(school.IndexID);
    // Null means that no photos screen could be made. The placeholder then fills the slot, which
    // also keeps the ranking history at index 3.
    if (!photos)
        photos = makeEmptyPhotosViewController();
    // Set for both kinds of photos screen, so the tab reads the same whichever one is used.
    photos->setTitle(QStringLiteral("照片"));
    auto* history = new ZYSchoolTimesPmViewController(school);
    // The accessors below rely on this order: 0 overview, 1 headlines, 2 photos, 3 history.
    setViewControllers({overview, tops, photos, history});
    setSelectedIndex(0);
}

ZYSchoolDetailViewController::~ZYSchoolDetailViewController() = default;

// value() gives null for a position that does not exist, and the cast gives null for a controller
// of another class, so a wrong tab order shows up as a null result and not as a bad pointer.
ZYSchoolOverviewViewController* ZYSchoolDetailViewController::overviewViewController() const
{
    return qobject_cast<ZYSchoolOverviewViewController*>(viewControllers().value(0));
}

ZYSchoolTopTableViewController* ZYSchoolDetailViewController::topTableViewController() const
{
    return qobject_cast<ZYSchoolTopTableViewController*>(viewControllers().value(1));
}

// Returned without a cast, since this tab may hold either the installed photos screen or the
// placeholder.
ViewController* ZYSchoolDetailViewController::photosViewController() const { return viewControllers().value(2); }

ZYSchoolTimesPmViewController* ZYSchoolDetailViewController::timesPmViewController() const
{
    return qobject_cast<ZYSchoolTimesPmViewController*>(viewControllers().value(3));
}

void ZYSchoolDetailViewController::viewDidLoad()
{
    ZYSchoolTabBarController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolDetailViewController::backAction));
    auto* phone = imageButton(QStringLiteral("navigation_telphone_button.png"), 62, 28, QStringLiteral("hotlineButton"),
                              QStringLiteral("拨打热线"));
    connect(phone, &Control::touchUpInside, this, &ZYSchoolDetailViewController::showHotlinePrompt);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(phone, this));
}

void ZYSchoolDetailViewController::viewWillAppear(bool animated)
{
    // The navigation controller's bars are shared by the screens on its stack, so their state is
    // set again at each appearance, including a return from a screen pushed on top.
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
}

void ZYSchoolDetailViewController::backAction()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// The position in the title list is the button index that comes back to the delegate: 0 calls and
// 1 cancels. Reordering the titles means changing the cancel index and the test in
// alertViewClickedButtonAtIndex too.
void ZYSchoolDetailViewController::showHotlinePrompt()
{
    const QString display = kit::BuildSettings::shared().string(QStringLiteral("hotlineDisplay"));
    auto* alert = new kit::AlertView(QStringLiteral("拨打Plenx免费电话\n咨询留学问题"), QString(), this, QString(),
                                     {QStringLiteral("拨打 ") + display, QStringLiteral("取消")});
    alert->setCancelButtonIndex(1);
    alert->setButtonLayout(kit::AlertView::ButtonLayout::Stacked);
    alert->setTag(kHotlineAlertTag);
    alert->show();
}

void ZYSchoolDetailViewController::alertViewClickedButtonAtIndex(kit::AlertView* alert, int buttonIndex)
{
    // Acts only on the hotline alert, recognised by its tag, and only on its call button;
    // cancelling ends here.
    if (!alert || alert->tag() != kHotlineAlertTag || buttonIndex != 0)
        return;
    const QString digits = kit::BuildSettings::shared().string(QStringLiteral("hotlineDigits"));
    if (!digits.isEmpty())
        kit::Application::shared()->openURL(QStringLiteral("telprompt://") + digits);
}
