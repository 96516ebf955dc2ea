/*
 * Draws a see-through layer that covers its host, dims it and stays above the host's other child
 * widgets. The constructor takes the host's rectangle and installs an event filter there, which
 * follows later resizes and notices new children. One value drives the look: animatePresentation()
 * moves it, setPresentation() stores and signals it, and paintEvent() scales the dimming by it. A
 * file-level counter numbers the overlays by age for stacking.
 */
#include "kit/overlays/OverlayView.h"

#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <QTimer>
#include <QVariantAnimation>

namespace kit {

namespace {
QPointer<QWidget> g_defaultHost;
quint64 g_sequence = 0;

// Overlays of one host stay above its other views, the newest on top.
void restack(QWidget* host)
{
    if (!host)
        return;
    // Collected before raising, because raise() reorders the child list walked here.
    QList<OverlayView*> overlays;
    for (QObject* o : host->children())
        if (auto* ov = qobject_cast<OverlayView*>(o); ov && ov->isVisible())
            overlays.append(ov);
    // Raised oldest first, so the newest ends on top: numbers 3 and 7 are raised as 3, then 7.
    std::sort(overlays.begin(), overlays.end(),
              [](OverlayView* a, OverlayView* b) { return a->property("_kitSeq").toULongLong() < b->property("_kitSeq").toULongLong(); });
    for (OverlayView* ov : overlays)
        ov->raise();
}
} // namespace

OverlayView::OverlayView(QWidget* host)
    : QWidget(host)
    , m_host(host)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("_kitSeq", ++g_sequence);
    // A style sheet of the host must not paint behind the rounded panels.
    setStyleSheet(QStringLiteral("background: transparent;"));
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
}

OverlayView::~OverlayView() = default;

bool OverlayView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void OverlayView::animatePresentation(qreal to, int milliseconds, std::function<void()> done)
{
    // An animation stopped before its end emits no finished signal, so the `done` of a replaced
    // animation never runs.
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
    }
    // Without a duration, `done` runs before this call returns.
    if (milliseconds <= 0) {
        setPresentation(to);
        if (done)
            done();
        return;
    }
    auto* anim = new QVariantAnimation(this);
    m_animation = anim;
    // Starting from the current value keeps a fade that is reversed halfway from jumping.
    anim->setStartValue(m_presentation);
    anim->setEndValue(to);
    anim->setDuration(milliseconds);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPresentation(v.toReal()); });
    connect(anim, &QVariantAnimation::finished, this, [this, anim, to, done = std::move(done)] {
        setPresentation(to);
        anim->deleteLater();
        if (done)
            done();
    });
    anim->start();
}

void OverlayView::setPresentation(qreal value)
{
    m_presentation = value;
    emit presentationChanged(value);
    update();
}

void OverlayView::setDefaultHost(QWidget* window) { g_defaultHost = window; }

QWidget* OverlayView::defaultHost()
{
    // The QPointer turns null when the chosen window is destroyed, and the search then falls
    // through to the key window, the active window and the visible top-level widgets.
    if (g_defaultHost)
        return g_defaultHost;
    if (ui::Window* key = ui::Window::keyWindow())
        return key;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
            return w;
    }
    return nullptr;
}

QWidget* OverlayView::windowOf(QWidget* view)
{
    return view ? view->window() : defaultHost();
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
        emit hostResized();
    }
    // Views added to the host later (pushed screens) must not cover the overlay; a newer overlay
    // (an alert over a progress overlay) does. The child is still being built here, so look later.
    if (watched == m_host && event->type() == QEvent::ChildAdded) {
        // The child may be deleted before the timer fires, hence the QPointer; with `this` as
        // context the call is dropped if the overlay goes first.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QTimer::singleShot(0, this, [this, child] {
            if (child && child->isWidgetType() && !qobject_cast<OverlayView*>(child))
                restack(m_host);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayView::paintEvent(QPaintEvent*)
{
    if (m_dim.alpha() == 0 || m_presentation <= 0)
        return;
    QPainter p(this);
    QColor c = m_dim;
    // The default alpha of 102 is 0.4, so at a presentation of 0.5 the host is dimmed by 0.2.
    c.setAlphaF(float(m_dim.alphaF() * m_presentation));
    p.fillRect(rect(), c);
}

void OverlayView::mousePressEvent(QMouseEvent* event)
{
    // Swallowed: what lies under a modal overlay takes no touches.
    event->accept();
}

} // namespace kit
