/*
 * Walks the school photo grid and its photo browser through their states and takes a screenshot of
 * each: full, loading, failed, empty, too large, zoomed, sharing and in a separate window. Steps
 * that need a special answer set a service fault first, then open the screen, wait for it and
 * clear the fault at the end. That order matters because the controller sends its only request
 * when its view loads. A fault left in place would reach the steps that follow.
 */
#include "schools/ZYSchoolThumbsTour.h"

#include "data/ZYDataController.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/core/BuildSettings.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/photos/PhotoView.h"
#include "kit/photos/ThumbView.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolThumbsBrowser.h"
#include "schools/ZYSchoolThumbsViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// The service call the faults are tied to; a fault on another call would leave the photo request
// untouched.
const QString kVerb = QStringLiteral("getPictureBySchool");
constexpr qint32 kSchool = 186131; // a school of the demo content with photos
// Limit of one wait, in milliseconds. waitLoaded() makes two such waits in a row, so it can take
// up to 30 seconds.
constexpr int kLoadMs = 15000;

// Fourteen photos of the demo content's schools, so the grid has a second page behind its footer.
QByteArray fourteenPhotos()
{
    const QString base = kit::BuildSettings::shared().contentServiceBaseURL() + QStringLiteral("/static/photos/");
    const QList<qint32> schools{186131, 110404, 110635, 110644};
    QJsonArray photos;
    // The index picks both folder and file, so no picture address repeats: 0 gives 186131/1.jpg, 5
    // gives 110404/2.jpg and 13 gives 110404/4.jpg.
    for (int i = 0; i < 14; ++i) {
        const qint32 school = schools.at(i % schools.size());
        // Each record names kSchool as its school, whichever folder its picture comes from.
        photos.append(QJsonObject{{"imageUrl", QStringLiteral("%1%2/%3.jpg").arg(base).arg(school).arg(i / 4 + 1)},
                                  {"URL", QStringLiteral("http://school.plenx.example/%1/photos/%2.html").arg(school).arg(i)},
                                  {"schoolId", kSchool}});
    }
    return QJsonDocument(photos).toJson(QJsonDocument::Compact);
}

// Returns null after marking the step as failed when the school is not found, so callers must test
// the result before using it.
ZYSchoolThumbsViewController* pushPhotos(TourContext& ctx)
{
    settleLaunchChecks(ctx);
    const ZYSchool school = ZYDataController::sharedDataController().getSchoolWithIndexID(kSchool);
    // IndexID 0 stands for no school.
    if (school.IndexID == 0) {
        ctx.fail(QStringLiteral("the catalogue has no school %1").arg(kSchool));
        return nullptr;
    }
    auto* screen = new ZYSchoolThumbsViewController(school);
    ctx.push(screen);
    return screen;
}

// True once the request has ended and the screen still exists. A failed request ends loading too,
// so true does not mean that photos arrived. The view must have loaded before the call, since
// isLoading() is also false before the request goes out.
bool waitLoaded(TourContext& ctx, ZYSchoolThumbsViewController* screen)
{
    // The screen may be destroyed during the wait. The pointer then turns null, which ends the
    // wait at once instead of letting it run to its limit, and the last line returns false.
    QPointer<ZYSchoolThumbsViewController> guard(screen);
    const bool loaded = ctx.driver().waitFor([guard] { return !guard || !guard->isLoading(); }, kLoadMs);
    // The result is ignored: pictures that are still downloading after the limit do not fail the
    // step.
    ctx.driver().waitFor([] { return kit::ImageDownloader::shared()->pendingCount() == 0; }, kLoadMs);
    ctx.settle(100);
    return loaded && guard;
}

// Opens the browser through the same method that a tap on a thumbnail reaches. The index counts in
// the full list of photos.
ZYSchoolThumbsBrowser* openBrowser(TourContext& ctx, ZYSchoolThumbsViewController* screen, int index)
{
    screen->didSelectThumbAtIndex(index);
    ctx.settle();
    auto* browser = screen->browser();
    // Nothing opens when the index is outside the list or when there is no navigation controller
    // to push on.
    if (!browser) {
        ctx.fail(QStringLiteral("the photo browser did not open"));
        return nullptr;
    }
    // Only waits for the picture to replace its placeholder; when the time runs out the browser is
    // returned all the same.
    ctx.driver().waitFor([browser] { return browser->currentPhotoView() && !browser->currentPhotoView()->showsPlaceholder(); },
                         kLoadMs);
    ctx.settle(100);
    return browser;
}

} // namespace

// The first argument of each step is its order, and the shots carry numbers from there on. Step
// 470 takes shots 470 to 472, which is why the next step starts at 473.
void registerSchoolThumbsTourSteps()
{
    Tour::registerStep(470, QStringLiteral("school-photos-grid"), [](TourContext& ctx) {
        // Fourteen photos against a page size of 10 leave four behind the footer for the second
        // shot.
        setServiceFault(ctx, kVerb, QJsonObject{{"body", QString::fromUtf8(fourteenPhotos())}});
        ZYSchoolThumbsViewController* screen = pushPhotos(ctx);
        if (!screen || !waitLoaded(ctx, screen)) {
            // The early return has to clear the fault as well, or later steps would still get
            // these fourteen photos.
            clearServiceFaults(ctx);
            return;
        }
        ctx.shot(QStringLiteral("470-school-photos-grid"));
        screen->thumbsView()->setContentOffset(screen->thumbsView()->maximumContentOffset());
        ctx.settle(100);
        ctx.shot(QStringLiteral("471-school-photos-more-footer"));
        screen->thumbsView()->moreThumbs();
        ctx.driver().waitFor([] { return kit::ImageDownloader::shared()->pendingCount() == 0; }, kLoadMs);
        // Five rows have become seven, so the end of the content lies further down and the grid is
        // scrolled again.
        screen->thumbsView()->setContentOffset(screen->thumbsView()->maximumContentOffset());
        ctx.settle(100);
        ctx.shot(QStringLiteral("472-school-photos-all-shown"));
        clearServiceFaults(ctx);
    });
    Tour::registerStep(473, QStringLiteral("school-photos-loading"), [](TourContext& ctx) {
        // The answer is held for 3000 ms and the shot is taken after about 200 ms, while the
        // request is still open.
        if (!setServiceFault(ctx, kVerb, QJsonObject{{"delayMs", 3000}})) {
            ctx.fail(QStringLiteral("the content service holds no answers"));
            return;
        }
        ZYSchoolThumbsViewController* screen = pushPhotos(ctx);
        if (screen) {
            ctx.settle(200);
            ctx.shot(QStringLiteral("473-school-photos-loading"));
            // Lets the delayed answer arrive before the fault is cleared, so the request ends
            // within its own step.
            waitLoaded(ctx, screen);
        }
        clearServiceFaults(ctx);
    });
    Tour::registerStep(474, QStringLiteral("school-photos-failure"), [](TourContext& ctx) {
        if (!setServiceFault(ctx, kVerb, QJsonObject{{"dropConnection", true}})) {
            ctx.fail(QStringLiteral("the content service fails no answers"));
            return;
        }
        ZYSchoolThumbsViewController* screen = pushPhotos(ctx);
        // waitLoaded() returns true here although the request failed, because requestFailed() also
        // ends loading.
        if (screen && waitLoaded(ctx, screen)) {
            ctx.driver().waitForText(QStringLiteral("请检查您的网络是否正常"), 3000);
            ctx.shot(QStringLiteral("474-school-photos-failure"));
        }
        clearServiceFaults(ctx);
    });
    Tour::registerStep(475, QStringLiteral("school-photos-empty"), [](TourContext& ctx) {
        // A valid answer without photos, which is the case that brings up the label over the grid;
        // a failure does not.
        if (!setServiceFault(ctx, kVerb, QJsonObject{{"body", QStringLiteral("[]")}})) {
            ctx.fail(QStringLiteral("the content service holds no answers"));
            return;
        }
        ZYSchoolThumbsViewController* screen = pushPhotos(ctx);
        if (screen && waitLoaded(ctx, screen)) {
            // A missing text fails the step, yet the shot is still taken and shows what was on the
            // screen instead.
            if (!ctx.driver().waitForText(QStringLiteral("该学校暂时没有照片"), 3000))
                ctx.fail(QStringLiteral("an empty photo answer does not say so"));
            ctx.shot(QStringLiteral("475-school-photos-empty"));
        }
        clearServiceFaults(ctx);
    });
    Tour::registerStep(476, QStringLiteral("school-photos-too-large"), [](TourContext& ctx) {
        // An answer past the size limit (maxAnswerBytes, 8 MiB): no fault of the network.
        if (!setServiceFault(ctx, kVerb, QJsonObject{{"body", QStringLiteral("[]")}, {"padBytes", 9 << 20}})) {
            ctx.fail(QStringLiteral("the content service holds no answers"));
            return;
        }
        ZYSchoolThumbsViewController* screen = pushPhotos(ctx);
        if (screen && waitLoaded(ctx, screen)) {
            if (!ctx.driver().waitForText(QStringLiteral("内容过大，无法显示"), 3000))
                ctx.fail(QStringLiteral("an answer too large is not said to be"));
            ctx.shot(QStringLiteral("476-school-photos-too-large"));
        }
        clearServiceFaults(ctx);
    });
    Tour::registerStep(480, QStringLiteral("photo-browser"), [](TourContext& ctx) {
        ZYSchoolThumbsViewController* screen = pushPhotos(ctx);
        // No fault is set in this step, so it depends on the photos that the service really
        // returns.
        if (!screen || !waitLoaded(ctx, screen) || screen->tickets().isEmpty())
            return ctx.fail(QStringLiteral("no school photos to browse"));
        // Index 1 is the second photo, so the school needs at least two; with a single one the
        // browser does not open and the step fails.
        ZYSchoolThumbsBrowser* browser = openBrowser(ctx, screen, 1);
        if (!browser)
            return;
        ctx.shot(QStringLiteral("480-photo-browser"));
        if (kit::PhotoView* page = browser->currentPhotoView()) {
            page->setZoomScale(kit::PhotoView::kDoubleTapZoomScale, page->bounds().center());
            ctx.settle(100);
            ctx.shot(QStringLiteral("481-photo-browser-zoomed"));
            // Back to normal scale, so the share sheet is not shot over a zoomed photo.
            page->setZoomScale(1.0);
        }
        browser->showShareSheet();
        ctx.settle(100);
        ctx.shot(QStringLiteral("482-photo-browser-share-sheet"));
    });
    Tour::registerStep(485, QStringLiteral("school-photos-tall"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        const ZYSchool school = ZYDataController::sharedDataController().getSchoolWithIndexID(kSchool);
        if (school.IndexID == 0)
            return ctx.fail(QStringLiteral("the catalogue has no school %1").arg(kSchool));
        // Set only after the school was found, so the return above leaves no fault behind.
        setServiceFault(ctx, kVerb, QJsonObject{{"body", QString::fromUtf8(fourteenPhotos())}});
        ctx.withWindow(true, [&](Window* window) {
            auto* screen = new ZYSchoolThumbsViewController(school);
            // didSelectThumbAtIndex() needs a navigation controller to push the browser on, so the
            // screen becomes the root of one here.
            auto* nav = new NavigationController(screen);
            window->setRootViewController(nav);
            // Leaves only the inner function; the fault is still cleared after withWindow().
            if (!waitLoaded(ctx, screen))
                return;
            ctx.shot(QStringLiteral("485-school-photos-grid-568"));
            if (openBrowser(ctx, screen, 0))
                ctx.shot(QStringLiteral("486-photo-browser-568"));
        });
        clearServiceFaults(ctx);
    });
}
