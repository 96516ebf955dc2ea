#pragma once
#include "kit/ui/View.h"

#include <QElapsedTimer>
#include <QList>
#include <QMarginsF>
#include <QPointer>

class QTimer;

namespace kit::ui {

class ScrollView;

// The phone's scroll view delegate; every call is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView*, bool /*decelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView*) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView*) {}
};

// A view whose subviews lie on a content plane larger than itself, shown from contentOffset.
// Subview frames are in content coordinates. A plain Qt widget added with addSubview is taken
// to be placed on the content plane too and moves with it; its later setGeometry calls are in
// the scroll view's own coordinates, so wrap it in a View to move it on the content plane. Dragging with the mouse (as a finger) scrolls with
// rubber-banding at the edges and inertia after release; paging stops on whole pages.
// Every observer can also use the signals, which fire after the delegate calls.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ScrollView() override;

    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF& inset);
    QMarginsF scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(const QMarginsF& insets);

    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    bool canScrollHorizontally() const; // content wider than the view, or always bouncing
    bool canScrollVertically() const;
    bool takesDrags(bool horizontal) const override
    {
        return isScrollEnabled() && (horizontal ? canScrollHorizontally() : canScrollVertically());
    }

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceV; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceV = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceH; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceH = on; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool on) { m_directionalLock = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsH; }
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return m_showsV; }
    void setShowsVerticalScrollIndicator(bool on);
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    double decelerationRate() const { return m_rate; } // per millisecond; 0.998 normal, 0.99 fast
    void setDecelerationRate(double rate) { m_rate = qBound(0.5, rate, 0.9999); }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    void scrollRectToVisible(const QRectF& rect, bool animated);
    void scrollToTop(bool animated); // as a tap on the status bar
    // Stops any scrolling motion where it is.
    void stopScrolling();

    // Touch driving, in this view's own coordinates with times in milliseconds. The mouse router
    // calls these; tests and the tour may call them directly.
    void touchBegan(const QPointF& pos, qint64 ms);
    void touchMoved(const QPointF& pos, qint64 ms);
    void touchEnded(const QPointF& pos, qint64 ms);
    // Drags from `from` to `to` in `steps` moves over `durationMs`, then releases.
    void dragFromTo(const QPointF& from, const QPointF& to, int steps = 10, qint64 durationMs = 100);
    static qint64 nowMs();

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool decelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();

protected:
    // Runs after every change of the content offset (before the delegate hears of it).
    virtual void contentOffsetDidChange() {}
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent* event) override;
    void applyOffset(const QPointF& offset);
    void updateIndicators();
    QPointF clampedOffset(const QPointF& offset) const;
    QPointF rubberBanded(const QPointF& offset) const;

private:
    void newMotion();
    void decelerate(const QPointF& velocity);
    void settle(const QPointF& target, double duration, bool endDeceleration);
    void endDeceleration();
    QPointF pageTarget(const QPointF& velocity) const;

    ScrollViewDelegate* m_delegate = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    QMarginsF m_inset;
    QMarginsF m_indicatorInsets;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysBounceV = false;
    bool m_alwaysBounceH = false;
    bool m_directionalLock = false;
    bool m_scrollEnabled = true;
    bool m_showsH = true;
    bool m_showsV = true;
    bool m_scrollsToTop = true;
    double m_rate = 0.998;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    int m_lock = 0; // 0 none, 1 horizontal, 2 vertical
    QPointF m_lastPos;
    QPointF m_startPos;
    QPointF m_startOffset;
    QPointF m_dragOffset; // offset the finger asks for, before rubber-banding
    struct Sample { QPointF pos; qint64 ms; };
    QList<Sample> m_samples;
    QObject* m_motion = nullptr;
    View* m_hIndicator = nullptr;
    View* m_vIndicator = nullptr;
    QTimer* m_fadeTimer = nullptr;
};

} // namespace kit::ui
