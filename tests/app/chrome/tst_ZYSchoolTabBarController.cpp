/*
 * Checks a container that shows one child controller at a time under a strip of tab buttons. A
 * selection, by touch or from code, is checked against the range and put to the delegate; then the
 * child views, the appearance calls and the button pictures change together, and the delegate
 * hears of the result. make() builds the container with lettered children, Child and Observer
 * write what they are told into g_log, and the tests compare that log and then the final state
 * through verifyShown(). The log is emptied before each test and again after setup that would blur
 * the result.
 */
#include "app/chrome/ZYSchoolTabBarController.h"
#include "app/chrome/ZYTabBarControllerSupport.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "support/TestHome.h"

#include <QPointer>
#include <QTest>

using namespace kit::ui;

namespace {

// An entry is the child's title and the call, with a star when the call was animated, as in
// "a:willAppear*". Comparing whole lists therefore checks order, animation and the absence of
// extra calls at once.
QStringList g_log; // appearance calls and delegate reports, in order

class Child : public ViewController {
public:
    explicit Child(const QString& name, QObject* parent = nullptr) : ViewController(parent) { setTitle(name); }
    bool rotates = true;
    // The parentheses matter: + binds tighter than ?:, so without them the sum would become the
    // condition.
    void viewWillAppear(bool a) override { g_log << title() + (a ? ":willAppear*" : ":willAppear"); }
    void viewDidAppear(bool a) override { g_log << title() + (a ? ":didAppear*" : ":didAppear"); }
    void viewWillDisappear(bool a) override { g_log << title() + (a ? ":willDisappear*" : ":willDisappear"); }
    void viewDidDisappear(bool a) override { g_log << title() + (a ? ":didDisappear*" : ":didDisappear"); }
    // Portrait is accepted even when rotates is false, so a refusing child blocks the other
    // orientations only.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const override
    {
        return o == InterfaceOrientation::Portrait || rotates;
    }
};

// Indexes in vetoed are refused, and each question is noted in asked, whatever the answer. That
// lets a test tell a vetoed selection from one that never reached the delegate.
struct Observer : ZYSchoolTabBarControllerDelegate {
    QList<int> vetoed;
    QList<int> asked;
    bool zySchoolTabBarControllerShouldSelectViewControllerAtIndex(ZYSchoolTabBarController* c, ViewController* vc,
                                                                int index) override
    {
        asked << index;
        if (c->viewControllers().value(index) != vc)
            g_log << QStringLiteral("wrong controller asked");
        return !vetoed.contains(index);
    }
    void zySchoolTabBarControllerDidSelectViewControllerAtIndex(ZYSchoolTabBarController*, ViewController* vc,
                                                             int index) override
    {
        g_log << QStringLiteral("didSelect %1 %2").arg(vc->title()).arg(index);
    }
};

} // namespace

class tst_ZYSchoolTabBarController : public QObject {
    Q_OBJECT
private:
    testing::TestHome m_home;
    // QPointer turns null when its child is deleted, so the tests can ask whether a dropped child
    // is still alive.
    QList<QPointer<Child>> m_children;

    // A container with children "a", "b", "c", ... kept by the test (parented to the container).
    ZYSchoolTabBarController* make(int n, bool loadView = true)
    {
        // The caller takes over the returned container and wraps it in a unique_ptr. The children
        // are made without a parent; setViewControllers gives them one.
        auto* c = new ZYSchoolTabBarController;
        QList<ViewController*> list;
        // m_children describes the latest container only: a second make() in the same test forgets
        // the first one's children.
        m_children.clear();
        for (int i = 0; i < n; ++i) {
            auto* child = new Child(QString(QChar('a' + i)));
            m_children << child;
            list << child;
        }
        c->setViewControllers(list);
        // Without this step the view stays unloaded, which the test of early selection needs. The
        // height of 460 leaves 425 for the content below the strip.
        if (loadView) {
            c->view()->setFrame(QRectF(0, 0, 320, 460));
        }
        return c;
    }

    // Meant for a loaded container with a selection. A failed check returns from this helper only,
    // and the calling test goes on with its next line, so further failures may just follow from
    // the first.
    static void verifyShown(ZYSchoolTabBarController* c, int index)
    {
        QCOMPARE(c->selectedIndex(), index);
        ViewController* sel = c->selectedViewController();
        QVERIFY(sel);
        QCOMPARE(sel->view()->superview(), c->contentContainerView());
        QCOMPARE(sel->view()->frame(), c->contentContainerView()->bounds());
        // Only the selected child's view is in the content area.
        QCOMPARE(c->contentContainerView()->subviews().size(), 1);
        for (int i = 0; i < c->tabButtons().size(); ++i) {
            const QString bg = c->tabButtons().at(i)->currentBackgroundImageName();
            QCOMPARE(bg, i == index ? QStringLiteral("collection_tab_button_background.png") : QString());
        }
    }

private slots:
    void initTestCase() { Animation::setAnimationsEnabled(false); }
    void init() { g_log.clear(); }

    void layoutOfStripButtonsAndContent()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(4));
        View* v = c->view();
        QCOMPARE(c->tabButtonsContainerView()->frame(), QRectF(0, 0, 320, 35));
        QCOMPARE(c->contentContainerView()->frame(), QRectF(0, 35, 320, 425));
        auto* strip = c->tabButtonsContainerView()->findChild<ImageView*>(QStringLiteral("tabButtonsBackground"));
        QVERIFY(strip);
        QCOMPARE(strip->imageName(), QStringLiteral("school_detail_tab_button_background.png"));
        QVERIFY(!strip->image().isNull());
        QCOMPARE(strip->frame(), QRectF(0, 0, 320, 35));
        const auto buttons = c->tabButtons();
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            Button* b = buttons[i];
            // Tags start at 1000, so the button at index 2 has tag 1002. Four buttons share a
            // width of 320, hence 80 each.
            QCOMPARE(b->tag(), 1000 + i);
            QCOMPARE(b->currentTitle(), QString(QChar('a' + i)));
            QCOMPARE(b->frame(), QRectF(i * 80.0, 0, 80, 35));
            QCOMPARE(b->titleLabel()->font().pixelSize(), 14);
            QVERIFY(b->titleLabel()->font().bold());
            QCOMPARE(b->titleLabel()->shadowOffset(), QSizeF(0, 1));
            QCOMPARE(b->superview(), c->tabButtonsContainerView());
        }
        verifyShown(c.get(), 0);
        // verifyShown compares the picture's name only; this makes sure that a picture by that
        // name can be loaded.
        QVERIFY(!QPixmap(Image::named(ZYSchoolTabBarController::selectedTabImageName()).pixmap()).isNull());

        // The strip stretches in width, the content area both ways.
        v->setFrame(QRectF(0, 0, 300, 400));
        QCOMPARE(c->tabButtonsContainerView()->frame(), QRectF(0, 0, 300, 35));
        QCOMPARE(c->contentContainerView()->frame(), QRectF(0, 35, 300, 365));
        QCOMPARE(c->selectedViewController()->view()->frame(), QRectF(0, 0, 300, 365));
    }

    void selectionBeforeTheViewLoadsIsKept()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3, false));
        QCOMPARE(c->selectedIndex(), 0);
        c->setSelectedIndex(2);
        QCOMPARE(c->selectedIndex(), 2);
        // With no view loaded, selecting only notes the index. Loading the view afterwards brings
        // up c directly, and a, selected at first, gets no appearance calls.
        QVERIFY(g_log.isEmpty());
        QVERIFY(!m_children[2]->isViewLoaded());
        c->view();
        verifyShown(c.get(), 2);
        QCOMPARE(g_log, (QStringList{"c:willAppear", "c:didAppear"}));
    }

    void outOfRangeSelectionDoesNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("count") << 3;
        QTest::newRow("beyond") << 17;
        QTest::newRow("not found") << int(ZYSchoolTabBarController::kNotFound);
        QTest::newRow("negative") << -1;
    }
    void outOfRangeSelectionDoesNothing()
    {
        QFETCH(int, index);
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        auto obs = std::make_shared<Observer>();
        c->setDelegate(obs);
        c->setSelectedIndex(1);
        g_log.clear();
        obs->asked.clear();
        c->setSelectedIndexAnimated(index, true);
        c->setSelectedIndex(index);
        // The range is checked before the delegate is asked, so even the question must not arrive.
        QVERIFY(obs->asked.isEmpty());
        QVERIFY(g_log.isEmpty());
        verifyShown(c.get(), 1);

        std::unique_ptr<ZYSchoolTabBarController> empty(make(0));
        empty->setSelectedIndex(0);
        QCOMPARE(empty->selectedViewController(), nullptr);
        QVERIFY(empty->tabButtons().isEmpty());
    }

    void touchOnTheSelectedTabDoesNothing()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        c->view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(c->view()));
        auto obs = std::make_shared<Observer>();
        c->setDelegate(obs);
        g_log.clear();
        Button* b0 = c->tabButtonAtIndex(0);
        QTest::mousePress(b0, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(b0, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(g_log.isEmpty());
        verifyShown(c.get(), 0);
    }

    void touchOnAnotherTabSlidesTheChildrenOver()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        c->view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(c->view()));
        c->setDelegate(std::make_shared<Observer>());
        g_log.clear();
        // Selection happens on touch-down.
        QTest::mousePress(c->tabButtonAtIndex(2), Qt::LeftButton, {}, QPoint(5, 5));
        // In an animated switch both will calls come first and both did calls follow at the end.
        // Animations are off, so the end is reached inside the press; the stars remain because the
        // switch was asked for as animated.
        QCOMPARE(g_log, (QStringList{"a:willDisappear*", "c:willAppear*", "a:didDisappear*", "c:didAppear*",
                                     "didSelect c 2"}));
        QTest::mouseRelease(c->tabButtonAtIndex(2), Qt::LeftButton, {}, QPoint(5, 5));
        verifyShown(c.get(), 2);
        QVERIFY(c->tabButtonsContainerView()->isUserInteractionEnabled());
        QVERIFY(!m_children[0]->view()->superview());
    }

    void whileSlidingTheStripTakesNoTouches_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("to the right") << 0 << 2;
        QTest::newRow("to the left") << 2 << 1;
    }
    void whileSlidingTheStripTakesNoTouches()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        c->view()->show();
        c->setSelectedIndex(from);
        g_log.clear();
        // Animations must really run here, or the slide would be over before its middle state
        // could be checked.
        Animation::setAnimationsEnabled(true);
        c->tabButtonPressed(c->tabButtonAtIndex(to));
        QVERIFY(c->isSwitching());
        QVERIFY(!c->tabButtonsContainerView()->isUserInteractionEnabled());
        const QString a = m_children[from]->title(), b = m_children[to]->title();
        QCOMPARE(g_log, (QStringList{a + ":willDisappear*", b + ":willAppear*"}));
        // Both views are in the content area until the slide ends.
        QCOMPARE(c->contentContainerView()->subviews().size(), 2);
        const double w = c->contentContainerView()->bounds().width();
        // Going to a higher index pushes the old view out to the left: from 0 to 2 at a width of
        // 320 it ends at x -320. From 2 to 1 it leaves to the right, at 320. The frames hold these
        // targets as soon as the slide starts.
        const double leaving = to > from ? -w : w;
        QCOMPARE(m_children[from]->view()->frame().x(), leaving);
        QCOMPARE(m_children[to]->view()->frame().x(), 0.0);
        // Finishing runs the end of the slide: the did calls, the removal of the old view and the
        // release of the strip. The static switch is then turned off again for the tests that
        // follow.
        Animation::finishAll();
        Animation::setAnimationsEnabled(false);
        QVERIFY(!c->isSwitching());
        QVERIFY(c->tabButtonsContainerView()->isUserInteractionEnabled());
        QCOMPARE(g_log, (QStringList{a + ":willDisappear*", b + ":willAppear*", a + ":didDisappear*", b + ":didAppear*"}));
        verifyShown(c.get(), to);
    }

    // Without animation the old child leaves completely, will and did, before the new one appears;
    // an animated switch interleaves the two.
    void selectionFromCodeSwitchesWithoutAnimation()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        g_log.clear();
        c->setSelectedViewController(m_children[1]);
        // The old child leaves properly too.
        QCOMPARE(g_log, (QStringList{"a:willDisappear", "a:didDisappear", "b:willAppear", "b:didAppear"}));
        verifyShown(c.get(), 1);
        QVERIFY(!m_children[0]->view()->superview());

        g_log.clear();
        Child stranger(QStringLiteral("x"));
        c->setSelectedViewController(&stranger);
        c->setSelectedViewControllerAnimated(nullptr, true);
        QVERIFY(g_log.isEmpty());
        verifyShown(c.get(), 1);
    }

    void delegateCanVetoAndHearsSelections()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        auto obs = std::make_shared<Observer>();
        obs->vetoed << 2;
        c->setDelegate(obs);
        g_log.clear();
        c->setSelectedIndex(2);
        QCOMPARE(obs->asked, QList<int>{2});
        QVERIFY(g_log.isEmpty());
        verifyShown(c.get(), 0);
        c->setSelectedIndexAnimated(1, true);
        QCOMPARE(g_log.last(), QStringLiteral("didSelect b 1"));
        QVERIFY(!g_log.contains(QStringLiteral("wrong controller asked")));
        verifyShown(c.get(), 1);
        // Held strongly: the container keeps the observer alive.
        std::weak_ptr<Observer> weak = obs;
        // After this reset the container's reference is the last one, so a live weak_ptr proves
        // that it holds the observer.
        obs.reset();
        QVERIFY(!weak.expired());
    }

    void newChildrenKeepTheSelectedOne()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        QPointer<Child> a = m_children[0], b = m_children[1], cc = m_children[2];
        c->setSelectedIndex(2);
        g_log.clear();
        c->setViewControllers({cc, a});
        // The selection follows the controller, not the index: c moves from index 2 to 0 and stays
        // selected.
        QCOMPARE(c->selectedIndex(), 0);
        QCOMPARE(c->selectedViewController(), cc.data());
        QCOMPARE(c->tabButtons().size(), 2);
        QCOMPARE(c->tabButtonAtIndex(0)->currentTitle(), QStringLiteral("c"));
        verifyShown(c.get(), 0);
        QVERIFY(!g_log.contains(QStringLiteral("c:willDisappear")));
        // The dropped child was the container's and goes away.
        QTest::qWait(1);
        // Deletion waits for the event loop, which is why the short wait comes before this check.
        QVERIFY(!b);

        // Without the selected one the first is selected and the old one leaves.
        g_log.clear();
        auto* x = new Child(QStringLiteral("x"));
        c->setViewControllers({x, a});
        QCOMPARE(c->selectedIndex(), 0);
        QCOMPARE(g_log, (QStringList{"c:willDisappear", "c:didDisappear", "x:willAppear", "x:didAppear"}));
        verifyShown(c.get(), 0);
        QCOMPARE(x->parentViewController(), c.get());
        QCOMPARE(a->parentViewController(), c.get());

        // A child with an owner of its own is not deleted when dropped.
        QObject owner;
        auto* kept = new Child(QStringLiteral("k"), &owner);
        c->setViewControllers({kept});
        // Dropped and handed back before the event loop ran: still alive.
        c->setViewControllers({kept, a});
        // a was dropped and taken back, so a deletion still pending from the drop must not go
        // through when events are processed.
        QTest::qWait(1);
        QVERIFY(a);
        QCOMPARE(a->parentViewController(), c.get());
        c->setViewControllers({new Child(QStringLiteral("y"))});
        QTest::qWait(1);
        QVERIFY(!a);
        // Ownership decides: kept had a QObject parent from the start, so the container only lets
        // go of it. At the end of the test owner is destroyed before c and deletes kept, so the
        // container may keep no link to it.
        QCOMPARE(kept->parent(), &owner);
        QCOMPARE(kept->parentViewController(), nullptr);
    }

    void orientationNeedsEveryChild_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("refusing");
        QTest::addColumn<bool>("allowed");
        // A refusing value of -1 means that no child refuses. With no children there is nobody to
        // object, so rotation is allowed.
        QTest::newRow("no children") << 0 << -1 << true;
        QTest::newRow("all allow") << 3 << -1 << true;
        QTest::newRow("one refuses") << 3 << 1 << false;
    }
    void orientationNeedsEveryChild()
    {
        QFETCH(int, children);
        QFETCH(int, refusing);
        QFETCH(bool, allowed);
        std::unique_ptr<ZYSchoolTabBarController> c(make(children, false));
        if (refusing >= 0)
            m_children[refusing]->rotates = false;
        QCOMPARE(c->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft), allowed);
        QVERIFY(c->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
    }

    void appearanceReachesTheShownChild()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(2));
        // The first pair puts the container on screen. From then on its own transitions are passed
        // on, begin as will and end as did, with the animated flag; b is not shown and hears
        // nothing.
        c->beginAppearanceTransition(true, false);
        c->endAppearanceTransition();
        g_log.clear();
        c->beginAppearanceTransition(false, true);
        c->endAppearanceTransition();
        c->beginAppearanceTransition(true, true);
        c->endAppearanceTransition();
        QCOMPARE(g_log, (QStringList{"a:willDisappear*", "a:didDisappear*", "a:willAppear*", "a:didAppear*"}));
    }

    void unloadedViewIsRebuilt()
    {
        std::unique_ptr<ZYSchoolTabBarController> c(make(3));
        c->setSelectedIndex(1);
        // The container is taken off screen and hidden before the unload is requested. Afterwards
        // the view accessors give null and the button list is empty, but the selected index
        // survives and decides which child the rebuilt view shows.
        c->beginAppearanceTransition(false, false);
        c->endAppearanceTransition();
        c->view()->hide();
        c->unloadViewIfHidden();
        QVERIFY(!c->isViewLoaded());
        QVERIFY(!c->tabButtonsContainerView());
        QVERIFY(!c->contentContainerView());
        QVERIFY(c->tabButtons().isEmpty());
        QCOMPARE(c->selectedIndex(), 1);
        c->view();
        QCOMPARE(c->tabButtons().size(), 3);
        verifyShown(c.get(), 1);
    }

    void recordsOfTheCurrentContainers()
    {
        auto* first = new ZYSchoolTabBarController;
        setZySchoolTabBarController(first);
        QCOMPARE(zySchoolTabBarController(), first);
        ZYSchoolTabBarController second;
        setZySchoolTabBarController(&second);
        QCOMPARE(zySchoolTabBarController(), &second);
        // A record of a screen that is gone reads as none rather than a dangling screen.
        setZySchoolTabBarController(first);
        delete first;
        QCOMPARE(zySchoolTabBarController(), nullptr);

        auto* collection = new ViewController;
        setZyCollectionTabBarController(collection);
        QCOMPARE(zyCollectionTabBarController(), collection);
        QCOMPARE(zySchoolTabBarController(), nullptr); // the two records are separate
        delete collection;
        QCOMPARE(zyCollectionTabBarController(), nullptr);
    }
};

QTEST_MAIN(tst_ZYSchoolTabBarController)
#include "tst_ZYSchoolTabBarController.moc"
