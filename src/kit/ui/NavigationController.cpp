/*
 * Keeps a stack of screens and shows the top one in a content area framed by a navigation bar and
 * a toolbar. The push, pop and replace methods first bring a running transition to its end, then
 * change m_stack, then leave the rest to transition(), which sends the appearance calls, swaps the
 * views, brings the bars in step and releases removed screens. When the change slides, its closing
 * half waits in m_finishTransition until the animation ends or the next navigation cuts it short.
 * Stack entries can turn null when a screen is deleted elsewhere, so code reading the stack skips
 * nulls.
 */
#include "kit/ui/NavigationController.h"

#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <memory>

namespace kit::ui {

// A given bar is taken over; both bars have no parent widget until loadView() puts them into the
// view. A root screen gets no appearance calls here, and its view is not loaded yet.
NavigationController::NavigationController(ViewController* root, NavigationBar* bar, QObject* parent)
    : ViewController(parent), m_bar(bar ? bar : new NavigationBar)
{
    m_toolbar = new Toolbar;
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_toolbar->setObjectName(QStringLiteral("navigationToolbar"));
    connect(m_bar, &NavigationBar::backButtonTapped, this, [this] { popViewControllerAnimated(true); });
    if (root) {
        takeOwnership(root);
        m_stack.append(root);
        syncBarItems(false);
    }
}

NavigationController::~NavigationController()
{
    // A slide still waiting for its end must not call back into screens that are about to be
    // deleted.
    m_finishTransition = nullptr;
    // Once loadView() has run, the bars have a parent widget that deletes them; before that,
    // nobody else would.
    if (!m_bar->parentWidget())
        delete m_bar;
    if (!m_toolbar->parentWidget())
        delete m_toolbar;
    // Screens' views live in the content area; let each screen delete its own view first.
    for (const auto& c : m_stack) {
        // Only screens owned through the QObject parent are deleted; one that came with another
        // parent stays with it.
        if (c && c->parent() == this)
            delete c.data();
    }
}

void NavigationController::takeOwnership(ViewController* controller)
{
    // A screen that already has a parent keeps it, and release() then leaves its deletion to that
    // parent.
    if (!controller->parent())
        controller->setParent(this);
    addChildViewController(controller);
    // setViewControllers() passes kept screens through here again, and without this each pass
    // would add another connection.
    disconnect(controller, &ViewController::toolbarItemsChanged, this, nullptr);
    connect(controller, &ViewController::toolbarItemsChanged, this, [this, controller] {
        // Lower screens may change their items too, but the toolbar shows those of the top one.
        if (topViewController() == controller)
            syncToolbarItems();
    });
}

void NavigationController::release(const QList<ViewController*>& controllers)
{
    for (ViewController* c : controllers) {
        // A didShowViewController handler runs before the release and may have put a removed
        // screen back on the stack; such a screen is left alone.
        if (!c || m_stack.contains(c))
            continue;
        disconnect(c, nullptr, this, nullptr);
        if (c->isViewLoaded() && c->view()->parentWidget() == m_content)
            c->view()->removeFromSuperview();
        c->removeFromParentViewController();
        if (c->parent() == this)
            c->deleteLater();
    }
}

void NavigationController::loadView()
{
    auto* v = new View(QRectF(0, 0, Screen::kWidth, Screen::bounds().height() - Screen::kStatusBarHeight));
    v->setBackgroundColor(Qt::white);
    v->setObjectName(QStringLiteral("navigationView"));
    m_content = new View(v->bounds(), v);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_content->setAutoresizingMask(FlexibleSize);
    v->addSubview(m_content);
    // The bars are added after the content area, so they lie above it.
    v->addSubview(m_bar);
    v->addSubview(m_toolbar);
    m_bar->setHidden(m_barHidden);
    m_toolbar->setHidden(!isToolbarShown());
    // layoutBars() does nothing until the view is set, and the top screen's view below takes its
    // frame from the content area it has sized.
    setView(v);
    connect(v, &View::frameChanged, this, [this] { layoutBars(); });
    layoutBars();
    if (ViewController* top = topViewController()) {
        View* tv = top->view();
        tv->setFrame(m_content->bounds());
        tv->setAutoresizingMask(FlexibleSize);
        m_content->addSubview(tv);
    }
    syncBarItems(false);
    syncToolbarItems();
}

// Hidden bars are parked just outside their edge instead of being left in place, so calling this
// inside an animation slides them in or out. In a view 460 high with only the navigation bar
// shown, the content starts at 44 and is 416 high; with both hidden, the bar sits at -44 and the
// content takes all 460.
void NavigationController::layoutBars()
{
    if (!isViewLoaded())
        return;
    const QRectF b = view()->bounds();
    const double barH = m_barHidden ? 0 : NavigationBar::kHeight;
    const bool toolbarHidden = !isToolbarShown();
    const double toolH = toolbarHidden ? 0 : Toolbar::kHeight;
    m_bar->setFrame(QRectF(0, m_barHidden ? -NavigationBar::kHeight : 0, b.width(), NavigationBar::kHeight));
    m_toolbar->setFrame(QRectF(0, toolbarHidden ? b.height() : b.height() - Toolbar::kHeight, b.width(), Toolbar::kHeight));
    m_content->setFrame(QRectF(0, barH, b.width(), qMax(0.0, b.height() - barH - toolH)));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // While a hiding animation runs, the flag is already set but the bar is still showing, so the
    // flag alone does not prove there is nothing to do.
    if (m_barHidden == hidden && (!isViewLoaded() || m_bar->isHidden() == hidden))
        return;
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    // Shown before the layout, so that the bar can be seen sliding in.
    if (!hidden)
        m_bar->show();
    QPointer<NavigationController> self(this);
    // The flag is read again at the end because the bar may have been asked back during the
    // animation. The guarded pointer covers a controller deleted meanwhile.
    auto done = [self](bool) {
        if (self && self->m_barHidden)
            self->m_bar->hide();
    };
    if (animated)
        Animation::animate(kBarAnimationDuration, [this] { layoutBars(); }, done);
    else {
        layoutBars();
        done(true);
    }
}

void NavigationController::setToolbarHidden(bool hidden, bool animated)
{
    // This records only the wish; a screen on the stack that hides the bottom bar still overrules
    // it in isToolbarShown().
    m_toolbarHidden = hidden;
    applyToolbarVisibility(animated);
}

bool NavigationController::isToolbarShown() const
{
    if (m_toolbarHidden)
        return false;
    // As on the phone: a screen pushed with hidesBottomBarWhenPushed keeps the bottom bar away
    // until it is popped, for the screens above it too.
    for (const auto& c : m_stack) {
        if (c && c->hidesBottomBarWhenPushed())
            return false;
    }
    return true;
}

void NavigationController::applyToolbarVisibility(bool animated)
{
    if (!isViewLoaded())
        return;
    const bool shown = isToolbarShown();
    // A hidden toolbar is parked with its top at the view's bottom edge, so in a view 460 high a
    // top below 460 means it is laid out as shown. Both this and the widget's visibility must
    // agree with the wanted state before the work is skipped.
    const bool laidOut = m_toolbar->frame().top() < view()->bounds().height();
    if (m_toolbar->isHidden() != shown && laidOut == shown)
        return;
    if (shown)
        m_toolbar->show();
    QPointer<NavigationController> self(this);
    auto done = [self](bool) {
        if (self && !self->isToolbarShown())
            self->m_toolbar->hide();
    };
    if (animated)
        Animation::animate(kBarAnimationDuration, [this] { layoutBars(); }, done);
    else {
        layoutBars();
        done(true);
    }
}

QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> list;
    for (const auto& c : m_stack) {
        if (c)
            list.append(c);
    }
    return list;
}

ViewController* NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    if (!top)
        return nullptr;
    ViewController* v = top;
    // A modal screen can present another one, so the chain is followed to its end.
    while (v->modalViewController())
        v = v->modalViewController();
    return v;
}

void NavigationController::syncBarItems(bool animated)
{
    QList<NavigationItem*> items;
    for (const auto& c : m_stack) {
        if (c)
            items.append(c->navigationItem());
    }
    m_bar->setItems(items, animated);
}

void NavigationController::syncToolbarItems()
{
    ViewController* top = topViewController();
    m_toolbar->setItems(top ? top->toolbarItems() : QList<BarButtonItem*>());
}

void NavigationController::finishTransition()
{
    if (!m_transitioning)
        return;
    if (isViewLoaded())
        view()->removeAllTransitions();
    // Removing the transitions may already have run the closing step through the overlay's
    // callback, hence the second look at the flag.
    if (m_transitioning && m_finishTransition) {
        // The step is moved out before it is called: a handler it reaches may navigate again and
        // store a new one, which must not overwrite the function still running.
        auto f = std::move(m_finishTransition);
        f();
    }
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    finishTransition();
    // A screen can be on the stack only once; pushing it again is ignored.
    if (!controller || m_stack.contains(controller))
        return;
    ViewController* from = topViewController();
    takeOwnership(controller);
    m_stack.append(controller);
    transition(from, controller, Direction::Push, animated, {});
}

ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    finishTransition();
    // Entries of deleted screens are dropped first, so that the count below is of living ones and
    // the last of these is never popped.
    m_stack.removeAll(nullptr);
    if (m_stack.size() < 2)
        return nullptr;
    ViewController* from = m_stack.takeLast();
    transition(from, topViewController(), Direction::Pop, animated, {from});
    return from;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated)
{
    finishTransition();
    m_stack.removeAll(nullptr);
    const qsizetype i = m_stack.indexOf(controller);
    if (i < 0 || i == m_stack.size() - 1)
        return {};
    QList<ViewController*> popped;
    // With A, B, C, D on the stack and B as the goal, D is taken and then C, and prepending
    // returns them as C, D. The last of the list is therefore the old top, where the slide starts.
    while (m_stack.size() > i + 1)
        popped.prepend(m_stack.takeLast());
    transition(popped.last(), controller, Direction::Pop, animated, popped);
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    m_stack.removeAll(nullptr);
    if (m_stack.isEmpty())
        return {};
    // When the root is already on top, popToViewController() finds nothing above it and returns an
    // empty list.
    return popToViewController(m_stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated)
{
    finishTransition();
    ViewController* from = topViewController();
    // Copied before the stack is cleared, to find out which screens drop out. Going from A, B, C
    // to A, D releases B and C and slides from C to D.
    QList<ViewController*> old = viewControllers();
    m_stack.clear();
    for (ViewController* c : controllers) {
        if (!c || m_stack.contains(c))
            continue;
        takeOwnership(c);
        m_stack.append(c);
    }
    QList<ViewController*> released;
    for (ViewController* c : old) {
        if (!m_stack.contains(c))
            released.append(c);
    }
    ViewController* to = topViewController();
    // With the same screen on top there is nothing to slide and no appearance to report. The bars
    // are brought in step before the removed screens are released.
    if (to == from) {
        applyToolbarVisibility(false);
        syncBarItems(false);
        syncToolbarItems();
        release(released);
        return;
    }
    transition(from, to, Direction::Replace, animated, released);
}

// Expects m_stack to hold the new order already. The order of steps matters: size the new view,
// announce it, capture the old picture for the slide, send the begin calls, swap views, update the
// bars, and only then end or wait for the end.
void NavigationController::transition(ViewController* from, ViewController* to, Direction direction,
                                      bool animated, const QList<ViewController*>& released)
{
    const bool visible = isViewLoaded() && isAppearingOrAppeared();
    if (to && isViewLoaded()) {
        // Loaded and given the content area's size before any appearance call, as on the phone:
        // a screen that lays itself out in viewWillAppear lays out for the size it will show at.
        View* tv = to->view();
        tv->setAutoresizingMask(FlexibleSize);
        tv->setFrame(m_content->bounds());
    }
    const bool slide = animated && visible && Animation::animationsEnabled() && from && to && view()->isVisible();
    // Noted before willShowViewController, whose handlers may show or hide the bar. The bar stays
    // out of the slide only if it was shown both before and after.
    const bool barShownBefore = isViewLoaded() && !m_barHidden && !m_bar->isHidden();
    if (to)
        emit willShowViewController(to, animated);
    // The transition's callback could come before m_finishTransition is stored at the end of this
    // method. This flag then makes the closing step run directly; otherwise it would wait for an
    // end that had already passed. It is shared because the callback can outlive this call.
    auto endedEarly = std::make_shared<bool>(false);
    if (slide) {
        m_transitioning = true;
        const Transition t{Transition::Type::Push,
                           direction == Direction::Pop ? Transition::Subtype::FromLeft : Transition::Subtype::FromRight,
                           kPushDuration, AnimationCurve::EaseInOut};
        QPointer<NavigationController> self(this);
        m_finishTransition = nullptr;
        // The overlay shows the old picture until the new one is in place, then slides.
        view()->runTransition(t, [self, endedEarly] {
            if (self && self->m_finishTransition) {
                auto f = std::move(self->m_finishTransition);
                f();
            } else {
                *endedEarly = true;
            }
        });
    }
    // While this controller is not on show itself, no screen is told anything; forwardAppearance()
    // tells the top one later.
    if (visible) {
        if (from && from != to)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (isViewLoaded()) {
        if (from && from != to && from->isViewLoaded() && from->view()->parentWidget() == m_content)
            from->view()->removeFromSuperview();
        if (to) {
            View* tv = to->view();
            tv->setAutoresizingMask(FlexibleSize);
            // Set a second time because handlers called since the first may have hidden or shown a
            // bar and so resized the content area.
            tv->setFrame(m_content->bounds());
            m_content->addSubview(tv);
        }
    }
    const auto hidesBottomBar = [](ViewController* c) { return c && c->hidesBottomBarWhenPushed(); };
    // The released screens are asked too, as a pop across several levels can remove a screen in
    // the middle that kept the toolbar away.
    if (hidesBottomBar(from) || hidesBottomBar(to) || std::any_of(released.begin(), released.end(), hidesBottomBar))
        applyToolbarVisibility(false); // under the slide, the toolbar leaves or comes back with the screens
    syncBarItems(animated);
    syncToolbarItems();
    if (slide && barShownBefore && !m_barHidden && !m_bar->isHidden()) {
        // The bar stays in place and changes its items by a cross-fade; only the screens slide.
        const QRectF b = view()->bounds();
        // With the bar's bottom at 44 in a view 460 high, the slide is narrowed to the 416 points
        // below it.
        const double top = m_bar->frame().bottom();
        view()->narrowRunningTransition(QRectF(0, top, b.width(), b.height() - top),
                                        Transition{Transition::Type::Fade, Transition::Subtype::None,
                                                   kPushDuration, AnimationCurve::EaseInOut});
    }

    QPointer<NavigationController> self(this);
    // Any of these screens can be deleted before a slide ends, so the closing step holds guarded
    // pointers.
    QPointer<ViewController> pf(from), pt(to);
    QList<QPointer<ViewController>> rel;
    for (ViewController* c : released)
        rel.append(c);
    auto finish = [self, pf, pt, rel, visible, animated] {
        if (!self)
            return;
        // Cleared first, so that a handler called below can navigate without finishTransition()
        // trying to end this transition again. The release comes last, which keeps removed screens
        // alive through the end calls and the signal.
        self->m_transitioning = false;
        if (visible) {
            if (pf && pf != pt)
                pf->endAppearanceTransition();
            if (pt)
                pt->endAppearanceTransition();
        }
        if (pt)
            emit self->didShowViewController(pt, animated);
        QList<ViewController*> list;
        for (const auto& c : rel) {
            if (c)
                list.append(c);
        }
        self->release(list);
    };
    if (slide && !*endedEarly)
        m_finishTransition = finish;
    else
        finish();
}

// Passes this controller's own appearing and disappearing on to the top screen alone, since the
// views of those below it are not in the content area.
void NavigationController::forwardAppearance(bool begin, bool appearing, bool animated)
{
    ViewController* top = topViewController();
    if (!top)
        return;
    if (begin)
        top->beginAppearanceTransition(appearing, animated);
    else
        top->endAppearanceTransition();
}

} // namespace kit::ui
