/*
 * Registers three tour steps that take shots of the collection screen: its tabs filled and in
 * manage mode, the tabs empty, and two tabs in a separate window. The steps share the app's
 * ZYAppDataController, so each clears the marks before it starts, and those that fill it clear it
 * again at the end. Shots of a chosen tab wait for pending image downloads first, so that pictures
 * have time to arrive.
 */
#include "collection/ZYCollectionTour.h"

#include "collection/ZYCollectionViewController.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/core/BuildSettings.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <QJsonObject>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// The longest wait for images, in milliseconds. The steps go on whatever the wait returns.
constexpr int kLoadMs = 15000;

// Three of each kind, as if the user had collected them in the reader, the detail and the browser.
void collectSome()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    // Only indexes 10 and 20 are used below, each behind a size check, so a short catalogue just
    // gives fewer schools.
    const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools().mid(0, 40);
    const QString base = kit::BuildSettings::shared().contentServiceBaseURL() + QStringLiteral("/static/photos/");
    const QList<qint32> photoSchools{186131, 110404, 110635};
    for (int i = 0; i < 3; ++i) {
        // The dates lie 86400 seconds, one day, apart: 1388000000, 1388086400 and 1388172800. That
        // gives the newest-first list a definite order, with the third headline on top.
        const std::optional<ZYTop> top = ZYTop::topFromDictionary(QJsonObject{
            {"topIndexID", 900001 + i},
            {"topTitle", QStringLiteral("美国大学申请季：第%1批录取结果陆续公布").arg(i + 1)},
            {"topContent", QStringLiteral("<p>录取结果</p>")},
            {"topIntro", QStringLiteral("多所名校公布了今年的录取结果，国际学生录取人数有所增加。")},
            {"topPublishDate", 1388000000 + i * 86400},
            {"topURL", QStringLiteral("http://www.plenx.example/top/%1").arg(900001 + i)}});
        if (top)
            user.setTopMarked(*top, true);
        // A name that needs two lines among them.
        if (i == 0)
            user.setSchoolMarked(166683, true); // Massachusetts Institute of Technology
        else if (i * 10 < schools.size())
            user.setSchoolMarked(schools.at(i * 10).IndexID, true);
        ZYImage image;
        // The id and the number go into both paths: for i = 1 the picture is 110404/2.jpg under
        // the base.
        image.schoolID = photoSchools.at(i);
        image.imageURL = QStringLiteral("%1%2/%3.jpg").arg(base).arg(photoSchools.at(i)).arg(i + 1);
        image.URL = QStringLiteral("http://school.plenx.example/%1/photos/%2.html").arg(photoSchools.at(i)).arg(i + 1);
        user.setImageMarked(image, true);
    }
}

void clearAll()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    user.synchronizeWithMarkedTops({});
    user.synchronizeWithMarkedSchools({});
    user.synchronizeWithMarkedImages({});
}

ZYCollectionViewController* pushCollection(TourContext& ctx, int tab)
{
    settleLaunchChecks(ctx);
    auto* screen = new ZYCollectionViewController;
    ctx.push(screen);
    // Selected before the wait, so that downloads the tab starts are waited for too, and without
    // animation, so that no shot catches a moving tab.
    screen->setSelectedIndexAnimated(tab, false);
    ctx.driver().waitFor([] { return kit::ImageDownloader::shared()->pendingCount() == 0; }, kLoadMs);
    ctx.settle(100);
    return screen;
}

} // namespace

void registerCollectionScreenTourSteps()
{
    Tour::registerStep(600, QStringLiteral("collection-tabs"), [](TourContext& ctx) {
        clearAll();
        collectSome();
        const QStringList names{"600-collection-headlines", "601-collection-schools", "602-collection-photos"};
        const QStringList managing{"603-collection-headlines-managing", "604-collection-schools-managing",
                                   "605-collection-photos-managing"};
        for (int tab = 0; tab < 3; ++tab) {
            // A new screen for each tab, so no selection or manage mode carries over from the tab
            // before.
            ZYCollectionViewController* screen = pushCollection(ctx, tab);
            ctx.shot(names.at(tab));
            screen->removeAction();
            ctx.settle(100);
            ctx.shot(managing.at(tab));
            screen->setEditing(false, false); // nothing was deleted
            ctx.reset();
        }
        clearAll();
    });
    Tour::registerStep(610, QStringLiteral("collection-empty"), [](TourContext& ctx) {
        clearAll();
        const QStringList names{"610-collection-headlines-empty", "611-collection-schools-empty",
                                "612-collection-photos-empty"};
        for (int tab = 0; tab < 3; ++tab) {
            pushCollection(ctx, tab);
            ctx.shot(names.at(tab));
            ctx.reset();
        }
    });
    Tour::registerStep(620, QStringLiteral("collection-tall"), [](TourContext& ctx) {
        // This step does not go through pushCollection(), so it has to settle the launch checks
        // itself.
        settleLaunchChecks(ctx);
        clearAll();
        collectSome();
        ctx.withWindow(true, [&](Window* window) {
            // The plain controller is only the root of the stack; the collection is pushed over
            // it, as in the other steps.
            auto* nav = new NavigationController(new ViewController);
            window->setRootViewController(nav);
            auto* screen = new ZYCollectionViewController;
            nav->pushViewController(screen, false);
            ctx.settle();
            ctx.shot(QStringLiteral("620-collection-headlines-568"));
            screen->setSelectedIndexAnimated(2, false);
            // Waited for again because the photos tab has only now been selected.
            ctx.driver().waitFor([] { return kit::ImageDownloader::shared()->pendingCount() == 0; }, kLoadMs);
            ctx.settle(100);
            ctx.shot(QStringLiteral("621-collection-photos-568"));
        });
        clearAll();
    });
}
