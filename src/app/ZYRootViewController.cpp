/*
 * Builds the home screen from one table of buttons and turns taps, sniffer answers, alert choices
 * and an announced headline into pushed screens, badges and alerts. Loading the view creates the
 * buttons and may queue the guide; until the guide has been pushed, appearances do nothing beyond
 * hiding the bars. A later appearance makes this object the shared sniffer's delegate and starts
 * the checks, whose answers come back through the delegate methods to refresh badges and raise
 * alerts. Alerts pass through one queue that shows them singly. A headline request answers this
 * object too, which then serves as the reader's data source.
 */
#include "app/ZYRootViewController.h"

#include "app/ZYAppDelegate.h"
#include "app/ZYGuideViewController.h"
#include "app/ZYScreenRegistry.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYShareViaSheet.h"
#include "headlines/ZYTopScrollViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "headlines/ZYTopGlobalTableViewController.h"
#include "headlines/ZYTopTabViewController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/platform/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// One home button: its tag, picture, object name and place. Only the vertical position depends on
// the screen height, so x, width and height are stored once.
struct ButtonSpec {
    int tag;
    const char* image; // NAME_normal.png / NAME_highlighted.png
    const char* objectName;
    // yTall is used on the 568 high screen and yOther on the 480 one; see buttonFrame().
    double x, yTall, yOther, width, height;
};

// The tags here must agree with the ButtonTag enum and with the switch in buttonPressed(), which
// subtracts 100 from them. A new button needs a row here, an enum value, a case there and a setup
// call in viewDidLoad().
constexpr ButtonSpec kButtons[] = {
    {100, "home_top", "homeTopCenterButton", 38, 106, 78, 110, 85},
    {101, "home_school_center", "homeSchoolCenterButton", 178, 106, 78, 110, 85},
    {102, "home_estimation", "homeFreeEstimationButton", 38, 225, 185, 110, 85},
    {103, "home_ranking_center", "homeRankingCenterButton", 178, 225, 185, 110, 85},
    {104, "home_subscription", "homeSchoolSubscriptionButton", 38, 346, 295, 110, 85},
    {105, "home_collection", "homeMyCollectionButton", 178, 346, 295, 110, 85},
    {106, "home_more_setting", "homeSettingButton", 250, 450, 390, 54, 59},
    {107, "home_recommend_friends", "homeRecommendFriendsButton", 200, 450, 390, 54, 59},
};

// Gives null for a tag that has no row; buttonFrame() and buttonImageName() turn that into an
// empty result.
const ButtonSpec* specFor(int tag)
{
    for (const ButtonSpec& s : kButtons) {
        if (s.tag == tag)
            return &s;
    }
    return nullptr;
}

QString setting(const char* key) { return kit::BuildSettings::shared().string(QLatin1String(key)); }

QString downloadSite() { return setting("portalAppDownloadSite"); }

// Shared by the SNS and email texts. The email puts it into HTML as it stands, so it must stay
// free of characters such as < and &.
const QString kRecommendBody = QStringLiteral(
    "【美国留学必备】找到一个非常棒的美国留学客户端软件，Plenx推出的，它有最新的留学资讯，还有完整的美国大学及专业数据，"
    "还能查看历年的U.S.News排名，快去下载试试吧，让我们的美国留学一手掌控！");

} // namespace

// The sheet's three callbacks are given in the order SNS, email, SMS. They capture this object and
// call its pickers, so they must not run after it is gone.
ZYRootViewController::ZYRootViewController(QObject* parent)
    : ViewController(parent),
      m_share(new ZYShareViaSheet(this, {[this] { showSNSPicker(); }, [this] { showEmailPicker(); },
                                         [this] { showSMSPicker(); }}))
{
}

// Deleting a waiting alert also clears its QPointer in m_alerts, so the second loop meets only
// alerts that were handed out for showing. Those may outlive this screen, and without a delegate
// they can't call back into it.
ZYRootViewController::~ZYRootViewController()
{
    for (const auto& alert : m_waitingAlerts)
        delete alert.data(); // never shown, so nobody else frees it
    for (const auto& alert : m_alerts) {
        if (alert)
            alert->setDelegate(nullptr);
    }
}

// --- layout ----------------------------------------------------------------------------------

QRectF ZYRootViewController::buttonFrame(int tag, bool tall)
{
    const ButtonSpec* s = specFor(tag);
    if (!s)
        return {};
    // For example, tag 103 gives (178, 225, 110, 85) on the tall screen and (178, 185, 110, 85) on
    // the other.
    return QRectF(s->x, tall ? s->yTall : s->yOther, s->width, s->height);
}

QString ZYRootViewController::buttonImageName(int tag, bool highlighted)
{
    const ButtonSpec* s = specFor(tag);
    if (!s)
        return {};
    // Tag 100 gives "home_top_normal.png" or "home_top_highlighted.png".
    return QLatin1String(s->image) + (highlighted ? QStringLiteral("_highlighted.png") : QStringLiteral("_normal.png"));
}

void ZYRootViewController::viewDidLoad()
{
    View* root = view();
    root->setBackgroundColor(Qt::white);
    const bool tall = Screen::isTall();
    m_background = new ImageView(root->bounds());
    m_background->setObjectName(QStringLiteral("homeBackground"));
    m_background->setImage(tall ? QStringLiteral("home_background_iphone5.png") : QStringLiteral("home_background.png"));
    m_background->setContentMode(ContentMode::ScaleAspectFit);
    m_background->setAutoresizingMask(FlexibleSize);
    // The background goes in before the buttons so that they lie above it.
    root->addSubview(m_background);

    setupTopCenterButton();
    setupSchoolCenterButton();
    setupFreeEstimationButton();
    setupRankingCenterButton();
    setupSchoolSubscriptionButton();
    setupMyCollectionButton();
    setupSettingButton();
    setupRecommendFriendsButton();
    // Has to follow the button setup: setBadge() looks the button up and does nothing if it isn't
    // there yet.
    updateSettingButton();

    // The check also records the running version, so it can be true only once per version; asking
    // a second time here would lose the guide.
    if (isFirstTimeLaunchedForCurrentVersion()) {
        // The stack is still putting this screen in place while its view loads: the guide goes
        // on top right after, and this screen's appearance waits until the guide is left.
        m_guidePending = true;
        QMetaObject::invokeMethod(this, &ZYRootViewController::pushGuide, Qt::QueuedConnection);
    }
}

// The tag must have a row in kButtons, because the spec found for it is dereferenced without a
// check.
Button* ZYRootViewController::setupButton(int tag)
{
    const ButtonSpec* s = specFor(tag);
    auto* b = new Button(Button::Type::Custom, buttonFrame(tag, Screen::isTall()));
    b->setTag(tag);
    b->setObjectName(QLatin1String(s->objectName));
    b->setBackgroundColor(Qt::transparent);
    b->setImage(buttonImageName(tag, false), ControlStateNormal);
    b->setImage(buttonImageName(tag, true), ControlStateHighlighted);
    // The button is the sender, so the captured pointer is valid whenever the signal arrives; with
    // this object as context, the connection ends when the controller is destroyed.
    connect(b, &Control::touchUpInside, this, [this, b] { buttonPressed(b); });
    view()->addSubview(b);
    m_buttons.append(b);
    return b;
}

// Null for an unknown tag and also before the view has loaded, when m_buttons is still empty. The
// badge methods rely on that null.
Button* ZYRootViewController::button(int tag) const
{
    for (Button* b : m_buttons) {
        if (b->tag() == tag)
            return b;
    }
    return nullptr;
}

void ZYRootViewController::pushGuide()
{
    // Cleared before anything else, so that the appearance after the guide is left runs the work
    // that was put off, and so that a missing navigation controller doesn't block this screen for
    // good.
    m_guidePending = false;
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    nav->pushViewController(new ZYGuideViewController, true);
}

// Compares the stored version with the running one and stores the running one when they differ.
// With "1.0" stored and "1.1" running, the first call returns true and the next returns false. A
// missing value counts as different, and so does a step back to an older version.
bool ZYRootViewController::isFirstTimeLaunchedForCurrentVersion()
{
    const QString version = kit::AppInfo::bundleVersion();
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const auto last = defaults.stringValue(QLatin1String(kLastInstalledAppVersionKey));
    if (last && *last == version)
        return false;
    defaults.setString(QLatin1String(kLastInstalledAppVersionKey), version);
    // Writes the version out at once rather than leaving it for later, so the guide isn't shown
    // again if the app ends early.
    defaults.synchronize();
    return true;
}

// --- appearance ------------------------------------------------------------------------------

void ZYRootViewController::viewWillAppear(bool)
{
    if (NavigationController* nav = navigationController()) {
        // Repeated on each appearance, since a screen pushed above this one may have brought the
        // bars back.
        nav->setNavigationBarHidden(true, false);
        nav->setToolbarHidden(true, false);
    }
    if (m_guidePending)
        return;
    // Shows what the sniffer already knows; the badges are refreshed again when the answers of the
    // checks below arrive.
    updateTopCenterButton();
    updateSettingButton();
    ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
    // The sniffer is shared, so this screen claims the delegate role each time it appears, and
    // does so before the checks start in order to receive their answers.
    sniffer->setDelegate(this);
    auto sniff = [sniffer] {
        sniffer->sniffNewDatabaseImmediately(false);
        sniffer->sniffNewAppVersionImmediately(false);
        sniffer->sniffFreshTopsImmediately();
    };
    // At launch the checks wait for the home screen's first frame: their answers come long after
    // it anyway, and starting the network for them would hold it back.
    if (auto* w = qobject_cast<Window*>(view()->window()))
        w->afterFirstFrame(this, sniff);
    else
        sniff();
}

void ZYRootViewController::viewDidAppear(bool)
{
    // Returns with m_pushComing untouched, so a headline announced at launch is still opened once
    // the guide has been left.
    if (m_guidePending)
        return;
    if (m_pushComing)
        openAnnouncedHeadline(m_pushIndexID);
    // Reset after the first use; otherwise each return to the home screen would open the same
    // headline again.
    m_pushComing = false;
}

// Starts the request and covers the window with a spinner. The answer arrives in requestFinished()
// or requestFailed(), and both of them hide the spinner.
void ZYRootViewController::openAnnouncedHeadline(qint32 indexID)
{
    m_pushIndexID = indexID;
    // At launch behind the checks, once the first frame is drawn; the spinner is in that frame.
    auto ask = [this, indexID] { ZYContentService::requestNewsByIndexID(indexID, this); };
    // The view is asked for its window only if it is already loaded. Without a window there is no
    // first frame to wait for, so the request goes out directly.
    if (auto* w = isViewLoaded() ? qobject_cast<Window*>(view()->window()) : nullptr)
        w->afterFirstFrame(this, ask);
    else
        ask();
    {
        // Looks for a window to cover: the app delegate's first, then this screen's own, then the
        // key window. If none is found the request still runs, just without a spinner.
        QWidget* host = nullptr;
        if (ZYAppDelegate* app = ZYAppDelegate::sharedAppDelegate())
            host = app->window();
        if (!host)
            host = window();
        if (!host)
            host = Window::keyWindow();
        if (host) {
            // The overlay is kept and reused for later headlines. The QPointer turns null if the
            // overlay is destroyed along with its window, and then a new one is made.
            if (!m_hud)
                m_hud = new kit::ProgressHUD(host);
            m_hud->setMode(kit::ProgressHUD::Mode::Indeterminate);
            m_hud->setLabelText(QString());
            m_hud->show(true);
        }
    }
}

// --- the announced headline ------------------------------------------------------------------

std::optional<ZYTop> ZYRootViewController::topAtIndex(int index)
{
    // requestFinished() stores a single headline, so index 0 is the only one that can succeed, and
    // none does before the first answer.
    if (index < 0 || index >= m_pushTops.size())
        return std::nullopt;
    return m_pushTops.at(index);
}

void ZYRootViewController::requestFinished(kit::HttpRequest* request)
{
    if (m_hud)
        m_hud->hide(true);
    // An answer that can't be read as a headline leaves the user on the home screen with no
    // message; only the spinner goes away.
    const std::optional<ZYTop> top = ZYContentAnswers::parseOneHeadline(request->responseString());
    if (!top)
        return;
    // Filled before the reader is made, because the reader gets this object as its data source and
    // starts at index 0. An earlier headline is replaced, not added to.
    m_pushTops = {*top};
    auto* reader = new ZYTopScrollViewController(static_cast<ZYTopDetailViewDataSource*>(this), 0);
    reader->setInvolvedSchoolsAvailable(true);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(reader, true);
    else
        delete reader;
}

void ZYRootViewController::requestFailed(kit::HttpRequest* request)
{
    if (m_hud)
        m_hud->hide(true);
    // An answer past the size limit came through the network fine: say what is wrong with it.
    const QString message = request && request->tooLarge() ? QStringLiteral("内容过大，无法显示")
                                                           : QStringLiteral("请检查您的网络是否正常");
    // This alert has no second button, and its tag matches no branch in
    // alertViewClickedButtonAtIndex(), so closing it has no further effect here.
    auto* alert = new kit::AlertView(QString(), message, this, QStringLiteral("确定"));
    alert->setTag(kFailureAlertTag);
    showAlert(alert);
}

// --- buttons ---------------------------------------------------------------------------------

void ZYRootViewController::buttonPressed(Button* button)
{
    if (!button)
        return;
    // Tag 104 becomes case 4 and opens the subscriptions. Case 7 is the one that shows a sheet
    // instead of pushing a screen.
    switch (button->tag() - 100) {
    case 0: pushTopCenterViewController(); break;
    case 1: pushSchoolCenterViewController(); break;
    case 2: pushFreeEstimationViewController(); break;
    case 3: pushRankingCenterViewController(); break;
    case 4: pushSchoolSubscriptionViewController(); break;
    case 5: pushMyCollectionViewController(); break;
    case 6: pushSettingViewController(); break;
    case 7: showActionSheet(); break;
    default: break;
    }
}

// Takes over the controller: it is either pushed or, when there is no navigation controller,
// deleted. Null is accepted, so callers can pass on what the registry returns without checking it.
void ZYRootViewController::pushWithTransition(ViewController* controller, bool moveIn)
{
    NavigationController* nav = navigationController();
    if (!controller)
        return;
    if (!nav) {
        delete controller;
        return;
    }
    const Transition t = moveIn ? Transition::moveIn(kScreenTransitionSeconds, Transition::Subtype::FromTop)
                                : Transition::fade(kScreenTransitionSeconds, Transition::Subtype::FromTop);
    // The transition is put on the navigation view before the push, and the push itself isn't
    // animated, so the two effects don't run on top of each other.
    nav->view()->addTransition(t);
    nav->pushViewController(controller, false);
}

void ZYRootViewController::pushTopCenterViewController()
{
    ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
    auto* top = new ZYTopTabViewController;
    // The count picks the first tab: with one or more fresh headlines the subscribed list opens,
    // otherwise the global one.
    if (sniffer->freshTopCount() >= 1)
        top->setSelectedViewController(top->subscribedViewController());
    else
        top->setSelectedViewController(top->globalViewController());
    pushWithTransition(top);
    // Must come after the count has been read above. The badge itself is brought up to date by
    // updateTopCenterButton(), at the latest when the home screen appears again.
    sniffer->setFreshTopCount(0);
}

// This method and the four after it get their screens from the registry, so this code depends on a
// registry key and not on the screen's class.
void ZYRootViewController::pushSchoolCenterViewController()
{
    pushWithTransition(ZYScreenRegistry::make(ZYScreenRegistry::Screen::SchoolCenter));
}

void ZYRootViewController::pushFreeEstimationViewController()
{
    pushWithTransition(ZYScreenRegistry::make(ZYScreenRegistry::Screen::FreeEstimation));
}

void ZYRootViewController::pushRankingCenterViewController()
{
    pushWithTransition(ZYScreenRegistry::make(ZYScreenRegistry::Screen::RankingCenter));
}

void ZYRootViewController::pushSchoolSubscriptionViewController()
{
    pushWithTransition(ZYScreenRegistry::make(ZYScreenRegistry::Screen::SchoolSubscription));
}

void ZYRootViewController::pushMyCollectionViewController()
{
    pushWithTransition(ZYScreenRegistry::make(ZYScreenRegistry::Screen::MyCollection));
}

// The route of the home button: no automatic database update, and the home screen's fade in place
// of the platform animation.
void ZYRootViewController::pushSettingViewController() { pushSettingViewController(false, false); }

// The animated form serves the database alert, where the user has already agreed to update; see
// alertViewClickedButtonAtIndex().
void ZYRootViewController::pushSettingViewController(bool updateDatabaseAutomatically, bool animated)
{
    ZYScreenRegistry::Options options;
    options.updateDatabaseAutomatically = updateDatabaseAutomatically;
    ViewController* settings = ZYScreenRegistry::make(ZYScreenRegistry::Screen::Setting, options);
    if (!settings)
        return;
    if (animated) {
        // This branch bypasses pushWithTransition(), so it has to delete the unpushed controller
        // itself.
        if (NavigationController* nav = navigationController())
            nav->pushViewController(settings, true);
        else
            delete settings;
        return;
    }
    pushWithTransition(settings);
}

// --- badges ----------------------------------------------------------------------------------

QString ZYRootViewController::topBadgeText(int freshTopCount)
{
    if (freshTopCount <= 0)
        return {};
    if (freshTopCount >= 100)
        return QStringLiteral("N");
    return QString::number(freshTopCount);
}

QString ZYRootViewController::settingBadgeText(bool hasNewDatabase, bool hasNewAppVersion)
{
    const int n = (hasNewDatabase ? 1 : 0) + (hasNewAppVersion ? 1 : 0);
    return n > 0 ? QString::number(n) : QString();
}

// Creates, changes or removes a badge depending on the text; empty text means no badge. The badge
// is found again by its tag below the button, so no member has to keep a pointer to it.
void ZYRootViewController::setBadge(int buttonTag, int badgeTag, const QPointF& offset, const QString& text)
{
    Button* b = button(buttonTag);
    if (!b)
        return;
    auto* badge = qobject_cast<BadgeView*>(b->viewWithTag(badgeTag));
    if (text.isEmpty()) {
        if (badge) {
            // Detached at once although deletion is deferred: a call that comes in between no
            // longer finds the old badge and makes a new one instead of writing to one about to
            // go.
            badge->removeFromSuperview();
            badge->deleteLater();
        }
        return;
    }
    if (!badge) {
        badge = new BadgeView(b, offset);
        badge->setTag(badgeTag);
    }
    badge->setBadgeText(text);
}

void ZYRootViewController::updateTopCenterButton()
{
    setBadge(TopCenterTag, kTopBadgeTag, QPointF(-20, 11), topBadgeText(ZYDataSniffer::dataSniffer()->freshTopCount()));
}

void ZYRootViewController::updateSettingButton()
{
    const ZYDataSniffer* s = ZYDataSniffer::dataSniffer();
    // Both flags are read each time, so the database and version answers may come in either order:
    // the first can show "1" and the second raise it to "2".
    setBadge(SettingTag, kSettingBadgeTag, QPointF(-10, 10), settingBadgeText(s->hasNewDatabase(), s->hasNewAppVersion()));
}

BadgeView* ZYRootViewController::topBadge() const
{
    Button* b = button(TopCenterTag);
    return b ? qobject_cast<BadgeView*>(b->viewWithTag(kTopBadgeTag)) : nullptr;
}

BadgeView* ZYRootViewController::settingBadge() const
{
    Button* b = button(SettingTag);
    return b ? qobject_cast<BadgeView*>(b->viewWithTag(kSettingBadgeTag)) : nullptr;
}

// --- the sniffer -----------------------------------------------------------------------------

void ZYRootViewController::dataSnifferDidFinishCheckingSubscribedTops(ZYDataSniffer*) { updateTopCenterButton(); }

// The badge is refreshed whatever the result, so that it also disappears when there is no update
// any more. The alert follows only if there is one.
void ZYRootViewController::dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer* sniffer)
{
    updateSettingButton();
    if (!sniffer->hasNewAppVersion())
        return;
    auto* alert = new kit::AlertView(QStringLiteral("发现软件新版本"), QStringLiteral("下载新版本, 可以得到更好的体验哦!"), this,
                                     QStringLiteral("稍后再看"), {QStringLiteral("立即更新")});
    // The tag is what tells this alert from the database one when its button is pressed.
    alert->setTag(kAppVersionAlertTag);
    showAlert(alert);
}

void ZYRootViewController::dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer* sniffer)
{
    updateSettingButton();
    if (!sniffer->hasNewDatabase())
        return;
    auto* alert = new kit::AlertView(QStringLiteral("发现数据库新版本"), QStringLiteral("下载新版本, 可以得到最新的学校及专业信息哦!"),
                                     this, QStringLiteral("稍后再看"), {QStringLiteral("立即更新")});
    alert->setTag(kDatabaseAlertTag);
    showAlert(alert);
}

// Records the alert in m_alerts, which tracks it for as long as it exists, and in m_waitingAlerts,
// which holds it until its turn. The alert returned may therefore not be visible yet.
kit::AlertView* ZYRootViewController::showAlert(kit::AlertView* alert)
{
    // Drops entries whose alerts have been destroyed, which keeps the list from growing.
    m_alerts.removeAll(nullptr);
    // Two answers can come at once (catalogue and program): the second waits for the first
    // to go instead of being drawn over it.
    m_alerts.append(alert);
    m_waitingAlerts.append(alert);
    showNextAlert();
    return alert;
}

void ZYRootViewController::presentAlert(kit::AlertView* alert)
{
    // Queued, so the next alert is looked for only after the closing one has finished its own
    // dismissal code.
    connect(alert, &kit::AlertView::didDismissWithButtonIndex, this, &ZYRootViewController::showNextAlert,
            Qt::QueuedConnection);
    // Covers an alert that is destroyed without being dismissed, which would otherwise leave the
    // queue stuck. If both signals arrive, the extra call does no harm: showNextAlert() shows
    // nothing while another alert is visible.
    connect(alert, &QObject::destroyed, this, &ZYRootViewController::showNextAlert, Qt::QueuedConnection);
    alert->show();
}

void ZYRootViewController::showNextAlert()
{
    m_waitingAlerts.removeAll(nullptr);
    // If A is visible when B is added, B stays in the queue here; A's dismissal calls this again,
    // lastAlert() is then null and B is shown.
    if (m_waitingAlerts.isEmpty() || lastAlert())
        return;
    // Oldest first. Taking the alert out of the list also ends this object's duty to delete it in
    // the destructor.
    presentAlert(m_waitingAlerts.takeFirst());
}

QList<kit::AlertView*> ZYRootViewController::waitingAlerts() const
{
    QList<kit::AlertView*> out;
    for (const auto& a : m_waitingAlerts) {
        if (a)
            out.append(a);
    }
    return out;
}

// Searches from the newest entry back and skips alerts that are hidden or destroyed.
// showNextAlert() uses a null result as the sign that the front is free.
kit::AlertView* ZYRootViewController::lastAlert() const
{
    for (qsizetype i = m_alerts.size() - 1; i >= 0; --i) {
        if (m_alerts[i] && m_alerts[i]->isVisible())
            return m_alerts[i];
    }
    return nullptr;
}

QList<kit::AlertView*> ZYRootViewController::visibleAlerts() const
{
    QList<kit::AlertView*> out;
    for (const auto& a : m_alerts) {
        if (a && a->isVisible())
            out.append(a);
    }
    return out;
}

void ZYRootViewController::alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex)
{
    // Index 1 is the "立即更新" button of the two update alerts; other choices need no action.
    if (buttonIndex != 1)
        return;
    // The alert tags 100 and 101 equal two button tags, but they are compared only on alerts, so
    // they don't clash.
    if (alertView->tag() == kDatabaseAlertTag)
        pushSettingViewController(true, true);
    else if (alertView->tag() == kAppVersionAlertTag)
        kit::Application::shared()->openURL(setting("appStoreURL"));
}

// --- recommend to friends --------------------------------------------------------------------

QString ZYRootViewController::composeSNSTextContent() { return kRecommendBody + QStringLiteral("下载地址") + downloadSite(); }

QString ZYRootViewController::composeEmailTextContent()
{
    // Only the address is escaped, since it comes from the build settings: an & in it becomes
    // &amp;amp; and can't break the markup.
    return QStringLiteral("<p>") + kRecommendBody + QStringLiteral("</p><p>下载地址") + downloadSite().toHtmlEscaped()
        + QStringLiteral("</p>");
}

// Has its own shorter wording rather than kRecommendBody, so a change to the recommendation has to
// be made in both places.
QString ZYRootViewController::composeSMSTextContent()
{
    return QStringLiteral("找到一个非常棒的美国留学客户端软件，Plenx推出的，快去下载试试吧，让我们的美国留学一手掌控！下载地址")
        + downloadSite();
}

QString ZYRootViewController::emailSubject() { return QStringLiteral("推荐你一个美国留学的必备手机客户端, Plenx推出的哦!"); }

QString ZYRootViewController::snsTitle()
{
    return QStringLiteral("美国留学必备移动客户端-Plenx") + setting("portalDomainName") + QStringLiteral("出品!");
}

QString ZYRootViewController::recommendPictureURL()
{
    // An address set in the build settings wins; otherwise one is put together from the download
    // site and the picture's name.
    const QString configured = setting("recommendPictureURL");
    if (!configured.isEmpty())
        return configured;
    QString site = downloadSite();
    // Trailing slashes are removed so that exactly one joins the parts: a site ending in "/app//"
    // gives "/app/sns_plenx.gif".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QLatin1Char('/') + QLatin1String(kRecommendPictureName);
}

// Tries the GIF name first and then the PNG. The result is a null image if neither resource is
// found.
QImage ZYRootViewController::recommendPicture()
{
    QString path = kit::Resources::imagePath(QLatin1String(kRecommendPictureName));
    if (path.isEmpty())
        path = kit::Resources::imagePath(QStringLiteral("sns_plenx.png"));
    return path.isEmpty() ? QImage() : QImage(path);
}

void ZYRootViewController::showActionSheet()
{
    m_share->showInView(view());
}

kit::ActionSheet* ZYRootViewController::actionSheet() const { return m_share->sheet(); }

void ZYRootViewController::showSNSPicker()
{
    NavigationController* nav = navigationController();
    // Both conditions are checked before the transition is added below, so the navigation view
    // doesn't get an animation with no new screen to go with it.
    if (!nav || !ZYScreenOpeners::shareEditorOpener())
        return;
    ZYShareEditorRequest request;
    request.sharedImageName = QLatin1String(kRecommendPictureName);
    request.sharedImage = recommendPicture();
    request.sourceType = 4;
    request.sharedURL = recommendPictureURL();
    request.sharedText = composeSNSTextContent();
    // The "url" entry is the download site, while sharedURL above is the address of the picture.
    // The text is sent twice, as sharedText and as "summary".
    request.sharedDictionary = {{QStringLiteral("summary"), request.sharedText},
                                {QStringLiteral("title"), snsTitle()},
                                {QStringLiteral("url"), downloadSite()}};
    nav->view()->addTransition(Transition::moveIn(kScreenTransitionSeconds, Transition::Subtype::FromTop));
    ZYScreenOpeners::openShareEditor(request, nav);
}

bool ZYRootViewController::showEmailPicker()
{
    // The composer is made through a callback, so it is built only if the sheet asks for it. The
    // second callback puts the alert it is given into this screen's queue, so it can't cover one
    // already showing.
    return m_share->presentMail([this] { return makeEmailComposer(); }, [this](kit::AlertView* alert) {
        alert->setDelegate(this);
        alert->setTag(kNoMailAlertTag);
        showAlert(alert);
    });
}

kit::MailComposeViewController* ZYRootViewController::makeEmailComposer()
{
    kit::MailComposeViewController* composer = m_share->newMailComposer(emailSubject(), composeEmailTextContent());
    // The attachment is named .jpg to go with attachJpeg(), although the picture is looked up
    // under GIF and PNG names.
    ZYShareViaSheet::attachJpeg(composer, recommendPicture(), QStringLiteral("sns_plenx.jpg"));
    return composer;
}

void ZYRootViewController::showSMSPicker()
{
    m_share->presentMessage([this] { return makeSMSComposer(); });
}

kit::MessageComposeViewController* ZYRootViewController::makeSMSComposer()
{
    return m_share->newMessageComposer(composeSMSTextContent());
}
