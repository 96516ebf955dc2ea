/*
 * Runs a tabbed container: a strip of buttons picks which child's view fills the area below.
 * Touches and the selection setters meet in setSelectedIndexAnimated, which asks the delegate,
 * restyles the buttons, records the index and lets show swap the views, at once or with a slide.
 * The chosen index and the child on screen are tracked apart, because a selection can come before
 * the view is loaded; viewDidLoad then builds the strip and replays it. Children, buttons and both
 * areas are held by guarded pointers that turn null when their object is deleted.
 */
#include "app/chrome/ZYSchoolTabBarController.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <QTimer>

using namespace kit::ui;

ZYSchoolTabBarController::ZYSchoolTabBarController(QObject* parent) : ViewController(parent) {}

ZYSchoolTabBarController::~ZYSchoolTabBarController() = default;

QList<ViewController*> ZYSchoolTabBarController::viewControllers() const
{
    QList<ViewController*> list;
    for (const auto& c : m_controllers) {
        if (c)
            list.append(c);
    }
    return list;
}

ViewController* ZYSchoolTabBarController::selectedViewController() const
{
    // kNotFound is the largest int, so it fails the upper bound and gives null.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_controllers.size())
        return nullptr;
    return m_controllers.at(m_selectedIndex);
}

// Drops the old children that are not in the new list, then rebuilds the list without nulls,
// duplicates or the container itself. The selection follows the selected child to its new place,
// or falls back to 0: with B selected in A, B, C, the list C, B gives 1 and the list A, C gives 0.
// An empty list also leaves 0, for which selectedViewController answers null.
void ZYSchoolTabBarController::setViewControllers(const QList<ViewController*>& controllers)
{
    // Read first, while the index still belongs to the old list.
    ViewController* oldSelected = selectedViewController();

    QList<ViewController*> fresh;
    for (ViewController* c : controllers) {
        if (c && c != this && !fresh.contains(c))
            fresh.append(c);
    }
    for (const auto& old : m_controllers) {
        if (!old || fresh.contains(old.data()))
            continue;
        // The view leaves the screen, with its disappearance calls, before the child is detached.
        if (old == m_shown)
            hideShown(nullptr);
        old->removeFromParentViewController();
        if (old->parent() == this) {
            // Later, so a caller inside the child returns first; kept when handed back meanwhile.
            QTimer::singleShot(0, this, [this, gone = QPointer<ViewController>(old)] {
                if (gone && gone->parent() == this && !m_controllers.contains(gone))
                    delete gone.data();
            });
        }
    }

    m_controllers.clear();
    for (ViewController* c : fresh) {
        if (!c->parent())
            c->setParent(this);
        addChildViewController(c);
        m_controllers.append(c);
    }
    const int at = oldSelected ? int(fresh.indexOf(oldSelected)) : -1;
    m_selectedIndex = at >= 0 ? at : 0;

    if (isViewLoaded())
        reloadTabButtons();
}

void ZYSchoolTabBarController::setSelectedViewControllerAnimated(ViewController* controller, bool animated)
{
    const int index = controller ? int(viewControllers().indexOf(controller)) : -1;
    if (index < 0)
        return;
    setSelectedIndexAnimated(index, animated);
}

void ZYSchoolTabBarController::setSelectedIndexAnimated(int index, bool animated)
{
    if (m_controllers.isEmpty() || index < 0 || index >= m_controllers.size())
        return;
    ViewController* to = m_controllers.at(index);
    if (!to)
        return;
    // Asked before anything changes, so a veto leaves index, buttons and views alone. The question
    // is also put for the tab already selected, since that test comes later.
    if (m_delegate && !m_delegate->zySchoolTabBarControllerShouldSelectViewControllerAtIndex(this, to, index))
        return;
    // With nowhere to show the child yet, the index is only stored, and the delegate hears of no
    // completed selection.
    if (!isViewLoaded() || !m_strip || !m_content) {
        m_selectedIndex = index;
        return;
    }
    if (index == m_selectedIndex)
        return;

    // Null during a reload, when the index is kNotFound; the switch then happens without a slide.
    ViewController* from = selectedViewController();
    if (m_selectedIndex != kNotFound)
        deselectTabButton(tabButtonAtIndex(m_selectedIndex));
    selectTabButton(tabButtonAtIndex(index));
    m_selectedIndex = index;

    // Only a child whose view is on screen can slide away.
    if (from && from != m_shown)
        from = nullptr;
    show(to, from, index, animated && from && from != to);
}

// Takes the shown child off screen unless it is the one to keep. m_shown is cleared before the
// appearance calls, so code run by them no longer finds this child as the shown one.
void ZYSchoolTabBarController::hideShown(ViewController* keep)
{
    ViewController* shown = m_shown;
    if (!shown || shown == keep)
        return;
    m_shown = nullptr;
    shown->beginAppearanceTransition(false, false);
    if (shown->isViewLoaded())
        shown->view()->removeFromSuperview();
    shown->endAppearanceTransition();
}

// The immediate path hides the old child, places the new view and tells the delegate before
// returning. The sliding path only begins both appearance transitions here; ending them, unlocking
// the strip and telling the delegate wait for the animation's completion. Sliding needs a non-null
// `from`, which setSelectedIndexAnimated ensures.
void ZYSchoolTabBarController::show(ViewController* to, ViewController* from, int index, bool animated)
{
    View* content = m_content;
    View* toView = to->view();
    toView->setAutoresizingMask(FlexibleSize);
    const QRectF bounds = content->bounds();

    if (!animated) {
        hideShown(to);
        // After a reload the same child may still be in place, and its view is then not added
        // again.
        if (toView->parentWidget() != content)
            content->addSubview(toView);
        to->beginAppearanceTransition(true, false);
        toView->setFrame(bounds);
        to->endAppearanceTransition();
        m_shown = to;
        if (m_delegate)
            m_delegate->zySchoolTabBarControllerDidSelectViewControllerAtIndex(this, to, index);
        return;
    }

    const int fromIndex = int(viewControllers().indexOf(from));
    const double w = bounds.width();
    // Going to a higher index the new view comes in from the right and the old one leaves left.
    const double sign = index > fromIndex ? 1 : -1;
    View* fromView = from->view();
    // With w 320, going from tab 0 to tab 2 starts the new view at x 320 and sends the old one to
    // -320; going back swaps the sides.
    toView->setFrame(bounds.translated(sign * w, 0));
    content->addSubview(toView);
    // Keeps a second touch on the strip from starting another slide midway. A selection made from
    // code is not held back by this.
    m_strip->setUserInteractionEnabled(false);
    m_switching = true;
    // Set at the start, so a selection or removal that arrives during the slide acts on the
    // incoming child.
    m_shown = to;
    from->beginAppearanceTransition(false, true);
    to->beginAppearanceTransition(true, true);

    // The completion can run after the container, a child or the old view is gone, so it reaches
    // them through these guards.
    QPointer<ViewController> fromGuard(from), toGuard(to);
    QPointer<View> fromViewGuard(fromView);
    QPointer<ZYSchoolTabBarController> self(this);
    Animation::animate(
        kSlideDuration,
        [=] {
            fromView->setFrame(bounds.translated(-sign * w, 0));
            toView->setFrame(bounds);
        },
        [=](bool) {
            if (!self)
                return;
            // The old view stays if its child has become the shown one again during the slide.
            // Otherwise it is removed and its frame brought back from beside the content area.
            if (fromViewGuard && fromGuard != self->m_shown) {
                fromViewGuard->removeFromSuperview();
                fromViewGuard->setFrame(bounds);
            }
            if (fromGuard)
                fromGuard->endAppearanceTransition();
            if (toGuard)
                toGuard->endAppearanceTransition();
            if (self->m_strip)
                self->m_strip->setUserInteractionEnabled(true);
            self->m_switching = false;
            if (self->m_delegate && toGuard)
                self->m_delegate->zySchoolTabBarControllerDidSelectViewControllerAtIndex(self, toGuard, index);
        },
        AnimationCurve::EaseOut);
}

void ZYSchoolTabBarController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View* v = view();
    v->setAutoresizingMask(FlexibleSize);
    const QRectF b = v->bounds();

    m_strip = new View(QRectF(0, 0, b.width(), kTabStripHeight), v);
    m_strip->setObjectName(QStringLiteral("tabButtonsContainer"));
    m_strip->setBackgroundColor(Qt::transparent);
    m_strip->setAutoresizingMask(FlexibleWidth);
    auto* stripBackground = new ImageView(Image::named(stripImageName()), m_strip);
    stripBackground->setObjectName(QStringLiteral("tabButtonsBackground"));
    stripBackground->setFrame(m_strip->bounds());
    stripBackground->setAutoresizingMask(FlexibleWidth);
    stripBackground->setUserInteractionEnabled(false);

    // In a view 320 by 460 the content area starts at y 35 and is 425 high. It grows both ways,
    // while the strip only widens.
    m_content = new View(QRectF(0, kTabStripHeight, b.width(), b.height() - kTabStripHeight), v);
    m_content->setObjectName(QStringLiteral("contentContainer"));
    m_content->setAutoresizingMask(FlexibleSize);

    // Comes last: the buttons need the strip, and the replayed selection needs the content area as
    // well.
    reloadTabButtons();
}

// The children and m_selectedIndex are kept, so the next viewDidLoad brings back the same tab.
void ZYSchoolTabBarController::viewDidUnload()
{
    ViewController::viewDidUnload();
    // The strip, the content area and the shown child's view went with the view.
    m_buttons.clear();
    m_strip = nullptr;
    m_content = nullptr;
    m_shown = nullptr;
}

// Every living child must agree, not just the shown one; without children any orientation is
// accepted.
bool ZYSchoolTabBarController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const
{
    for (const auto& c : m_controllers) {
        if (c && !c->shouldAutorotateToInterfaceOrientation(o))
            return false;
    }
    return true;
}

QList<Button*> ZYSchoolTabBarController::tabButtons() const
{
    QList<Button*> list;
    for (const auto& b : m_buttons) {
        if (b)
            list.append(b);
    }
    return list;
}

Button* ZYSchoolTabBarController::tabButtonAtIndex(int index) const
{
    if (index < 0 || index >= m_buttons.size())
        return nullptr;
    return m_buttons.at(index);
}

// New buttons do not have the selected look, so the old selection is replayed through
// setSelectedIndexAnimated. The delegate is therefore asked and told again, as for a touch.
void ZYSchoolTabBarController::reloadTabButtons()
{
    removeTabButtons();
    addTabButtons();
    const int last = m_selectedIndex;
    m_selectedIndex = kNotFound; // so that the reselection counts as new
    setSelectedIndexAnimated(last, false);
}

void ZYSchoolTabBarController::removeTabButtons()
{
    for (const auto& b : m_buttons) {
        if (b) {
            b->removeFromSuperview();
            // Deleted later, since a reload can be set off from within the touch-down signal of
            // one of these buttons.
            b->deleteLater();
        }
    }
    m_buttons.clear();
}

void ZYSchoolTabBarController::addTabButtons()
{
    if (!m_strip)
        return;
    int i = 0;
    for (const auto& c : m_controllers) {
        auto* button = new Button(Button::Type::Custom);
        // The tag carries the tab's position: the third button gets 1002, which tabButtonPressed
        // turns back into 2.
        button->setTag(kTabButtonTagBase + i);
        // A deleted child still gets a button, with an empty title, so button positions keep
        // matching m_controllers.
        const QString title = c ? c->title() : QString();
        button->setTitle(title);
        button->setAccessibilityLabel(title);
        button->setObjectName(QStringLiteral("tabButton%1").arg(i));
        button->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
        button->titleLabel()->setShadowOffset(QSizeF(0, 1));
        button->setTitleShadowColor(QColor(0, 0, 0, 90));
        button->setAutoresizingMask(FlexibleWidth | FlexibleLeftMargin | FlexibleRightMargin);
        connect(button, &Control::touchDown, this, [this, button] { tabButtonPressed(button); });
        m_strip->addSubview(button);
        m_buttons.append(button);
        ++i;
    }
    layoutTabButtons();
}

void ZYSchoolTabBarController::layoutTabButtons()
{
    // Leaving on an empty list also keeps n from being zero in the divisions below.
    if (!m_strip || m_buttons.isEmpty())
        return;
    const double w = m_strip->bounds().width();
    const double n = double(m_buttons.size());
    // Equal shares of the strip: four buttons on a width of 320 are 80 wide and start at 0, 80,
    // 160 and 240.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i])
            m_buttons[i]->setFrame(QRectF(i * w / n, 0, w / n, kTabStripHeight));
    }
}

void ZYSchoolTabBarController::selectTabButton(Button* button)
{
    if (button)
        button->setBackgroundImage(selectedTabImageName());
}

void ZYSchoolTabBarController::deselectTabButton(Button* button)
{
    if (button)
        button->setBackgroundImage(Image());
}

void ZYSchoolTabBarController::tabButtonPressed(Button* button)
{
    if (!button)
        return;
    setSelectedIndexAnimated(button->tag() - kTabButtonTagBase, true);
}

// Passes an appearance step to the child on screen and to no other. `appearing` and `animated`
// count only for the beginning step.
void ZYSchoolTabBarController::forwardAppearance(bool begin, bool appearing, bool animated)
{
    ViewController* shown = m_shown;
    if (!shown)
        return;
    if (begin)
        shown->beginAppearanceTransition(appearing, animated);
    else
        shown->endAppearanceTransition();
}
