/*
 * Turns touches, wheel events and programmatic calls into a content offset, moves the child
 * widgets to match, and reports the change to the delegate and then by signal. An application-wide
 * event filter feeds the scroll views around a pressed widget through touchBegan(), touchMoved()
 * and touchEnded(), in that order. A release leaves the view at rest or starts a tween that
 * springs back, snaps to a page or coasts. The tweens hang on m_motion, which is replaced before
 * each new motion, and every offset change passes through applyOffset().
 */
#include "kit/ui/ScrollView.h"

#include "kit/ui/Animation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace kit::ui {

namespace {

// Share of the overshoot that is shown: pulled 40 points past an edge, the content follows by 20.
constexpr double kRubberBand = 0.5;
constexpr double kPageVelocity = 0.2;   // points per millisecond
constexpr double kInertiaVelocity = 0.05;
constexpr double kStopVelocity = 0.01;
constexpr qint64 kVelocityWindow = 100;  // milliseconds of samples used for the release velocity
constexpr double kSettleDuration = 0.3;

// Lets the mouse act as a finger on scroll views: a press goes to the view under it as usual;
// once it moves past the drag distance along a direction an enclosing scroll view can scroll,
// that scroll view takes the touch over, the view under it hears touchesCancelled(), and the
// rest of the gesture (moves, release) goes to the scroll view only.
class TouchRouter : public QObject {
public:
    static void ensureInstalled()
    {
        static TouchRouter* router = nullptr;
        if (!router && qApp) {
            router = new TouchRouter;
            qApp->installEventFilter(router);
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        // Qt also passes mouse events through the window object before the widget, and the filter
        // sees those too. Handling them would process one press twice, and the cast below needs a
        // widget.
        if (!o->isWidgetType())
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        if (t == QEvent::MouseButtonPress) {
            if (me->button() != Qt::LeftButton)
                return false;
            if (m_pressed && m_pressTime == me->timestamp())
                return m_swallow; // the same press propagating to a parent
            reset();
            // Collected from the inside out, so the innermost scroll view is asked first. Ending
            // at the window keeps a press in a dialog from scrolling the window that owns it.
            for (QWidget* p = w; p; p = p->parentWidget()) {
                if (auto* s = qobject_cast<ScrollView*>(p); s && s->isScrollEnabled() && s->isVisible())
                    m_chain.append(s);
                if (p->isWindow())
                    break;
            }
            if (m_chain.isEmpty())
                return false;
            m_pressed = true;
            m_pressTime = me->timestamp();
            m_target = w;
            m_start = me->globalPosition();
            for (const auto& s : m_chain) {
                // Read before touchBegan(), because that call stops the motion and clears the
                // flag.
                if (s->isDecelerating())
                    m_swallow = true; // a touch on a moving list only stops it
                s->touchBegan(s->mapFromGlobal(me->globalPosition()), ScrollView::nowMs());
            }
            return m_swallow;
        }
        if (!m_pressed)
            return false;
        if (t == QEvent::MouseMove) {
            if (!(me->buttons() & Qt::LeftButton)) {
                // The release went astray (the view it was meant for went away mid-gesture): the
                // touch ends here, so the scroll view settles instead of waiting for it for good.
                endTouch(me->globalPosition());
                return false;
            }
            if (!m_active) {
                const QPointF d = me->globalPosition() - m_start;
                if (std::hypot(d.x(), d.y()) < QApplication::startDragDistance())
                    return m_swallow;
                // The longer component picks the axis: a movement of (12, 5) is horizontal, so a
                // list that scrolls only vertically is passed over for a horizontal scroll view
                // around it. If no view fits, the next move tries again.
                const bool horizontal = std::abs(d.x()) > std::abs(d.y());
                for (const auto& s : m_chain) {
                    if (s && (horizontal ? s->canScrollHorizontally() : s->canScrollVertically())) {
                        m_active = s;
                        break;
                    }
                }
                if (!m_active)
                    return m_swallow;
                for (QWidget* p = m_target; p && p != m_active; p = p->parentWidget()) {
                    if (auto* v = qobject_cast<View*>(p))
                        v->touchesCancelled();
                }
            }
            if (m_active)
                m_active->touchMoved(m_active->mapFromGlobal(me->globalPosition()), ScrollView::nowMs());
            return true;
        }
        // Release.
        if (me->button() != Qt::LeftButton)
            return false;
        return endTouch(me->globalPosition());
    }

private:
    bool endTouch(const QPointF& global)
    {
        const bool consumed = m_active || m_swallow;
        if (m_active)
            m_active->touchEnded(m_active->mapFromGlobal(global), ScrollView::nowMs());
        // The other views heard touchBegan() but no moves, so touchEnded() just ends their
        // tracking, without a drag callback or inertia.
        for (const auto& s : m_chain) {
            if (s && s != m_active)
                s->touchEnded(s->mapFromGlobal(global), ScrollView::nowMs());
        }
        reset();
        return consumed;
    }

    void reset()
    {
        m_chain.clear();
        m_active = nullptr;
        m_target = nullptr;
        m_pressed = false;
        m_swallow = false;
    }
    QList<QPointer<ScrollView>> m_chain;
    QPointer<ScrollView> m_active;
    QPointer<QWidget> m_target;
    QPointF m_start;
    bool m_pressed = false;
    // Set when the press halted a moving list; it keeps the press and its release from the widget
    // underneath, so stopping a list doesn't tap a row.
    bool m_swallow = false;
    quint64 m_pressTime = 0;
};

class Indicator : public View {
public:
    explicit Indicator(QWidget* parent) : View(QRectF(), parent)
    {
        setUserInteractionEnabled(false);
        setBackgroundColor(QColor(0, 0, 0, 110));
        setCornerRadius(1.5);
        hide();
    }
};

// Limits one axis. With a range of 0 to 500, 560 becomes 530 when bouncing and 500 when not; -40
// becomes -20 or 0.
double axisRubber(double p, double lo, double hi, bool bounce)
{
    if (p < lo)
        return bounce ? lo - (lo - p) * kRubberBand : lo;
    if (p > hi)
        return bounce ? hi + (p - hi) * kRubberBand : hi;
    return p;
}

} // namespace

ScrollView::ScrollView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    TouchRouter::ensureInstalled();
    setClipsToBounds(true);
    m_motion = new QObject(this);
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setSingleShot(true);
    m_fadeTimer->setInterval(400);
    connect(m_fadeTimer, &QTimer::timeout, this, [this] {
        if (m_tracking || m_decelerating)
            m_fadeTimer->start();
        else
            updateIndicators();
    });
    m_hIndicator = new Indicator(this);
    m_vIndicator = new Indicator(this);
    m_hIndicator->setObjectName(QStringLiteral("horizontalScrollIndicator"));
    m_vIndicator->setObjectName(QStringLiteral("verticalScrollIndicator"));
}

ScrollView::~ScrollView() = default;

qint64 ScrollView::nowMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void ScrollView::setContentSize(const QSizeF& size)
{
    if (m_contentSize == size)
        return;
    m_contentSize = size;
    // Shrinking content can leave the offset past the new end: in a 400 high view at offset 600,
    // content cut from 1000 to 700 brings it back to 300. During a touch or deceleration the
    // offset is left alone.
    if (!m_tracking && !m_decelerating) {
        const QPointF c = clampedOffset(m_offset);
        if (c != m_offset)
            applyOffset(c);
    }
    updateIndicators();
}

void ScrollView::setContentInset(const QMarginsF& inset)
{
    m_inset = inset;
    if (!m_tracking && !m_decelerating) {
        const QPointF c = clampedOffset(m_offset);
        // Unlike setContentSize(), this goes through setContentOffset(), so inside an animation
        // block the shift animates along with the block.
        if (c != m_offset)
            setContentOffset(c, false);
    }
}

void ScrollView::setScrollIndicatorInsets(const QMarginsF& insets)
{
    m_indicatorInsets = insets;
    updateIndicators();
}

QPointF ScrollView::minimumContentOffset() const { return QPointF(-m_inset.left(), -m_inset.top()); }

// The outer qMax keeps the maximum from falling below the minimum, as qBound() in clampedOffset()
// requires. Content 300 high in a 400 high view with a top inset of 20 gives max(-20, -100) = -20,
// pinned to the top.
QPointF ScrollView::maximumContentOffset() const
{
    const QSizeF b = bounds().size();
    const double mx = qMax(-m_inset.left(), m_contentSize.width() + m_inset.right() - b.width());
    const double my = qMax(-m_inset.top(), m_contentSize.height() + m_inset.bottom() - b.height());
    return QPointF(mx, my);
}

bool ScrollView::canScrollHorizontally() const
{
    return m_scrollEnabled
        && (m_alwaysBounceH || m_contentSize.width() + m_inset.left() + m_inset.right() > bounds().width() + 0.5);
}

bool ScrollView::canScrollVertically() const
{
    return m_scrollEnabled
        && (m_alwaysBounceV || m_contentSize.height() + m_inset.top() + m_inset.bottom() > bounds().height() + 0.5);
}

QPointF ScrollView::clampedOffset(const QPointF& o) const
{
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(qBound(lo.x(), o.x(), hi.x()), qBound(lo.y(), o.y(), hi.y()));
}

QPointF ScrollView::rubberBanded(const QPointF& o) const
{
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(axisRubber(o.x(), lo.x(), hi.x(), m_bounces), axisRubber(o.y(), lo.y(), hi.y(), m_bounces));
}

// The one place that writes m_offset. It doesn't clamp, since rubber-banding needs offsets outside
// the range; callers that want a limit apply it first.
void ScrollView::applyOffset(const QPointF& offset)
{
    m_offset = offset;
    // Children sit on whole pixels while m_offset keeps its fraction. Going from 10.2 to 10.4
    // moves no widget, yet observers still hear of it.
    const QPoint origin(int(std::lround(offset.x())), int(std::lround(offset.y())));
    const QPoint old = childOrigin();
    if (origin != old) {
        setChildOrigin(origin);
        const QPoint d = old - origin;
        if (isVisible()) {
            scroll(d.x(), d.y());
        } else {
            // QWidget::scroll() does nothing on a hidden widget, so the children are moved by hand
            // or they would be out of place when the view appears. Child windows have positions of
            // their own and are left alone.
            for (QObject* o : children()) {
                if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                    w->move(w->pos() + d);
            }
        }
    }
    updateIndicators();
    contentOffsetDidChange();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
    emit didScroll();
}

// Every tween and recorded step is given m_motion as its context object, so deleting it drops
// whatever still runs and two motions can't fight over the offset.
void ScrollView::newMotion()
{
    delete m_motion;
    m_motion = new QObject(this);
}

void ScrollView::stopScrolling()
{
    newMotion();
    // Clears the flag and reports the end here, because the tween that would have done so is gone.
    if (m_decelerating)
        endDeceleration();
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    if (Animation::isRecording() && !animated) {
        const QPointF from = m_offset;
        if (from == offset)
            return;
        newMotion();
        QPointer<ScrollView> self(this);
        Animation::recordStep(m_motion, [self, from, offset](double t) {
            if (self)
                self->applyOffset(from + (offset - from) * t);
        });
        return;
    }
    newMotion();
    if (!animated || !Animation::animationsEnabled()) {
        if (offset != m_offset)
            applyOffset(offset);
        // A caller that asked for animation still hears that it ended, so code waiting for the
        // callback works with animations turned off.
        if (animated) {
            if (m_delegate)
                m_delegate->scrollViewDidEndScrollingAnimation(this);
            emit didEndScrollingAnimation();
        }
        return;
    }
    const QPointF from = m_offset;
    QPointer<ScrollView> self(this);
    Animation::tween(m_motion, kSettleDuration,
                     [self, from, offset](double t) {
                         if (self)
                             self->applyOffset(from + (offset - from) * t);
                     },
                     [self](bool) {
                         if (!self)
                             return;
                         if (self->m_delegate)
                             self->m_delegate->scrollViewDidEndScrollingAnimation(self);
                         emit self->didEndScrollingAnimation();
                     });
}

// Scrolls just far enough to bring the rect between the insets. In a 400 high view at offset 0, a
// rect from 380 to 460 gives min(380, 60) = 60. One from 380 to 900 gives min(380, 500) = 380, so
// a rect taller than the view shows its top.
void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QSizeF b = bounds().size();
    QPointF o = m_offset;
    const double visTop = o.y() + m_inset.top(), visBottom = o.y() + b.height() - m_inset.bottom();
    if (rect.top() < visTop)
        o.setY(rect.top() - m_inset.top());
    else if (rect.bottom() > visBottom)
        o.setY(qMin(rect.top() - m_inset.top(), rect.bottom() - b.height() + m_inset.bottom()));
    const double visLeft = o.x() + m_inset.left(), visRight = o.x() + b.width() - m_inset.right();
    if (rect.left() < visLeft)
        o.setX(rect.left() - m_inset.left());
    else if (rect.right() > visRight)
        o.setX(qMin(rect.left() - m_inset.left(), rect.right() - b.width() + m_inset.right()));
    o = clampedOffset(o);
    if (o != m_offset)
        setContentOffset(o, animated);
}

void ScrollView::scrollToTop(bool animated)
{
    if (m_delegate && !m_delegate->scrollViewShouldScrollToTop(this))
        return;
    setContentOffset(QPointF(m_offset.x(), -m_inset.top()), animated);
    if (m_delegate)
        m_delegate->scrollViewDidScrollToTop(this);
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    m_showsH = on;
    updateIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on)
{
    m_showsV = on;
    updateIndicators();
}

void ScrollView::updateIndicators()
{
    const bool moving = m_tracking || m_dragging || m_decelerating;
    const QSizeF b = bounds().size();
    const QPointF o = m_offset;
    auto place = [&](View* ind, bool vertical) {
        const bool wanted = vertical ? (m_showsV && m_contentSize.height() > b.height() + 0.5)
                                     : (m_showsH && m_contentSize.width() > b.width() + 0.5);
        if (!wanted || !moving) {
            ind->hide();
            return;
        }
        const double view = vertical ? b.height() : b.width();
        const double content = (vertical ? m_contentSize.height() + m_inset.top() + m_inset.bottom()
                                         : m_contentSize.width() + m_inset.left() + m_inset.right());
        const double lo = vertical ? minimumContentOffset().y() : minimumContentOffset().x();
        const double hi = vertical ? maximumContentOffset().y() : maximumContentOffset().x();
        const double pos = vertical ? o.y() : o.x();
        // Leaves 3 points free at both ends. A 406 high view over 1624 of content has a track of
        // 400 and a bar of 400 * 406 / 1624 = 100; at the middle offset, 609, it starts at 3 + 0.5
        // * 300 = 153.
        const double track = view - 6;
        double len = qMax(30.0, track * view / qMax(content, 1.0));
        double frac = hi > lo ? (pos - lo) / (hi - lo) : 0;
        // Past the ends the indicator shrinks, as the content is pulled.
        if (frac < 0) {
            // frac * (hi - lo) is the overshoot in points, so a bar of 100 pulled 20 past the
            // start shrinks to 80, and never below 7.
            len = qMax(7.0, len + frac * (hi - lo));
            frac = 0;
        } else if (frac > 1) {
            len = qMax(7.0, len - (frac - 1) * (hi - lo));
            frac = 1;
        }
        const double at = 3 + frac * (track - len);
        if (vertical)
            ind->setFrame(QRectF(o.x() + b.width() - 3 - 2 - m_indicatorInsets.right(), o.y() + at, 3, len));
        else
            ind->setFrame(QRectF(o.x() + at, o.y() + b.height() - 3 - 2 - m_indicatorInsets.bottom(), len, 3));
        if (ind->isHidden())
            ind->show();
        ind->raise();
    };
    place(m_vIndicator, true);
    place(m_hIndicator, false);
    if (moving && !m_fadeTimer->isActive())
        m_fadeTimer->start();
}

// A new size can move the end of the range, so the resting offset is clamped again. applyOffset()
// already updates the indicators and calls contentOffsetDidChange(), hence the early return.
void ScrollView::layoutSubviews()
{
    if (!m_tracking && !m_decelerating) {
        const QPointF c = clampedOffset(m_offset);
        if (c != m_offset) {
            applyOffset(c);
            return;
        }
    }
    updateIndicators();
    contentOffsetDidChange();
}

void ScrollView::touchBegan(const QPointF& pos, qint64 ms)
{
    if (!m_scrollEnabled)
        return;
    // Comes first because the end-of-deceleration callbacks may change the offset, and the start
    // values below must be taken after that.
    stopScrolling();
    m_tracking = true;
    m_dragging = false;
    m_lock = 0;
    m_startPos = m_lastPos = pos;
    m_startOffset = m_dragOffset = m_offset;
    m_samples = {Sample{pos, ms}};
}

void ScrollView::touchMoved(const QPointF& pos, qint64 ms)
{
    if (!m_tracking)
        return;
    if (!m_dragging) {
        m_dragging = true;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(this);
        emit willBeginDragging();
    }
    QPointF delta = pos - m_lastPos;
    m_lastPos = pos;
    // An axis wins once its total travel exceeds 1.5 times the other: (30, 15) locks to
    // horizontal, while (20, 15) stays undecided until a later move. The lock lasts until the next
    // touchBegan().
    if (m_directionalLock && m_lock == 0) {
        const QPointF total = pos - m_startPos;
        if (std::abs(total.x()) > std::abs(total.y()) * 1.5)
            m_lock = 1;
        else if (std::abs(total.y()) > std::abs(total.x()) * 1.5)
            m_lock = 2;
    }
    if (!canScrollHorizontally() || m_lock == 2)
        delta.setX(0);
    if (!canScrollVertically() || m_lock == 1)
        delta.setY(0);
    // Accumulates what the finger asks for without damping. Rubber-banding m_offset itself would
    // damp the same pull again on every move; this way a raw -40 shows as -20 and moving back 40
    // returns to 0.
    m_dragOffset -= delta;
    m_samples.append(Sample{pos, ms});
    while (m_samples.size() > 2 && ms - m_samples.first().ms > kVelocityWindow)
        m_samples.removeFirst();
    const QPointF o = rubberBanded(m_dragOffset);
    if (o != m_offset)
        applyOffset(o);
}

void ScrollView::touchEnded(const QPointF& pos, qint64 ms)
{
    if (!m_tracking)
        return;
    if (m_dragging && pos != m_lastPos)
        touchMoved(pos, ms);
    m_tracking = false;
    if (!m_dragging) {
        updateIndicators();
        return;
    }
    m_dragging = false;
    // The lift is a sample too: a finger that rested before it gives no inertia.
    if (!m_samples.isEmpty() && ms > m_samples.last().ms)
        m_samples.append(Sample{m_lastPos, ms});
    QPointF v; // offset velocity, points per millisecond
    if (m_samples.size() >= 2) {
        // Only the recent part of the gesture counts: a finger that stopped gives no inertia.
        const Sample& last = m_samples.last();
        // Finds the oldest sample still within the window. For y = 300, 280 and 226 at 0, 60 and
        // 150 ms, the pair is 60 and 150, giving -(226 - 280) / 90 = 0.6. After a long rest only
        // the last sample fits, so dt is 0 and v stays zero.
        const Sample* first = &m_samples.first();
        for (const Sample& s : m_samples) {
            if (last.ms - s.ms <= kVelocityWindow) {
                first = &s;
                break;
            }
        }
        const qint64 dt = last.ms - first->ms;
        if (dt > 0)
            v = -(last.pos - first->pos) / double(dt);
    }
    if (!canScrollHorizontally() || m_lock == 2)
        v.setX(0);
    if (!canScrollVertically() || m_lock == 1)
        v.setY(0);

    // Past an edge the view has to spring back even when the finger lifts without speed.
    const bool outside = clampedOffset(m_offset) != m_offset;
    bool willDecelerate;
    if (m_paging)
        willDecelerate = pageTarget(v) != m_offset;
    else
        willDecelerate = outside || std::hypot(v.x(), v.y()) > kInertiaVelocity;
    if (m_delegate)
        m_delegate->scrollViewDidEndDraggingWillDecelerate(this, willDecelerate);
    emit didEndDragging(willDecelerate);
    if (!willDecelerate) {
        updateIndicators();
        return;
    }
    m_decelerating = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(this);
    // The delegate may have changed the insets (a refresh header keeps its band open).
    if (m_paging)
        settle(pageTarget(v), kSettleDuration, true);
    else if (clampedOffset(m_offset) != m_offset)
        settle(clampedOffset(m_offset), kSettleDuration, true);
    else
        decelerate(v);
}

QPointF ScrollView::pageTarget(const QPointF& v) const
{
    const QSizeF b = bounds().size();
    auto axis = [](double offset, double start, double page, double content, double vel) {
        if (page <= 0)
            return offset;
        // Index of the last page: 1200 of content on 400 wide pages gives 2. Subtracting 0.001
        // keeps a rounding excess, such as 800.2 / 400 = 2.0005, from adding a page.
        const int maxPage = qMax(0, int(std::ceil(content / page - 0.001)) - 1);
        const double cur = offset / page;
        const int startPage = int(std::lround(start / page));
        int p;
        // A flick goes to the next page in its direction even after a short drag: at offset 430
        // with 400 wide pages, a speed of 0.3 leads to page 2, a release at 0.1 back to page 1.
        if (vel > kPageVelocity)
            p = int(std::floor(cur)) + 1;
        else if (vel < -kPageVelocity)
            p = int(std::ceil(cur)) - 1;
        else
            p = int(std::lround(cur));
        p = qBound(startPage - 1, p, startPage + 1);
        p = qBound(0, p, maxPage);
        return p * page;
    };
    QPointF t = m_offset;
    if (canScrollHorizontally())
        t.setX(axis(m_offset.x(), m_startOffset.x(), b.width(), m_contentSize.width(), v.x()));
    if (canScrollVertically())
        t.setY(axis(m_offset.y(), m_startOffset.y(), b.height(), m_contentSize.height(), v.y()));
    return t;
}

void ScrollView::settle(const QPointF& target, double duration, bool endDecel)
{
    newMotion();
    const QPointF from = m_offset;
    QPointer<ScrollView> self(this);
    Animation::tween(m_motion, duration,
                     [self, from, target](double t) {
                         if (self)
                             self->applyOffset(from + (target - from) * t);
                     },
                     [self, endDecel](bool) {
                         if (self && endDecel)
                             self->endDeceleration();
                     },
                     AnimationCurve::EaseOut);
}

void ScrollView::decelerate(const QPointF& v)
{
    newMotion();
    // Speed falls as v * exp(-k * t). At the normal rate of 0.998, k is about 0.002; a release at
    // 1 point per millisecond takes ln(1 / 0.01) / k, about 2300 ms, to slow to kStopVelocity and
    // covers about 495 points.
    const double k = -std::log(m_rate); // per millisecond
    const double speed = std::hypot(v.x(), v.y());
    // The logarithm below needs a speed above kStopVelocity and the divisions need k above zero;
    // ending here still reports the deceleration as finished.
    if (speed <= kStopVelocity || k <= 0) {
        endDeceleration();
        return;
    }
    const double T = qMin(3000.0, std::log(speed / kStopVelocity) / k); // ms
    const QPointF from = m_offset;
    const double norm = (1 - std::exp(-k * T)) / k;
    const QPointF travel = v * norm;
    QPointer<ScrollView> self(this);
    Animation::tween(m_motion, T / 1000.0,
                     [self, from, travel, k, T, norm](double s) {
                         if (!self)
                             return;
                         // f is the share of the distance covered: after about 346 of 2300 ms it
                         // is already about 0.5. The tween's own curve is Linear because f holds
                         // the slowdown.
                         const double t = s * T;
                         const double f = (1 - std::exp(-k * t)) / k / norm;
                         const QPointF o = self->clampedOffset(from + travel * f);
                         if (o != self->m_offset)
                             self->applyOffset(o);
                     },
                     [self](bool) {
                         if (self)
                             self->endDeceleration();
                     },
                     AnimationCurve::Linear);
}

// Reports each deceleration once, whether its tween ran out or stopScrolling() cut it short. The
// flag is cleared first, so callbacks see a view at rest.
void ScrollView::endDeceleration()
{
    if (!m_decelerating)
        return;
    m_decelerating = false;
    updateIndicators();
    if (m_delegate)
        m_delegate->scrollViewDidEndDecelerating(this);
    emit didEndDecelerating();
}

void ScrollView::dragFromTo(const QPointF& from, const QPointF& to, int steps, qint64 durationMs)
{
    steps = qMax(1, steps);
    const qint64 start = nowMs();
    touchBegan(from, start);
    for (int i = 1; i <= steps; ++i)
        touchMoved(from + (to - from) * (double(i) / steps), start + durationMs * i / steps);
    touchEnded(to, start + durationMs);
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    // Trackpads give pixels; a wheel notch gives an angle delta of 120, which becomes 40 points.
    QPointF d = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 3.0 : QPointF(event->pixelDelta());
    if (!canScrollHorizontally())
        d.setX(0);
    if (!canScrollVertically())
        d.setY(0);
    // Ignoring the event lets it travel on to an enclosing scroll view, for example when a
    // vertical wheel turns over a horizontal strip.
    if (d.isNull()) {
        event->ignore();
        return;
    }
    stopScrolling();
    // Wheel scrolling stops hard at the edges. The event is accepted even when nothing moved, so
    // an outer view doesn't start scrolling once this one reaches its end.
    const QPointF o = clampedOffset(m_offset - d);
    if (o != m_offset)
        applyOffset(o);
    event->accept();
}

} // namespace kit::ui
