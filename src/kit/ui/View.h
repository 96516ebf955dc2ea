#pragma once
#include "kit/ui/Image.h"
#include "kit/ui/Transition.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace kit::ui {

// How a view follows its parent's size changes (the phone's autoresizing mask).
enum AutoresizingFlag {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
    FlexibleAllMargins = FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin,
    FlexibleSize = FlexibleWidth | FlexibleHeight,
};
using AutoresizingMask = int;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// A text a view draws that does not show whole (for the tour and tests).
struct CutText {
    QString name;    // which of the view's texts ("title"), empty for a view with one
    QString text;    // the whole text
    QString shown;   // what shows, lines joined by "|"
    QString problem; // how it is cut ("ellipsis", "lines dropped", ...)
};

// The base of every visual piece: a rectangle in its parent's coordinates, in points.
// Geometry is kept as given (fractions too); the widget sits on the rounded pixel grid.
// Children are "subviews" in stacking order: the last one is in front.
// A view created without a parent is owned by whoever adds it somewhere (Qt parenting).
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~View() override;

    // Geometry.
    QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF& c);
    void setOrigin(const QPointF& p) { setFrame(QRectF(p, m_frame.size())); }
    void setSize(const QSizeF& s) { setFrame(QRectF(m_frame.topLeft(), s)); }

    AutoresizingMask autoresizingMask() const { return m_autoresizing; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizing = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // Size this view would like within `size` (default: its current size).
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();

    // Layout: layoutSubviews runs after every size change and after setNeedsLayout (once,
    // from the event loop, or at once through layoutIfNeeded).
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_layoutPending; }
    // What this view shows changed in a way that may change its size (a text, a picture): the
    // nearest ancestor that lays such views out (a table cell) is marked for layout, so callers
    // need not remember to.
    void contentDidChange();

    // Tree.
    void addSubview(QWidget* view);
    void insertSubviewAtIndex(QWidget* view, int index);
    void insertSubviewBelowSubview(QWidget* view, QWidget* sibling);
    void insertSubviewAboveSubview(QWidget* view, QWidget* sibling);
    void bringSubviewToFront(QWidget* view);
    void sendSubviewToBack(QWidget* view);
    void exchangeSubviewAtIndexWithSubviewAtIndex(int a, int b);
    void removeFromSuperview(); // detached, not deleted: the caller decides (deleteLater)
    QList<QWidget*> subviews() const; // back to front
    View* superview() const;
    bool isDescendantOfView(const QWidget* view) const;
    // First view (this one or a descendant, depth first) with the tag; 0 matches untagged views too.
    View* viewWithTag(int tag) const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Appearance.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);   // invalid or transparent: clear
    // A picture repeated as the background (the phone's colorWithPatternImage:).
    void setBackgroundPatternImage(const Image& image);
    Image backgroundPatternImage() const { return m_pattern; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clip); // children are always clipped to their parent in Qt;
                                      // with rounded corners this also rounds the children
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }

    // Touches: a view that does not take them lets them through to what lies below, with its
    // children. Alpha below 0.01 also lets them through.
    bool isUserInteractionEnabled() const { return m_interaction; }
    void setUserInteractionEnabled(bool enabled);
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool on) { m_exclusiveTouch = on; }
    // A scroll view took over the touch that began in this view (it became a drag).
    virtual void touchesCancelled() {}
    // Whether a finger dragging across this view moves what it shows (a scroll view with room
    // that way, a map), so that a script's swipe can find it.
    virtual bool takesDrags(bool /*horizontal*/) const { return false; }

    // The frame of `rect` (in this view's coordinates) in `other`'s coordinates (other: the window when null).
    QRectF convertRectToView(const QRectF& rect, const QWidget* other) const;
    QPointF convertPointToView(const QPointF& p, const QWidget* other) const;

    // Transitions laid over this view's content; the most recent one is kept for tests.
    void addTransition(const Transition& transition);
    std::optional<Transition> lastTransition() const { return m_lastTransition; }
    int transitionCount() const { return m_transitionCount; }
    void removeAllTransitions(); // ends running ones at once
    // A transition run by a container (a push, a modal slide): not recorded; `completion` runs when
    // it ends (at once when animations are off).
    void runTransition(const Transition& transition, std::function<void()> completion);
    // Keeps the most recent running transition to `area` (this view's coordinates); outside it
    // the old picture gives way to the new one by `outside` (a bar that fades while the screens slide).
    void narrowRunningTransition(const QRectF& area, const Transition& outside);
    // Whether a transition is being shown over this view now.
    bool isShowingTransition() const;
    // Whether what shows is pictures rather than this view as it is now (a transition that has
    // not begun, or a slide): a change made underneath shows only when it ends.
    bool isHiddenByTransition() const;

    // The texts this view draws itself that do not show whole now.
    virtual QList<CutText> cutTexts() const { return {}; }

    // Accessible name: what the tour and tests find this view by, besides tag and objectName.
    void setAccessibilityLabel(const QString& label) { setAccessibleName(label); }
    QString accessibilityLabel() const { return accessibleName(); }

    // Runs the sizing rules of the children for a size change of this view (old -> current).
    void resizeSubviewsWithOldSize(const QSizeF& oldSize);

signals:
    void frameChanged(QRectF frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // Draws the background (colour, pattern, rounded corners, border); called by paintEvent
    // before draw().
    void paintBackground(QPainter& painter);
    // Subclasses draw their own content here rather than overriding paintEvent.
    virtual void draw(QPainter& painter);
    void applyGeometry(const QRectF& frame);
    QRect targetGeometry(const QRectF& frame) const; // on the pixel grid, shifted by the parent's scrolling
    // The scrolled origin of this view's children (a scroll view's content offset on the pixel grid).
    QPoint childOrigin() const { return m_childOrigin; }
    void setChildOrigin(const QPoint& origin) { m_childOrigin = origin; }
    void updateMask();
    void updateTransparency();
    // Whether this view lays out the content-sized views inside it, and so wants to hear of
    // their changes (contentDidChange).
    virtual bool laysOutDescendantContent() const { return false; }

private:
    void runLayout();
    friend class TransitionOverlay;
    QRectF m_frame;
    QPoint m_childOrigin;
    int m_frameGeneration = 0;
    bool m_applying = false;
    int m_tag = 0;
    AutoresizingMask m_autoresizing = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    double m_alpha = 1.0;
    int m_alphaGeneration = 0;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QColor m_backgroundColor;
    Image m_pattern;
    bool m_clipsToBounds = false;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    bool m_opaque = false;
    bool m_interaction = true;
    bool m_exclusiveTouch = false;
    bool m_layoutPending = false;
    bool m_inLayout = false;
    std::optional<Transition> m_lastTransition;
    int m_transitionCount = 0;
};

} // namespace kit::ui
