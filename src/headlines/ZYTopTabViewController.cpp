/*
 * Hosts two headline feeds in one content area and switches between them by bringing one view to
 * the front. Both feed views stay in place, so switching loads nothing anew by itself; the feed
 * coming forward gets its appearance calls from here and decides what to update. The button
 * handlers are the single path for a switch, used by taps and by viewWillAppear alike, which keeps
 * the button images, title, front view and m_selectedViewController in step.
 */
#include "headlines/ZYTopTabViewController.h"

#include "headlines/ZYTopGlobalTableViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Transition.h"
#include "kit/ui/View.h"

using namespace kit::ui;

namespace {
// The same image serves both states, so a press does not flash a different picture; the image
// shows which feed is selected.
void setBackground(Button* button, const QString& image)
{
    button->setBackgroundImage(image, ControlStateNormal);
    button->setBackgroundImage(image, ControlStateHighlighted);
}
} // namespace

ZYTopTabViewController::ZYTopTabViewController(QObject* parent)
    : ViewController(parent)
{
    m_globalViewController = new ZYTopGlobalTableViewController(TableViewStyle::Plain, this);
    m_subscribedViewController = new ZYTopSubscribedTableViewController(TableViewStyle::Plain, this);
    // Set before the feed views are loaded in viewDidLoad: the subscribed feed finds its
    // navigation controller through this pointer.
    m_globalViewController->setTopViewController(this);
    m_subscribedViewController->setTopViewController(this);
    addChildViewController(m_globalViewController);
    addChildViewController(m_subscribedViewController);
}

ZYTopTabViewController::~ZYTopTabViewController() = default;

// Only records the choice; viewWillAppear acts on it. Anything but the two feeds is ignored, null
// included, so a selection cannot be cleared here.
void ZYTopTabViewController::setSelectedViewController(ViewController* controller)
{
    if (controller != m_globalViewController && controller != m_subscribedViewController)
        return;
    m_selectedViewController = controller;
}

void ZYTopTabViewController::viewDidLoad()
{
    View* root = view();
    root->setBackgroundColor(Qt::transparent);
    const QRectF b = root->bounds();

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYTopTabViewController::back));

    auto* refreshButton = new Button(Button::Type::Custom, QRectF(0, 0, 34, 29));
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    refreshButton->setBackgroundImage(QStringLiteral("top_refresh.png"));
    connect(refreshButton, &Control::touchUpInside, this, &ZYTopTabViewController::refresh);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(refreshButton, this));

    // The content area takes what the switch leaves: a root 460 high gives an area 420 high,
    // starting at y 40.
    m_contentView = new View(QRectF(0, kSwitchHeight, b.width(), b.height() - kSwitchHeight));
    m_contentView->setObjectName(QStringLiteral("topTabContentView"));
    m_contentView->setBackgroundColor(Qt::transparent);
    m_contentView->setAutoresizingMask(FlexibleSize);
    root->addSubview(m_contentView);
    // Loads both feed views up front. The subscribed one is added last and so lies on top until
    // bringFeedToFront is first called.
    for (ViewController* feed : {static_cast<ViewController*>(m_globalViewController),
                                 static_cast<ViewController*>(m_subscribedViewController)}) {
        View* v = feed->view();
        v->setFrame(m_contentView->bounds());
        v->setAutoresizingMask(FlexibleSize);
        m_contentView->addSubview(v);
    }

    m_bbImageView = new ImageView(QRectF(0, 0, b.width(), kSwitchHeight));
    m_bbImageView->setObjectName(QStringLiteral("topSwitchBackground"));
    m_bbImageView->setImage(QStringLiteral("top_button_background.png"));
    m_bbImageView->setAutoresizingMask(FlexibleWidth);
    root->addSubview(m_bbImageView);

    // The two buttons meet without a gap: 16 + 144 = 160, where the right one starts. It ends at
    // 304, which leaves the same margin of 16 on a width of 320.
    m_leftButton = new Button(Button::Type::Custom, QRectF(16, 6, 144, 28));
    m_leftButton->setObjectName(QStringLiteral("globalButton"));
    setBackground(m_leftButton, QStringLiteral("top_left_button_selected.png"));
    connect(m_leftButton, &Control::touchUpInside, this, &ZYTopTabViewController::globalButtonPressed);
    root->addSubview(m_leftButton);

    m_rightButton = new Button(Button::Type::Custom, QRectF(160, 6, 144, 28));
    m_rightButton->setObjectName(QStringLiteral("subscribedButton"));
    setBackground(m_rightButton, QStringLiteral("top_right_button_normal.png"));
    connect(m_rightButton, &Control::touchUpInside, this, &ZYTopTabViewController::subscribedButtonPressed);
    root->addSubview(m_rightButton);
}

void ZYTopTabViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // The global feed is the default when nothing was chosen. Going through the button handlers
    // also runs the chosen feed's appearance calls each time this screen appears.
    if (!m_selectedViewController)
        m_selectedViewController = m_globalViewController;
    if (m_selectedViewController == m_subscribedViewController)
        subscribedButtonPressed();
    else
        globalButtonPressed();
}

// Stands in for the container's appearance handling: the feed prepares itself before it is raised
// and is told it has appeared afterwards. There is no check for the feed already in front, so
// tapping the selected button again repeats its appearance, which for the subscribed feed can
// start a refresh.
void ZYTopTabViewController::bringFeedToFront(ViewController* feed, bool animated)
{
    view();
    feed->viewWillAppear(animated);
    View* v = feed->view();
    // The content area may have changed size since the feed was last in front.
    v->setFrame(m_contentView->bounds());
    m_contentView->bringSubviewToFront(v);
    feed->viewDidAppear(animated);
}

void ZYTopTabViewController::globalButtonPressed()
{
    // The buttons are created in viewDidLoad, so the view is asked for before they are touched.
    view();
    setBackground(m_leftButton, QStringLiteral("top_left_button_selected.png"));
    setBackground(m_rightButton, QStringLiteral("top_right_button_normal.png"));
    bringFeedToFront(m_globalViewController, true);
    setTitle(QStringLiteral("最头条"));
    m_selectedViewController = m_globalViewController;
}

void ZYTopTabViewController::subscribedButtonPressed()
{
    view();
    setBackground(m_leftButton, QStringLiteral("top_left_button_normal.png"));
    setBackground(m_rightButton, QStringLiteral("top_right_button_selected.png"));
    bringFeedToFront(m_subscribedViewController, true);
    setTitle(QStringLiteral("我的学校动态"));
    m_selectedViewController = m_subscribedViewController;
}

// Reaches only the selected feed. Before a first selection neither branch matches and nothing
// happens.
void ZYTopTabViewController::refresh()
{
    if (m_selectedViewController == m_globalViewController)
        m_globalViewController->refresh();
    else if (m_selectedViewController == m_subscribedViewController)
        m_subscribedViewController->refresh();
}

void ZYTopTabViewController::back()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The fade is put on the navigation controller's view, which outlasts this screen, and before
    // the pop so that it covers the change. The pop itself is not animated, or two animations
    // would run at once.
    nav->view()->addTransition(Transition::fade(kBackTransitionSeconds));
    nav->popViewControllerAnimated(false);
}
