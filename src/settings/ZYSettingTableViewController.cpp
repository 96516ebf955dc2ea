/*
 * Shows a fixed table of settings rows and runs the update work behind two of them. Selecting an
 * update row makes this screen the shared sniffer's delegate and starts a check; the answer comes
 * back through a delegate callback, which reloads the table and raises a tagged alert. Accepting
 * the database alert leads to updateDatabase, and accepting the program alert opens an address. A
 * download reports through one overlay on the window, which shows progress first and then the
 * closing notice. In automatic mode the download starts when the screen appears, and success
 * closes the screen.
 */
#include "settings/ZYSettingTableViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYDataController.h"
#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"
#include "settings/ZYSettingAboutUSViewController.h"
#include "settings/ZYSettingFeedbackViewController.h"
#include "settings/ZYSettingNotificationViewController.h"
#include "settings/ZYSettingUpdateVersionCell.h"

using namespace kit::ui;

namespace {

struct RowSpec {
    const char* title;
    const char* icon;
};
// Entries stand in the order of the Row enum, because rowTitle and rowIcon index this table with
// the row number: DatabaseRow is 2 and finds the third entry. A new Row value needs its entry here
// at the same position, since those methods check the index against RowCount and not against the
// size of this table.
constexpr RowSpec kRows[] = {
    {"通知提醒设置", "more_setting_notification_icon.png"},
    {"分享绑定", "more_setting_sns_share_icon.png"},
    {"数据更新", "more_setting_data_update_icon.png"},
    {"软件更新", "more_setting_software_update_icon.png"},
    {"给个好评", "more_setting_comments_share_icon.png"},
    {"用户反馈", "more_setting_feedback_icon.png"},
    {"新手引导", "more_setting_howto_guide_icon.png"},
    {"关于我们", "more_setting_about_us_icon.png"},
};

QString setting(const char* key) { return kit::BuildSettings::shared().string(QLatin1String(key)); }

// A version stored in the user defaults wins; until one is stored, the version given by the
// application's own information is shown.
QString localDatabaseVersion()
{
    return kit::UserDefaults::standard()
        .stringValue(QLatin1String(ZYDataController::kLocalDatabaseVersionKey))
        .value_or(kit::AppInfo::databaseVersion());
}

QString installedAppVersion()
{
    return kit::UserDefaults::standard()
        .stringValue(QStringLiteral("LastInstalledAppVersion"))
        .value_or(kit::AppInfo::bundleVersion());
}

} // namespace

ZYSettingTableViewController::ZYSettingTableViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
{
    setTitle(QStringLiteral("更多设置"));
}

ZYSettingTableViewController::~ZYSettingTableViewController()
{
    // The alert and the table may still exist while this screen is being destroyed, so their
    // pointers back to it are cleared first. m_alert is a QPointer and reads null if the alert has
    // already gone.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
    // The window's overlay outlives the screen only to finish a notice.
    if (m_hud && m_hud->pendingHideDelay())
        m_hud->setRemoveFromSuperViewOnHide(true);
    else if (m_hud)
        m_hud->deleteLater();
}

// A row outside 0 to RowCount - 1 gives an empty string, so 8 yields no title.
QString ZYSettingTableViewController::rowTitle(int row)
{
    return row >= 0 && row < RowCount ? QString::fromUtf8(kRows[row].title) : QString();
}

QString ZYSettingTableViewController::rowIcon(int row)
{
    return row >= 0 && row < RowCount ? QLatin1String(kRows[row].icon) : QString();
}

// Three cases: a configured value that does not begin with a slash is returned unchanged; one such
// as "/form.html" is appended to the content service's base address; an empty one puts
// kFeedbackPath there instead.
QString ZYSettingTableViewController::feedbackURL()
{
    const QString configured = setting("feedbackPageURL");
    if (!configured.isEmpty() && !configured.startsWith(QLatin1Char('/')))
        return configured;
    // The portal's path, on the host that serves this build's content.
    return kit::BuildSettings::shared().contentServiceBaseURL()
        + (configured.isEmpty() ? QLatin1String(kFeedbackPath) : configured);
}

TableView* ZYSettingTableViewController::tableView()
{
    // Called for its effect: m_tableView is null until loadView has run, and asking for the view
    // brings that about.
    view();
    return m_tableView;
}

void ZYSettingTableViewController::loadView()
{
    m_tableView = new TableView(Screen::bounds().adjusted(0, 0, 0, -Screen::kStatusBarHeight), m_style);
    m_tableView->setObjectName(QStringLiteral("settingTableView"));
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    setView(m_tableView);
}

void ZYSettingTableViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSettingTableViewController::backAction));
    m_tableView->setTableFooterView(makeFooter());
    m_tableView->reloadData();
}

// Laid out by fixed coordinates for a width of 320. The background starts at 9 and is 302 wide, so
// it ends at 311 and leaves 9 on the right as well; its height of 55 in a footer of 65 leaves 10
// free below.
View* ZYSettingTableViewController::makeFooter()
{
    auto* footer = new View(QRectF(0, 0, 320, 65));
    footer->setObjectName(QStringLiteral("settingCompanionFooter"));
    footer->setBackgroundColor(Qt::transparent);
    auto* background = new ImageView(QRectF(9, 0, 302, 55));
    background->setImage(QStringLiteral("more_setting_applications_background.png"));
    footer->addSubview(background);
    auto* icon = new ImageView(QRectF(50, 11, 36, 36));
    icon->setImage(QStringLiteral("more_setting_tavo_icon.png"));
    footer->addSubview(icon);
    auto* name = new Label(QRectF(96, 14, 240, 15));
    name->setText(setting("companionAppName"));
    name->setTextColor(Qt::black);
    name->setFont(Font::systemFontOfSize(12));
    name->setBackgroundColor(Qt::transparent);
    footer->addSubview(name);
    auto* slogan = new Label(QRectF(96, 30, 240, 15));
    slogan->setText(setting("companionAppSlogan"));
    slogan->setTextColor(Qt::darkGray);
    slogan->setFont(Font::systemFontOfSize(10));
    slogan->setBackgroundColor(Qt::transparent);
    footer->addSubview(slogan);
    auto* download = new Button(Button::Type::Custom, QRectF(240, 18, 52, 22));
    download->setObjectName(QStringLiteral("companionDownloadButton"));
    download->setImage(QStringLiteral("more_setting_download_button.png"));
    connect(download, &Control::touchUpInside, this, &ZYSettingTableViewController::downloadPlenxApplication);
    footer->addSubview(download);
    return footer;
}

void ZYSettingTableViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // Versions and badges may have changed while another screen was on top, so the rows are read
    // again at each appearance.
    m_tableView->reloadData();
}

void ZYSettingTableViewController::viewDidAppear(bool)
{
    // Once per opening: coming back from a row's screen after a failed download does not try again.
    if (m_updateDatabaseAutomatically && !m_automaticUpdateStarted) {
        // Set before the download starts and not reset, which is what limits the automatic attempt
        // to one for this screen object.
        m_automaticUpdateStarted = true;
        updateDatabase();
    }
}

TableViewCell* ZYSettingTableViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& ip)
{
    // The two version rows need a cell with a detail text and a badge. They have their own reuse
    // identifier, so a plain cell is not handed back for a version row or the other way round.
    const bool version = ip.row == DatabaseRow || ip.row == SoftwareRow;
    const QString identifier = version ? QStringLiteral("SettingBadgeCell") : QStringLiteral("SettingNormalCell");
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = version ? new ZYSettingUpdateVersionCell(identifier)
                       : new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    // Set on each call, new cell or not, because a reused cell still carries the content of the
    // row it served before.
    cell->textLabel()->setText(rowTitle(ip.row));
    cell->imageView()->setImage(rowIcon(ip.row));
    // The cast succeeds for the version cells alone; plain rows skip the version text and the
    // badge.
    if (auto* v = qobject_cast<ZYSettingUpdateVersionCell*>(cell)) {
        const ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
        const bool database = ip.row == DatabaseRow;
        v->detailTextLabel()->setText(QStringLiteral("版本: %1").arg(database ? localDatabaseVersion() : installedAppVersion()));
        v->setBadgeShown(database ? sniffer->hasNewDatabase() : sniffer->hasNewAppVersion());
    }
    return cell;
}

// Takes over the controller it is given. Without a navigation controller there is nobody to pass
// it to, so it is deleted here, and callers must not use the pointer afterwards.
void ZYSettingTableViewController::push(ViewController* controller)
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(controller, true);
    else
        delete controller;
}

void ZYSettingTableViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& ip)
{
    tableView->deselectRowAtIndexPath(ip, true);
    ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
    switch (ip.row) {
    case NotificationRow: push(new ZYSettingNotificationViewController(TableViewStyle::Grouped)); break;
    case ShareBindingRow: ZYScreenOpeners::openShareBinding(navigationController()); break;
    case DatabaseRow:
        // The delegate is set before the check starts, since the result arrives through the
        // delegate callbacks and not as a return value.
        sniffer->setDelegate(this);
        sniffer->sniffNewDatabaseImmediately(true);
        break;
    case SoftwareRow:
        sniffer->setDelegate(this);
        sniffer->sniffNewAppVersionImmediately(true);
        break;
    case RatingRow: kit::Application::shared()->openURL(setting("appStoreReviewURL")); break;
    case FeedbackRow: {
        auto* feedback = new ZYSettingFeedbackViewController;
        feedback->setFeedbackURL(feedbackURL());
        push(feedback);
        break;
    }
    case GuideRow:
        // makeGuide may give null, in which case the tap has no further effect.
        if (ViewController* guide = ZYScreenOpeners::makeGuide())
            push(guide);
        break;
    case AboutRow: push(new ZYSettingAboutUSViewController(TableViewStyle::Grouped)); break;
    default: break;
    }
}

// --- the checks and the download ----------------------------------------------------------------

void ZYSettingTableViewController::showAlert(kit::AlertView* alert)
{
    // One alert is tracked at a time. The one being replaced loses its delegate, so a later tap on
    // it no longer reaches this screen.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    m_alert = alert;
    alert->show();
}

void ZYSettingTableViewController::dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer* sniffer)
{
    // Reloaded before the alert so that the badge behind it already agrees with the result of the
    // check.
    m_tableView->reloadData();
    if (sniffer->hasNewDatabase()) {
        auto* alert = new kit::AlertView(QStringLiteral("发现数据库新版本"), QStringLiteral("下载新版本, 可以得到最新的学校及专业信息哦!"),
                                         this, QStringLiteral("稍后再看"), {QStringLiteral("立即更新")});
        // The tag is how alertViewClickedButtonAtIndex tells which offer was accepted.
        alert->setTag(kDatabaseAlertTag);
        showAlert(alert);
    } else {
        auto* alert = new kit::AlertView(QStringLiteral("数据更新"), QStringLiteral("您安装的已经是最新版本,无需更新!"), this,
                                         QStringLiteral("确定"));
        alert->setTag(kDatabaseUpToDateAlertTag);
        showAlert(alert);
    }
}

void ZYSettingTableViewController::dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer* sniffer)
{
    m_tableView->reloadData();
    // Same course as the database check, but accepting this offer opens the store address instead
    // of starting a download here.
    if (sniffer->hasNewAppVersion()) {
        auto* alert = new kit::AlertView(QStringLiteral("发现软件新版本"), QStringLiteral("下载新版本, 可以得到更好的体验哦!"), this,
                                         QStringLiteral("稍后再看"), {QStringLiteral("立即更新")});
        alert->setTag(kAppVersionAlertTag);
        showAlert(alert);
    } else {
        auto* alert = new kit::AlertView(QStringLiteral("软件更新"), QStringLiteral("您安装的已经是最新版本,无需更新!"), this,
                                         QStringLiteral("确定"));
        alert->setTag(kAppUpToDateAlertTag);
        showAlert(alert);
    }
}

void ZYSettingTableViewController::alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex)
{
    // Index 1 is the update button that follows the cancel button at 0. The up-to-date alerts have
    // a single button, so they end here too.
    if (buttonIndex != 1)
        return;
    if (alertView->tag() == kDatabaseAlertTag)
        updateDatabase();
    else if (alertView->tag() == kAppVersionAlertTag)
        kit::Application::shared()->openURL(setting("appStoreURL"));
}

// Returns the overlay, creating it on first use or after the earlier one was destroyed. It is
// attached to a window and not to this view, so it can outlast the screen. The result is null when
// no window can be found, and callers have to check for that.
kit::ProgressHUD* ZYSettingTableViewController::hud()
{
    if (!m_hud) {
        QWidget* host = view()->window();
        if (!qobject_cast<Window*>(host))
            host = Window::keyWindow();
        if (!host)
            return nullptr;
        m_hud = new kit::ProgressHUD(host);
    }
    return m_hud;
}

void ZYSettingTableViewController::updateDatabase()
{
    // A second request during a download is ignored. The flag is cleared by the finished, download
    // error and network error callbacks; an ending that skipped it would block later downloads
    // from this screen.
    if (m_downloading)
        return;
    m_downloading = true;
    if (kit::ProgressHUD* h = hud()) {
        h->setMode(kit::ProgressHUD::Mode::Determinate);
        h->setProgress(0);
        h->setLabelText(QStringLiteral("下载中..."));
        // The same overlay may still hold the detail text of an earlier failure notice.
        h->setDetailsLabelText(QString());
        h->show(true);
    }
    ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
    // Set here as well, because the automatic start does not pass through a row selection.
    sniffer->setDelegate(this);
    sniffer->downloadDatabase();
}

// Turns the progress overlay into an image with text and hides it after kNoticeSeconds. Without a
// window the notice is dropped.
void ZYSettingTableViewController::showNotice(const QString& image, const QString& text, const QString& detail)
{
    kit::ProgressHUD* h = hud();
    if (!h)
        return;
    h->setMode(kit::ProgressHUD::Mode::CustomView);
    h->setCustomImageNamed(image);
    h->setLabelText(text);
    h->setDetailsLabelText(detail);
    h->show(true);
    h->hideAfterDelay(true, kNoticeSeconds);
}

void ZYSettingTableViewController::dataSnifferDownloadedProgress(ZYDataSniffer*, float fraction)
{
    // Progress arriving after the download has ended is ignored, as the overlay may by then be
    // showing a notice.
    if (m_hud && m_downloading)
        m_hud->setProgress(fraction);
}

void ZYSettingTableViewController::dataSnifferDidFinishDownloadingDatabase(ZYDataSniffer*)
{
    m_downloading = false;
    showNotice(QStringLiteral("operation_complete.png"), QStringLiteral("下载成功"));
    m_tableView->reloadData();
    // Automatic mode closes at once without waiting for the notice; the destructor leaves an
    // overlay with a pending hide to finish by itself.
    if (m_updateDatabaseAutomatically)
        backAction();
}

void ZYSettingTableViewController::dataSnifferDownloadingDatabaseError(ZYDataSniffer*)
{
    // The screen stays open even in automatic mode, and with the flag cleared a new download can
    // be started from the database row.
    m_downloading = false;
    showNotice(QStringLiteral("operation_fail.png"), QStringLiteral("下载失败"));
}

void ZYSettingTableViewController::dataSnifferNetworkConnectionError(ZYDataSniffer* sniffer)
{
    // Ends the download state as the other error callback does, but takes the notice's text and
    // detail from the request that failed.
    m_downloading = false;
    const kit::HttpRequest* request = sniffer->failedRequest();
    showNotice(QStringLiteral("operation_fail.png"), kit::ProgressHUD::requestFailureText(request),
               kit::ProgressHUD::requestFailureDetail(request));
}

void ZYSettingTableViewController::downloadPlenxApplication()
{
    kit::Application::shared()->openURL(setting("companionAppStoreURL"));
}

void ZYSettingTableViewController::backAction()
{
    NavigationController* nav = navigationController();
    // Reached from the back button and from the end of an automatic download, so m_closed lets
    // just one of them pop. If another screen is on top, the call returns before setting the flag,
    // and a later call can still close this one.
    if (m_closed || !nav || nav->topViewController() != this)
        return;
    m_closed = true;
    // The fade is put on the navigation controller's view before the pop, and the pop itself is
    // not animated, so the fade takes the place of the usual slide.
    nav->view()->addTransition(Transition::fade(kTransitionSeconds, Transition::Subtype::FromTop));
    nav->popViewControllerAnimated(false);
}
