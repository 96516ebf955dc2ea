#include "app/ZYAppTour.h"

#include "app/ZYAppDelegate.h"
#include "app/ZYGuideViewController.h"
#include "app/ZYRootViewController.h"
#include "app/chrome/SCNavigationBar.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "kit/automation/Tour.h"
#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Clock.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/HttpRequest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Window.h"
#include "kit/web/MailComposeViewController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>

using kit::automation::TourContext;
using namespace kit::ui;

namespace {

ZYRootViewController* homeScreen(TourContext& ctx)
{
    if (NavigationController* nav = ctx.navigationController()) {
        const QList<ViewController*> stack = nav->viewControllers();
        if (!stack.isEmpty())
            return qobject_cast<ZYRootViewController*>(stack.first());
    }
    return nullptr;
}

void shootHome(TourContext& ctx, bool tall, const QString& name)
{
    // The plain home shots show the menu itself: both version checks count as done today, so
    // no update alert comes up over it (the badges step shows those).
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // The launch's own checks answer whichever home screen holds the sniffer then: let them
    // reach the launched one before this one takes it over (an answer marks its check's time).
    ctx.driver().waitFor([&defaults] {
        return defaults.contains(QStringLiteral("TimeOfCheckingDatabase"))
            && defaults.contains(QStringLiteral("TimeOfCheckingAppVersion"));
    }, 3000);
    defaults.setDate(QStringLiteral("TimeOfCheckingDatabase"), kit::Clock::now());
    defaults.setDate(QStringLiteral("TimeOfCheckingAppVersion"), kit::Clock::now());
    ctx.withWindow(tall, [&](Window* window) {
        // A home screen of its own on this height; the scratch window takes the stack with it.
        auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
        nav->setViewControllers({new ZYRootViewController});
        window->setRootViewController(nav);
        ctx.settle();
        ctx.shot(name);
    });
}

// One more in the first place: "1.0" -> "2.0", "1.0.0" -> "2.0.0".
QString newerVersion(const QString& version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    parts[0] = QString::number(parts[0].toInt() + 1);
    return parts.join(QLatin1Char('.'));
}

// A POST to the content service's admin interface; false when it did not answer 2xx in time.
bool adminPost(TourContext& ctx, const QString& path, const QJsonObject& body)
{
    auto* request = new kit::HttpRequest(QUrl(kit::BuildSettings::shared().contentServiceBaseURL() + path));
    request->setPostBody(QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    request->setTimeoutSeconds(3);
    auto outcome = std::make_shared<int>(0); // 0 waiting, 1 done, -1 failed
    QObject guard;
    QObject::connect(request, &kit::HttpRequest::didFinish, &guard, [outcome](kit::HttpRequest* r) {
        *outcome = r->responseStatusCode() >= 200 && r->responseStatusCode() < 300 ? 1 : -1;
    });
    QObject::connect(request, &kit::HttpRequest::didFail, &guard, [outcome](kit::HttpRequest*) { *outcome = -1; });
    request->start();
    ctx.driver().waitFor([outcome] { return *outcome != 0; }, 5000);
    return *outcome == 1;
}

void badgesAndAlert(TourContext& ctx)
{
    ZYRootViewController* home = homeScreen(ctx);
    if (!home) {
        ctx.fail(QStringLiteral("no home screen"));
        return;
    }
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const QString local = defaults.stringValue(QLatin1String(ZYDataController::kLocalDatabaseVersionKey))
                              .value_or(kit::AppInfo::databaseVersion());
    const QString newerCatalogue = newerVersion(local);
    const QString newerApp = newerVersion(kit::AppInfo::bundleVersion());
    qint32 school = 186131;
    const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
    if (!schools.isEmpty())
        school = schools.first().IndexID;
    ZYAppDataController::dataController().setSchoolSubscribed(school, true);

    ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
    // A service that offers no catalogue file yet refuses a new version without one; the demo
    // content offers a newer catalogue of its own then.
    adminPost(ctx, QStringLiteral("/admin/catalogue"), {{"version", newerCatalogue}});
    const bool served = adminPost(ctx, QStringLiteral("/admin/app-version"), {{"version", newerApp}})
        && adminPost(ctx, QStringLiteral("/admin/headlines"),
                     {{"topTitle", QStringLiteral("订阅学校的新头条")}, {"SchoolID", QString::number(school)}});
    sniffer->setDelegate(home);
    auto hasAlert = [home](int tag) {
        const QList<kit::AlertView*> alerts = home->visibleAlerts() + home->waitingAlerts();
        return std::any_of(alerts.begin(), alerts.end(), [tag](kit::AlertView* a) { return a->tag() == tag; });
    };
    if (served) {
        sniffer->sniffNewDatabaseImmediately(true);
        sniffer->sniffNewAppVersionImmediately(true);
        sniffer->sniffFreshTopsImmediately();
        ctx.driver().waitFor([&] {
            return hasAlert(ZYRootViewController::kDatabaseAlertTag) && hasAlert(ZYRootViewController::kAppVersionAlertTag)
                && home->topBadge();
        }, 8000);
    }
    // What the service could not be made to say (no service, or no catalogue file to offer):
    // the sniffer's answers as they would have come.
    if (!home->topBadge()) {
        sniffer->setFreshTopCount(3);
        home->dataSnifferDidFinishCheckingSubscribedTops(sniffer);
    }
    if (!hasAlert(ZYRootViewController::kDatabaseAlertTag)) {
        defaults.setString(QStringLiteral("RemoteDatabaseVersion"), newerCatalogue);
        home->dataSnifferDidFinishCheckingNewDatabase(sniffer);
    }
    if (!hasAlert(ZYRootViewController::kAppVersionAlertTag)) {
        defaults.setString(QStringLiteral("RemoteAppVersion"), newerApp);
        home->dataSnifferDidFinishCheckingNewAppVersion(sniffer);
    }
    ctx.settle();
    ctx.shot(QStringLiteral("130-home-badges-alert"));
    if (!home->topBadge() || !home->settingBadge())
        ctx.fail(QStringLiteral("the badges did not come up"));
}

} // namespace

void registerAppTourSteps()
{
    using kit::automation::Tour;
    Tour::registerStep(110, QStringLiteral("app-home-480"),
                       [](TourContext& ctx) { shootHome(ctx, false, QStringLiteral("110-home-480")); });
    Tour::registerStep(111, QStringLiteral("app-home-568"),
                       [](TourContext& ctx) { shootHome(ctx, true, QStringLiteral("111-home-568")); });

    Tour::registerStep(120, QStringLiteral("app-guide"), [](TourContext& ctx) {
        auto* guide = new ZYGuideViewController;
        ctx.push(guide);
        ctx.shot(QStringLiteral("120-guide-first"));
        const double w = guide->scrollView()->frame().width();
        guide->scrollView()->setContentOffset(QPointF(w * (ZYGuideViewController::kPageCount - 1), 0));
        ctx.settle();
        ctx.shot(QStringLiteral("121-guide-last"));
        if (guide->pageControl()->currentPage() != ZYGuideViewController::kPageCount - 1)
            ctx.fail(QStringLiteral("the dots do not show the last page"));
    });

    Tour::registerStep(130, QStringLiteral("app-home-badges-alert"), badgesAndAlert);

    Tour::registerStep(140, QStringLiteral("app-recommend"), [](TourContext& ctx) {
        ZYRootViewController* home = homeScreen(ctx);
        if (!home) {
            ctx.fail(QStringLiteral("no home screen"));
            return;
        }
        home->showActionSheet();
        ctx.settle();
        ctx.shot(QStringLiteral("140-recommend-sheet"));
        ctx.reset();

        if (!kit::MailComposeViewController::canSendMail()) {
            home->showEmailPicker(); // the no-account alert
            ctx.settle();
            ctx.shot(QStringLiteral("141-recommend-no-mail-account"));
            ctx.reset();
        }
        ctx.present(home->makeEmailComposer());
        ctx.shot(QStringLiteral("142-recommend-email"));
        ctx.reset();
        ctx.present(home->makeSMSComposer());
        ctx.shot(QStringLiteral("143-recommend-sms"));
    });
}
