#pragma once
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit::ui {

class NavigationBar;
class Toolbar;
class View;

// The one navigation stack: a bar on top, the top screen's view below it, a toolbar at the
// bottom (hidden unless a screen shows it). Push and pop slide the screens when animated.
// Appearance calls: will-disappear of the old screen, will-appear of the new one, then, after
// the animation, did-disappear of the old and did-appear of the new.
// A screen that wants another look adds a transition to view() just before a push or pop
// without animation.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kPushDuration = 0.35;
    static constexpr double kBarAnimationDuration = 0.2;

    // `bar` is a custom bar class instance (the stack takes it); null: the plain bar.
    explicit NavigationController(ViewController* root = nullptr, NavigationBar* bar = nullptr,
                                  QObject* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController* controller, bool animated);
    ViewController* popViewControllerAnimated(bool animated);
    QList<ViewController*> popToRootViewControllerAnimated(bool animated);
    QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* visibleViewController() const; // the top screen, or what it presents

    NavigationBar* navigationBar() const { return m_bar; }
    Toolbar* toolbar() const { return m_toolbar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // What the screens asked for; the toolbar is shown only when this is false and no screen
    // on the stack hides the bottom bar (isToolbarShown).
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);
    bool isToolbarShown() const;

    bool isTransitioning() const { return m_transitioning; }
    // Ends a running push or pop at once (its appearance calls and completions run).
    void finishTransition();
    View* contentView() const { return m_content; }

    void loadView() override;

signals:
    void willShowViewController(kit::ui::ViewController* controller, bool animated);
    void didShowViewController(kit::ui::ViewController* controller, bool animated);

protected:
    void forwardAppearance(bool begin, bool appearing, bool animated) override;

private:
    enum class Direction { Push, Pop, Replace };
    void transition(ViewController* from, ViewController* to, Direction direction, bool animated,
                    const QList<ViewController*>& released);
    void layoutBars();
    void applyToolbarVisibility(bool animated);
    void syncBarItems(bool animated);
    void syncToolbarItems();
    void release(const QList<ViewController*>& controllers);
    void takeOwnership(ViewController* controller);

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    Toolbar* m_toolbar = nullptr;
    View* m_content = nullptr;
    bool m_barHidden = false;
    bool m_toolbarHidden = true;
    bool m_transitioning = false;
    std::function<void()> m_finishTransition;
};

} // namespace kit::ui
