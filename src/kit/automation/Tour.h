#pragma once
#include "kit/automation/Driver.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace kit::ui {
class NavigationController;
class ViewController;
class Window;
} // namespace kit::ui

namespace kit::automation {

class TourContext;

// One picture the tour wrote.
struct TourShot {
    QString step;   // the step that took it
    QString name;   // file name without ".png"
    QString path;
    QSize pixelSize;
    QSize pointSize; // the window's size in points when it was taken
    // Every label in the picture whose text does not show whole (cut with "…", lines dropped,
    // drawn past its frame), as "Owner/label: \"text\" shows \"what shows\"", allowed ones too.
    QStringList cutLabels;
};

// A label whose text shows in part where the screen means it to: `owner` is the class of a view
// that holds it (a cell; empty: any), `label` the label's object name.
struct AllowedCut {
    const char* owner;
    const char* label;
    const char* why;
};

// What a step gets: the running app's window, a driver on it, a reset to the clean state, and
// shot() to write a picture. A step drives the app like a user or a screen would (push a screen,
// show an alert), then shoots.
class TourContext {
public:
    TourContext(ui::Window* window, const QString& directory);
    ~TourContext();
    TourContext(const TourContext&) = delete;
    TourContext& operator=(const TourContext&) = delete;

    // The window being shot now: the app's, or the scratch window inside withWindow().
    ui::Window* window() const;
    Driver& driver() { return m_driver; }
    // The stack at the root of the window (the app's one navigation stack), null when none.
    ui::NavigationController* navigationController() const;

    // Back to the clean state every step starts from (the tour calls it before each step):
    // overlays (alerts, sheets, progress overlays, notices) hidden, modal screens dismissed, the
    // navigation stack popped to its root, animations finished, the event loop settled.
    void reset();

    // Conveniences, without animation; they settle afterwards.
    void push(ui::ViewController* controller);                // onto navigationController()
    void present(ui::ViewController* controller);             // modally over the front screen
    void settle(int milliseconds = 0);

    // Writes DIRECTORY/NAME.png of the current window ("01-home-480"). Names must be unique in
    // one tour: a repeated name is a failure. Returns false (and records a failure) when the
    // picture could not be written.
    bool shot(const QString& name);

    // Runs `body` on a fresh window of the other height (or the same one) in which the step
    // builds what it wants to shoot; shot() inside shoots that window. The window and what it
    // holds are deleted afterwards and the app's window is key again.
    void withWindow(bool tall, const std::function<void(ui::Window* window)>& body);

    // A problem the step found (a screen that did not come up): the tour goes on with the next
    // step but finishes with a failure.
    void fail(const QString& reason);

    QString directory() const { return m_directory; }
    QString currentStep() const { return m_step; }
    const QList<TourShot>& shots() const { return m_shots; }
    const QStringList& failures() const { return m_failures; }

private:
    friend class Tour;
    QPointer<ui::Window> m_window;
    QList<QPointer<ui::Window>> m_scratch;
    Driver m_driver;
    QString m_directory;
    QString m_step;
    QList<TourShot> m_shots;
    QStringList m_failures;
};

struct TourStep {
    int order = 0;
    QString name;
    std::function<void(TourContext&)> run;
};

struct TourResult {
    bool ok = false;
    int stepsRun = 0;
    QList<TourShot> shots;
    QStringList failures; // "step: reason"
};

// The registry of tour steps. Every subsystem registers its own steps from one function of its
// own (registerHeadlinesTourSteps(), ...) that the app calls at start: static initialisers in
// static libraries are dropped by the linker, so nothing registers itself.
//
// Steps run by ascending order, then in registration order. Orders by owner: app shell 100-199,
// data 200-299, headlines 300-399, school center 400-499, ranking 500-599, collection 600-699,
// sharing 700-799, estimate and settings 800-899, app chrome 900-949, the kit's own
// demonstration screens 950-999.
class Tour {
public:
    using StepFunction = std::function<void(TourContext&)>;

    // A name registered again is ignored, so a registration function may be called twice.
    static void registerStep(int order, const QString& name, StepFunction run);
    static QList<TourStep> steps();
    static bool hasStep(const QString& name);
    static void clear(); // tests

    // Runs the steps (all, or those whose name contains `only`) against the window, writing the
    // pictures into `directory` (created). Animations are instant during the run.
    // Each picture's cut labels are listed in DIRECTORY/cut-labels.txt; a step whose picture has
    // one outside allowedCuts() fails.
    static TourResult run(ui::Window* window, const QString& directory, const QString& only = QString());
    static const QList<AllowedCut>& allowedCuts();
    // The texts shown now in `window` (labels and views that draw their own) that do not show
    // whole, and whether each is allowed.
    static QList<QPair<QString, bool>> cutLabels(QWidget* window);
};

} // namespace kit::automation
