/*
 * Builds a widget tree with phone-style geometry, stacking, autoresizing, layout passes, opacity
 * and transitions on top of Qt widgets. A view keeps its exact fractional frame, and the widget
 * follows on rounded pixels, at once or through steps handed to the animation recorder. A size
 * change flows from setFrame or resizeEvent into the children's autoresizing rules and then into
 * this view's own layout. A transition is a temporary child widget holding a picture of the old
 * state, so addTransition or runTransition has to be called before the view is changed. Generation
 * counters let a newer frame or alpha value silence the steps of an older animation.
 */
#include "kit/ui/View.h"

#include "kit/ui/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>

namespace kit::ui {

// Shows a transition over a view: the picture of the view before the change giving way to the
// view after it. The view underneath is already in its new state. A fade or a reveal lets the
// view itself show through, so what changes in it meanwhile (a list that arrives) shows at once;
// only a slide, which moves the new state, draws a picture of it taken as it begins.
class TransitionOverlay : public QWidget {
public:
    TransitionOverlay(View* host, const Transition& t, const QPixmap& before, std::function<void()> done = {})
        : QWidget(host), m_transition(t), m_before(before), m_done(std::move(done))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, false); // swallows touches while it runs
        // Sized once, from the host as it is now; the overlay does not follow later size changes
        // of the host.
        setGeometry(QRect(QPoint(0, 0), host->size()));
        raise();
        show();
        QPointer<TransitionOverlay> self(this);
        // Waits for the event loop, so the caller can finish changing the host first. A slide then
        // grabs the new state, and until that moment the old picture covers everything.
        QTimer::singleShot(0, this, [this] { begin(); });
    }

    void finish()
    {
        // Can be reached from the end of the tween and from the host ending its transitions early;
        // the flag makes the second call do nothing, so the completion runs once.
        if (m_finished)
            return;
        m_finished = true;
        m_progress = 1;
        // Deleted later, because callers may be looping over the host's children or still be
        // inside the tween's own callback. Hiding takes the picture off the screen right away.
        deleteLater();
        hide();
        // The callback is moved out and run last, when the overlay is already hidden and marked
        // finished, so it may start another transition on the same host.
        if (auto done = std::move(m_done))
            done();
    }

    // Keeps the main transition to `area`; the rest of the picture changes by `outside`.
    void narrow(const QRect& area, const Transition& outside)
    {
        // An area that is empty or reaches outside the overlay is ignored, and the transition goes
        // on over the whole view.
        if (m_finished || area.isEmpty() || !rect().contains(area))
            return;
        m_area = area;
        m_outside = outside;
        // The new picture exists only once a slide has begun. When narrowing comes earlier,
        // begin() cuts the matching piece after its grab.
        m_beforeArea = crop(m_before, area);
        if (!m_after.isNull())
            m_afterArea = crop(m_after, area);
        update();
    }

    // Pictures stand over the host's present state: the old one until it begins, a slide's after.
    bool hidesPresentState() const { return !m_finished && (!m_begun || !m_after.isNull()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!m_begun) {
            p.drawPixmap(0, 0, m_before);
            return;
        }
        // With no narrowed area, one transition covers everything. Otherwise the picture is
        // painted in two passes with clips that do not overlap.
        if (m_area.isNull()) {
            paintPart(p, m_transition, m_before, m_after, size());
            return;
        }
        p.save();
        // First pass: the whole picture with the area cut out of the clip, so the outside
        // transition never touches the area.
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(m_area)));
        paintPart(p, m_outside, m_before, m_after, size());
        p.restore();
        p.setClipRect(m_area);
        // The clip is set in overlay coordinates before the origin moves to the area's corner.
        // From there paintPart works as if the area were the whole view, and a slide travels the
        // area's width or height.
        p.translate(m_area.topLeft());
        paintPart(p, m_transition, m_beforeArea, m_afterArea, m_area.size());
    }

private:
    static QPixmap crop(const QPixmap& picture, const QRect& area)
    {
        // Copying from a pixmap counts in device pixels, so the area is scaled first: at ratio 2,
        // an area at y 44 and 100 high becomes y 88 and 200 high. The piece then gets the same
        // ratio so that it draws at its logical size.
        const double dpr = picture.devicePixelRatio();
        const QRect px(int(std::lround(area.x() * dpr)), int(std::lround(area.y() * dpr)),
                       int(std::lround(area.width() * dpr)), int(std::lround(area.height() * dpr)));
        QPixmap part = picture.copy(px);
        part.setDevicePixelRatio(dpr);
        return part;
    }

    static bool slides(const Transition& t) { return t.type == Transition::Type::MoveIn || t.type == Transition::Type::Push; }

    // `after` is drawn only by the slides; the others have the view itself beneath them.
    void paintPart(QPainter& p, const Transition& tr, const QPixmap& before, const QPixmap& after,
                   const QSize& size) const
    {
        const double t = m_progress;
        const double w = size.width(), h = size.height();
        // Gives the shift for a picture lying `amount` of a full width or height away on the side
        // the transition comes from; 0 is in place, 1 is just out of sight. No subtype counts as
        // from the right.
        auto offset = [&](double amount) -> QPointF {
            switch (tr.subtype) {
            case Transition::Subtype::FromLeft: return {-w * amount, 0};
            case Transition::Subtype::FromTop: return {0, -h * amount};
            case Transition::Subtype::FromBottom: return {0, h * amount};
            case Transition::Subtype::FromRight:
            case Transition::Subtype::None: break;
            }
            return {w * amount, 0};
        };
        switch (tr.type) {
        case Transition::Type::Fade:
            // Only the old picture is drawn, ever fainter, with the live view showing through; at
            // t = 0.25 it has opacity 0.75.
            p.setOpacity(1 - t);
            p.drawPixmap(0, 0, before);
            p.setOpacity(1);
            break;
        case Transition::Type::MoveIn:
            // The old picture stays put while the new one slides over it: 320 wide, from the
            // right, at t = 0.25 the new one starts at x = 240.
            p.drawPixmap(0, 0, before);
            p.drawPixmap(offset(1 - t), after);
            break;
        case Transition::Type::Push:
            // Both pictures move together and stay edge to edge: 320 wide, from the right, at t =
            // 0.25 the old one is at -80 and ends at 240, where the new one starts.
            p.drawPixmap(-offset(t), before);
            p.drawPixmap(offset(1 - t), after);
            break;
        case Transition::Type::Reveal:
            // The old picture slides away from the origin side and uncovers the live view beneath
            // it.
            p.drawPixmap(-offset(t), before);
            break;
        }
    }

private:
    void begin()
    {
        if (m_finished)
            return;
        // A picture of the new state is needed when either the main transition or the one outside
        // the area slides; a fade or a reveal skips the cost of the grab.
        if (slides(m_transition) || (!m_area.isNull() && slides(m_outside))) {
            auto* host = static_cast<View*>(parentWidget());
            // grab() renders the host with its children, so the overlay has to be hidden or the
            // old picture would end up in the new one.
            hide();
            m_after = host->grab();
            if (!m_area.isNull())
                m_afterArea = crop(m_after, m_area);
            show();
        }
        // Subviews added since the overlay was made were raised above it, so it goes back to the
        // front.
        raise();
        m_begun = true;
        update();
        QPointer<TransitionOverlay> self(this);
        // The main transition's duration and timing drive both parts. The end callback holds a
        // guarded pointer because the overlay may be gone by then.
        Animation::tween(this, m_transition.duration,
                         [this](double t) {
                             m_progress = t;
                             update();
                         },
                         [self](bool) {
                             if (self)
                                 self->finish();
                         },
                         m_transition.timing);
    }

    Transition m_transition;
    QPixmap m_before;
    std::function<void()> m_done;
    bool m_finished = false;
    // Until this is set, the old picture alone is painted and no progress counts.
    bool m_begun = false;
    QPixmap m_after; // slides only
    // Runs to 1 as the tween advances; finish() sets it to 1 directly.
    double m_progress = 0;
    QRect m_area; // null: the whole view
    // Used only with an area, and only for its type and subtype; its duration and timing are not
    // read.
    Transition m_outside;
    QPixmap m_beforeArea;
    QPixmap m_afterArea;
};

namespace {

QRect pixelRect(const QRectF& r)
{
    // Rounds the edges rather than the size, so frames that touch still touch on the pixel grid.
    // For x = 10.4 and width 10.4 the edges are 10 and 21, which gives a width of 11 where
    // rounding the width alone would give 10.
    const int x0 = int(std::lround(r.x())), y0 = int(std::lround(r.y()));
    const int x1 = int(std::lround(r.x() + r.width())), y1 = int(std::lround(r.y() + r.height()));
    return QRect(x0, y0, qMax(0, x1 - x0), qMax(0, y1 - y0));
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                  a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
}

bool explicitlyHidden(const QWidget* w)
{
    // Tells a widget hidden on purpose from one that has simply not been shown yet; Qt marks both
    // as hidden, but only the first also carries the explicit flag.
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// Shares the size change of one axis among the flexible parts, in proportion to their sizes.
void distribute(double delta, bool flexLead, bool flexSize, bool flexTrail, double lead, double size,
                double trail, double& outLead, double& outSize)
{
    outLead = lead;
    outSize = size;
    // With nothing flexible, lead and size stay as they were and the trailing side takes up the
    // whole change.
    const int count = int(flexLead) + int(flexSize) + int(flexTrail);
    if (count == 0 || delta == 0)
        return;
    // Only flexible parts share the change. With lead 10, size 30, trail 60, the first two
    // flexible and delta 20, the sum is 40: lead becomes 10 + 5 = 15, size 30 + 15 = 45, and the
    // trail stays 60.
    double sum = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
    if (sum > 0) {
        if (flexLead)
            outLead += delta * lead / sum;
        if (flexSize)
            outSize += delta * size / sum;
    } else {
        // The flexible parts have no size to weigh by, so they share equally; two zero margins and
        // a delta of 10 give a lead of 5.
        if (flexLead)
            outLead += delta / count;
        if (flexSize)
            outSize += delta / count;
    }
    // A parent that shrinks by more than the part can give would otherwise leave a negative size.
    outSize = qMax(0.0, outSize);
}

} // namespace

View::View(const QRectF& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setAttribute(Qt::WA_NoSystemBackground, false);
    applyGeometry(frame);
}

View::~View() = default;

QRect View::targetGeometry(const QRectF& frame) const
{
    QRect r = pixelRect(frame);
    // Frames are given in the parent's content coordinates. With the parent scrolled to y = 100, a
    // frame at y = 150 puts the widget at y = 50. Windows have no such shift.
    if (auto* p = qobject_cast<View*>(parentWidget()); p && !isWindow())
        r.translate(-p->m_childOrigin);
    return r;
}

void View::applyGeometry(const QRectF& frame)
{
    const QRect r = targetGeometry(frame);
    if (geometry() != r) {
        // Marks the resize as the view's own. Without it, resizeEvent would take the in-between
        // size of a running animation as the new frame.
        m_applying = true;
        setGeometry(r);
        m_applying = false;
    }
}

void View::setFrame(const QRectF& frame)
{
    const QRectF old = m_frame;
    // The geometry is compared too: during an animation the frame already holds its final value
    // while the widget is still on its way, and setting that same frame again then ends the
    // movement at once.
    if (old == frame && geometry() == targetGeometry(frame))
        return;
    m_frame = frame;
    // Steps recorded by an earlier call carry an older number and stop having any effect, so two
    // animations never pull the widget both ways.
    const int gen = ++m_frameGeneration;
    if (Animation::isRecording() && old != frame) {
        QPointer<View> self(this);
        Animation::recordStep(this, [self, old, frame, gen](double t) {
            if (self && self->m_frameGeneration == gen)
                self->applyGeometry(lerp(old, frame, t));
        });
    } else {
        applyGeometry(frame);
    }
    // Children are resized and laid out for the final size straight away, even if this view's own
    // widget is still to be animated. A waiting layout is covered by this one, so its flag is
    // cleared.
    if (old.size() != frame.size()) {
        resizeSubviewsWithOldSize(old.size());
        m_layoutPending = false;
        runLayout();
    }
    emit frameChanged(m_frame);
}

void View::setCenter(const QPointF& c)
{
    QRectF f = m_frame;
    f.moveCenter(c);
    setFrame(f);
}

QSizeF View::sizeThatFits(const QSizeF&) const { return m_frame.size(); }

void View::sizeToFit() { setSize(sizeThatFits(QSizeF(m_frame.width(), m_frame.height()))); }

void View::setNeedsLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QPointer<View> self(this);
    // Many requests in one turn lead to one queued pass. If a size change or layoutIfNeeded gets
    // there first, the flag is already clear and the queued call does nothing.
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->layoutIfNeeded();
    }, Qt::QueuedConnection);
}

void View::layoutIfNeeded()
{
    if (!m_layoutPending)
        return;
    // Cleared before the layout runs, so a request made from inside layoutSubviews queues another
    // pass instead of being lost.
    m_layoutPending = false;
    runLayout();
}

void View::runLayout()
{
    // Layouts can nest when layoutSubviews changes this view's own size; restoring the earlier
    // value keeps the outer pass marked as running until it is over.
    const bool nested = m_inLayout;
    m_inLayout = true;
    layoutSubviews();
    m_inLayout = nested;
}

void View::contentDidChange()
{
    // Stops at the first ancestor that wants such news, even if that one is in the middle of a
    // layout and needs no mark; ancestors further up are not told, and a window is never asked.
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto* v = qobject_cast<View*>(w);
        if (!v || !v->laysOutDescendantContent())
            continue;
        // A layout that sets its own texts is already placing them.
        if (!v->m_inLayout)
            v->setNeedsLayout();
        return;
    }
}

void View::resizeSubviewsWithOldSize(const QSizeF& oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    const QSizeF now = m_frame.size();
    const double dw = now.width() - oldSize.width(), dh = now.height() - oldSize.height();
    if (dw == 0 && dh == 0)
        return;
    // A copy of the list, because setting a child's frame runs layouts that may add or reorder
    // children.
    const auto kids = children();
    for (QObject* o : kids) {
        auto* v = qobject_cast<View*>(o);
        if (!v || v->isWindow() || v->m_autoresizing == AutoresizingNone)
            continue;
        const AutoresizingMask m = v->m_autoresizing;
        const QRectF f = v->m_frame;
        double x, w, y, h;
        // The trailing margin comes from the parent's old size. A child at x = 10, 300 wide, with
        // only its width flexible, in a parent going from 320 to 480, becomes 460 wide and keeps
        // 10 on both sides.
        distribute(dw, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin, f.x(), f.width(),
                   oldSize.width() - f.right(), x, w);
        distribute(dh, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin, f.y(), f.height(),
                   oldSize.height() - f.bottom(), y, h);
        // Goes through setFrame, so the change carries on into the child's own children and is
        // animated when a recording is on.
        v->setFrame(QRectF(x, y, w, h));
    }
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rounded mask is cut for one size and has to be made again for each new one.
    if (m_clipsToBounds && m_cornerRadius > 0)
        updateMask();
    // Sized from outside (a top-level window, a Qt layout): take the new geometry as the frame.
    if (!m_applying && size() != targetGeometry(m_frame).size() && !Animation::isRecording()) {
        // Reached only when the widget's size differs from the rounded frame, so a fractional
        // frame is not overwritten by its own rounding. frameChanged is not emitted on this path.
        const QSizeF old = m_frame.size();
        QRectF g = QRectF(geometry());
        // The reverse of the shift in targetGeometry: back from widget position to the parent's
        // content coordinates.
        if (auto* p = qobject_cast<View*>(parentWidget()); p && !isWindow())
            g.translate(QPointF(p->m_childOrigin));
        m_frame = g;
        if (old != m_frame.size()) {
            resizeSubviewsWithOldSize(old);
            runLayout();
        }
    }
}

bool View::event(QEvent* event)
{
    // A window moved from outside hands its new position to the frame; the size is left to
    // resizeEvent.
    if (event->type() == QEvent::Move && isWindow() && geometry() != pixelRect(m_frame))
        m_frame.moveTopLeft(QPointF(pos()));
    return QWidget::event(event);
}

void View::addSubview(QWidget* view)
{
    if (!view || view == this)
        return;
    // Read before setParent, which hides the widget and resets its explicit state. A view hidden
    // on purpose stays hidden in its new parent; others are shown.
    const bool show = !explicitlyHidden(view);
    const bool adopted = view->parentWidget() != this;
    if (adopted)
        view->setParent(this);
    // Adding a view that is already a child brings it to the front.
    view->raise();
    // The same frame may mean another widget position under this parent, whose scrolled origin can
    // differ.
    if (auto* v = qobject_cast<View*>(view))
        v->applyGeometry(v->m_frame);
    else if (adopted && !m_childOrigin.isNull())
        view->move(view->pos() - m_childOrigin); // its position was given on the content plane
    if (show)
        view->show();
}

QList<QWidget*> View::subviews() const
{
    QList<QWidget*> list;
    // Qt keeps child widgets in stacking order, so this list runs back to front. Windows and
    // running transitions are left out, or they would upset the indexes.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || dynamic_cast<TransitionOverlay*>(w))
            continue;
        list.append(w);
    }
    return list;
}

void View::insertSubviewAtIndex(QWidget* view, int index)
{
    addSubview(view);
    QList<QWidget*> subs = subviews();
    // The index counts the other subviews only: X inserted at 1 into A, B, C gives A, X, B, C. An
    // index out of range leaves the view in front, where addSubview put it.
    subs.removeAll(view);
    if (index >= 0 && index < subs.size())
        view->stackUnder(subs.at(index));
}

void View::insertSubviewBelowSubview(QWidget* view, QWidget* sibling)
{
    addSubview(view);
    if (sibling && sibling->parentWidget() == this)
        view->stackUnder(sibling);
}

void View::insertSubviewAboveSubview(QWidget* view, QWidget* sibling)
{
    addSubview(view);
    if (!sibling || sibling->parentWidget() != this)
        return;
    QList<QWidget*> subs = subviews();
    subs.removeAll(view);
    // Qt can only stack a widget under another, so the view goes under the sibling's next
    // neighbour. If the sibling is the last one, the view is already right above it.
    const qsizetype i = subs.indexOf(sibling);
    if (i >= 0 && i + 1 < subs.size())
        view->stackUnder(subs.at(i + 1));
}

void View::bringSubviewToFront(QWidget* view)
{
    if (view && view->parentWidget() == this)
        view->raise();
}

void View::sendSubviewToBack(QWidget* view)
{
    if (view && view->parentWidget() == this)
        view->lower();
}

void View::exchangeSubviewAtIndexWithSubviewAtIndex(int a, int b)
{
    QList<QWidget*> subs = subviews();
    if (a < 0 || b < 0 || a >= subs.size() || b >= subs.size() || a == b)
        return;
    // Raising each view in the new order, from back to front, rebuilds the whole stack with the
    // two swapped.
    subs.swapItemsAt(a, b);
    for (QWidget* w : subs)
        w->raise();
}

void View::removeFromSuperview()
{
    if (!parentWidget())
        return;
    // setParent hides the widget whatever its state was. The explicit flag is put back to match
    // the earlier state, so that a later addSubview shows the view again unless it was hidden on
    // purpose.
    const bool wasHidden = explicitlyHidden(this);
    setParent(nullptr);
    if (wasHidden)
        setHidden(true);
    else
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

View* View::superview() const { return qobject_cast<View*>(parentWidget()); }

bool View::isDescendantOfView(const QWidget* view) const
{
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        if (w == view)
            return true;
    }
    return false;
}

View* View::viewWithTag(int tag) const
{
    if (m_tag == tag)
        return const_cast<View*>(this);
    for (QObject* o : children()) {
        if (auto* v = qobject_cast<View*>(o)) {
            if (v->isWindow())
                continue;
            if (View* found = v->viewWithTag(tag))
                return found;
        }
    }
    return nullptr;
}

void View::setAlpha(double alpha)
{
    alpha = qBound(0.0, alpha, 1.0);
    const double old = m_alpha;
    // Holds the target value from the start; an animation moves only the effect's opacity.
    m_alpha = alpha;
    const int gen = ++m_alphaGeneration;
    auto apply = [this](double a) {
        // A practically opaque view drops its effect and paints directly. The effect is deleted by
        // Qt, so the pointer has to be cleared with it.
        if (a >= 0.999) {
            if (m_opacity) {
                setGraphicsEffect(nullptr); // deletes it
                m_opacity = nullptr;
            }
        } else {
            if (!m_opacity) {
                m_opacity = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(m_opacity);
            }
            m_opacity->setOpacity(a);
        }
    };
    if (Animation::isRecording() && old != alpha) {
        QPointer<View> self(this);
        Animation::recordStep(this, [self, apply, old, alpha, gen](double t) {
            if (self && self->m_alphaGeneration == gen)
                apply(old + (alpha - old) * t);
        });
    } else {
        apply(alpha);
    }
    // Works on the target value, so a view fading to 0 lets touches through from the start of the
    // fade.
    updateTransparency();
}

void View::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void View::setBackgroundPatternImage(const Image& image)
{
    m_pattern = image;
    update();
}

void View::setClipsToBounds(bool clip)
{
    m_clipsToBounds = clip;
    updateMask();
}

void View::setCornerRadius(double radius)
{
    m_cornerRadius = qMax(0.0, radius);
    updateMask();
    update();
}

void View::setBorder(double width, const QColor& color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void View::updateMask()
{
    if (m_clipsToBounds && m_cornerRadius > 0 && !isWindow()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        // The mask is a polygon on whole pixels and also cuts the children, which the rounded
        // background path alone cannot do.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else if (!mask().isEmpty()) {
        clearMask();
    }
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_interaction = enabled;
    updateTransparency();
}

void View::updateTransparency()
{
    // Both conditions share one Qt attribute and are worked out together: enabling interaction on
    // a view with alpha 0 still lets touches through.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_interaction || m_alpha < 0.01);
}

QRectF View::convertRectToView(const QRectF& rect, const QWidget* other) const
{
    // Only the corner is converted; the size is carried over unchanged.
    return QRectF(convertPointToView(rect.topLeft(), other), rect.size());
}

QPointF View::convertPointToView(const QPointF& p, const QWidget* other) const
{
    const QWidget* target = other ? other : window();
    // Goes by way of global coordinates, so the two widgets need no common parent.
    return target->mapFromGlobal(mapToGlobal(p));
}

void View::addTransition(const Transition& transition)
{
    // Recorded before the checks below, so the transition counts even when animations are off or
    // the view is not visible.
    m_lastTransition = transition;
    ++m_transitionCount;
    if (!Animation::animationsEnabled() || transition.duration <= 0 || !isVisible() || size().isEmpty())
        return;
    // Running transitions end first, which also runs their completions; otherwise their pictures
    // would be part of the grab taken as the old state.
    const auto overlays = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : overlays) {
        if (auto* o = dynamic_cast<TransitionOverlay*>(w))
            o->finish();
    }
    new TransitionOverlay(this, transition, grab());
}

void View::runTransition(const Transition& transition, std::function<void()> completion)
{
    // When nothing can be shown, the completion runs before this call returns, so callers have to
    // be ready for it at that point.
    if (!Animation::animationsEnabled() || transition.duration <= 0 || !isVisible() || size().isEmpty()) {
        if (completion)
            completion();
        return;
    }
    // Unlike addTransition, leaves running overlays in place; the new one lies over them, and they
    // are part of its old picture.
    new TransitionOverlay(this, transition, grab(), std::move(completion));
}

void View::narrowRunningTransition(const QRectF& area, const Transition& outside)
{
    const auto overlays = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Searched from the front, since the newest overlay lies on top of the others.
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        if (auto* o = dynamic_cast<TransitionOverlay*>(*it)) {
            o->narrow(pixelRect(area), outside);
            return;
        }
    }
}

bool View::isHiddenByTransition() const
{
    const auto overlays = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : overlays) {
        // A finished overlay stays a child until the event loop deletes it; the hidden check
        // leaves it out.
        if (auto* o = dynamic_cast<TransitionOverlay*>(w); o && !w->isHidden() && o->hidesPresentState())
            return true;
    }
    return false;
}

bool View::isShowingTransition() const
{
    const auto overlays = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : overlays) {
        if (dynamic_cast<TransitionOverlay*>(w) && !w->isHidden())
            return true;
    }
    return false;
}

void View::removeAllTransitions()
{
    const auto overlays = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : overlays) {
        // Completions of container transitions run here too, before this call returns.
        if (auto* o = dynamic_cast<TransitionOverlay*>(w))
            o->finish();
    }
}

void View::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBackground(p);
    draw(p);
}

void View::paintBackground(QPainter& p)
{
    const QRectF r = QRectF(rect());
    const bool hasColor = m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0;
    if (!hasColor && m_pattern.isNull() && m_borderWidth <= 0)
        return;
    p.save();
    // Smoothing is needed for round corners only; straight edges stay sharp without it.
    p.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    QPainterPath path;
    if (m_cornerRadius > 0)
        path.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
    else
        path.addRect(r);
    // A pattern takes the place of the colour, so the colour does not show through transparent
    // parts of the picture.
    if (!m_pattern.isNull()) {
        p.setClipPath(path);
        p.drawTiledPixmap(r, m_pattern.pixmap());
        p.setClipping(false);
    } else if (hasColor) {
        p.fillPath(path, m_backgroundColor);
    }
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        QPen pen(m_borderColor, m_borderWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A pen draws half its width on either side of the line, so the rectangle is pulled in by
        // that half to keep the border inside the view: a border of 2 moves each side in by 1 and
        // covers 0 to 2.
        const double inset = m_borderWidth / 2;
        const QRectF br = r.adjusted(inset, inset, -inset, -inset);
        if (m_cornerRadius > 0)
            p.drawRoundedRect(br, m_cornerRadius, m_cornerRadius);
        else
            p.drawRect(br);
    }
    p.restore();
}

void View::draw(QPainter&) {}

} // namespace kit::ui
