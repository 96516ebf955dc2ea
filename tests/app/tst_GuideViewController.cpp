// The first-launch guide: pages for both heights, lazy loading, the dots in both directions,
// and the two ways out.
#include "app/ZYGuideViewController.h"
#include "kit/automation/Driver.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Window.h"
#include "support/TestHome.h"

#include <QPointer>
#include <QtTest>
#include <memory>

using namespace kit::ui;

// Runs the first-launch guide inside a navigation stack in a shown window and watches which pages
// it loads, what its dots show and how its two buttons leave it. Cases call open() to build that
// stack, since init() only prepares the test home. They then move the guide with scrollTo(), with
// events sent to the dots, or with a Driver that taps and swipes like a user. The results are read
// from the guide and, for the ways out, from the navigation controller below it.
class TestGuideViewController : public QObject {
    Q_OBJECT

private:
    // A stack with a home screen and the guide pushed over it, in a shown window.
    void open(bool tall = false)
    {
        // Without animations a push or a jump takes effect at once, so the cases can check the
        // result right after the action.
        Animation::setAnimationsEnabled(false);
        Screen::setTall(tall);
        m_window = std::make_unique<Window>();
        m_home = new ViewController;
        m_nav = new NavigationController(m_home);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_guide = new ZYGuideViewController;
        m_nav->pushViewController(m_guide, false);
        QCoreApplication::processEvents();
        // The height is a global setting, so it is put back for the next case. This has to come
        // after the push and the event processing, by which time the guide has laid itself out for
        // the tall screen.
        Screen::setTall(false);
    }
    // Takes page widths, not points: 1.5 on a 320 point wide view sets x to 480. The offset is set
    // by code, so no drag begins.
    void scrollTo(double pages)
    {
        ScrollView* s = m_guide->scrollView();
        s->setContentOffset(QPointF(pages * s->frame().width(), 0));
    }
    QList<int> loadedPages() const
    {
        QList<int> out;
        for (int p = 0; p < ZYGuideViewController::kPageCount; ++p) {
            if (m_guide->imageViewAtPage(p))
                out << p;
        }
        return out;
    }

private slots:
    void init() { m_home_dir = std::make_unique<testing::TestHome>(); }
    void cleanup()
    {
        // The window goes first, so that its contents are torn down while the test home still
        // exists.
        m_window.reset();
        m_home_dir.reset();
    }

    void layout_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::newRow("480") << false;
        QTest::newRow("568") << true;
    }
    void layout()
    {
        QFETCH(bool, tall);
        open(tall);
        const QRectF b = m_guide->view()->bounds();
        // Both heights are 20 points less than the screen's: 568 gives 548 and 480 gives 460. The
        // frames checked below derive from this height, so on the tall screen the dots start at y
        // 528 and the skip button at 488.
        QCOMPARE(b.size(), QSizeF(320, tall ? 548 : 460));
        QCOMPARE(m_guide->view()->backgroundColor(), QColor(Qt::white));
        QVERIFY(m_nav->isNavigationBarHidden());
        QVERIFY(m_nav->isToolbarHidden());
        ScrollView* s = m_guide->scrollView();
        QCOMPARE(s->frame(), b);
        QCOMPARE(s->contentSize(), QSizeF(b.width() * 5, b.height()));
        QVERIFY(s->isPagingEnabled());
        QVERIFY(!s->showsHorizontalScrollIndicator());
        QVERIFY(!s->showsVerticalScrollIndicator());
        QCOMPARE(m_guide->pageControl()->frame(), QRectF(0, b.height() - 20, b.width(), 20));
        QCOMPARE(m_guide->pageControl()->numberOfPages(), 5);
        QCOMPARE(m_guide->pageControl()->currentPage(), 0);
        QCOMPARE(m_guide->skipButton()->frame(), QRectF(b.width() - 46, b.height() - 60, 46, 60));
        QCOMPARE(m_guide->skipButton()->tag(), 100);
        QCOMPARE(m_guide->skipButton()->currentImageName(), QStringLiteral("guide_jump_button.png"));
        QVERIFY(!m_guide->skipButton()->currentImage().isNull());
        // Unlike the dots and the skip button, this area has the same frame at both heights, and
        // it carries no image of its own.
        QCOMPARE(m_guide->startButton()->frame(), QRectF(65, 230, 160, 80));
        QCOMPARE(m_guide->startButton()->tag(), 200);
        QVERIFY(m_guide->startButton()->currentImage().isNull());

        const QStringList names = ZYGuideViewController::imageNames(tall);
        QCOMPARE(m_guide->images(), names);
        const QStringList pages{"1-最头条", "2-学校中心", "3-排名中心", "4-免费评估", "5-点击开始"};
        for (int p = 0; p < 5; ++p) {
            QCOMPARE(names[p], pages[p] + (tall ? QStringLiteral("_iphone5.png") : QStringLiteral(".png")));
            // Loads each file by name, so a picture that is missing from the resources fails here
            // with its name.
            QVERIFY2(!Image::named(names[p]).isNull(), qPrintable(names[p]));
        }
        // Pages 1 and 2 are there from the start, in place, the rest not yet.
        QCOMPARE(loadedPages(), (QList<int>{0, 1}));
        QCOMPARE(m_guide->imageViewAtPage(1)->frame(), QRectF(b.width(), 0, b.width(), b.height()));
        QCOMPARE(m_guide->imageViewAtPage(1)->imageName(), names[1]);
    }

    // The page changes halfway between two pages: 1.4 widths is x 448 and still page 1, while 1.6
    // widths is x 512 and already page 2. No row lies exactly on a half.
    void pageForOffset_data()
    {
        QTest::addColumn<double>("pages");
        QTest::addColumn<int>("page");
        QTest::newRow("start") << 0.0 << 0;
        QTest::newRow("0.4") << 0.4 << 0;
        QTest::newRow("1.4 widths") << 1.4 << 1;
        QTest::newRow("1.6 widths") << 1.6 << 2;
        QTest::newRow("last") << 4.0 << 4;
    }
    void pageForOffset()
    {
        QFETCH(double, pages);
        QFETCH(int, page);
        // The same offset is tried twice, first in the bare calculation and then through a live
        // guide, where the scrolling itself has to move the dots.
        QCOMPARE(ZYGuideViewController::pageForOffset(pages * 320, 320), page);
        open();
        scrollTo(pages);
        QCOMPARE(m_guide->pageControl()->currentPage(), page);
        // The current page and its neighbours are loaded.
        for (int p = qMax(0, page - 1); p <= qMin(4, page + 1); ++p)
            QVERIFY(m_guide->imageViewAtPage(p));
    }

    void pagesLoadOnceAndAreReused()
    {
        open();
        ImageView* first = m_guide->imageViewAtPage(0);
        QCOMPARE(m_guide->imageViewsMade(), 2);
        // To the middle of page 3 and back.
        for (double x : {0.5, 1.0, 1.5, 2.0})
            scrollTo(x);
        QCOMPARE(loadedPages(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(m_guide->imageViewsMade(), 4);
        // A QPointer turns null when its object is deleted, so a view that was thrown away on the
        // way back cannot pass as the same one.
        QPointer<ImageView> third = m_guide->imageViewAtPage(2);
        for (double x : {1.5, 1.0, 0.5, 0.0})
            scrollTo(x);
        QCOMPARE(m_guide->imageViewsMade(), 4);
        QCOMPARE(m_guide->imageViewAtPage(0), first);
        QCOMPARE(m_guide->imageViewAtPage(2), third.data());
        QCOMPARE(third->parentWidget(), m_guide->scrollView());
        QVERIFY(!m_guide->imageViewAtPage(4));
    }

    void dotsJumpWithoutFeedback()
    {
        open();
        PageControl* dots = m_guide->pageControl();
        dots->setCurrentPage(3);
        // Setting the page by code is followed by the event a user's tap would cause; the guide's
        // handler reacts to that event, scrolls to x 960 and marks the dots as the source of the
        // movement.
        dots->sendActionsForControlEvents(ControlEventValueChanged);
        QVERIFY(m_guide->pageControlUsed());
        QCOMPARE(m_guide->scrollView()->contentOffset(), QPointF(3 * 320, 0));
        QCOMPARE(dots->currentPage(), 3);
        QCOMPARE(loadedPages(), (QList<int>{0, 1, 2, 3, 4}));
        // A finger takes over again: the scroll feeds the dots.
        m_guide->scrollViewWillBeginDragging(m_guide->scrollView());
        QVERIFY(!m_guide->pageControlUsed());
        scrollTo(1.0);
        QCOMPARE(dots->currentPage(), 1);
    }

    void swipeByHand()
    {
        open();
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.swipe(kit::automation::SwipeDirection::Left, m_guide->scrollView()));
        // The swipe ends in a deceleration that settles on a page boundary, so the offset is exact
        // only after it has stopped.
        QTRY_VERIFY(!m_guide->scrollView()->isDecelerating());
        QCOMPARE(m_guide->scrollView()->contentOffset().x(), 320.0);
        QCOMPARE(m_guide->pageControl()->currentPage(), 1);
        QVERIFY(m_guide->imageViewAtPage(2));
    }

    void startArea_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("leaves");
        for (int p = 0; p < 5; ++p)
            QTest::addRow("page %d", p + 1) << p << (p == 4);
    }
    void startArea()
    {
        QFETCH(int, page);
        QFETCH(bool, leaves);
        open();
        scrollTo(page);
        // Compared as a difference, because open() has already pushed the guide on this same
        // navigation view.
        const int before = m_nav->view()->transitionCount();
        kit::automation::Driver driver(m_window.get());
        // The tap itself must succeed on each page. Only on the last one, index 4, does it leave
        // the guide; elsewhere the stack and the transition count stay as they were.
        QVERIFY(driver.tap(QStringLiteral("@guideStartButton")));
        QCOMPARE(m_nav->topViewController() == m_home, leaves);
        QCOMPARE(m_nav->view()->transitionCount(), before + (leaves ? 1 : 0));
        if (leaves)
            QCOMPARE(*m_nav->view()->lastTransition(), Transition::fade(0.5, Transition::Subtype::FromTop, AnimationCurve::Linear));
    }

    void skipFromAnyPage_data()
    {
        QTest::addColumn<int>("page");
        for (int p = 0; p < 5; ++p)
            QTest::addRow("page %d", p + 1) << p;
    }
    void skipFromAnyPage()
    {
        QFETCH(int, page);
        open();
        scrollTo(page);
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.tap(QStringLiteral("@guideSkipButton")));
        QCOMPARE(m_nav->topViewController(), m_home);
        // Together with the check above, this shows that the guide was taken off the stack and not
        // covered by another screen.
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QCOMPARE(*m_nav->view()->lastTransition(), Transition::fade(0.5, Transition::Subtype::FromTop, AnimationCurve::Linear));
    }

private:
    std::unique_ptr<testing::TestHome> m_home_dir;
    std::unique_ptr<Window> m_window;
    // These three are not deleted by the test and are replaced by each open(), so a case may use
    // them only after calling it.
    ViewController* m_home = nullptr;
    NavigationController* m_nav = nullptr;
    ZYGuideViewController* m_guide = nullptr;
};

QTEST_MAIN(TestGuideViewController)
#include "tst_GuideViewController.moc"
