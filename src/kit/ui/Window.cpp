/*
 * Builds the fixed-size window that stacks the root screen's view, the modal views and a painted
 * status bar. Layout runs through applicationFrame() and layoutRoot(), so a change in the bar's
 * state moves the root and the open modals together. Showing or replacing the root, presenting and
 * dismissing all send the controllers a begin and an end appearance call; a slide puts the end
 * call after the animation. m_modals holds the open presentations from bottom to top, and its last
 * live entry, or else the root, is the front screen. Screen's size and scale must be set before
 * the window and the QApplication respectively are made.
 */
#include "kit/ui/Window.h"

#include "kit/core/Clock.h"
#include "kit/platform/Application.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Font.h"
#include "kit/ui/FontWarmUp.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <utility>

namespace kit::ui {

namespace {

bool g_tall = false;
// A QPointer, so it turns null when that window is destroyed, and the next window shown can take
// its place in showEvent().
QPointer<Window> g_keyWindow;

// The phone's status bar: signal, time, battery; a tap scrolls the front list to the top.
class StatusBar : public View {
public:
    explicit StatusBar(Window* w) : View(QRectF(0, 0, Screen::kWidth, Screen::kStatusBarHeight), w), m_window(w)
    {
        setObjectName(QStringLiteral("statusBar"));
        setAutoresizingMask(FlexibleWidth);
        // The clock shows minutes only, so a repaint each 30 seconds keeps it at most about half a
        // minute behind.
        auto* timer = new QTimer(this);
        timer->setInterval(30000);
        connect(timer, &QTimer::timeout, this, [this] { update(); });
        timer->start();
    }

protected:
    void draw(QPainter& p) override
    {
        const QRectF b = bounds();
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, QColor(0x1E, 0x2A, 0x26));
        g.setColorAt(1, QColor(0x0C, 0x12, 0x10));
        p.fillRect(b, g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QRectF(6 + i * 7, 7, 5, 5));
        p.setPen(Qt::white);
        QFont clock = Font::boldSystemFontOfSize(12);
        // Digits and a colon, all in the face itself: no fallback faces are looked up for them
        // (a sixth of the first frame's font work).
        clock.setStyleStrategy(QFont::StyleStrategy(clock.styleStrategy() | QFont::NoFontMerging));
        p.setFont(clock);
        p.drawText(b, Qt::AlignCenter, Clock::now().toLocalTime().time().toString(QStringLiteral("HH:mm")));
        // In a bar 320 wide the outline runs from x 288 to 310, the cap from 311 to 313 and the
        // filling from 290 to 304. The filling is a fixed width, not a measured charge.
        const QRectF batt(b.width() - 32, 6, 22, 9);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(batt, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(batt.right() + 1, batt.top() + 2.5, 2, 4));
        p.drawRect(batt.adjusted(2, 2, -6, -2));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_window->scrollVisibleScrollViewToTop();
    }
    // Accepting the press makes Qt send the matching release here; an ignored press would go on to
    // the parent widget.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    Window* m_window;
};

} // namespace

bool Screen::isTall() { return g_tall; }
void Screen::setTall(bool tall) { g_tall = tall; }
QRectF Screen::bounds() { return QRectF(0, 0, kWidth, g_tall ? kTallHeight : kHeight); }

void Screen::setDesktopScale(double scale)
{
    // A scale of 1 or below zero leaves the environment alone, so a QT_SCALE_FACTOR set outside
    // the program still counts.
    if (scale > 0 && scale != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

Window::Window(QWidget* parent) : View(Screen::bounds(), parent)
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("Plenx"));
    setFixedSize(bounds().size().toSize());
    setBackgroundColor(Qt::black);
    m_statusBar = new StatusBar(this);
    m_statusBar->show();
    // The platform's application services hold the status-bar state; the window shows it.
    auto* app = kit::Application::shared();
    m_statusBarHidden = app->isStatusBarHidden();
    m_statusBar->setHidden(m_statusBarHidden);
    // The service and the window update each other; the equality test at the top of
    // setStatusBarHidden() ends the round trip.
    connect(app, &kit::Application::statusBarHiddenChanged, this, [this](bool hidden) { setStatusBarHidden(hidden, false); });
}

Window::~Window()
{
    for (const Modal& m : m_modals) {
        if (m.presented && m.presented->isViewLoaded())
            m.presented->view()->removeFromSuperview();
    }
    // Taken out of the window's children first, or the QWidget destructor would delete the view
    // under a controller that may outlive the window.
    if (m_root && m_root->isViewLoaded() && m_root->view()->parentWidget() == this)
        m_root->view()->setParent(nullptr);
    // Only a root adopted by setRootViewController() is deleted; one with another parent stays
    // with that parent.
    if (m_root && m_root->parent() == this)
        delete m_root.data();
}

Window* Window::keyWindow() { return g_keyWindow; }

// With the bar shown, a 320 by 480 window gives (0, 20, 320, 460); with it hidden, the full
// bounds.
QRectF Window::applicationFrame() const
{
    const QRectF b = bounds();
    return m_statusBarHidden ? b : b.adjusted(0, Screen::kStatusBarHeight, 0, 0);
}

void Window::setRootViewController(ViewController* controller)
{
    if (controller == m_root)
        return;
    if (m_root) {
        // A root that was never told it appeared gets no disappearance calls either.
        if (m_rootAppeared) {
            m_root->beginAppearanceTransition(false, false);
            m_root->endAppearanceTransition();
        }
        if (m_root->isViewLoaded())
            m_root->view()->removeFromSuperview();
    }
    m_root = controller;
    m_rootAppeared = false;
    if (!controller)
        return;
    if (!controller->parent())
        controller->setParent(this);
    View* v = controller->view();
    v->setAutoresizingMask(FlexibleSize);
    insertSubviewBelowSubview(v, m_statusBar);
    layoutRoot();
    // In a window not yet shown the appearance calls wait for showEvent(); m_rootAppeared keeps
    // the two places from both sending them.
    if (isVisible()) {
        m_rootAppeared = true;
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    // Set before show(), so that showEvent() finds a key window and leaves it alone.
    g_keyWindow = this;
    show();
    raise();
}

void Window::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    if (!g_keyWindow)
        g_keyWindow = this;
    if (m_root && !m_rootAppeared) {
        m_rootAppeared = true;
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::paintEvent(QPaintEvent* event)
{
    if (!m_drawn)
        FontWarmUp::waitUntilConfigured(); // the status bar's clock is the first text drawn
    View::paintEvent(event);
    if (m_drawn)
        return;
    m_drawn = true;
    // The frame is done once the event loop is back: the subviews draw after this one.
    if (!m_afterFirstFrame.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            // The list is emptied before the work runs. Work registered from inside a callback
            // runs at once, because m_drawn is already true.
            const auto waiting = std::exchange(m_afterFirstFrame, {});
            for (const auto& [context, work] : waiting) {
                // Tested right before each call, so an entry is also dropped when earlier work in
                // this loop deleted its context.
                if (context)
                    work();
            }
        });
    }
}

void Window::afterFirstFrame(QObject* context, std::function<void()> work)
{
    if (!work || !context)
        return;
    if (m_drawn || !isVisible()) {
        work();
        return;
    }
    m_afterFirstFrame.append({context, std::move(work)});
}

void Window::setStatusBarHidden(bool hidden, bool animated)
{
    if (m_statusBarHidden == hidden)
        return;
    // Stored before the service is told: a signal coming back then finds the value equal and
    // stops, and layoutRoot() already sees the new frame.
    m_statusBarHidden = hidden;
    m_statusBar->setHidden(hidden);
    if (kit::Application::shared()->isStatusBarHidden() != hidden)
        kit::Application::shared()->setStatusBarHidden(hidden);
    // Only the content's move is animated; the bar itself has already been switched above.
    if (animated)
        Animation::animate(0.3, [this] { layoutRoot(); });
    else
        layoutRoot();
    emit statusBarHiddenChanged(hidden);
}

void Window::layoutSubviews()
{
    m_statusBar->setFrame(QRectF(0, 0, bounds().width(), Screen::kStatusBarHeight));
    layoutRoot();
}

void Window::layoutRoot()
{
    const QRectF app = applicationFrame();
    // The isViewLoaded() test matters because view() would create the view just to place it.
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setFrame(app);
    // Covered modals are resized too, so they fit when the ones above them go.
    for (const Modal& m : m_modals) {
        if (m.presented && m.presented->isViewLoaded())
            m.presented->view()->setFrame(app);
    }
}

ViewController* Window::frontViewController() const
{
    for (auto it = m_modals.crbegin(); it != m_modals.crend(); ++it) {
        if (it->presented)
            return it->presented;
    }
    return m_root;
}

QList<ViewController*> Window::modalStack() const
{
    QList<ViewController*> list;
    for (const Modal& m : m_modals) {
        if (m.presented)
            list.append(m.presented);
    }
    return list;
}

void Window::presentModal(ViewController* presenter, ViewController* presented, bool animated,
                          std::function<void()> completion)
{
    // A controller presents one screen at a time and is presented by one at a time. A refused call
    // changes nothing and does not run the completion.
    if (!presenter || !presented || presenter->m_presented || presented->m_presenting)
        return;
    // Read before the append below, after which the new controller would itself be the front. It
    // need not be the presenter.
    ViewController* front = frontViewController();
    // Noted before setParent(), since afterwards the parent no longer tells whether dismissal
    // should delete the controller.
    const bool owned = !presented->parent();
    if (owned)
        presented->setParent(presenter);
    presenter->m_presented = presented;
    presented->m_presenting = presenter;
    m_modals.append(Modal{presenter, presented, owned});

    View* v = presented->view();
    v->setAutoresizingMask(FlexibleSize);
    const QRectF app = applicationFrame();
    const bool slide = animated && Animation::animationsEnabled() && isVisible();
    // The slide starts just under the window: a frame at y 20 and 460 high moves to y 480, the
    // bottom edge.
    v->setFrame(slide ? app.translated(0, app.height()) : app);
    insertSubviewBelowSubview(v, m_statusBar);
    if (front)
        front->beginAppearanceTransition(false, animated);
    presented->beginAppearanceTransition(true, animated);
    // Either controller may be deleted while the slide runs, so the end step holds guarded
    // pointers.
    QPointer<ViewController> pf(front), pp(presented);
    auto done = [pf, pp, completion](bool) {
        if (pf)
            pf->endAppearanceTransition();
        if (pp)
            pp->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (slide)
        Animation::animate(0.3, [v, app] { v->setFrame(app); }, done);
    else
        done(true);
}

// Closes the presenter's modal and those stacked above it. If the root presented A and A presented
// B, dismissing for the root closes both, while dismissing for A closes only B.
void Window::dismissModal(ViewController* presenter, bool animated, std::function<void()> completion)
{
    int index = -1;
    for (int i = 0; i < m_modals.size(); ++i) {
        if (m_modals[i].presenter == presenter) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        if (completion)
            completion();
        return;
    }
    const QList<Modal> closing = m_modals.mid(index);
    // Shortened before frontViewController() is asked, so the answer is the screen that will be
    // uncovered.
    m_modals = m_modals.mid(0, index);
    ViewController* top = nullptr;
    for (auto it = closing.crbegin(); it != closing.crend(); ++it) {
        if (it->presented) {
            top = it->presented;
            break;
        }
    }
    ViewController* front = frontViewController();
    // Only the topmost closing screen is told it disappears; those between were told when they
    // were covered.
    if (top)
        top->beginAppearanceTransition(false, animated);
    if (front)
        front->beginAppearanceTransition(true, animated);
    QPointer<ViewController> pt(top), pf(front);
    auto done = [pt, pf, closing, completion](bool) {
        if (pt)
            pt->endAppearanceTransition();
        if (pf)
            pf->endAppearanceTransition();
        for (const Modal& m : closing) {
            // The links are cleared only in this end step, so during the slide presentModal()
            // still refuses the same presenter.
            if (m.presenter)
                m.presenter->m_presented = nullptr;
            if (!m.presented)
                continue;
            m.presented->m_presenting = nullptr;
            if (m.presented->isViewLoaded())
                m.presented->view()->removeFromSuperview();
            // Deferred, so a controller whose own code asked for the dismissal can return from it,
            // and one that presented the next entry is still there when the loop gets to it.
            if (m.owned)
                m.presented->deleteLater();
        }
        if (completion)
            completion();
    };
    const bool slide = animated && Animation::animationsEnabled() && isVisible() && top && top->isViewLoaded();
    if (slide) {
        View* v = top->view();
        const QRectF to = v->frame().translated(0, applicationFrame().height());
        Animation::animate(0.3, [v, to] { v->setFrame(to); }, done);
    } else {
        done(true);
    }
}

void Window::scrollVisibleScrollViewToTop()
{
    ScrollView* only = nullptr;
    int count = 0;
    // Searches the whole tree of subviews, not just the front screen. With two or more candidates
    // the target is ambiguous and nothing scrolls.
    const auto all = findChildren<ScrollView*>();
    for (ScrollView* s : all) {
        if (!s->isVisible() || !s->scrollsToTop())
            continue;
        only = s;
        ++count;
    }
    if (count == 1 && only)
        only->scrollToTop(true);
}

} // namespace kit::ui
