#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit::ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class View;
class Window;

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A screen. Its view is made on first use of view(): loadView() (default: a plain view the size
// of the space below the status bar), then viewDidLoad(). Containers (the navigation stack, tab
// containers, modal presentation) tell it when its view will and did appear and disappear.
//
// Ownership: a container that receives a controller without a QObject parent takes it as its
// child and deletes it when it lets it go (popped, dismissed); give it a parent to keep it.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    void setView(View* view);
    // Drops the view when it is not shown (the phone's memory warning), then viewDidUnload().
    void unloadViewIfHidden();
    bool isViewVisible() const { return m_appeared; }

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() { unloadViewIfHidden(); }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const
    {
        return o == InterfaceOrientation::Portrait;
    }

    QString title() const;
    virtual void setTitle(const QString& title); // also the navigation item's title
    NavigationItem* navigationItem();

    // Containment.
    ViewController* parentViewController() const { return m_parent; }
    QList<ViewController*> childViewControllers() const;
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();
    NavigationController* navigationController() const; // the nearest navigation stack above
    ViewController* presentingViewController() const { return m_presenting; }
    ViewController* modalViewController() const { return m_presented; }

    // Toolbar items shown by the navigation stack's toolbar while this screen is on top.
    QList<BarButtonItem*> toolbarItems() const;
    void setToolbarItems(const QList<BarButtonItem*>& items, bool animated = false);
    // While this screen is on a navigation stack, the stack's toolbar stays hidden (for the
    // screens pushed above it too); set it before the push.
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    // Modal presentation over the whole window (slides up from the bottom when animated).
    void presentModalViewController(ViewController* controller, bool animated,
                                    std::function<void()> completion = {});
    // Dismisses what this controller presented, or, when it presented nothing, itself.
    void dismissModalViewControllerAnimated(bool animated, std::function<void()> completion = {});

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);

    // Appearance forwarding, used by containers: calls viewWillAppear/viewWillDisappear (begin)
    // and viewDidAppear/viewDidDisappear (end) once per change. Containers override
    // forwardAppearance to pass the calls on to the child they show.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    Window* window() const; // the window the view is in, if any

signals:
    void titleChanged(QString title);
    void toolbarItemsChanged(bool animated);

protected:
    bool isAppearingOrAppeared() const { return m_appeared || m_transition == 1; }
    virtual void forwardAppearance(bool /*begin*/, bool /*appearing*/, bool /*animated*/) {}

private:
    friend class Window;
    QPointer<View> m_view;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    QList<QPointer<BarButtonItem>> m_toolbarItems;
    bool m_hidesBottomBar = false;
    bool m_editing = false;
    bool m_appeared = false;
    int m_transition = 0; // 0 none, 1 appearing, -1 disappearing
    bool m_transitionAnimated = false;
};

} // namespace kit::ui
