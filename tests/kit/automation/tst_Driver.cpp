/*
 * Checks that the driver finds, taps, swipes, pulls, types into and photographs what a user would
 * see on the kit's demonstration screens. Each test gets a new navigation stack in a new window,
 * builds its own driver on that window and usually reaches a screen by tapping its row in the
 * list. It then compares the texts on the screen, many of them counters or status lines that the
 * gesture changes. An action that cannot be done returns false, and several tests also read the
 * reason from lastError(). Animations are made instant first, so results can mostly be checked
 * right after the gesture.
 */
#include "AutomationFixture.h"
#include "kit/automation/Driver.h"
#include "kit/automation/KitDemo.h"
#include "kit/map/MapView.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using kit::automation::Driver;
using kit::automation::SwipeDirection;

// Drives the kit's demonstration screens the way scripts and the screens' own tests do.
class tst_Driver : public QObject {
    Q_OBJECT
private slots:
    // The test home comes first, so it exists before any screen is built, and cleanup() removes it
    // last.
    void init()
    {
        m_home = std::make_unique<testing::TestHome>();
        automation_test::makeAnimationsInstant();
        m_nav = kit::automation::makeKitDemoRoot();
        m_window = automation_test::showWindow(m_nav);
        // Touches and screenshots need a window that is really on the screen, so no test starts
        // before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        // showWindow() leaves the window to its caller. m_nav is not cleared because init()
        // assigns it again before the next use.
        delete m_window;
        m_window = nullptr;
        m_home.reset();
    }

    void findsOnlyWhatIsVisible()
    {
        Driver d(m_window);
        QVERIFY(d.findByText(QStringLiteral("组件演示")));   // the bar's title
        QVERIFY(d.findByText(QStringLiteral("按钮")));
        // The last rows lie below the fold: not found until the list is scrolled.
        QVERIFY(!d.findByText(QStringLiteral("加载视图")));
        QVERIFY(d.swipe(SwipeDirection::Up));
        QVERIFY(d.waitForText(QStringLiteral("加载视图"), 2000));
        QVERIFY(d.findByName(QStringLiteral("demoList")));
        QVERIFY(!d.findByName(QStringLiteral("noSuchView")));
        // Every text contains the empty string, so an empty query has to be refused or it would
        // match the first view.
        QVERIFY(!d.findByText(QString()));
    }

    void exactMatchWinsOverContaining()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("按钮")));
        // "普通" is a button title; "按下 0 次" contains "按下" but the button "按下" is exact.
        QWidget* w = d.findByText(QStringLiteral("按下"));
        QVERIFY(qobject_cast<kit::ui::Button*>(w));
        // No text equals "按下 0", so the search falls back to containing and finds the label "按下 0
        // 次".
        QVERIFY(qobject_cast<kit::ui::Label*>(d.findByText(QStringLiteral("按下 0"))));
    }

    void tapFiresTouchDownAndUpInsideOnce()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("按钮")));
        QVERIFY(d.hasText(QStringLiteral("按下 0 次")));
        // The # form addresses a view by its tag. Tag 101 belongs to the button "点我", which is
        // tapped by its title further down.
        QVERIFY(d.tap(QStringLiteral("#101")));
        // One counter follows the touch down and the other the touch up inside. Both must be
        // exactly 1, so neither event may be lost or sent twice.
        QVERIFY(d.hasText(QStringLiteral("按下 1 次")));
        QVERIFY(d.hasText(QStringLiteral("已点 1 次")));
        // A second tap at the same place soon after is not taken for a double press.
        QVERIFY(d.tap(QStringLiteral("点我")));
        QVERIFY(d.hasText(QStringLiteral("按下 2 次")));
        QVERIFY(d.hasText(QStringLiteral("已点 2 次")));
    }

    void tapRefusesWhatCannotBeTouched()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("按钮")));
        // The button is visible, so this fails because of its state and not because it was not
        // found. The error has to tell the two apart.
        QVERIFY(!d.tap(QStringLiteral("不可用")));
        QVERIFY(d.lastError().contains(QStringLiteral("disabled")));
        QVERIFY(!d.tap(QStringLiteral("没有这个按钮")));
        QVERIFY(d.lastError().contains(QStringLiteral("没有这个按钮")));
        QVERIFY(!d.tapTag(4242));
        // The window is 320 wide, so x = 400 lies outside it.
        QVERIFY(!d.tapAt(QPointF(400, 10)));
    }

    void picturesFollowTheButtonState()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("按钮")));
        QCOMPARE(d.pictureOf(QStringLiteral("@pictureButton")), QStringLiteral("operation_complete.png"));
        // The picture is found without its file extension as well.
        QVERIFY(d.findByPicture(QStringLiteral("operation_complete")));
        // The tap swaps the picture, so the name that found the button here must find nothing at
        // the end of the test.
        QVERIFY(d.tap(QStringLiteral("operation_complete.png"))); // a picture name as the query
        QCOMPARE(d.pictureOf(QStringLiteral("@pictureButton")), QStringLiteral("operation_fail.png"));
        QVERIFY(!d.findByPicture(QStringLiteral("operation_complete.png")));
    }

    void pushedScreenHidesTheOneBeneathAndBackReturns()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("开关与指示器")));
        QCOMPARE(m_nav->viewControllers().size(), 2);
        QVERIFY(d.hasText(QStringLiteral("接收推送")));
        QVERIFY(!d.hasText(QStringLiteral("分组表格"))); // a row of the list beneath
        QVERIFY(d.back());
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QVERIFY(d.hasText(QStringLiteral("分组表格")));
        // Only the root is left, so there is nothing to go back to, and back() reports that by
        // returning false.
        QVERIFY(!d.back());
    }

    void picturesAndOpaqueViewsHideWhatIsBehind()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("按钮")));
        QVERIFY(d.findByText(QStringLiteral("点我")));
        kit::ui::View* screen = m_nav->topViewController()->view();
        // A picture laid over the whole screen (a guide page) hides the button beneath.
        auto* page = new kit::ui::ImageView(screen->bounds(), screen);
        page->setImage(QStringLiteral("navigation-bar-bg.png"));
        page->show();
        QVERIFY(!d.findByText(QStringLiteral("点我")));
        // Looking up by tag obeys the same rule of visibility as looking up by text.
        QVERIFY(!d.findByTag(101));
        page->setImage(kit::ui::Image());
        QVERIFY(d.findByText(QStringLiteral("点我"))); // no picture: nothing drawn over it
        page->setBackgroundColor(Qt::white);
        QVERIFY(!d.findByText(QStringLiteral("点我")));
        page->setBackgroundColor(QColor(0, 0, 0, 60)); // a see-through tint
        QVERIFY(d.findByText(QStringLiteral("点我")));
        // The white background hid the button a moment ago. With alpha 0 the same background must
        // not, so the alpha of the view outweighs its colour.
        page->setAlpha(0);
        page->setBackgroundColor(Qt::white);
        QVERIFY(d.findByText(QStringLiteral("点我"))); // fully transparent
    }

    void switchFlipsOnTap()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("开关与指示器")));
        QVERIFY(d.hasText(QStringLiteral("开关：关")));
        QVERIFY(d.tap(QStringLiteral("@demoSwitch")));
        QVERIFY(d.hasText(QStringLiteral("开关：开")));
    }

    void swipePagesSideways()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("分页滚动")));
        QVERIFY(d.hasText(QStringLiteral("当前第 1 页")));
        // Swiping left moves the content left and brings in the page to the right. The pages go 1,
        // 2, 3, stay at 3, and return to 2.
        QVERIFY(d.swipe(SwipeDirection::Left));
        QVERIFY(d.hasText(QStringLiteral("当前第 2 页")));
        QVERIFY(d.hasText(QStringLiteral("第 2 页")));
        QVERIFY(!d.findByText(QStringLiteral("第 1 页"))); // scrolled out of the clip
        QVERIFY(d.swipe(SwipeDirection::Left));
        QVERIFY(d.swipe(SwipeDirection::Left)); // past the last page it stays on it
        QVERIFY(d.hasText(QStringLiteral("当前第 3 页")));
        // One swipe back is enough, so the swipe past the end was not counted as a page.
        QVERIFY(d.swipe(SwipeDirection::Right));
        QVERIFY(d.hasText(QStringLiteral("当前第 2 页")));
    }

    // A swipe reaches any view a drag moves, not only scroll views: the map follows it.
    void swipeDragsTheMap_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("east");  // sign of the centre's change in longitude
        QTest::addColumn<int>("north"); // and in latitude
        QTest::newRow("left") << int(SwipeDirection::Left) << 1 << 0;
        QTest::newRow("right") << int(SwipeDirection::Right) << -1 << 0;
        QTest::newRow("up") << int(SwipeDirection::Up) << 0 << -1;
        QTest::newRow("down") << int(SwipeDirection::Down) << 0 << 1;
    }
    void swipeDragsTheMap()
    {
        QFETCH(int, direction);
        QFETCH(int, east);
        QFETCH(int, north);
        auto* screen = new kit::ui::ViewController;
        auto* map = new kit::map::MapView(QRectF(0, 0, 320, 300));
        map->setTileURLTemplate(QString());
        map->setRegion({{42.36, -71.09}, {0.05, 0.05}});
        screen->view()->addSubview(map);
        m_nav->pushViewController(screen, false);
        // The push must be complete before the driver looks for a view to swipe.
        m_nav->finishTransition();
        Driver d(m_window);
        const kit::geo::Coordinate before = map->centerCoordinate();
        QVERIFY2(d.swipe(SwipeDirection(direction)), qPrintable(d.lastError()));
        const kit::geo::Coordinate after = map->centerCoordinate();
        // Changes below 1e-9 degrees count as none, so rounding on the axis that should stay still
        // does not fail the test.
        auto sign = [](double v) { return std::abs(v) < 1e-9 ? 0 : (v > 0 ? 1 : -1); };
        QCOMPARE(sign(after.longitude - before.longitude), east);
        QCOMPARE(sign(after.latitude - before.latitude), north);
        // A map that does not scroll is not a target; nothing else on the screen is.
        map->setScrollEnabled(false);
        QVERIFY(!d.swipe(SwipeDirection(direction)));
        QVERIFY2(d.lastError().contains(QStringLiteral("no visible view moves")), qPrintable(d.lastError()));
    }

    void pullRefreshesTheTable()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("普通表格")));
        QVERIFY(d.hasText(QStringLiteral("刷新次数：0")));
        // The last argument keeps the finger down, so the text shown before release can be read.
        // endPull() then lets go and starts the refresh.
        QVERIFY(d.pull(nullptr, 80, false));
        QVERIFY(d.hasText(QStringLiteral("释放立即刷新")));
        QVERIFY(d.endPull());
        QVERIFY(d.hasText(QStringLiteral("正在刷新")));
        QVERIFY(d.waitForText(QStringLiteral("刷新次数：1"), 3000));
        // Pulled less than the threshold it does not refresh.
        QVERIFY(d.pull(nullptr, 40));
        // Gives a wrongly started refresh time to raise the counter before it is checked to be
        // still 1.
        d.wait(400);
        QVERIFY(d.hasText(QStringLiteral("刷新次数：1")));
        // The short pull had already let go by itself, so no pull is left to end.
        QVERIFY(!d.endPull());
    }

    void typesChineseIntoTheFocusedField()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("文本框")));
        // Typing goes to whichever field has the focus and does not pick one itself, so it fails
        // until a field has been tapped.
        QVERIFY(!d.type(QStringLiteral("x"))); // nothing focused yet
        QVERIFY(d.lastError().contains(QStringLiteral("focus")));
        QVERIFY(d.tap(QStringLiteral("请输入学校名称"))); // the placeholder finds the field
        QVERIFY(d.type(QStringLiteral("哈佛大学")));
        QVERIFY(d.hasText(QStringLiteral("输入：哈佛大学")));
        // The second text is added behind the first and does not replace it.
        QVERIFY(d.type(QStringLiteral(" MIT")));
        QVERIFY(d.hasText(QStringLiteral("输入：哈佛大学 MIT")));
        // The accessory bar shows while editing; its item ends the editing.
        QVERIFY2(d.tap(QStringLiteral("完成")), qPrintable(d.lastError() + " | " + d.visibleTexts().join(",")));
        QVERIFY(d.hasText(QStringLiteral("输入完成")));
    }

    void secureFieldTextIsNotReadable()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("文本框")));
        QVERIFY(!d.hasText(QStringLiteral("secret")));
    }

    void alertButtonsInFrontOfTheScreen()
    {
        Driver d(m_window);
        QVERIFY(d.tap(QStringLiteral("提示框与操作表")));
        QVERIFY(d.tap(QStringLiteral("普通提示框")));
        QVERIFY(d.hasText(QStringLiteral("这是一个普通的提示框。")));
        // The screen beneath stays readable through the dimming, but the touch reaches the alert.
        QVERIFY(d.hasText(QStringLiteral("还没有选择")));
        QVERIFY(d.tap(QStringLiteral("确定")));
        QVERIFY(d.hasText(QStringLiteral("选择了：确定")));
        QVERIFY(!d.hasText(QStringLiteral("这是一个普通的提示框。")));

        QVERIFY(d.tap(QStringLiteral("带输入框的提示框")));
        // No field is tapped first: the alert's input must already have the focus when the alert
        // appears.
        QVERIFY(d.type(QStringLiteral("学生@example.com")));
        QVERIFY(d.tap(QStringLiteral("绑定")));
        QVERIFY(d.hasText(QStringLiteral("选择了：绑定（学生@example.com）")));

        QVERIFY(d.tap(QStringLiteral("操作表")));
        QVERIFY(d.tap(QStringLiteral("QQ空间")));
        QVERIFY(d.hasText(QStringLiteral("选择了：QQ空间")));
    }

    void waitsWhileTheEventLoopRuns()
    {
        Driver d(m_window);
        auto* label = new kit::ui::Label(QRectF(10, 300, 200, 20), m_nav->topViewController()->view());
        label->show();
        // The label is the timer's context object, so the lambda is not called if the label is
        // destroyed first. The delay of 1000 ms lets the 20 ms wait run out and still fits well
        // within the 3000 ms one.
        QTimer::singleShot(1000, label, [label] { label->setText(QStringLiteral("稍后出现")); });
        QVERIFY(!d.hasText(QStringLiteral("稍后出现")));
        QVERIFY(!d.waitForText(QStringLiteral("稍后出现"), 20));
        QVERIFY(d.lastError().contains(QStringLiteral("20 ms")));
        QVERIFY(d.waitForText(QStringLiteral("稍后出现"), 3000));
        // Hiding keeps the label's text, so the wait below has to judge by visibility and not by
        // the text alone.
        QTimer::singleShot(50, label, [label] { label->hide(); });
        QVERIFY(d.waitForNoText(QStringLiteral("稍后出现"), 3000));
    }

    void screenshotIsTheWindowAtItsPixelRatio()
    {
        Driver d(m_window);
        QTemporaryDir dir;
        // The folder "sub" does not exist in the new temporary directory, so taking the screenshot
        // has to create it.
        const QString path = dir.filePath(QStringLiteral("sub/shot.png"));
        QVERIFY(d.screenshot(path));
        QImageReader reader(path);
        const qreal dpr = m_window->devicePixelRatioF();
        // The window measures 320 by 480 points, so at a pixel ratio of 2 the picture has 640 by
        // 960 pixels. Rounding covers ratios such as 1.25.
        QCOMPARE(reader.size(), QSize(qRound(320 * dpr), qRound(480 * dpr)));
        const QImage img = reader.read();
        QVERIFY(!img.isNull());
        // Not blank: the bar and the list are drawn.
        QVERIFY(img.pixelColor(img.width() / 2, 30) != img.pixelColor(img.width() / 2, img.height() - 5));
        // No folder can be created under /proc, so this shows that a failed save is reported as
        // false.
        QVERIFY(!d.screenshot(QStringLiteral("/proc/forbidden/shot.png")));
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
    // Owned by the test and deleted in cleanup().
    kit::ui::Window* m_window = nullptr;
    // Handed to the window as its root controller, so it must not be used once the window is gone.
    kit::ui::NavigationController* m_nav = nullptr;
};

int main(int argc, char** argv)
{
    // The shared main sets up the web engine before it creates the application, an order that a
    // plain Qt Test main would not keep.
    return automation_test::runWithWebEngine<tst_Driver>(argc, argv);
}

#include "tst_Driver.moc"
