// Scroll views: paging, bounce-back, inertia, directional lock, delegate order, refresh header.
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/PullToRefreshHeaderView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"
#include "support/TestHome.h"

#include <QtTest>

using namespace kit::ui;

namespace {

// Keeps the delegate calls as text in the order they arrive, so a test can compare a whole gesture
// with one list. Scroll notices are only counted, because their number depends on how many moves a
// drag is made of.
class Recorder : public ScrollViewDelegate {
public:
    QStringList calls;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView*) override { calls << "willBeginDragging"; }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView*, bool d) override
    {
        // The flag is folded into the text, so a comparison of calls checks both that dragging
        // ended and whether the view said it would move on.
        calls << (d ? QStringLiteral("didEndDragging decelerate") : QStringLiteral("didEndDragging"));
    }
    void scrollViewWillBeginDecelerating(ScrollView*) override { calls << "willBeginDecelerating"; }
    void scrollViewDidEndDecelerating(ScrollView*) override { calls << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { calls << "didEndScrollingAnimation"; }
};

// Plays the owner of the data. A trigger sets loading, and it stays set until the test clears it,
// so the header meets a request that is still running when it asks.
class Feed : public PullToRefreshDelegate {
public:
    bool loading = false;
    int triggered = 0;
    // Empty until a test sets it. The header then words the time as never updated.
    std::optional<QDateTime> last;
    void pullToRefreshDidTriggerRefresh(PullToRefreshHeaderView*) override
    {
        ++triggered;
        loading = true;
    }
    bool pullToRefreshDataSourceIsLoading(PullToRefreshHeaderView*) override { return loading; }
    std::optional<QDateTime> pullToRefreshDataSourceLastUpdated(PullToRefreshHeaderView*) override { return last; }
};

} // namespace

class TestScrollView : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // With animations off, settling, bouncing and inertia finish inside the call that starts
        // them, so most tests can check the final offset straight after a drag. Tests that watch
        // the movement switch them on, and the next init switches them off again.
        Animation::setAnimationsEnabled(false);
        m_home = std::make_unique<testing::TestHome>();
        m_window = std::make_unique<Window>();
        // Many expected numbers below come from this size: a page is 320 wide, and the lowest
        // offset is the content height less 460.
        m_scroll = new ScrollView(QRectF(0, 20, 320, 460));
        m_scroll->setDelegate(&m_rec);
        m_window->addSubview(m_scroll);
        m_window->show();
        // Real mouse events and visibility checks need a window that is on screen. If this fails,
        // QtTest does not run the test function that follows.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes while the recorder still exists, since the scroll view holds a pointer
        // to it as its delegate. Only then is the recorder emptied for the next test.
        m_window.reset();
        m_home.reset();
        m_rec = Recorder();
    }

    void subviewsLieOnTheContentPlane()
    {
        m_scroll->setContentSize(QSizeF(320, 2000));
        auto* v = new View(QRectF(10, 600, 50, 50));
        m_scroll->addSubview(v);
        m_scroll->setContentOffset(QPointF(0, 580));
        QCOMPARE(v->frame(), QRectF(10, 600, 50, 50)); // frames stay in content coordinates
        // The widget's position is its frame less the offset: 600 - 580 = 20. After the move to
        // 700 below it is 120, with the offset unchanged.
        QCOMPARE(v->geometry(), QRect(10, 20, 50, 50));
        v->setFrame(QRectF(10, 700, 50, 50));
        QCOMPARE(v->geometry(), QRect(10, 120, 50, 50));
        // One offset change gives one notice. Setting the content size and moving a subview add
        // none.
        QCOMPARE(m_rec.scrolls, 1);
    }

    // Plain Qt widgets (a web engine view, a label of Qt's own) take their place on the content
    // plane when added, and move with the content.
    void plainWidgetsLieOnTheContentPlaneToo()
    {
        m_scroll->setContentSize(QSizeF(320, 2000));
        m_scroll->setContentOffset(QPointF(0, 100));
        auto* w = new QWidget;
        w->setGeometry(10, 150, 100, 20);
        m_scroll->addSubview(w);
        // The geometry set before adding is read as content coordinates, so 150 becomes 150 - 100
        // = 50 on screen. Read again as content on the next call, it would slip to -50.
        QCOMPARE(w->geometry(), QRect(10, 50, 100, 20));
        m_scroll->bringSubviewToFront(w); // already there: stays put
        QCOMPARE(w->geometry(), QRect(10, 50, 100, 20));
        m_scroll->setContentOffset(QPointF(0, 0));
        QCOMPARE(w->geometry(), QRect(10, 150, 100, 20));
        m_window->hide();
        // The offset must reach plain widgets in a hidden window as well, or they would be in the
        // wrong place when it is shown again: 150 - 140 = 10.
        m_scroll->setContentOffset(QPointF(0, 140));
        QCOMPARE(w->geometry(), QRect(10, 10, 100, 20));
    }

    void indicatorsShowWhileMovingUnlessTurnedOff_data()
    {
        QTest::addColumn<bool>("shows");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void indicatorsShowWhileMovingUnlessTurnedOff()
    {
        QFETCH(bool, shows);
        m_scroll->setContentSize(QSizeF(320, 2000));
        m_scroll->setShowsVerticalScrollIndicator(shows);
        // The indicators are child views found by their object names, so renaming them breaks this
        // lookup.
        auto* indicator = m_scroll->findChild<View*>(QStringLiteral("verticalScrollIndicator"));
        QVERIFY(indicator);
        QVERIFY(indicator->isHidden()); // at rest
        const qint64 t = ScrollView::nowMs();
        // The touch times are given, not measured, so the steps are 16 ms apart however slowly the
        // test runs.
        m_scroll->touchBegan(QPointF(160, 300), t);
        m_scroll->touchMoved(QPointF(160, 250), t + 16);
        m_scroll->touchMoved(QPointF(160, 200), t + 32);
        QCOMPARE(!indicator->isHidden(), shows);
        if (shows) {
            // On the right edge, inside the visible part of the content, proportionate to it.
            const QRectF f = indicator->frame();
            // QRectF's right edge is x plus width, without the one-off of QRect, so this means
            // exactly 2 points in from the edge.
            QCOMPARE(f.right(), 320.0 - 2);
            QVERIFY(f.top() >= m_scroll->contentOffset().y());
            QVERIFY(f.bottom() <= m_scroll->contentOffset().y() + 460);
            // The track is 460 - 6 = 454 high and 460 of 2000 points are in view, which gives
            // about 104.4. One point of slack allows for rounding.
            QVERIFY(qAbs(f.height() - (460 - 6) * 460 / 2000.0) < 1);
        }
        QVERIFY(m_scroll->findChild<View*>(QStringLiteral("horizontalScrollIndicator"))->isHidden()); // nothing to scroll sideways
        // The lift comes almost two seconds after the last move, so no inertia keeps the indicator
        // up. Its hiding may still take a moment, hence the polling below.
        m_scroll->touchEnded(QPointF(160, 200), t + 2000);
        m_scroll->stopScrolling();
        QTRY_VERIFY(indicator->isHidden());
    }

    void paging_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<double>("expectedX");
        // 80 points is only a quarter of a page, so distance alone would bring it back. The speed
        // of 1 point per millisecond carries it on.
        QTest::newRow("quick flick left") << -80.0 << 80 << 320.0;
        // At 0.05 points per millisecond only the distance counts: 100 is less than half a page
        // (160) and goes back, while the 200 of the next row goes on to 320.
        QTest::newRow("slow short drag comes back") << -100.0 << 2000 << 0.0;
        QTest::newRow("slow long drag goes on") << -200.0 << 2000 << 320.0;
        // The flick asks for the page before the first one, so the offset is held at 0.
        QTest::newRow("flick right at the first page stays") << 80.0 << 80 << 0.0;
    }
    void paging()
    {
        QFETCH(double, dx);
        QFETCH(int, durationMs);
        QFETCH(double, expectedX);
        m_scroll->setPagingEnabled(true);
        m_scroll->setContentSize(QSizeF(320 * 5, 460));
        m_scroll->dragFromTo(QPointF(200, 200), QPointF(200 + dx, 200), 10, durationMs);
        QCOMPARE(m_scroll->contentOffset(), QPointF(expectedX, 0));
        QVERIFY(!m_scroll->isDecelerating());
        QCOMPARE(m_rec.calls.first(), QStringLiteral("willBeginDragging"));
        // The list must close with the end of whatever ran last. If the page had to glide into
        // place that is the deceleration, otherwise it is the drag itself.
        QCOMPARE(m_rec.calls.last(), m_rec.calls.contains("willBeginDecelerating") ? QStringLiteral("didEndDecelerating")
                                                                                  : QStringLiteral("didEndDragging"));
    }

    void aFingerThatRestedBeforeLiftingGivesNoInertia_data()
    {
        QTest::addColumn<qint64>("liftMs");
        QTest::addColumn<bool>("decelerates");
        // The last move comes at 32 ms. A lift at 32 keeps its speed, and one at 532 comes after a
        // rest of half a second.
        QTest::newRow("lifted while moving") << qint64(32) << true;
        QTest::newRow("rested half a second") << qint64(532) << false;
    }
    void aFingerThatRestedBeforeLiftingGivesNoInertia()
    {
        QFETCH(qint64, liftMs);
        QFETCH(bool, decelerates);
        // The glide has to be still running when isDecelerating is asked. With animations off it
        // would already be over.
        Animation::setAnimationsEnabled(true);
        m_scroll->setContentSize(QSizeF(320, 5000));
        m_scroll->setContentOffset(QPointF(0, 1000));
        QSignalSpy ended(m_scroll, &ScrollView::didEndDragging);
        m_scroll->touchBegan(QPointF(160, 300), 0);
        m_scroll->touchMoved(QPointF(160, 250), 16);
        m_scroll->touchMoved(QPointF(160, 200), 32);
        m_scroll->touchEnded(QPointF(160, 200), liftMs);
        QCOMPARE(ended.count(), 1);
        // The signal's first argument carries the same answer that the delegate gets as its flag.
        QCOMPARE(ended.first().first().toBool(), decelerates);
        QCOMPARE(m_scroll->isDecelerating(), decelerates);
        // Only the rested finger leaves a fixed offset, 1000 + 100. The other case is still
        // gliding at this point.
        if (!decelerates)
            QCOMPARE(m_scroll->contentOffset().y(), 1100.0);
        m_scroll->stopScrolling();
    }

    void pagingMovesAtMostOnePagePerFlick()
    {
        m_scroll->setPagingEnabled(true);
        m_scroll->setContentSize(QSizeF(320 * 5, 460));
        m_scroll->setContentOffset(QPointF(640, 0));
        // 300 points in 50 ms is far faster than the flicks in paging, yet the view goes from page
        // 2 (640) only to page 3 (960). The next two flicks reach page 4 and are held there, as
        // 1600 - 320 = 1280 is the largest offset.
        m_scroll->dragFromTo(QPointF(300, 100), QPointF(0, 100), 5, 50);
        QCOMPARE(m_scroll->contentOffset().x(), 960.0);
        m_scroll->dragFromTo(QPointF(300, 100), QPointF(0, 100), 5, 50);
        m_scroll->dragFromTo(QPointF(300, 100), QPointF(0, 100), 5, 50);
        QCOMPARE(m_scroll->contentOffset().x(), 1280.0); // the last page
    }

    void bouncesBackFromTheEdges()
    {
        m_scroll->setContentSize(QSizeF(320, 1000));
        m_scroll->touchBegan(QPointF(100, 100), 0);
        m_scroll->touchMoved(QPointF(100, 200), 1000);
        // Past the top the content follows the finger at half the distance.
        QCOMPARE(m_scroll->contentOffset().y(), -50.0);
        // The finger has rested for a second, so there is no speed left. The way back from -50 to
        // the edge still counts as deceleration, which is why the calls below report one.
        m_scroll->touchEnded(QPointF(100, 200), 2000);
        QCOMPARE(m_scroll->contentOffset().y(), 0.0);
        QCOMPARE(m_rec.calls, (QStringList{"willBeginDragging", "didEndDragging decelerate", "willBeginDecelerating", "didEndDecelerating"}));

        m_scroll->setBounces(false);
        m_scroll->touchBegan(QPointF(100, 100), 0);
        // The same pull as before, but without bouncing the offset may not leave the range at all.
        m_scroll->touchMoved(QPointF(100, 200), 1000);
        QCOMPARE(m_scroll->contentOffset().y(), 0.0);
        m_scroll->touchEnded(QPointF(100, 200), 2000);
    }

    void inertiaCarriesAFlickOn()
    {
        m_scroll->setContentSize(QSizeF(320, 20000));
        m_scroll->dragFromTo(QPointF(100, 400), QPointF(100, 300), 10, 100); // 1 point per millisecond
        // The finger itself accounts for 100 points, so more than 200 must come from the glide.
        QVERIFY(m_scroll->contentOffset().y() > 300);
        QVERIFY(m_rec.calls.contains("didEndDecelerating"));
        const double after = m_scroll->contentOffset().y();
        // A finger that stopped before lifting gives no inertia.
        m_rec.calls.clear();
        m_scroll->touchBegan(QPointF(100, 400), 0);
        m_scroll->touchMoved(QPointF(100, 300), 50);
        // A second move to the same point shows that the finger has stopped. The 100 points
        // travelled earlier must not count as speed at the lift.
        m_scroll->touchMoved(QPointF(100, 300), 500);
        m_scroll->touchEnded(QPointF(100, 300), 900);
        QCOMPARE(m_scroll->contentOffset().y(), after + 100);
        QCOMPARE(m_rec.calls.last(), QStringLiteral("didEndDragging"));
    }

    void directionalLock()
    {
        m_scroll->setContentSize(QSizeF(2000, 2000));
        m_scroll->setDirectionalLockEnabled(true);
        m_scroll->setContentOffset(QPointF(500, 500));
        m_scroll->touchBegan(QPointF(100, 100), 0);
        // The first move is 40 sideways and 5 down, so the lock picks the horizontal axis. It
        // holds until the lift: the later 35 points down are dropped and only x changes, 500 + 80
        // = 580.
        m_scroll->touchMoved(QPointF(60, 105), 1000);
        m_scroll->touchMoved(QPointF(20, 140), 2000);
        QCOMPARE(m_scroll->contentOffset(), QPointF(580, 500));
        m_scroll->touchEnded(QPointF(20, 140), 3000);
    }

    void contentSmallerThanTheViewDoesNotScroll()
    {
        m_scroll->setContentSize(QSizeF(320, 100));
        QVERIFY(!m_scroll->canScrollVertically());
        // Asking for a constant bounce makes the view draggable even though 100 points of content
        // fit in 460. Turning scrolling off below overrules it.
        m_scroll->setAlwaysBounceVertical(true);
        QVERIFY(m_scroll->canScrollVertically());
        QVERIFY(!m_scroll->canScrollHorizontally());
        m_scroll->setScrollEnabled(false);
        QVERIFY(!m_scroll->canScrollVertically());
    }

    void scrollRectToVisibleAndScrollToTop()
    {
        m_scroll->setContentSize(QSizeF(320, 3000));
        m_scroll->scrollRectToVisible(QRectF(0, 1000, 320, 60), true);
        // The view moves only as far as needed: the bottom of the rectangle, 1060, meets the
        // bottom edge. The end call comes for an animated request even with animations off.
        QCOMPARE(m_scroll->contentOffset().y(), 1060.0 - 460);
        QVERIFY(m_rec.calls.contains("didEndScrollingAnimation"));
        m_scroll->scrollRectToVisible(QRectF(0, 700, 320, 20), false); // already in view
        QCOMPARE(m_scroll->contentOffset().y(), 600.0);
        // This rectangle lies above the visible 600 to 1060, so its top is brought to the top edge
        // instead.
        m_scroll->scrollRectToVisible(QRectF(0, 100, 320, 20), false);
        QCOMPARE(m_scroll->contentOffset().y(), 100.0);
        m_window->scrollVisibleScrollViewToTop(); // a tap on the status bar
        QCOMPARE(m_scroll->contentOffset().y(), 0.0);
        m_scroll->setContentOffset(QPointF(0, 300));
        m_scroll->setScrollsToTop(false);
        // A view that has opted out is passed over, so the offset stays where it was.
        m_window->scrollVisibleScrollViewToTop();
        QCOMPARE(m_scroll->contentOffset().y(), 300.0);
    }

    void animatedOffsetMovesThroughTheWay()
    {
        Animation::setAnimationsEnabled(true);
        m_scroll->setContentSize(QSizeF(320, 3000));
        m_scroll->setContentOffset(QPointF(0, 1000), true);
        // The animated call returns before anything has moved. More than two notices by the end
        // show that the offset passed through steps, where a jump would give one.
        QCOMPARE(m_scroll->contentOffset().y(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(m_scroll->contentOffset().y(), 1000.0, 3000);
        QVERIFY(m_rec.scrolls > 2);
        QTRY_VERIFY(m_rec.calls.contains("didEndScrollingAnimation"));
    }

    void aDragCancelsTheButtonUnderTheFinger()
    {
        m_scroll->setContentSize(QSizeF(320, 3000));
        auto* b = new Button(Button::Type::Custom, QRectF(0, 100, 320, 80));
        m_scroll->addSubview(b);
        int taps = 0, cancels = 0;
        QObject counting; // the button stays in the fixture's view: the counts must not outlive this frame
        connect(b, &Control::touchUpInside, &counting, [&] { ++taps; });
        connect(b, &Control::touchCancel, &counting, [&] { ++cancels; });
        // The finger is followed in global coordinates, because the button moves with the content
        // as soon as scrolling starts. Each event maps the global point back to the button's
        // current place.
        const QPointF g = b->mapToGlobal(QPointF(100, 40));
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY(b->isHighlighted());
        for (int dy = 10; dy <= 60; dy += 10) {
            QMouseEvent move(QEvent::MouseMove, b->mapFromGlobal(g - QPointF(0, dy)), g - QPointF(0, dy), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b, &move);
        }
        QTest::qWait(150); // the finger rests before it lifts: no inertia, however fast the moves came
        QMouseEvent up(QEvent::MouseButtonRelease, b->mapFromGlobal(g - QPointF(0, 60)), g - QPointF(0, 60), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &up);
        // Once the drag takes over, the button gets exactly one cancel and no tap, and its
        // highlight goes. Without the cancel it would stay pressed.
        QCOMPARE(taps, 0);
        QCOMPARE(cancels, 1);
        QVERIFY(!b->isHighlighted());
        QCOMPARE(m_scroll->contentOffset().y(), 60.0);
        // A tap without moving still reaches it.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(taps, 1);
    }

    // The view under the finger goes away mid-drag and the release with it: the next move
    // without a button ends the touch, and the pages settle on a whole page.
    void aLostReleaseEndsTheTouch()
    {
        m_scroll->setPagingEnabled(true);
        m_scroll->setContentSize(QSizeF(320 * 3, 460));
        auto* page = new View(QRectF(0, 0, 320, 460));
        m_scroll->addSubview(page);
        const QPointF g = page->mapToGlobal(QPointF(250, 200));
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(250, 200), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &down);
        // 200 of 320 points is more than half a page, so the pages have to settle on the second
        // one.
        for (int dx = 20; dx <= 200; dx += 20) {
            QMouseEvent move(QEvent::MouseMove, QPointF(250 - dx, 200), g - QPointF(dx, 0), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(page, &move);
        }
        QVERIFY(m_scroll->isTracking());
        // Deleted without a release, so the scroll view still believes that a finger is down.
        delete page;
        // The empty button state is the only sign that the touch is over. The event goes to the
        // scroll view itself, since the page that got the earlier ones is gone.
        QMouseEvent hover(QEvent::MouseMove, m_scroll->mapFromGlobal(g - QPointF(200, 0)), g - QPointF(200, 0), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_scroll, &hover);
        QVERIFY(!m_scroll->isTracking());
        QTRY_VERIFY(!m_scroll->isDecelerating());
        QCOMPARE(m_scroll->contentOffset(), QPointF(320, 0));
    }

    // The pull-to-refresh header, driven by the scrolling it watches.
    void pullToRefresh()
    {
        Feed feed;
        // Declared after the feed, so it is destroyed first and never outlives the source it asks.
        PullToRefreshHeaderView header(&feed);
        m_scroll->setContentSize(QSizeF(320, 1000));
        header.attachToScrollView(m_scroll);
        QVERIFY(header.isAttached());
        // As tall as the view and ending at 0, so it lies just above the content and shows only
        // when the offset is negative.
        QCOMPARE(header.frame(), QRectF(0, -460, 320, 460));
        QCOMPARE(header.statusText(), QStringLiteral("下拉刷新"));
        QCOMPARE(header.lastUpdatedText(), QStringLiteral("上次刷新时间: 从未"));

        m_scroll->touchBegan(QPointF(100, 100), 0);
        // Past the top the content moves at half the finger's distance, so 120 points of drag give
        // 60 and the 140 below give 70. The threshold must lie beyond 60.
        m_scroll->touchMoved(QPointF(100, 220), 1000); // 60 down: not yet
        QCOMPARE(header.state(), PullToRefreshHeaderView::State::Normal);
        m_scroll->touchMoved(QPointF(100, 240), 1500); // 70 down
        QCOMPARE(header.state(), PullToRefreshHeaderView::State::Pulling);
        QCOMPARE(header.statusText(), QStringLiteral("释放立即刷新"));
        QVERIFY(header.isArrowFlipped());
        m_scroll->touchMoved(QPointF(100, 200), 2000); // back above the threshold
        QCOMPARE(header.statusText(), QStringLiteral("下拉刷新"));
        m_scroll->touchMoved(QPointF(100, 240), 2500);
        m_scroll->touchEnded(QPointF(100, 240), 3000);
        QCOMPARE(header.state(), PullToRefreshHeaderView::State::Loading);
        QCOMPARE(header.statusText(), QStringLiteral("正在刷新"));
        QCOMPARE(feed.triggered, 1);
        // The extra inset makes -60 a legal resting offset. Without it the bounce would close the
        // band while the data loads.
        QCOMPARE(m_scroll->contentInset().top(), 60.0);
        QCOMPARE(m_scroll->contentOffset().y(), -60.0); // the band stays open

        // A pull while loading starts nothing more.
        m_scroll->touchBegan(QPointF(100, 100), 0);
        m_scroll->touchMoved(QPointF(100, 300), 1000);
        m_scroll->touchEnded(QPointF(100, 300), 2000);
        QCOMPARE(feed.triggered, 1);

        feed.loading = false;
        // The new time has to be in place before finishLoading, as the header's text is checked
        // against it right after.
        feed.last = QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC);
        header.finishLoading();
        QCOMPARE(header.state(), PullToRefreshHeaderView::State::Normal);
        QCOMPARE(m_scroll->contentInset().top(), 0.0);
        QCOMPARE(m_scroll->contentOffset().y(), 0.0);
        const QDateTime local = feed.last->toLocalTime();
        // The expected text is built from the local time and the default locale, so the test does
        // not depend on the machine's zone or format.
        QCOMPARE(header.lastUpdatedText(), QStringLiteral("上次刷新时间: %1 %2").arg(QLocale().toString(local.date(), QLocale::ShortFormat), QLocale().toString(local.time(), QLocale::ShortFormat)));
    }

    void pullToRefreshByProgramAndWhileLoading()
    {
        Feed feed;
        PullToRefreshHeaderView header(&feed);
        header.startLoading(); // not attached: nothing
        QCOMPARE(feed.triggered, 0);
        header.attachToScrollView(m_scroll);
        header.startLoading();
        QCOMPARE(feed.triggered, 1);
        QCOMPARE(header.state(), PullToRefreshHeaderView::State::Loading);
        QCOMPARE(m_scroll->contentOffset().y(), -60.0);
        // The feed still says it is loading here. finishLoading puts the header back to Normal
        // without waiting for that flag.
        header.finishLoading();
        // The owner is already loading (the footer's request): a pull does not trigger.
        feed.loading = true;
        m_scroll->touchBegan(QPointF(100, 100), 0);
        // 200 points of drag open 100, well past the threshold, but the header stays Normal
        // because its source reports a request under way.
        m_scroll->touchMoved(QPointF(100, 300), 1000);
        QCOMPARE(header.state(), PullToRefreshHeaderView::State::Normal);
        m_scroll->touchEnded(QPointF(100, 300), 2000);
        QCOMPARE(feed.triggered, 1);
        header.detach();
        QVERIFY(!header.isAttached());
        QVERIFY(!header.parentWidget());
    }

private:
    // Declared before the window, so it is also destroyed after it if cleanup has not already
    // emptied both.
    std::unique_ptr<testing::TestHome> m_home;
    std::unique_ptr<Window> m_window;
    ScrollView* m_scroll = nullptr;
    Recorder m_rec;
};

// Supplies main and the application object. The moc file is included below because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestScrollView)
#include "tst_ScrollView.moc"
