#pragma once
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace kit::ui {
class NavigationController;
class ScrollView;
class TableView;
class Window;
} // namespace kit::ui

namespace kit::automation {

enum class SwipeDirection { Left, Right, Up, Down };

// Drives the window as a finger would: finds what is on screen and sends real mouse events to
// the window (press, moves, release), so touch-down and touch-up-inside targets, the scroll
// views' drag handling and their inertia all run as for a user.
//
// Finders see visible views only: shown, not transparent, and at least partly inside the window
// and every clipping ancestor. They search front to back, so an alert's button wins over the
// screen beneath it. A text query matches, in this order of preference, a view whose text is
// exactly the query, then one whose text contains it. Texts are those of labels, button titles,
// text fields (their text or placeholder), alert and sheet buttons, cells' labels and the
// navigation bar's title.
//
// Query strings (used by find/tap and the scripts): "#12" a tag, "@name" an objectName or an
// accessibility label, anything else a text, and failing that a picture name ("back_button.png").
//
// Every action settles afterwards: the event loop runs and running animations are finished.
// A failing action returns false and leaves its reason in lastError().
class Driver {
public:
    // null: the key window, else the active window, else the first visible top-level widget.
    explicit Driver(QWidget* window = nullptr);

    QWidget* window() const;
    void setWindow(QWidget* window) { m_window = window; }

    // Finders (null when nothing visible matches).
    QWidget* find(const QString& query) const;
    QWidget* findByText(const QString& text) const;
    QList<QWidget*> findAllByText(const QString& text) const; // exact matches first, front to back
    QWidget* findByTag(int tag) const;
    QWidget* findByName(const QString& name) const;           // objectName or accessibility label
    QWidget* findByPicture(const QString& pictureName) const; // a button's current picture or an image view's
    bool hasText(const QString& text) const { return findByText(text) != nullptr; }
    // Every visible text in front-to-back order (for failure messages and tests).
    QStringList visibleTexts() const;

    // The text a view shows (label, button title, text field, cell's label), empty when none.
    static QString textOf(const QWidget* widget);
    // The picture a button (its current image, else its current background) or image view shows.
    static QString pictureOf(const QWidget* widget);
    QString pictureOf(const QString& query) const;
    // Whether the view can be seen in the window (see above).
    bool isVisibleInWindow(const QWidget* widget) const;

    // Press and release at the view's centre (or at a point of the window, in points). A text
    // that no view shows may be a button or link of a shown web page: it is touched there.
    bool tap(const QString& query);
    bool tap(QWidget* widget);
    bool tapAt(const QPointF& windowPoint);
    bool tapTag(int tag);

    // A quick drag across the front-most scroll view (or the one given) that lets it glide on.
    bool swipe(SwipeDirection direction, QWidget* scrollView = nullptr);
    // Drags the front-most table (or the one given) down by `distance` points (past the 65-point
    // refresh threshold by default), holds there, and releases unless `release` is false (the
    // tour shoots the header while pulling, then calls endPull()).
    bool pull(QWidget* table = nullptr, double distance = 90, bool release = true);
    bool endPull();
    // A drag between two window points in `steps` moves over `milliseconds`.
    bool drag(const QPointF& from, const QPointF& to, int steps = 12, int milliseconds = 120, bool release = true);

    // Types into the focused text field (an input-method commit, so Chinese works the same way).
    // Fails when nothing that takes text has the focus.
    bool type(const QString& text);

    // Lets the event loop run for `milliseconds`.
    void wait(int milliseconds);
    // Runs the event loop until `condition` holds or `timeoutMs` passes.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    bool waitForText(const QString& text, int timeoutMs = 5000);
    bool waitForNoText(const QString& text, int timeoutMs = 5000);

    // Taps the front navigation bar's left item (the back button), or pops the front stack.
    bool back();

    // The navigation stack in front (of the top modal screen or of the window's root), or null.
    ui::NavigationController* frontNavigationController() const;

    // Finishes animations and lets queued events run.
    void settle();

    // The window as drawn, at its device pixel ratio.
    QImage grab() const;
    // Writes the window to a PNG (through a temporary file renamed into place).
    bool screenshot(const QString& path);

    QString lastError() const { return m_error; }

private:
    bool fail(const QString& reason);
    bool tapWebText(const QString& query);
    QWidget* deepestAt(const QPoint& windowPoint) const;
    bool coveredAt(const QWidget* widget, const QPoint& windowPoint) const;
    ui::ScrollView* frontScrollView(bool wantTable) const;
    QPointF centreInWindow(const QWidget* widget) const;
    QPointer<QWidget> m_window;
    QString m_error;
    bool m_pulling = false;
    QPointF m_pullPoint;
};

} // namespace kit::automation
