/*
 * Registers the tour steps that photograph the school comparison: empty, with two and four
 * schools, scrolled, while managing, with a fifth school asked for, and being shared. A step lets
 * the launch checks settle, keeps the present comparison, puts a known set in its place and shoots
 * its screens at two window heights. The comparison is changed in the shared data controller,
 * which the screens under test also use, so the order of keeping first and replacing second
 * matters.
 */
#include "app/chrome/SCNavigationBar.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "schools/ZYAddToCompare.h"
#include "schools/ZYSchoolCompareTableView.h"
#include "schools/ZYSchoolCompareViewController.h"
#include "schools/ZYSchoolDetailViewController.h"
#include "schools/ZYSchoolOverviewViewController.h"
#include "schools/ZYSchoolsInstall.h"

#include <QDir>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// The longest wait for logo downloads, in milliseconds.
constexpr int kLoadMs = 15000;
// In the shipped catalogue: two private schools, a public one (its out-of-state tuition) and a
// college without a rank; then a fifth to ask about.
const QList<qint32> kFour{166027, 166683, 204796, 222178}; // Harvard, MIT, Ohio State, Abilene Christian
constexpr qint32 kFifth = 243744;                          // Stanford

// Replaces the shared comparison itself, not a copy, so a KeepCompared has to exist before the
// first call in a step.
void compare(const QList<qint32>& ids) { ZYAppDataController::dataController().synchronizeWithComparedSchools(ids); }

// The user's own comparison is back as it was when a step ends.
struct KeepCompared {
    // The list is copied on construction and put back by the destructor, so a step left early
    // restores it too. Made after a compare call, it would keep the test set instead.
    KeepCompared() : kept(ZYAppDataController::dataController().allSchoolsCompared()) {}
    ~KeepCompared() { compare(kept); }
    QList<qint32> kept;
};

void waitForLogos(TourContext& ctx)
{
    // Ends as soon as no download is pending, or at the time limit. The short settle afterwards
    // leaves time for the last logos to be drawn.
    ctx.driver().waitFor([] { return kit::ImageDownloader::shared()->pendingCount() == 0; }, kLoadMs);
    ctx.settle(100);
}

// The step's screen on a fresh window of each height, "NAME-480" and "NAME-568".
void shootBoth(TourContext& ctx, const QString& name,
               const std::function<void(TourContext&, NavigationController*)>& act)
{
    // act runs once for each height with a new navigation controller, so it has to build its
    // screen from scratch and hold nothing over from the first pass.
    for (bool tall : {false, true}) {
        ctx.withWindow(tall, [&](Window* window) {
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            window->setRootViewController(nav);
            act(ctx, nav);
            waitForLogos(ctx);
            ctx.shot(name + (tall ? QStringLiteral("-568") : QStringLiteral("-480")));
        });
    }
}

ZYSchoolCompareViewController* pushCompare(NavigationController* nav)
{
    auto* screen = new ZYSchoolCompareViewController;
    // An empty controller lies underneath, so the comparison is not the root and has something to
    // go back to, as when it is opened in use.
    nav->setViewControllers({new ViewController, screen});
    return screen;
}

} // namespace

void registerSchoolCompareTourSteps()
{
    Tour::registerStep(455, QStringLiteral("school-compare-empty"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        const KeepCompared keep;
        // An empty list brings up the screen's state without any schools.
        compare({});
        shootBoth(ctx, QStringLiteral("455-school-compare-empty"), [](TourContext&, NavigationController* nav) {
            pushCompare(nav);
        });
    });
    Tour::registerStep(456, QStringLiteral("school-compare-two-and-four"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        const KeepCompared keep;
        // Takes the first two of the four, so the pictures for two and for four share their
        // leading columns.
        compare(kFour.mid(0, 2));
        shootBoth(ctx, QStringLiteral("456-school-compare-two"), [](TourContext&, NavigationController* nav) {
            pushCompare(nav);
        });
        // Replaces the set within the same step; keep still holds the list from before the step
        // and puts that back at the end.
        compare(kFour);
        shootBoth(ctx, QStringLiteral("457-school-compare-four"), [](TourContext&, NavigationController* nav) {
            pushCompare(nav);
        });
        shootBoth(ctx, QStringLiteral("458-school-compare-four-scrolled"), [](TourContext& c, NavigationController* nav) {
            ZYSchoolCompareViewController* screen = pushCompare(nav);
            // The content height is known only after layout, so the screen settles before the
            // offset is worked out.
            c.settle();
            ScrollView* scroll = screen->scrollView();
            // Scrolls to the very end. A content of 700 in a view of 416 gives 284; a content
            // shorter than the view gives 0 rather than a negative offset.
            scroll->setContentOffset(QPointF(0, std::max(0.0, scroll->contentSize().height() - scroll->bounds().height())));
        });
        shootBoth(ctx, QStringLiteral("459-school-compare-managing"), [](TourContext& c, NavigationController* nav) {
            ZYSchoolCompareViewController* screen = pushCompare(nav);
            // The columns are laid out before managing is switched on, so the picture shows the
            // buttons on a finished table.
            c.settle();
            screen->manage();
        });
    });
    Tour::registerStep(460, QStringLiteral("school-compare-fifth"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        const KeepCompared keep;
        // The comparison starts with four schools, so adding one more from the detail screen has
        // to raise the question.
        compare(kFour);
        shootBoth(ctx, QStringLiteral("460-school-compare-fifth-question"), [](TourContext& c, NavigationController* nav) {
            const ZYSchool s = ZYDataController::sharedDataController().getSchoolWithIndexID(kFifth);
            // An IndexID of 0 means the lookup found no school. The step then fails with a message
            // instead of opening an empty detail screen.
            if (s.IndexID == 0) {
                c.fail(QStringLiteral("school %1 is not in the catalogue").arg(kFifth));
                return;
            }
            auto* detail = new ZYSchoolDetailViewController(s);
            nav->setViewControllers({new ViewController, detail});
            c.settle();
            detail->overviewViewController()->compare();
            c.settle();
            // A picture alone would not reveal a missing question, so the sheet is checked as
            // well.
            if (!detail->overviewViewController()->compareAdder()->sheet())
                c.fail(QStringLiteral("the fifth school asked nothing"));
        });
    });
    Tour::registerStep(461, QStringLiteral("school-compare-share"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        const KeepCompared keep;
        compare(kFour);
        shootBoth(ctx, QStringLiteral("461-school-compare-share-sheet"), [](TourContext& c, NavigationController* nav) {
            ZYSchoolCompareViewController* screen = pushCompare(nav);
            c.settle();
            screen->share();
        });
        // The picture the networks and the mail get, as it is sent.
        for (bool tall : {false, true}) {
            // shootBoth photographs the window, while here the picture made by the screen itself
            // is saved, so the window is set up by hand.
            ctx.withWindow(tall, [&](Window* window) {
                auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
                window->setRootViewController(nav);
                ZYSchoolCompareViewController* screen = pushCompare(nav);
                // The logos have to arrive before sharePicture is called, or the saved picture
                // could show placeholders.
                waitForLogos(ctx);
                const QString name = QStringLiteral("462-school-compare-share-picture-%1.png").arg(tall ? 568 : 480);
                // save returns false when the file cannot be written, which is reported as a
                // failure of the step.
                if (!screen->sharePicture().save(QDir(ctx.directory()).filePath(name)))
                    ctx.fail(QStringLiteral("could not write ") + name);
            });
        }
    });
}
