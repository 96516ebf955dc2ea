/*
 * Keeps one stored yes-or-no setting, a table switch and a push subscription in agreement. The
 * stored value leads: viewWillAppear brings the subscription into line with it and the cell draws
 * its switch from it. Turning the switch on stores and subscribes at once, while turning it off
 * merely opens an alert, and the alert's answer does the storing and unsubscribing. Reloading the
 * table after that answer puts the switch back to what is stored.
 */
#include "settings/ZYSettingNotificationViewController.h"

#include "kit/core/UserDefaults.h"
#include "kit/platform/PushClient.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {
QString key() { return QLatin1String(ZYSettingNotificationViewController::kChannelPublicKey); }
} // namespace

ZYSettingNotificationViewController::ZYSettingNotificationViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
{
    setTitle(QStringLiteral("通知提醒设置"));
}

ZYSettingNotificationViewController::~ZYSettingNotificationViewController()
{
    // An alert can still be open when the screen goes; without its delegate it has no one to
    // report a late tap to.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    if (m_tableView)
        m_tableView->setDataSource(nullptr);
}

TableView* ZYSettingNotificationViewController::tableView()
{
    // Asking for the view runs loadView if that has not happened yet, which is what fills
    // m_tableView; returning the field alone could give null.
    view();
    return m_tableView;
}

void ZYSettingNotificationViewController::loadView()
{
    m_tableView = new TableView(Screen::bounds().adjusted(0, 0, 0, -Screen::kStatusBarHeight), m_style);
    m_tableView->setObjectName(QStringLiteral("notificationTableView"));
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    setView(m_tableView);
}

void ZYSettingNotificationViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSettingNotificationViewController::backAction));
}

void ZYSettingNotificationViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    kit::PushClient* push = kit::PushClient::shared();
    // Three cases: no value means the user has never chosen, true and false are choices made
    // earlier. Reading it as a plain bool would merge the first with a refusal.
    const std::optional<bool> on = defaults.boolValue(key());
    if (!on) {
        // A first visit counts as consent: true is stored and the channel subscribed. On the next
        // visit the value exists, so the branch below runs instead.
        defaults.setBool(key(), true);
        defaults.synchronize();
        push->subscribeToChannel(broadcastChannel());
    } else if (*on) {
        // As at the device token's arrival: a service that knows no channel of this device gets
        // the stale local copy dropped before the subscription.
        push->getSubscribedChannels(this, [push](std::optional<QSet<QString>> channels, const QString&) {
            // No set at all means the query gave no answer, which differs from an empty set; the
            // subscription is then left as it is.
            if (!channels)
                return;
            // One channel of whatever name is enough to skip the unsubscribe step, since the set
            // is not searched for the broadcast channel.
            if (!channels->isEmpty()) {
                push->subscribeToChannel(broadcastChannel());
                return;
            }
            // The subscription waits in the completion callback so that it cannot overtake the
            // unsubscribe. The callback ignores the result, so a failed unsubscribe still leads to
            // a subscribe, and it captures just the push client, not this screen.
            push->unsubscribeFromChannel(broadcastChannel(), push,
                                         [push](bool, const QString&) { push->subscribeToChannel(broadcastChannel()); });
        });
    } else {
        push->unsubscribeFromChannel(broadcastChannel());
    }
    // Comes after the default has been stored above, so a first visit draws the switch as on.
    m_tableView->reloadData();
}

TableViewCell* ZYSettingNotificationViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath&)
{
    const QString identifier = QStringLiteral("NotificationSwitchCell");
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto* control = new Switch(QRectF(0, 0, 79, 27));
        control->setTag(kSwitchTag);
        control->setObjectName(QStringLiteral("channelPublicSwitch"));
        // Connected once, when the cell is built; connecting for a reused cell as well would run
        // switched several times for one tap.
        connect(control, &Control::valueChanged, this, [this, control] { switched(control); });
        cell->setAccessoryView(control);
    }
    cell->textLabel()->setText(QStringLiteral("Plenx推送通知"));
    // Set for reused cells too, since the control may still show a position the user did not
    // confirm. With nothing stored it shows off.
    if (auto* control = qobject_cast<Switch*>(cell->accessoryView()))
        control->setOn(kit::UserDefaults::standard().boolValue(key()).value_or(false));
    return cell;
}

Switch* ZYSettingNotificationViewController::channelSwitch() const
{
    if (!m_tableView)
        return nullptr;
    // The table may have no cell for the row at the moment, hence the null result.
    TableViewCell* cell = m_tableView->cellForRowAtIndexPath({0, 0});
    return cell ? qobject_cast<Switch*>(cell->accessoryView()) : nullptr;
}

void ZYSettingNotificationViewController::switched(Switch* control)
{
    // Turning on needs no question and takes effect here. Turning off leaves the stored value at
    // true until the alert is answered.
    if (control->isOn()) {
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        defaults.setBool(key(), true);
        defaults.synchronize();
        kit::PushClient::shared()->subscribeToChannel(broadcastChannel());
        return;
    }
    // An alert replaced by a newer one must not change the setting when it is answered later.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    m_alert = new kit::AlertView(QString(), QStringLiteral("取消通知后将无法收到美国留学的重大消息，确定取消吗?"), this,
                                 QStringLiteral("取消"), {QStringLiteral("确定")});
    m_alert->show();
}

void ZYSettingNotificationViewController::alertViewClickedButtonAtIndex(kit::AlertView*, int buttonIndex)
{
    // Index 1 is the confirming button; other indexes leave the setting and the subscription
    // untouched.
    if (buttonIndex == 1) {
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        defaults.setBool(key(), false);
        defaults.synchronize();
        kit::PushClient::shared()->unsubscribeFromChannel(broadcastChannel());
    }
    // After a cancel the control shows off but true is still stored, so the redraw turns it on
    // again. After a confirmation false is stored and it stays off.
    m_tableView->reloadData();
}

void ZYSettingNotificationViewController::backAction()
{
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewControllerAnimated(true);
}
