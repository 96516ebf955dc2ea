#pragma once
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace kit {

// A layer that covers its host widget (the window or one view) edge to edge, follows its size,
// swallows touches meant for what lies beneath and dims it. Alerts, action sheets and progress
// overlays put their panels on one.
class OverlayView : public QWidget {
    Q_OBJECT
public:
    explicit OverlayView(QWidget* host);
    ~OverlayView() override;

    QWidget* host() const { return m_host; }

    // 0 hidden, 1 fully presented. The dimming and, through presentationChanged(), the panels follow.
    qreal presentation() const { return m_presentation; }
    void animatePresentation(qreal to, int milliseconds, std::function<void()> done = {});
    bool isAnimating() const;

    void setDimColor(const QColor& color) { m_dim = color; update(); }
    QColor dimColor() const { return m_dim; }

    // The window overlays go to when no view is given: the one set by the application, else the
    // active window, else the first visible top-level widget.
    static void setDefaultHost(QWidget* window);
    static QWidget* defaultHost();
    // The top-level window of a view (overlays "over the window" of a toolbar or view).
    static QWidget* windowOf(QWidget* view);

signals:
    void presentationChanged(qreal value);
    void hostResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setPresentation(qreal value);

    QPointer<QWidget> m_host;
    QColor m_dim{0, 0, 0, 102};
    qreal m_presentation = 0;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace kit
