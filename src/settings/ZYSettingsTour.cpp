#include "settings/ZYSettingsTour.h"

#include "data/ZYDataController.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/UserDefaults.h"
#include "kit/form/EntryElement.h"
#include "kit/form/RootElement.h"
#include "kit/platform/HttpRequest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "settings/QProvinceElement.h"
#include "settings/QYearMonthElement.h"
#include "settings/ZYSchoolEstimationViewController.h"
#include "settings/ZYSettingAboutUSViewController.h"
#include "settings/ZYSettingFeedbackViewController.h"
#include "settings/ZYSettingNotificationViewController.h"
#include "settings/ZYSettingTableViewController.h"
#include "settings/ZYSettingUpdateVersionCell.h"
#include "app/chrome/SCNavigationBar.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "kit/core/AppInfo.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <memory>

using kit::automation::TourContext;
using namespace kit::ui;

namespace {

// A POST to the local content service's admin interface; false when it did not take it.
bool adminPost(TourContext& ctx, const QString& path, const QJsonObject& body)
{
    auto* request = new kit::HttpRequest(QUrl(kit::BuildSettings::shared().contentServiceBaseURL() + path));
    request->setPostBody(QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    request->setTimeoutSeconds(5);
    // Holds 0 while the request runs, 1 after a 2xx status such as 204, and -1 after another
    // status or a failure. The handlers share ownership, so one that fires after the wait has
    // timed out still writes to a live value.
    auto done = std::make_shared<int>(0);
    QObject::connect(request, &kit::HttpRequest::didFinish, request, [done](kit::HttpRequest* r) {
        *done = r->responseStatusCode() >= 200 && r->responseStatusCode() < 300 ? 1 : -1;
    });
    QObject::connect(request, &kit::HttpRequest::didFail, request, [done](kit::HttpRequest*) { *done = -1; });
    request->start();
    // The 6000 ms outlast the request's own 5 seconds, which leaves time for its failure to be
    // reported. If the wait runs out, the value is still 0 and the result is false.
    ctx.driver().waitFor([done] { return *done != 0; }, 6000);
    return *done == 1;
}

template <typename T> T* elementOf(ZYSchoolEstimationViewController* form, const char* key)
{
    return qobject_cast<T*>(form->root()->elementWithKey(QLatin1String(key)));
}

void fillForm(ZYSchoolEstimationViewController* form)
{
    elementOf<kit::form::EntryElement>(form, "UserFullname")->setTextValue(QStringLiteral("张同学"));
    if (auto* region = elementOf<QProvinceElement>(form, "UserProvince")) {
        region->setProvinceValue(QStringLiteral("上海"));
        region->refreshCell();
    }
    elementOf<kit::form::EntryElement>(form, "UserTel")->setTextValue(QStringLiteral("138-0000-0000"));
    elementOf<kit::form::EntryElement>(form, "ApplySchool_Spec")->setTextValue(QStringLiteral("计算机科学"));
    elementOf<kit::form::EntryElement>(form, "gra_SchoolName")->setTextValue(QStringLiteral("复旦大学"));
    elementOf<kit::form::EntryElement>(form, "gra_Specialty")->setTextValue(QStringLiteral("数学"));
    if (auto* year = elementOf<QYearMonthElement>(form, "graYearAndMonth")) {
        // value(4) takes the fifth year offered and gives 0, instead of reading past the end, when
        // there are fewer.
        const QList<int> years = QYearMonthEntryTableViewCell::graduationYears();
        year->setYearValue(years.value(4));
        year->setMonthValue(6);
        year->refreshCell();
    }
    elementOf<kit::form::EntryElement>(form, "gra_AvgScore")->setTextValue(QStringLiteral("3.7"));
}

ZYSchool firstSchool()
{
    const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
    return schools.isEmpty() ? ZYSchool() : schools.first();
}

ZYSchoolEstimationViewController* pushForm(TourContext& ctx, bool withSchool)
{
    const ZYSchool school = withSchool ? firstSchool() : ZYSchool();
    auto* form = school.IndexID != 0 ? new ZYSchoolEstimationViewController(school) : new ZYSchoolEstimationViewController;
    ctx.push(form);
    return form;
}

// Works through the table as a user would: the row is scrolled into view and tapped, and only then
// is its cell asked for the picker. endPicking closes it again, so that the next call does not
// start with this one open.
void openPicker(TourContext& ctx, ZYSchoolEstimationViewController* form, const char* key, const QString& name)
{
    kit::form::Element* element = form->root()->elementWithKey(QLatin1String(key));
    const IndexPath ip = form->indexPathForElement(element);
    TableView* table = form->tableView();
    table->scrollToRowAtIndexPath(ip, TableViewScrollPosition::Middle, false);
    ctx.settle();
    table->tapRowAtIndexPath(ip);
    ctx.settle();
    auto* cell = qobject_cast<kit::form::PickerEntryTableViewCell*>(element->cell());
    if (!cell || !cell->pickerView()) {
        ctx.fail(QStringLiteral("the %1 picker did not come up").arg(QLatin1String(key)));
        return;
    }
    // The row comes first and the component second: row 3 of the first wheel, then row 9 of the
    // second where there is one.
    cell->pickerView()->pickRowInComponent(3, 0);
    if (cell->pickerView()->numberOfComponents() > 1)
        cell->pickerView()->pickRowInComponent(9, 1);
    ctx.settle();
    ctx.shot(name);
    cell->endPicking();
    ctx.settle();
}

// The launch's own update checks raise their alerts over whatever is in front when they answer:
// let them come and go first.
void waitForLaunchChecks(TourContext& ctx)
{
    // Waits at most 3 seconds for both times to be stored. The outcome is not looked at, so a step
    // goes on without an answer, and keys already stored end the wait at its first test.
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    ctx.driver().waitFor([&defaults] {
        return defaults.contains(QStringLiteral("TimeOfCheckingDatabase"))
            && defaults.contains(QStringLiteral("TimeOfCheckingAppVersion"));
    }, 3000);
    ctx.reset();
}

void estimateForm(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    ZYSchoolEstimationViewController* form = pushForm(ctx, false);
    ctx.shot(QStringLiteral("800-estimate-top"));
    form->tableView()->setContentOffset(QPointF(0, 400));
    ctx.settle();
    ctx.shot(QStringLiteral("801-estimate-scrolled"));
    form->tableView()->setContentOffset(QPointF(0, 0));
    openPicker(ctx, form, "UserProvince", QStringLiteral("802-estimate-region-picker"));
    openPicker(ctx, form, "graYearAndMonth", QStringLiteral("803-estimate-year-month-picker"));
    form->tableView()->setContentOffset(QPointF(0, 0));
    ctx.settle();
    // The picker shots leave UserFullname alone, so submit() meets an empty name and the alert has
    // to be the one about it.
    form->submit(); // nothing filled in: the first check
    ctx.settle();
    ctx.shot(QStringLiteral("804-estimate-missing-name"));
    if (!form->lastAlert() || form->lastAlert()->message() != QStringLiteral("姓名不能为空"))
        ctx.fail(QStringLiteral("no alert for the missing name"));
}

void estimateSubmission(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    ZYSchoolEstimationViewController* form = pushForm(ctx, true);
    fillForm(form);
    ctx.settle();
    ctx.shot(QStringLiteral("810-estimate-with-school"));
    // The service holds the answer a moment, so that the overlay can be seen.
    const bool held = adminPost(ctx, QStringLiteral("/admin/faults"),
                                QJsonObject{{"verb", "setFreeEstimate"}, {"delayMs", 1500}});
    // Shot 811 has to fall within the 1500 ms the service was asked to wait, so a longer settle
    // would need a longer delay.
    form->submit();
    ctx.settle();
    ctx.shot(QStringLiteral("811-estimate-submitting"));
    // The waits run the event loop, and the form may be destroyed meanwhile. The guard turns null
    // then, while `form` would dangle.
    QPointer<ZYSchoolEstimationViewController> guard(form);
    ctx.driver().waitFor([guard] { return !guard || !guard->isSubmitting(); }, 8000);
    // Comes before the early return, so that the delay is cleared for later steps even when the
    // form is gone.
    if (held)
        adminPost(ctx, QStringLiteral("/admin/faults/clear"), QJsonObject{});
    if (!guard)
        return;
    // The expected alert is known by its tag. With none, or a different one, requestFinished is
    // called by hand so that shot 812 does not depend on a service.
    if (!form->lastAlert() || form->lastAlert()->tag() != ZYSchoolEstimationViewController::kSubmittedAlertTag)
        form->requestFinished(nullptr); // no service took it: the alert as it would have come
    ctx.settle();
    ctx.shot(QStringLiteral("812-estimate-submitted"));
}

} // namespace

void registerEstimateTourSteps()
{
    using kit::automation::Tour;
    // The order is the number of the step's first shot: step 800 takes shots 800 to 804, step 810
    // takes 810 to 812.
    Tour::registerStep(800, QStringLiteral("estimate-form"), estimateForm);
    Tour::registerStep(810, QStringLiteral("estimate-submission"), estimateSubmission);
}

namespace {

// Raises the first part by one, so "1.4.2" becomes "2.4.2". An empty version splits into one empty
// part, which counts as 0 and gives "1", so parts[0] exists for any input.
QString newer(const QString& version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    parts[0] = QString::number(parts[0].toInt() + 1);
    return parts.join(QLatin1Char('.'));
}

void settingsScreen(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // Both updates known, as the home screen's checks would have left them.
    const QString local = defaults.stringValue(QStringLiteral("LocalDatabaseVersion")).value_or(kit::AppInfo::databaseVersion());
    const QString app = defaults.stringValue(QStringLiteral("LastInstalledAppVersion")).value_or(kit::AppInfo::bundleVersion());
    // Kept as optionals so that the restoring code below can tell a key that was never stored,
    // which it removes, from one to write back.
    const auto remoteDatabase = defaults.stringValue(QStringLiteral("RemoteDatabaseVersion"));
    const auto remoteApp = defaults.stringValue(QStringLiteral("RemoteAppVersion"));
    defaults.setString(QStringLiteral("RemoteDatabaseVersion"), newer(local));
    defaults.setString(QStringLiteral("RemoteAppVersion"), newer(app));
    auto* settings = new ZYSettingTableViewController;
    ctx.push(settings);
    ctx.shot(QStringLiteral("820-settings-badges"));
    auto badged = [settings](int row) {
        auto* cell = qobject_cast<ZYSettingUpdateVersionCell*>(settings->tableView()->cellForRowAtIndexPath({0, row}));
        return cell && cell->badge();
    };
    if (!badged(ZYSettingTableViewController::DatabaseRow) || !badged(ZYSettingTableViewController::SoftwareRow))
        ctx.fail(QStringLiteral("the update badges did not come up"));
    // Runs while the raised versions are still stored, so this second settings screen has the same
    // updates to show. The bare ViewController keeps it from being the root of the stack.
    ctx.withWindow(true, [&ctx](Window* window) {
        auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
        nav->setViewControllers({new ViewController, new ZYSettingTableViewController});
        window->setRootViewController(nav);
        ctx.settle();
        ctx.shot(QStringLiteral("821-settings-568"));
    });

    // The download under way: the service holds the catalogue a moment.
    const bool held = adminPost(ctx, QStringLiteral("/admin/faults"), QJsonObject{{"verb", "catalogue"}, {"delayMs", 1500}});
    settings->updateDatabase();
    // Progress is reported by hand, so the shot shows 0.45 without waiting for data the service
    // holds back. Nothing is reported when no download started.
    if (settings->isDownloading())
        settings->dataSnifferDownloadedProgress(ZYDataSniffer::dataSniffer(), 0.45f);
    ctx.settle();
    ctx.shot(QStringLiteral("822-settings-downloading"));
    // The wait ends with the download, with the screen or after 10 seconds; shot 823 is taken in
    // each case.
    QPointer<ZYSettingTableViewController> guard(settings);
    ctx.driver().waitFor([guard] { return !guard || !guard->isDownloading(); }, 10000);
    if (held)
        adminPost(ctx, QStringLiteral("/admin/faults/clear"), QJsonObject{});
    ctx.settle();
    ctx.shot(QStringLiteral("823-settings-download-done"));
    ctx.reset();

    // The check that finds nothing new.
    if (remoteApp)
        defaults.setString(QStringLiteral("RemoteAppVersion"), *remoteApp);
    else
        defaults.remove(QStringLiteral("RemoteAppVersion"));
    if (remoteDatabase)
        defaults.setString(QStringLiteral("RemoteDatabaseVersion"), *remoteDatabase);
    else
        defaults.remove(QStringLiteral("RemoteDatabaseVersion"));
    auto* again = new ZYSettingTableViewController;
    ctx.push(again);
    // Calls the screen's handler directly with no check started here, so the shot needs no answer
    // from a service.
    again->dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer::dataSniffer());
    ctx.settle();
    ctx.shot(QStringLiteral("824-settings-app-up-to-date"));
}

void notificationScreen(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    auto* screen = new ZYSettingNotificationViewController;
    ctx.push(screen);
    ctx.shot(QStringLiteral("830-notification"));
    if (Switch* control = screen->channelSwitch()) {
        // setOn comes first, so that switched() sees the control already off, as after a user's
        // tap.
        control->setOn(false);
        screen->switched(control);
        ctx.settle();
        ctx.shot(QStringLiteral("831-notification-alert"));
        // Button 0 stands for 取消. Afterwards the switch is asked of the screen again, not read
        // through `control`, so the check sees the one the screen holds now.
        if (screen->lastAlert())
            screen->lastAlert()->clickButtonAtIndex(0);
        ctx.settle();
        if (!screen->channelSwitch() || !screen->channelSwitch()->isOn())
            ctx.fail(QStringLiteral("the switch did not come back on after 取消"));
    } else {
        ctx.fail(QStringLiteral("no switch on the notification screen"));
    }
}

void aboutScreen(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    ctx.push(new ZYSettingAboutUSViewController);
    ctx.shot(QStringLiteral("840-about"));
    ctx.withWindow(true, [&ctx](Window* window) {
        auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
        nav->setViewControllers({new ViewController, new ZYSettingAboutUSViewController});
        window->setRootViewController(nav);
        ctx.settle();
        ctx.shot(QStringLiteral("841-about-568"));
    });
}

void feedbackScreen(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    auto* feedback = new ZYSettingFeedbackViewController;
    feedback->setFeedbackURL(ZYSettingTableViewController::feedbackURL());
    ctx.push(feedback);
    QPointer<kit::WebView> page = feedback->webView();
    // Shared with the handlers, which may still fire after the wait has timed out and this
    // function has returned. A failed load ends the wait just as a finished one does.
    auto ended = std::make_shared<bool>(false);
    QObject::connect(page, &kit::WebView::didFinishLoad, page, [ended] { *ended = true; });
    QObject::connect(page, &kit::WebView::didFailLoad, page, [ended] { *ended = true; });
    ctx.driver().waitFor([ended, page] { return *ended || !page; }, 15000);
    ctx.settle(300); // the engine draws the page after the load
    QPointer<ZYSettingFeedbackViewController> guard(feedback);
    ctx.shot(QStringLiteral("850-feedback"));
    // The loading notice decides, not `ended`, so a load that failed and took its notice down does
    // not fail the step.
    if (guard && guard->isLoadingShown())
        ctx.fail(QStringLiteral("the feedback page did not finish loading"));
}

// The form's page does not come: the loading panel stays with the network notice, and no page of
// the engine's own shows behind it.
void feedbackFailure(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    if (!setServiceFault(ctx, QStringLiteral("feedback"), QJsonObject{{"dropConnection", true}})) {
        ctx.fail(QStringLiteral("the content service fails no answers"));
        return;
    }
    auto* feedback = new ZYSettingFeedbackViewController;
    feedback->setFeedbackURL(ZYSettingTableViewController::feedbackURL());
    ctx.push(feedback);
    QPointer<ZYSettingFeedbackViewController> guard(feedback);
    if (!ctx.driver().waitForText(QStringLiteral("请检查您的网络是否正常"), 15000))
        ctx.fail(QStringLiteral("a failed feedback page gave no notice"));
    ctx.settle(300);
    ctx.shot(QStringLiteral("851-feedback-failure"));
    if (guard && !guard->isLoadingShown())
        ctx.fail(QStringLiteral("a failed feedback page took its loading panel away"));
    clearServiceFaults(ctx);
}

// A catalogue check whose answer is past the size limit: the notice says so, not the network.
void settingsCheckTooLarge(TourContext& ctx)
{
    waitForLaunchChecks(ctx);
    if (!setServiceFault(ctx, QStringLiteral("getDBVersion"),
                         QJsonObject{{"replaceBody", true}, {"body", "[]"}, {"padBytes", 9 << 20}})) {
        ctx.fail(QStringLiteral("the content service fails no answers"));
        return;
    }
    auto* settings = new ZYSettingTableViewController;
    ctx.push(settings);
    settings->tableView()->tapRowAtIndexPath({0, ZYSettingTableViewController::DatabaseRow});
    if (!ctx.driver().waitForText(QStringLiteral("内容过大，无法显示"), 15000))
        ctx.fail(QStringLiteral("a too-large check answer gave no notice of its size"));
    ctx.shot(QStringLiteral("822-settings-check-too-large"));
    clearServiceFaults(ctx);
}

} // namespace

void registerSettingScreensTourSteps()
{
    using kit::automation::Tour;
    Tour::registerStep(820, QStringLiteral("settings-screen"), settingsScreen);
    Tour::registerStep(822, QStringLiteral("settings-check-too-large"), settingsCheckTooLarge);
    Tour::registerStep(830, QStringLiteral("settings-notification"), notificationScreen);
    Tour::registerStep(840, QStringLiteral("settings-about"), aboutScreen);
    Tour::registerStep(850, QStringLiteral("settings-feedback"), feedbackScreen);
    Tour::registerStep(851, QStringLiteral("settings-feedback-failure"), feedbackFailure);
}
