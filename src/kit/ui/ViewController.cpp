/*
 * Manages a screen's lazily created view, its place in a tree of controllers, modal presentation
 * and the order of its appearance callbacks. The view is built on the first call to view() and can
 * be dropped while off screen, to be built again on demand. Appearance changes come in pairs, a
 * begin and an end call, which share a small state that filters out repeats. Modal requests are
 * only resolved to a presenter and a window here; the Window carries them out.
 */
#include "kit/ui/ViewController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit::ui {

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController()
{
    if (m_parent)
        m_parent->m_children.removeAll(this);
    if (m_view)
        delete m_view.data();
}

View* ViewController::view()
{
    if (!m_view) {
        // An override of loadView must not call view() before setView, as m_view is still null and
        // loading would start over. If it sets no view, a plain one is supplied, so viewDidLoad
        // can rely on having one.
        loadView();
        if (!m_view)
            setView(new View(QRectF(0, 0, Screen::kWidth, Screen::bounds().height() - Screen::kStatusBarHeight)));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(View* view) { m_view = view; }

void ViewController::loadView()
{
    auto* v = new View(QRectF(0, 0, Screen::kWidth, Screen::bounds().height() - Screen::kStatusBarHeight));
    v->setBackgroundColor(Qt::white);
    setView(v);
}

void ViewController::unloadViewIfHidden()
{
    // The view is kept while the controller counts as appeared or is between a begin and an end
    // call, even if the widget is not visible at that moment.
    if (!m_view || m_appeared || m_transition != 0 || m_view->isVisible())
        return;
    delete m_view.data();
    viewDidUnload();
}

QString ViewController::title() const { return m_title; }

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    navigationItem()->setTitle(title);
    emit titleChanged(title);
}

NavigationItem* ViewController::navigationItem()
{
    // Created on first use with the title known so far; later titles are passed on by setTitle.
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> list;
    for (const auto& c : m_children) {
        if (c)
            list.append(c);
    }
    return list;
}

void ViewController::addChildViewController(ViewController* child)
{
    // Adding an existing child again changes nothing, so it keeps its position in the list.
    if (!child || child == this || child->m_parent == this)
        return;
    // Leaves the former parent first, so that a controller is never listed under two parents.
    child->removeFromParentViewController();
    child->m_parent = this;
    m_children.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    m_parent->m_children.removeAll(this);
    m_parent = nullptr;
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not return itself, and the
    // nearest enclosing one wins.
    for (ViewController* p = m_parent; p; p = p->m_parent) {
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    }
    return nullptr;
}

QList<BarButtonItem*> ViewController::toolbarItems() const
{
    QList<BarButtonItem*> list;
    for (const auto& i : m_toolbarItems) {
        if (i)
            list.append(i);
    }
    return list;
}

void ViewController::setToolbarItems(const QList<BarButtonItem*>& items, bool animated)
{
    m_toolbarItems.clear();
    for (BarButtonItem* i : items) {
        // Only items without a QObject parent are adopted; others keep their owner. Items replaced
        // by a new list are not deleted here.
        if (i && !i->parent())
            i->setParent(this);
        m_toolbarItems.append(i);
    }
    emit toolbarItemsChanged(animated);
}

Window* ViewController::window() const
{
    // Does not go through view(), so asking for the window never loads the view.
    if (!m_view)
        return nullptr;
    return qobject_cast<Window*>(m_view->window());
}

void ViewController::presentModalViewController(ViewController* controller, bool animated,
                                                std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    Window* w = window();
    if (!w) {
        // A controller whose own view is not in a Window borrows that of its nearest ancestor,
        // then the key window. If there is none, nothing is presented and the completion is not
        // run.
        for (ViewController* p = m_parent; p && !w; p = p->m_parent)
            w = p->window();
    }
    if (!w)
        w = Window::keyWindow();
    if (!w)
        return;
    w->presentModal(this, controller, animated, std::move(completion));
}

void ViewController::dismissModalViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController* presenter = nullptr;
    // A controller that has presented something dismisses that first; only otherwise does it look
    // for the presentation it is part of itself.
    if (m_presented) {
        presenter = this;
    } else {
        // A presented screen (or a screen inside a presented container) dismisses itself.
        for (ViewController* c = this; c; c = c->m_parent) {
            if (c->m_presenting) {
                presenter = c->m_presenting;
                break;
            }
        }
    }
    if (!presenter)
        return;
    Window* w = nullptr;
    // The presented screen's window is preferred, as that is where the modal is showing.
    if (presenter->m_presented)
        w = presenter->m_presented->window();
    if (!w)
        w = Window::keyWindow();
    if (w)
        w->dismissModal(presenter, animated, std::move(completion));
}

void ViewController::setEditing(bool editing, bool) { m_editing = editing; }

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // m_transition is 1 while appearing, -1 while disappearing and 0 at rest. An appeared
    // controller accepts a new appearance only while disappearing, which lets a begun
    // disappearance be reversed.
    if (appearing) {
        if (m_appeared && m_transition != -1)
            return;
        if (m_transition == 1)
            return;
        // Set before the callbacks, so a repeated begin call made from inside them returns early.
        m_transition = 1;
        m_transitionAnimated = animated;
        // Loads the view now, so that viewDidLoad comes before viewWillAppear.
        view();
        viewWillAppear(animated);
        forwardAppearance(true, true, animated);
    } else {
        if (!m_appeared && m_transition != 1)
            return;
        if (m_transition == -1)
            return;
        m_transition = -1;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
        forwardAppearance(true, false, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    // Uses the animated flag given to the begin call. Without a begun transition neither branch
    // applies, so a stray end call has no effect.
    const bool animated = m_transitionAnimated;
    if (m_transition == 1) {
        m_transition = 0;
        m_appeared = true;
        viewDidAppear(animated);
        forwardAppearance(false, true, animated);
    } else if (m_transition == -1) {
        m_transition = 0;
        m_appeared = false;
        viewDidDisappear(animated);
        forwardAppearance(false, false, animated);
    }
}

} // namespace kit::ui
