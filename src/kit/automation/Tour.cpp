/*
 * Keeps a process-wide list of tour steps and runs them against one window, turning each into PNG
 * files and a list of failures. A run switches animations off, then for each step resets the
 * context, calls the step and checks that it took a picture. The context aims every action at the
 * newest live scratch window, or at the app's window when there is none. Problems are collected
 * rather than stopping the run, and the result is good only when none were recorded.
 */
#include "kit/automation/Tour.h"

#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <algorithm>

namespace kit::automation {

namespace {

// The sequence is the list's length just before the step is added, so the first step gets 0; it
// breaks ties between equal orders.
struct Registered {
    TourStep step;
    int sequence = 0;
};

QList<Registered>& registry()
{
    static QList<Registered> steps;
    return steps;
}

ui::NavigationController* rootStackOf(ui::Window* window)
{
    if (!window)
        return nullptr;
    ui::ViewController* root = window->rootViewController();
    if (!root)
        return nullptr;
    if (auto* nav = qobject_cast<ui::NavigationController*>(root))
        return nav;
    // The root may be a container, so the search goes down through its children at any depth.
    return root->findChild<ui::NavigationController*>();
}

// A shot name is a file name: no folders, nothing hidden.
bool validShotName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The part of `w` that shows inside its ancestors, in window coordinates.
QRect shownRect(const QWidget* w)
{
    // Starts from the whole frame and trims it by each ancestor, then by the window. A view 40
    // high at y 90 in a parent 100 high keeps 10; one scrolled right out ends up empty.
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size());
    return r & w->window()->rect();
}

// Returns the name to report for the label's place and sets isAllowed on the way. An entry with an
// empty owner is matched by object name alone, before the walk up the parents.
QString ownerOf(const QWidget* label, const QList<AllowedCut>& allowed, bool* isAllowed)
{
    *isAllowed = false;
    QString owner;
    for (const AllowedCut& a : allowed) {
        if (!*a.owner && label->objectName() == QLatin1String(a.label))
            *isAllowed = true;
    }
    // The walk goes on to the top even once an owner is found, because an allowing class may sit
    // higher up. Subclasses of the listed class match too.
    for (const QWidget* p = label->parentWidget(); p; p = p->parentWidget()) {
        const QLatin1String cls(p->metaObject()->className());
        for (const AllowedCut& a : allowed) {
            if (*a.owner && p->inherits(a.owner) && label->objectName() == QLatin1String(a.label))
                *isAllowed = true;
        }
        // The nearest view of the app's own classes names the place.
        if (owner.isEmpty() && !cls.startsWith(QLatin1String("kit::")) && !cls.startsWith(QLatin1String("Q")))
            owner = cls;
    }
    return owner.isEmpty() ? QStringLiteral("window") : owner;
}

} // namespace

// --- TourContext ---------------------------------------------------------------------------

TourContext::TourContext(ui::Window* window, const QString& directory)
    : m_window(window), m_driver(window), m_directory(directory)
{
}

TourContext::~TourContext()
{
    // withWindow() takes its own window off the list, so this only deletes what was left there; a
    // window already gone reads as null.
    for (const auto& w : std::as_const(m_scratch))
        delete w.data();
}

ui::Window* TourContext::window() const
{
    // Newest first, so with nested withWindow() calls the innermost window is the one driven and
    // shot.
    for (auto it = m_scratch.crbegin(); it != m_scratch.crend(); ++it)
        if (*it)
            return *it;
    return m_window;
}

ui::NavigationController* TourContext::navigationController() const { return rootStackOf(window()); }

void TourContext::reset()
{
    ui::Window* w = window();
    if (!w)
        return;
    ui::Animation::finishAll();
    if (ui::TextField* field = ui::Keyboard::shared()->firstResponder())
        field->resignFirstResponder();
    // Overlays first: an alert over a modal screen goes with it either way, but a progress
    // overlay's owner wants to hear that it was hidden.
    const auto overlays = w->findChildren<OverlayView*>();
    // Hosts are gathered once each before anything is hidden, since hiding may change the set of
    // overlays; the later loop searches afresh for the same reason.
    QList<QWidget*> hosts;
    for (OverlayView* o : overlays)
        if (o->host() && !hosts.contains(o->host()))
            hosts.append(o->host());
    for (QWidget* host : std::as_const(hosts)) {
        const auto huds = ProgressHUD::allHUDsForView(host);
        for (ProgressHUD* hud : huds)
            hud->hide(false);
    }
    // Alerts and sheets cannot be cancelled without telling their delegates of a touch that
    // never happened; hidden, they stay out of the way until their window goes.
    for (OverlayView* o : w->findChildren<OverlayView*>())
        o->hide();

    // Takes modals off from the top, one a pass. Two modals need two passes and a third that finds
    // the stack empty; the bound of 16 and the size check below stop a screen that refuses to go
    // from looping forever.
    for (int guard = 0; guard < 16; ++guard) {
        const QList<ui::ViewController*> modals = w->modalStack();
        if (modals.isEmpty())
            break;
        ui::ViewController* top = modals.last();
        ui::ViewController* presenter = top->presentingViewController();
        if (presenter)
            presenter->dismissModalViewControllerAnimated(false);
        else
            top->dismissModalViewControllerAnimated(false);
        // The dismissal has to be complete before the stack is measured again, or a screen on its
        // way out would count as stuck.
        ui::Animation::finishAll();
        QApplication::processEvents();
        if (w->modalStack().size() >= modals.size())
            break; // it would not go
    }
    if (ui::NavigationController* nav = navigationController()) {
        // A transition still under way is completed before the pop, and the pop's own one after
        // it.
        nav->finishTransition();
        nav->popToRootViewControllerAnimated(false);
        nav->finishTransition();
    }
    settle();
}

// Takes over the controller: when there is no stack it is deleted here, so the caller must not
// touch it after the call.
void TourContext::push(ui::ViewController* controller)
{
    // The driver's front stack is preferred; the root stack is the fallback.
    ui::NavigationController* nav = m_driver.frontNavigationController();
    if (!nav)
        nav = navigationController();
    if (!nav) {
        fail(QStringLiteral("no navigation stack to push onto"));
        delete controller;
        return;
    }
    nav->pushViewController(controller, false);
    nav->finishTransition();
    settle();
}

// As with push(), the controller is deleted when it cannot be shown.
void TourContext::present(ui::ViewController* controller)
{
    ui::Window* w = window();
    ui::ViewController* front = w ? w->frontViewController() : nullptr;
    if (!front) {
        fail(QStringLiteral("no screen to present over"));
        delete controller;
        return;
    }
    // A stack in front hands over to its top screen, which then becomes the presenter.
    if (auto* nav = qobject_cast<ui::NavigationController*>(front); nav && nav->topViewController())
        front = nav->topViewController();
    front->presentModalViewController(controller, false);
    settle();
}

void TourContext::settle(int milliseconds)
{
    // The current window changes as withWindow() begins and ends, so the driver is pointed at it
    // again on each settle.
    m_driver.setWindow(window());
    if (milliseconds > 0)
        m_driver.wait(milliseconds);
    m_driver.settle();
}

bool TourContext::shot(const QString& name)
{
    if (!validShotName(name)) {
        fail(QStringLiteral("bad picture name \"%1\"").arg(name));
        return false;
    }
    // Only pictures that were written are in this list, so a name whose screenshot failed may be
    // tried again.
    for (const TourShot& s : std::as_const(m_shots)) {
        if (s.name == name) {
            fail(QStringLiteral("picture \"%1\" taken twice").arg(name));
            return false;
        }
    }
    settle();
    const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    if (!m_driver.screenshot(path)) {
        fail(QStringLiteral("%1: %2").arg(name, m_driver.lastError()));
        return false;
    }
    TourShot s;
    s.step = m_step;
    s.name = name;
    s.path = path;
    // Read back from the written file, so it gives real pixels, which differ from the point size
    // when a point covers several pixels.
    s.pixelSize = QImageReader(path).size();
    if (ui::Window* w = window())
        s.pointSize = w->size();
    // A cut that is not allowed records a failure, yet the picture is kept and the call still
    // returns true.
    for (const auto& [description, allowed] : Tour::cutLabels(window())) {
        s.cutLabels.append(allowed ? description + QStringLiteral(" (allowed)") : description);
        if (!allowed)
            fail(QStringLiteral("%1: cut label %2").arg(name, description));
    }
    m_shots.append(s);
    return true;
}

void TourContext::withWindow(bool tall, const std::function<void(ui::Window*)>& body)
{
    const bool wasTall = ui::Screen::isTall();
    // The height is set before the window is built, and put back only after that window is
    // deleted.
    ui::Screen::setTall(tall);
    auto* scratch = new ui::Window;
    m_scratch.append(scratch);
    // Overlays shown without a host of their own must land in the scratch window, not behind it in
    // the app's.
    OverlayView::setDefaultHost(scratch);
    scratch->makeKeyAndVisible();
    settle();
    body(scratch);
    settle();
    // Off the list before the delete, so window() already names the one to return to: the app's,
    // or the outer scratch window when calls are nested.
    m_scratch.removeAll(scratch);
    delete scratch;
    ui::Screen::setTall(wasTall);
    if (ui::Window* w = window()) {
        OverlayView::setDefaultHost(w);
        w->makeKeyAndVisible();
    }
    settle();
}

void TourContext::fail(const QString& reason)
{
    // Outside a step the name is empty and the reason stands alone.
    m_failures.append(m_step.isEmpty() ? reason : m_step + QStringLiteral(": ") + reason);
}

// --- Tour ----------------------------------------------------------------------------------

void Tour::registerStep(int order, const QString& name, StepFunction run)
{
    if (name.isEmpty() || !run || hasStep(name))
        return;
    auto& r = registry();
    r.append(Registered{TourStep{order, name, std::move(run)}, int(r.size())});
}

QList<TourStep> Tour::steps()
{
    // Sorts a copy, leaving the registry in registration order. Orders 300, 100, 300 come out as
    // the second, first and third registered.
    QList<Registered> sorted = registry();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Registered& a, const Registered& b) {
        return a.step.order != b.step.order ? a.step.order < b.step.order : a.sequence < b.sequence;
    });
    QList<TourStep> out;
    out.reserve(sorted.size());
    for (const Registered& r : std::as_const(sorted))
        out.append(r.step);
    return out;
}

bool Tour::hasStep(const QString& name)
{
    const auto& r = registry();
    return std::any_of(r.cbegin(), r.cend(), [&](const Registered& x) { return x.step.name == name; });
}

void Tour::clear() { registry().clear(); }

const QList<AllowedCut>& Tour::allowedCuts()
{
    static const QList<AllowedCut> allowed{
        {"ZYTopCell", "introLabel", "a headline's summary is a preview: the reader shows it whole"},
        {"ZYTopCell", "titleLabel", "a headline's title is one line cut at its tail; the reader shows it whole"},
        {"", "truncationDemo", "the kit's text screen shows each way of cutting a line"},
    };
    return allowed;
}

QList<QPair<QString, bool>> Tour::cutLabels(QWidget* window)
{
    QList<QPair<QString, bool>> out;
    if (!window)
        return out;
    const auto views = window->findChildren<ui::View*>();
    for (ui::View* v : views) {
        // A hidden or fully clipped view is not in the picture, so its text does not count.
        if (!v->isVisible() || shownRect(v).isEmpty())
            continue;
        for (const ui::CutText& cut : v->cutTexts()) {
            bool allowed = false;
            const QString owner = ownerOf(v, allowedCuts(), &allowed);
            // Without an object name the class name stands in, less its namespaces:
            // "kit::ui::View" becomes "View".
            QString name = v->objectName().isEmpty() ? QString::fromLatin1(v->metaObject()->className()).section(QStringLiteral("::"), -1)
                                                     : v->objectName();
            if (!cut.name.isEmpty())
                name += QLatin1Char('.') + cut.name;
            // One arg() call fills all the places in a single pass, so a "%1" inside a label's own
            // text is left as it is.
            out.append({QStringLiteral("%1/%2: \"%3\" shows \"%4\" (%5)").arg(owner, name, cut.text, cut.shown, cut.problem),
                        allowed});
        }
    }
    return out;
}

TourResult Tour::run(ui::Window* window, const QString& directory, const QString& only)
{
    TourResult result;
    if (!window) {
        result.failures.append(QStringLiteral("no window"));
        return result;
    }
    if (!QDir().mkpath(directory)) {
        result.failures.append(QStringLiteral("cannot make %1").arg(directory));
        return result;
    }
    // Both settings are global to the process, so they are remembered here and put back at the
    // end; the early returns above come before any change.
    const bool animations = ui::Animation::animationsEnabled();
    const double overlayAnimation = OverlayTiming::animationScale();
    ui::Animation::setAnimationsEnabled(false);
    OverlayTiming::setAnimationScale(0);

    TourContext ctx(window, directory);
    ctx.settle();
    for (const TourStep& step : steps()) {
        if (!only.isEmpty() && !step.name.contains(only))
            continue;
        // Set before the reset, so a failure recorded from here on carries this step's name.
        ctx.m_step = step.name;
        ctx.reset();
        const int before = int(ctx.m_shots.size());
        step.run(ctx);
        ++result.stepsRun;
        // A failed shot() adds nothing to the list, so a step whose only picture failed gets this
        // failure as well.
        if (int(ctx.m_shots.size()) == before)
            ctx.fail(QStringLiteral("took no picture"));
    }
    ctx.m_step.clear();
    ctx.reset();

    // The list replaces an earlier one only at commit(), and is written, empty, even when no label
    // was cut.
    QSaveFile list(QDir(directory).filePath(QStringLiteral("cut-labels.txt")));
    if (list.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const TourShot& s : std::as_const(ctx.m_shots)) {
            for (const QString& cut : s.cutLabels)
                list.write((s.name + QStringLiteral(".png\t") + cut + QLatin1Char('\n')).toUtf8());
        }
        if (!list.commit())
            ctx.m_failures.append(QStringLiteral("cannot write %1").arg(list.fileName()));
    }

    ui::Animation::setAnimationsEnabled(animations);
    OverlayTiming::setAnimationScale(overlayAnimation);
    // Copied out because the context goes away on return.
    result.shots = ctx.m_shots;
    result.failures = ctx.m_failures;
    result.ok = result.failures.isEmpty();
    return result;
}

} // namespace kit::automation
