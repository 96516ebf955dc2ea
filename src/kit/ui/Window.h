#pragma once
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <QPointer>
#include <functional>

namespace kit::ui {


// The phone's screen: 320 points wide, 480 high or 568 with the tall option.
class Screen {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 480;
    static constexpr double kTallHeight = 568;
    static constexpr double kStatusBarHeight = 20;

    static bool isTall();
    static void setTall(bool tall); // before the window is made
    static QRectF bounds();         // (0, 0, 320, 480 or 568)
    static double scale() { return Image::screenScale(); }

    // A desktop screen shows each point as `scale` pixels. Call before the QApplication exists.
    static void setDesktopScale(double scale);
};

// The one window: the status bar (20 points, may be hidden) over the root screen's view, and
// the modal layer over both. Portrait only; fixed size.
class Window : public View {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    static Window* keyWindow(); // the window made key last (null before)

    void setRootViewController(ViewController* controller); // the window takes a parentless one
    ViewController* rootViewController() const { return m_root; }
    void makeKeyAndVisible();

    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    View* statusBar() const { return m_statusBar; }
    QRectF applicationFrame() const; // the space below the status bar

    // Modal presentation (used by ViewController::presentModalViewController).
    void presentModal(ViewController* presenter, ViewController* presented, bool animated,
                      std::function<void()> completion);
    void dismissModal(ViewController* presenter, bool animated, std::function<void()> completion);
    QList<ViewController*> modalStack() const;
    // The screen in front: the top modal, or the root.
    ViewController* frontViewController() const;

    // Taps on the status bar scroll the one visible scroll view that asks for it to the top.
    void scrollVisibleScrollViewToTop();

    // Runs `work` once the window's first frame is drawn, or at once when it has been (or the
    // window is not shown, so none is coming): for work nothing in that frame shows, which would
    // only hold it back. Dropped when `context` goes first.
    void afterFirstFrame(QObject* context, std::function<void()> work);

signals:
    void statusBarHiddenChanged(bool hidden);

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutRoot();
    bool m_drawn = false;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_afterFirstFrame;
    QPointer<ViewController> m_root;
    View* m_statusBar = nullptr;
    bool m_statusBarHidden = false;
    bool m_rootAppeared = false;
    struct Modal {
        QPointer<ViewController> presenter;
        QPointer<ViewController> presented;
        bool owned;
    };
    QList<Modal> m_modals;
};

} // namespace kit::ui
