// The navigation stack: appearance order, ownership, bars per screen, transitions, modals.
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "support/TestHome.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace kit::ui;

// QTest::addColumn and QFETCH carry values in a QVariant, so Transition has to be known to the
// meta-type system before transitionsAsDrawn can use it as a column. The macro belongs at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(kit::ui::Transition)

namespace {

// Shared by the pages, the drawn view and the test lambdas, so its order is the order of calls
// across objects. init() empties it, and tests clear it again just before the step whose calls
// they compare.
QStringList g_log;

// A screen that writes its load and appearance calls to g_log as "name call". A trailing "*" marks
// animated = true, so "B didAppear*" and "B didAppear" are different entries and a wrong flag
// fails the comparison.
class Page : public ViewController {
public:
    // The parent decides who frees the page: without one the stack deletes it after a pop, with
    // one it lives on. The title is what the bar's title label is later compared with.
    explicit Page(const QString& name, QObject* parent = nullptr) : ViewController(parent), m_name(name)
    {
        setTitle(name);
    }
    void viewDidLoad() override { g_log << m_name + u" didLoad"; }
    void viewWillAppear(bool animated) override
    {
        g_log << m_name + u" willAppear" + (animated ? u"*" : u"");
        // The modal test presents page M without pushing it on a stack, so the controller has to
        // be checked before it is used.
        if (navigationController()) {
            // Both bars are set on each appearance, not only when a flag is true, so that whatever
            // the previous screen chose is overwritten. Doing it without animation lets tests
            // compare frames straight after a push or pop.
            navigationController()->setNavigationBarHidden(hidesBar, false);
            navigationController()->setToolbarHidden(!showsToolbar, false);
        }
    }
    void viewDidAppear(bool animated) override { g_log << m_name + u" didAppear" + (animated ? u"*" : u""); }
    void viewWillDisappear(bool animated) override { g_log << m_name + u" willDisappear" + (animated ? u"*" : u""); }
    void viewDidDisappear(bool animated) override { g_log << m_name + u" didDisappear" + (animated ? u"*" : u""); }
    // Both flags are read only in viewWillAppear. Set them before the page is pushed; a change on
    // a page already showing has no effect until it appears again.
    bool hidesBar = false;
    bool showsToolbar = false;

private:
    QString m_name;
};

// Logs when it is drawn.
class DrawnView : public View {
public:
    using View::View;

protected:
    // Logs on each paint, so "drawn" may turn up more than once; a test should look at where the
    // first one stands, not at the count.
    void draw(QPainter&) override { g_log << QStringLiteral("drawn"); }
};

} // namespace

// Each test starts from the same small world that init() builds: a shown window whose navigation
// stack holds only page A. A test pushes, pops or presents pages, then compares g_log, frames or
// grabbed pixels with fixed values. Animations are off unless a test turns them on, which is why
// most checks can follow a call directly, while animated ones wait with QTRY macros or force the
// end with finishAll().
class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        g_log.clear();
        Animation::setAnimationsEnabled(false);
        // Created before the window and released after it in cleanup(), so the window lives its
        // whole life inside the test home.
        m_home = std::make_unique<testing::TestHome>();
        m_window = std::make_unique<Window>();
        m_root = new Page(QStringLiteral("A"));
        m_nav = new NavigationController(m_root);
        m_window->setRootViewController(m_nav);
        // Showing the window is what makes page A load and appear, so its three calls are already
        // in the log when a test begins. Tests that compare the full log clear it first.
        m_window->makeKeyAndVisible();
        // Waits until the window is really on screen. A failure in init() makes Qt Test skip the
        // test function, so no test runs against an unexposed window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first, then deletions that were only scheduled are carried out by the
        // next line, and the home goes last, so none of these objects outlives it.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The switch is global and several tests leave it on; without this it would stay on past
        // the test that set it.
        Animation::setAnimationsEnabled(false);
        m_home.reset();
    }

    void rootAppearsWithWindow()
    {
        // Compares what init() logged, so the log must not be cleared here. No "*" appears because
        // the first appearance is not animated.
        QCOMPARE(g_log, (QStringList{"A didLoad", "A willAppear", "A didAppear"}));
        QVERIFY(m_root->isViewVisible());
        QCOMPARE(m_root->navigationController(), m_nav);
        // The root's view fills the space between the bar and the bottom, under the status bar.
        QCOMPARE(m_nav->view()->frame(), QRectF(0, 20, 320, Screen::bounds().height() - 20));
        // 20 points go to the status bar and 44 to the navigation bar: on a 480-point screen the
        // root's view is 480 - 20 - 44 = 416 high.
        QCOMPARE(m_root->view()->frame().size(), QSizeF(320, Screen::bounds().height() - 20 - 44));
    }

    // Work the first frame does not show runs once that frame is drawn, subviews and all; after
    // it, or in a window not shown, at once; never when its context went first.
    void workAfterTheFirstFrame()
    {
        Window window;
        // This subview's "drawn" entry marks the moment of painting in the log, which gives the
        // "after" entry something to be ordered against.
        window.addSubview(new DrawnView(QRectF(0, 20, 320, 100)));
        auto* gone = new QObject;
        window.makeKeyAndVisible();
        window.afterFirstFrame(&window, [] { g_log << QStringLiteral("after"); });
        window.afterFirstFrame(gone, [] { g_log << QStringLiteral("gone"); });
        // Deleted after the work was registered but before the event loop gets to draw, so the
        // callback still waits when its context goes and has to be dropped.
        delete gone;
        g_log.clear();
        QCOMPARE(g_log, QStringList());
        // QTRY_VERIFY runs the event loop while it waits, which gives the window the chance to
        // paint its first frame.
        QTRY_VERIFY(g_log.contains(QStringLiteral("after")));
        QCOMPARE(g_log.first(), QStringLiteral("drawn"));
        QVERIFY(!g_log.contains(QStringLiteral("gone")));
        // The first frame is past by now, so the callback must run inside this call; the next line
        // looks for it without running the event loop.
        window.afterFirstFrame(&window, [] { g_log << QStringLiteral("later"); });
        QCOMPARE(g_log.last(), QStringLiteral("later"));
        // The work runs once, not again with later frames.
        QCOMPARE(g_log.count(QStringLiteral("after")), 1);
        // A window that was never shown has no frame to wait for. If the work were queued here, it
        // might never run.
        Window hidden;
        hidden.afterFirstFrame(&hidden, [] { g_log << QStringLiteral("hidden"); });
        QCOMPARE(g_log.last(), QStringLiteral("hidden"));
    }

    void appearanceOrder_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("animationsOn");
        QTest::newRow("instant") << false << false;
        // The "*" must follow the argument of the push, not the global switch: with animations off
        // the calls are still reported as animated, though nothing slides.
        QTest::newRow("animated, animations off") << true << false;
        QTest::newRow("animated, animations on") << true << true;
    }
    void appearanceOrder()
    {
        QFETCH(bool, animated);
        QFETCH(bool, animationsOn);
        Animation::setAnimationsEnabled(animationsOn);
        const QString star = animated ? QStringLiteral("*") : QString();
        auto* b = new Page(QStringLiteral("B"));
        // Constructing B loads nothing, so "B didLoad" is still to come and must be the first
        // entry after this. Clearing here only removes page A's start-up calls.
        g_log.clear();
        m_nav->pushViewController(b, animated);
        if (animationsOn && animated) {
            // Did-calls wait for the slide.
            QCOMPARE(g_log, (QStringList{"B didLoad", "A willDisappear" + star, "B willAppear" + star}));
            QVERIFY(m_nav->isTransitioning());
            // Returns as soon as the slide ends; the 3000 ms are only the upper limit.
            QTRY_VERIFY_WITH_TIMEOUT(!m_nav->isTransitioning(), 3000);
        }
        QCOMPARE(g_log, (QStringList{"B didLoad", "A willDisappear" + star, "B willAppear" + star,
                                     "A didDisappear" + star, "B didAppear" + star}));
        QCOMPARE(m_nav->topViewController(), b);
        QCOMPARE(b->navigationController(), m_nav);

        g_log.clear();
        // A QPointer turns null when its object is deleted, so the test can watch the popped page
        // go without touching freed memory.
        QPointer<ViewController> popped = m_nav->popViewControllerAnimated(animated);
        QCOMPARE(popped.data(), b);
        // Passes at once in the rows that do not slide, so both kinds of row share the checks
        // below.
        QTRY_VERIFY_WITH_TIMEOUT(!m_nav->isTransitioning(), 3000);
        QCOMPARE(g_log, (QStringList{"B willDisappear" + star, "A willAppear" + star, "B didDisappear" + star,
                                     "A didAppear" + star}));
        // A popped screen the stack owned is gone once the event loop runs.
        QTRY_VERIFY(popped.isNull());
    }

    void pushWhileSlidingFinishesTheFirstSlide()
    {
        Animation::setAnimationsEnabled(true);
        auto* b = new Page(QStringLiteral("B"));
        auto* c = new Page(QStringLiteral("C"));
        m_nav->pushViewController(b, true);
        // The event loop has not run since the first push, so B is still sliding in when C
        // arrives.
        m_nav->pushViewController(c, true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_nav->isTransitioning(), 3000);
        // B has to hear that it appeared before it hears that it will disappear. The second push
        // therefore completes the first slide, did-calls included, before it starts its own.
        QVERIFY(g_log.indexOf("B didAppear*") < g_log.indexOf("B willDisappear*"));
        QCOMPARE(g_log.count("C didAppear*"), 1);
        QCOMPARE(m_nav->viewControllers(), (QList<ViewController*>{m_root, b, c}));
    }

    void popToRootTellsOnlyTheTopAndTheRoot()
    {
        auto* b = new Page(QStringLiteral("B"));
        auto* c = new Page(QStringLiteral("C"));
        m_nav->pushViewController(b, false);
        m_nav->pushViewController(c, false);
        g_log.clear();
        const auto popped = m_nav->popToRootViewControllerAnimated(false);
        // The popped screens come back from the bottom up, without the root. B is missing from the
        // log below because it was already covered by C and had its disappear calls when C was
        // pushed.
        QCOMPARE(popped, (QList<ViewController*>{b, c}));
        QCOMPARE(g_log, (QStringList{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
        QVERIFY(!m_nav->popViewControllerAnimated(false)); // the root stays
    }

    void controllerWithParentIsKeptAfterPop()
    {
        QObject owner;
        // The page has an owner of its own, so the stack may not delete it. The owner frees it
        // when the test returns.
        QPointer<Page> b = new Page(QStringLiteral("B"), &owner);
        m_nav->pushViewController(b, false);
        m_nav->popViewControllerAnimated(false);
        // Carries out deletions scheduled by the pop. Had the stack scheduled one for B, the
        // pointer would be null on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!b.isNull());
        QVERIFY(!b->navigationController());
    }

    void barsFollowEachScreen()
    {
        auto* b = new Page(QStringLiteral("B"));
        b->hidesBar = true;
        b->showsToolbar = true;
        m_nav->pushViewController(b, false);
        QVERIFY(m_nav->isNavigationBarHidden());
        QVERIFY(m_nav->navigationBar()->isHidden());
        QVERIFY(!m_nav->isToolbarHidden());
        // Height below the status bar, 480 - 20 = 460 on the default screen. B has no navigation
        // bar but a toolbar, so its view is 416 high and the toolbar starts at y = 416.
        const double h = m_nav->view()->bounds().height();
        QCOMPARE(b->view()->frame(), QRectF(0, 0, 320, h - 44));
        QCOMPARE(m_nav->toolbar()->frame(), QRectF(0, h - 44, 320, 44));
        m_nav->popViewControllerAnimated(false);
        QVERIFY(!m_nav->isNavigationBarHidden());
        QVERIFY(m_nav->isToolbarHidden());
        // The same numbers as for B, for another reason: here the navigation bar takes the 44
        // points and the toolbar none. The origin is still 0, since a screen's frame is measured
        // from below the navigation bar.
        QCOMPARE(m_root->view()->frame(), QRectF(0, 0, 320, h - 44));
    }

    void hidesBottomBarWhenPushed_data()
    {
        QTest::addColumn<bool>("animationsOn");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    void hidesBottomBarWhenPushed()
    {
        QFETCH(bool, animationsOn);
        m_root->showsToolbar = true;
        // Page A has already appeared, so setting its flag does nothing by itself. The bar is
        // shown by hand here, and the flag keeps it shown when A appears again after the pops.
        m_nav->setToolbarHidden(false);
        const double h = m_nav->view()->bounds().height();
        // Both bars are showing: 460 - 44 - 44 = 372.
        QCOMPARE(m_root->view()->frame(), QRectF(0, 0, 320, h - 44 - 44));
        Animation::setAnimationsEnabled(animationsOn);
        // Slides and bar animations run to their end at once: the animated paths, without waiting.
        auto settle = [this] {
            // Ends the slide first, then whatever bar animations are running. The checks after it
            // make sure neither kind is left to disturb the frame comparisons.
            m_nav->finishTransition();
            Animation::finishAll();
            QVERIFY(!m_nav->isTransitioning());
            QCOMPARE(Animation::runningCount(), 0);
        };

        auto* b = new Page(QStringLiteral("B"));
        b->showsToolbar = true; // asks for it, but the flag wins while it is on the stack
        b->setHidesBottomBarWhenPushed(true);
        // Animated in both rows; only the global switch differs, so the instant row covers an
        // animated push that has nothing to slide.
        m_nav->pushViewController(b, true);
        QVERIFY(m_nav->toolbar()->isHidden()); // at once: under a slide it leaves with the old screen
        settle();
        // Two separate states: isToolbarShown() is the outcome with the flags on the stack taken
        // into account, isToolbarHidden() is only the last request. Keeping the request is what
        // lets the bar return after the pop.
        QVERIFY(!m_nav->isToolbarShown());
        QVERIFY(!m_nav->isToolbarHidden()); // what the screens asked for is kept
        QVERIFY(m_nav->toolbar()->isHidden());
        QCOMPARE(b->view()->frame(), QRectF(0, 0, 320, h - 44));

        // Screens pushed above it do not bring the bar back.
        auto* c = new Page(QStringLiteral("C"));
        // C asks for the toolbar and does not carry the hiding flag itself, so if the bar stays
        // away it is because of B further down.
        c->showsToolbar = true;
        m_nav->pushViewController(c, true);
        settle();
        QVERIFY(m_nav->toolbar()->isHidden());
        QCOMPARE(c->view()->frame(), QRectF(0, 0, 320, h - 44));
        m_nav->popViewControllerAnimated(true);
        settle();
        QVERIFY(m_nav->toolbar()->isHidden());

        // Popping the screen that hid it brings it back.
        m_nav->popViewControllerAnimated(true);
        settle();
        QCOMPARE(m_nav->topViewController(), m_root);
        QVERIFY(m_nav->isToolbarShown());
        QVERIFY(!m_nav->toolbar()->isHidden());
        QCOMPARE(m_nav->toolbar()->frame(), QRectF(0, h - 44, 320, 44));
        QCOMPARE(m_root->view()->frame(), QRectF(0, 0, 320, h - 44 - 44));
    }

    void hidesBottomBarOfAScreenSetDirectly()
    {
        m_root->showsToolbar = true;
        m_nav->setToolbarHidden(false);
        auto* b = new Page(QStringLiteral("B"));
        b->setHidesBottomBarWhenPushed(true);
        // Setting the stack directly has to apply the flag just as a push does, and removing B two
        // lines on has to undo it.
        m_nav->setViewControllers({m_root, b});
        QVERIFY(m_nav->toolbar()->isHidden());
        m_nav->setViewControllers({m_root});
        QVERIFY(!m_nav->toolbar()->isHidden());
        // Below the top screen too.
        auto* c = new Page(QStringLiteral("C"));
        c->showsToolbar = true;
        auto* d = new Page(QStringLiteral("D"));
        d->setHidesBottomBarWhenPushed(true);
        m_nav->pushViewController(c, false);
        QVERIFY(!m_nav->toolbar()->isHidden());
        // C is on top before and after this call; only D below it is new. The bar has to be worked
        // out from the whole stack, not just from the top screen or from a change of it.
        m_nav->setViewControllers({m_root, d, c});
        QVERIFY(m_nav->toolbar()->isHidden());
    }

    // The screens slide under a bar that stays where it is and cross-fades its items.
    void slideKeepsTheBarInPlace()
    {
        m_root->view()->setBackgroundColor(Qt::red);
        auto* mark = new View(QRectF(0, 0, 100, 30));
        mark->setBackgroundColor(Qt::magenta);
        m_root->navigationItem()->setTitleView(mark);
        auto* b = new Page(QStringLiteral("B"));
        b->view()->setBackgroundColor(Qt::blue);
        Animation::setAnimationsEnabled(true);
        m_nav->pushViewController(b, true);
        // The animation need not be running when the push returns, and holdAllAt() needs something
        // to hold.
        QTRY_VERIFY_WITH_TIMEOUT(Animation::runningCount() > 0, 3000);
        QVERIFY(m_nav->view()->isShowingTransition());
        // Freezes the slide at half its way, so the picture does not depend on how fast the
        // machine runs the test.
        Animation::holdAllAt(0.5);
        const QImage mid = m_nav->view()->grab().toImage();
        const double dpr = mid.devicePixelRatio();
        // Takes a position in points and converts it to image pixels. On a display with a ratio of
        // 2, the point (80, 150) is pixel (160, 300).
        auto at = [&](double x, double y) { return QColor(mid.pixel(int(x * dpr), int(y * dpr))); };
        // Content: the old screen has moved half out to the left, the new one half in.
        QCOMPARE(at(80, 150), QColor(Qt::red));
        // Halfway through, the boundary lies at x = 160: red fills the left half and blue the
        // right. Both samples are taken at y = 150, well below the 44-point bar.
        QCOMPARE(at(240, 150), QColor(Qt::blue));
        // Bar: the old title view is half faded at its own place, not slid away.
        const QColor centre = at(160, 22);
        // The full title view is magenta, strong in red and blue. Half faded it still keeps both
        // above 150 at the middle of the bar, which would not hold if it had moved off with the
        // screen.
        QVERIFY2(centre.red() > 150 && centre.blue() > 150, qPrintable(centre.name()));
        Animation::finishAll();
        QVERIFY(!m_nav->isTransitioning());
        QTRY_VERIFY(!m_nav->view()->isShowingTransition());
        QCOMPARE(m_nav->navigationBar()->titleLabel()->text(), QStringLiteral("B"));
    }

    void backButtonAndItems()
    {
        auto* b = new Page(QStringLiteral("B"));
        m_nav->pushViewController(b, false);
        NavigationBar* bar = m_nav->navigationBar();
        QVERIFY(bar->isBackButtonShown());
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("B"));

        // The item belongs to the screen already showing, so the change must reach the bar at
        // once, without another push.
        b->navigationItem()->setHidesBackButton(true);
        QVERIFY(!bar->isBackButtonShown());
        QVERIFY(!bar->leftView());

        auto* back = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
        back->setImage(QStringLiteral("back_button.png"));
        b->navigationItem()->setLeftBarButtonItem(new BarButtonItem(back));
        QCOMPARE(bar->leftView(), back);
        // The left margin is 5 and the top is (44 - 29) / 2 = 7.5. The right button below, 28
        // high, gets (44 - 28) / 2 = 8 and starts at 320 - 5 - 62 = 253.
        QCOMPARE(back->frame(), QRectF(5, 7.5, 48, 29)); // centred in the 44-point bar
        auto* right = new Button(Button::Type::Custom, QRectF(0, 0, 62, 28));
        b->navigationItem()->setRightBarButtonItem(new BarButtonItem(right));
        QCOMPARE(right->frame(), QRectF(320 - 5 - 62, 8, 62, 28));

        // The back button pops.
        b->navigationItem()->setLeftBarButtonItem(nullptr);
        b->navigationItem()->setHidesBackButton(false);
        QVERIFY(bar->isBackButtonShown());
        // Sends the button's action directly, without a mouse event. With animations off the pop
        // is complete when the call returns.
        bar->backButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(m_nav->topViewController(), m_root);
    }

    // The screens' own back button: what scripts and the tour find it by, where the bar puts it,
    // and that it calls its screen and goes with it.
    void imageBackButtonCallsItsScreen()
    {
        auto* b = new Page(QStringLiteral("B"));
        int calls = 0;
        // The callback pops the very screen that owns the button, from inside the button's own
        // action. That works because the popped screen is deleted later, from the event loop, not
        // during the pop.
        QPointer<BarButtonItem> item = imageBackButton(b, [&calls, b] {
            ++calls;
            b->navigationController()->popViewControllerAnimated(false);
        });
        // Being a child of the screen is what ties the item's life to it.
        QCOMPARE(item->parent(), b);
        b->navigationItem()->setLeftBarButtonItem(item);
        m_nav->pushViewController(b, false);

        NavigationBar* bar = m_nav->navigationBar();
        auto* back = qobject_cast<Button*>(bar->leftView());
        QVERIFY(back);
        QCOMPARE(back, item->customView());
        // A left item takes the place of the standard back button; the two are not shown together.
        QVERIFY(!bar->isBackButtonShown());
        QCOMPARE(back->objectName(), QStringLiteral("backButton"));
        QCOMPARE(back->accessibilityLabel(), QStringLiteral("返回"));
        QCOMPARE(back->buttonType(), Button::Type::Custom);
        QCOMPARE(back->currentBackgroundImageName(), QStringLiteral("back_button.png"));
        QVERIFY(!back->currentBackgroundImage().isNull());
        QCOMPARE(back->frame(), QRectF(5, 7.5, 48, 29));

        back->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(calls, 1);
        QCOMPARE(m_nav->topViewController(), m_root);
        QCOMPARE(bar->leftView(), nullptr);

        // A popped screen goes, and its item and button with it.
        QPointer<Button> button = back;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(item.isNull());
        QVERIFY(button.isNull());
    }

    void barBackgroundPerMetrics()
    {
        NavigationBar bar;
        bar.setTintColor(colorWithRGB(0.39, 0.72, 0.62));
        // A tint colour alone does not produce a background image.
        QVERIFY(bar.currentBackgroundImage().isNull());
        bar.setBackgroundImageForBarMetrics(Image::named(QStringLiteral("navigation-bar-bg.png")), BarMetrics::Default);
        QCOMPARE(bar.currentBackgroundImage().name(), QStringLiteral("navigation-bar-bg.png"));
        QVERIFY(!bar.currentBackgroundImage().isNull()); // the picture ships
        // The metrics follow the bar's frame: 480 by 32 counts as landscape, 320 by 44 as default.
        // With no landscape image set, the default one is used.
        bar.setFrame(QRectF(0, 0, 480, 32));
        QCOMPARE(bar.currentBarMetrics(), BarMetrics::LandscapePhone);
        QCOMPARE(bar.currentBackgroundImage().name(), QStringLiteral("navigation-bar-bg.png")); // no landscape one
        bar.setBackgroundImageForBarMetrics(Image::named(QStringLiteral("navigation-bar-bg-landscape.png")), BarMetrics::LandscapePhone);
        QCOMPARE(bar.currentBackgroundImage().name(), QStringLiteral("navigation-bar-bg-landscape.png"));
        bar.setFrame(QRectF(0, 0, 320, 44));
        QCOMPARE(bar.currentBackgroundImage().name(), QStringLiteral("navigation-bar-bg.png"));
    }

    void customBarClass()
    {
        class MyBar : public NavigationBar {};
        auto* bar = new MyBar;
        NavigationController nav(new Page(QStringLiteral("X")), bar);
        QCOMPARE(nav.navigationBar(), bar);
        // MyBar has no Q_OBJECT, so this lookup goes by the meta-object of NavigationBar and would
        // match a plain bar as well. One result therefore also shows that no standard bar was made
        // beside the custom one.
        QCOMPARE(nav.view()->findChildren<MyBar*>().size(), 1);
    }

    void transitionsOnTheNavigationView_data()
    {
        QTest::addColumn<bool>("animationsOn");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    void transitionsOnTheNavigationView()
    {
        QFETCH(bool, animationsOn);
        Animation::setAnimationsEnabled(animationsOn);
        auto* b = new Page(QStringLiteral("B"));
        // The transition is put on the view before the push, and the push itself is not animated:
        // the view's transition supplies the picture instead of a slide.
        m_nav->view()->addTransition(Transition::fade(0.4, Transition::Subtype::FromTop, AnimationCurve::Linear));
        m_nav->pushViewController(b, false);
        // No slide: the did-calls come at once, and the transition is on record.
        QVERIFY(g_log.contains("B didAppear"));
        const auto t = m_nav->view()->lastTransition();
        QVERIFY(t);
        QCOMPARE(t->type, Transition::Type::Fade);
        QCOMPARE(t->subtype, Transition::Subtype::FromTop);
        QCOMPARE(t->duration, 0.4);
        QCOMPARE(t->timing, AnimationCurve::Linear);
        m_nav->view()->addTransition(Transition::moveIn(0.5, Transition::Subtype::FromBottom));
        m_nav->popViewControllerAnimated(false);
        QCOMPARE(m_nav->view()->lastTransition()->type, Transition::Type::MoveIn);
        // Both transitions are counted in the instant row too, where nothing is drawn over time.
        QCOMPARE(m_nav->view()->transitionCount(), 2);
        // Only the animated row has to wait here, until the navigation view is down to three
        // direct child widgets.
        if (animationsOn)
            QTRY_COMPARE_WITH_TIMEOUT(m_nav->view()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 3, 3000);
    }

    // Halfway through, each transition shows its own picture of old and new. The new screen then
    // changes (its list arrives): a fade lets the change show at once, a slide keeps its picture.
    void transitionsAsDrawn_data()
    {
        QTest::addColumn<Transition>("transition");
        // Colours expected near the top and the bottom of the view at half time, first with the
        // new screen blue, then after it has turned green.
        QTest::addColumn<QColor>("upper");
        QTest::addColumn<QColor>("lower");
        QTest::addColumn<QColor>("changedUpper");
        QTest::addColumn<QColor>("changedLower");
        // Half of red (255, 0, 0) and half of blue (0, 0, 255) gives about (128, 0, 127); with
        // green (0, 255, 0) in place of blue it is about (128, 127, 0).
        const QColor blend(128, 0, 127), changed(128, 127, 0);
        QTest::newRow("fade 0.4") << Transition::fade(0.4, Transition::Subtype::FromTop) << blend << blend << changed
                                  << changed;
        // At half time the new screen covers the upper half and the old one still shows below. The
        // changed colours equal the first ones, because the moving picture does not take up the
        // green.
        QTest::newRow("move in from top 0.4")
            << Transition::moveIn(0.4, Transition::Subtype::FromTop) << QColor(Qt::blue) << QColor(Qt::red)
            << QColor(Qt::blue) << QColor(Qt::red);
        QTest::newRow("move in from bottom 0.5")
            << Transition::moveIn(0.5, Transition::Subtype::FromBottom) << QColor(Qt::red) << QColor(Qt::blue)
            << QColor(Qt::red) << QColor(Qt::blue);
    }
    void transitionsAsDrawn()
    {
        QFETCH(Transition, transition);
        QFETCH(QColor, upper);
        QFETCH(QColor, lower);
        QFETCH(QColor, changedUpper);
        QFETCH(QColor, changedLower);
        Animation::setAnimationsEnabled(true);
        m_root->view()->setBackgroundColor(Qt::red);
        auto* b = new Page(QStringLiteral("B"));
        b->view()->setBackgroundColor(Qt::blue);
        m_nav->view()->addTransition(transition);
        m_nav->pushViewController(b, false);
        QVERIFY(g_log.contains("B didAppear")); // the screens' calls do not wait for the picture
        QTRY_VERIFY_WITH_TIMEOUT(Animation::runningCount() > 0, 3000);
        Animation::holdAllAt(0.5); // linear timing: half of the way
        QImage mid = m_nav->view()->grab().toImage();
        const double dpr = mid.devicePixelRatio();
        auto at = [&](double x, double y) { return QColor(mid.pixel(int(x * dpr), int(y * dpr))); };
        const double h = m_nav->view()->bounds().height();
        // Blending rounds, so a difference of up to 7 per channel is accepted.
        auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
        };
        // With a height of 460 the middle is at y = 230, so the samples at y = 100 and y = 400 lie
        // clearly in different halves.
        QVERIFY2(near(at(160, 100), upper), qPrintable(at(160, 100).name()));
        QVERIFY2(near(at(160, h - 60), lower), qPrintable(at(160, h - 60).name()));
        // Changes the real screen while the animation is held, so any difference in the second
        // picture comes from this and not from time passing.
        b->view()->setBackgroundColor(Qt::green);
        mid = m_nav->view()->grab().toImage();
        QVERIFY2(near(at(160, 100), changedUpper), qPrintable(at(160, 100).name()));
        QVERIFY2(near(at(160, h - 60), changedLower), qPrintable(at(160, h - 60).name()));
        // A move keeps the real view hidden behind its picture, while a fade leaves it visible,
        // which is why only the fade shows the green early.
        QCOMPARE(m_nav->view()->isHiddenByTransition(), transition.type != Transition::Type::Fade);
        Animation::finishAll();
        QTRY_VERIFY(!m_nav->view()->isShowingTransition());
        QVERIFY(!m_nav->view()->isHiddenByTransition());
        // Once the transition is over the live view shows again, so the change that a move held
        // back must be visible too.
        QCOMPARE(QColor(m_nav->view()->grab().toImage().pixel(int(160 * dpr), int(100 * dpr))), QColor(Qt::green));
    }

    void toolbarItemsWithFlexibleSpaces()
    {
        auto* b = new Page(QStringLiteral("B"));
        b->showsToolbar = true;
        auto* share = new Button(Button::Type::Custom, QRectF(0, 0, 70, 19));
        auto* collect = new Button(Button::Type::Custom, QRectF(0, 0, 70, 19));
        b->setToolbarItems({new BarButtonItem(share), BarButtonItem::flexibleSpace(), new BarButtonItem(collect)});
        m_nav->pushViewController(b, false);
        // The margin is 12 and the top is (44 - 19) / 2 = 12.5. The flexible space takes all the
        // room left between the buttons, pushing the second one to x = 320 - 12 - 70 = 238.
        QCOMPARE(share->frame(), QRectF(12, 12.5, 70, 19));
        QCOMPARE(collect->frame().right(), 320.0 - 12);
        // A titled item that is turned off dims its title along with its key.
        auto* off = new BarButtonItem(QStringLiteral("不可用"), BarButtonItem::Style::Bordered);
        auto* on = new BarButtonItem(QStringLiteral("刷新"), BarButtonItem::Style::Bordered);
        off->setEnabled(false);
        b->setToolbarItems({on, BarButtonItem::flexibleSpace(), off});
        // An item made from a title builds its own button. The cast gives null if the view is
        // something else, hence the check before either is used.
        auto* offButton = qobject_cast<Button*>(off->itemView());
        auto* onButton = qobject_cast<Button*>(on->itemView());
        QVERIFY(offButton && onButton);
        QVERIFY(!offButton->isEnabled());
        QVERIFY(offButton->titleLabel()->textColor().alpha() < onButton->titleLabel()->textColor().alpha());
        // The item's button already exists, so enabling the item has to update it in place.
        off->setEnabled(true);
        QCOMPARE(offButton->titleLabel()->textColor(), onButton->titleLabel()->textColor());
        auto* mid = new Button(Button::Type::Custom, QRectF(0, 0, 224, 35));
        b->setToolbarItems({BarButtonItem::flexibleSpace(), new BarButtonItem(mid), BarButtonItem::flexibleSpace()});
        // Two flexible spaces share the remaining 320 - 224 = 96 points equally, 48 on each side,
        // which puts the centre at 48 + 112 = 160.
        QCOMPARE(mid->frame().center().x(), 160.0);
    }

    // Bars only borrow item views: a view shown when its item (or screen) goes must go with it,
    // not stay behind detached from the bar.
    void itemViewsGoWithTheirItems()
    {
        auto* b = new Page(QStringLiteral("B"));
        b->showsToolbar = true;
        QPointer<View> custom = new Button(Button::Type::Custom, QRectF(0, 0, 70, 19));
        auto* item = new BarButtonItem(custom.data());
        auto* titled = new BarButtonItem(QStringLiteral("刷新"), BarButtonItem::Style::Bordered);
        b->setToolbarItems({item, titled});
        QPointer<View> mark = new View(QRectF(0, 0, 100, 30));
        b->navigationItem()->setTitleView(mark);
        m_nav->pushViewController(b, false);
        QPointer<View> titledView = titled->itemView();
        // While shown, the view is a child widget of the bar, not of its item. Qt's parent-child
        // deletion alone would not remove it together with the item.
        QCOMPARE(custom->parentWidget(), m_nav->toolbar());
        QCOMPARE(m_nav->navigationBar()->titleView(), mark.data());

        delete item; // while its view is on the toolbar
        QVERIFY(custom.isNull());

        // A replaced title view is the item's to free.
        b->navigationItem()->setTitleView(new View(QRectF(0, 0, 80, 30)));
        // Checked without running the event loop: the old title view must be freed by the
        // replacement itself, not by a later deletion.
        QVERIFY(mark.isNull());
        QPointer<View> current = b->navigationItem()->titleView();

        // Popping B schedules its deletion and the next line carries it out. Its items then have
        // to take along the views that were on the bars.
        m_nav->popViewControllerAnimated(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(titledView.isNull());
        QVERIFY(current.isNull());
    }

    void modalPresentation_data()
    {
        QTest::addColumn<bool>("animationsOn");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    void modalPresentation()
    {
        QFETCH(bool, animationsOn);
        Animation::setAnimationsEnabled(animationsOn);
        QPointer<Page> m = new Page(QStringLiteral("M"));
        g_log.clear();
        m_root->presentModalViewController(m, true);
        // M's didAppear is the last call of the presentation, so once it is logged the whole list
        // can be compared.
        QTRY_VERIFY_WITH_TIMEOUT(g_log.contains("M didAppear*"), 3000);
        QCOMPARE(g_log, (QStringList{"M didLoad", "A willDisappear*", "M willAppear*", "A didDisappear*", "M didAppear*"}));
        QCOMPARE(m_root->modalViewController(), m.data());
        QCOMPARE(m->presentingViewController(), m_root);
        QCOMPARE(m_window->frontViewController(), m.data());
        QCOMPARE(m->view()->frame(), QRectF(0, 20, 320, Screen::bounds().height() - 20));
        g_log.clear();
        bool completed = false;
        // Dismissal is asked of the presented screen itself, not of the one that presented it.
        m->dismissModalViewControllerAnimated(true, [&] { completed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(completed, 3000);
        // Compared as soon as the completion has been seen, with no further wait, so the did-calls
        // may not lag behind it.
        QCOMPARE(g_log, (QStringList{"M willDisappear*", "A willAppear*", "M didDisappear*", "A didAppear*"}));
        QVERIFY(!m_root->modalViewController());
        // M has no parent, so after the dismissal it is deleted, but possibly only once the event
        // loop runs.
        QTRY_VERIFY(m.isNull());
    }

    void statusBarHidingFreesItsSpace()
    {
        QSignalSpy spy(m_window.get(), &Window::statusBarHiddenChanged);
        m_window->setStatusBarHidden(true);
        QCOMPARE(m_nav->view()->frame(), QRectF(0, 0, 320, Screen::bounds().height()));
        QVERIFY(m_window->statusBar()->isHidden());
        m_window->setStatusBarHidden(false);
        QCOMPARE(m_nav->view()->frame().top(), 20.0);
        // One signal for hiding and one for showing again.
        QCOMPARE(spy.count(), 2);
    }

    void tallScreen()
    {
        // The window made for the normal screen goes before the size changes. m_root and m_nav are
        // not used again in this test.
        m_window.reset();
        Screen::setTall(true);
        {
            // The inner block destroys this window before the screen is set back to its normal
            // height.
            Window w;
            auto* root = new Page(QStringLiteral("T"));
            w.setRootViewController(new NavigationController(root));
            w.makeKeyAndVisible();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.size(), QSize(320, 568));
            // 568 - 20 = 548 below the status bar, and 548 - 44 = 504 for the root's view.
            QCOMPARE(w.applicationFrame(), QRectF(0, 20, 320, 548));
            QCOMPARE(root->view()->frame(), QRectF(0, 0, 320, 548 - 44));
        }
        // The screen height is a global setting, so it has to be put back for the tests that
        // follow.
        Screen::setTall(false);
        Window w;
        QCOMPARE(w.size(), QSize(320, 480));
    }

    void viewUnloadsOnlyWhenHidden()
    {
        auto* b = new Page(QStringLiteral("B"));
        m_nav->pushViewController(b, false);
        // A is covered by B, so its view may be dropped. The same warning sent to B, which is
        // showing, must leave its view alone.
        m_root->didReceiveMemoryWarning();
        QVERIFY(!m_root->isViewLoaded());
        b->didReceiveMemoryWarning();
        QVERIFY(b->isViewLoaded());
        g_log.clear();
        m_nav->popViewControllerAnimated(false);
        // Reloaded when it comes back, before it hears of its appearance.
        QCOMPARE(g_log.mid(0, 3), (QStringList{"A didLoad", "B willDisappear", "A willAppear"}));
        QVERIFY(m_root->view()->isVisible());
    }

private:
    // Declared before the window, so that if the members are destroyed together the window still
    // goes first.
    std::unique_ptr<testing::TestHome> m_home;
    std::unique_ptr<Window> m_window;
    // Set anew by init() for each test and never deleted here; the window's root controller and
    // its stack are reached through these two.
    Page* m_root = nullptr;
    NavigationController* m_nav = nullptr;
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestNavigation)
#include "tst_Navigation.moc"
