/*
 * Lists the schools the user subscribes to and lets them cancel a subscription. On each appearance
 * reloadSubscriptions joins the stored index IDs with the current catalogue snapshot and sorts the
 * result, then updateView shows the table or uncovers the empty picture behind it. The rows hold
 * bare pointers into m_catalogue, so rows and snapshot have to be replaced together. A swipe,
 * manage mode and a tap on a lost school all meet in confirmUnsubscribe; only the alert's answer
 * leads on to unsubscribe, which changes the store, the row list and the table in that order.
 */
#include "collection/ZYSubscriptionTableViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "collection/ZYAddSubscriptionViewController.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "schools/ZYECNameCell.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"

#include <QSet>
#include <algorithm>

using namespace kit::ui;

namespace {
// Dynamic property that carries the school's index ID on the alert, from confirmUnsubscribe to the
// answer.
const char* const kIndexIDProperty = "subscriptionIndexID";
// Used both to lay out the cell's labels and to measure row heights; if the two widths differed,
// names would wrap differently from the height reserved for them.
const double kNameWidth = ZYECNameCell::labelWidthBesideAccessory(ZYECNameCell::kDisclosureAccessoryWidth);

Button* imageButton(const QString& image, const QString& name)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    button->setObjectName(name);
    button->setBackgroundImage(image);
    return button;
}
} // namespace

ZYSubscriptionTableViewController::ZYSubscriptionTableViewController(QObject* parent)
    : ViewController(parent)
{
}

ZYSubscriptionTableViewController::~ZYSubscriptionTableViewController()
{
    // The alert outlives the screen while shown; its answer must not reach a deleted one.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    // The table may still exist here, and this object is both its data source and its delegate, so
    // both links are cut before the members go. The QPointer is null if the table went first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
}

void ZYSubscriptionTableViewController::viewDidLoad()
{
    setTitle(QStringLiteral("学校动态订阅"));
    View* root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF b = root->bounds();

    // Added before the table and filling the whole view, so the white table covers it; updateView
    // shows it simply by hiding the table. Its top 52.5 points lie behind the transparent strip
    // with the add button.
    m_imageView = new ImageView(b);
    m_imageView->setObjectName(QStringLiteral("subscriptionNoContentImage"));
    m_imageView->setImage(Screen::isTall() ? QStringLiteral("subscription_no_content_iphone5.png")
                                           : QStringLiteral("subscription_no_content.png"));
    m_imageView->setContentMode(ContentMode::Top);
    m_imageView->setAutoresizingMask(FlexibleSize);
    root->addSubview(m_imageView);

    // The three bar items are built once and kept as members, because manage mode takes the back
    // and manage buttons off the bar and doneAction puts the same ones back.
    m_backBarButton = imageBackButton(this, &ZYSubscriptionTableViewController::pushNav);
    Button* admin = imageButton(QStringLiteral("navigation_management_button.png"), QStringLiteral("manageButton"));
    connect(admin, &Control::touchUpInside, this, &ZYSubscriptionTableViewController::removeAction);
    m_adminBarButton = new BarButtonItem(admin, this);
    Button* done = imageButton(QStringLiteral("navigation_finish_button.png"), QStringLiteral("doneButton"));
    connect(done, &Control::touchUpInside, this, &ZYSubscriptionTableViewController::doneAction);
    m_doneBarButton = new BarButtonItem(done, this);
    navigationItem()->setLeftBarButtonItem(m_backBarButton);
    navigationItem()->setRightBarButtonItem(m_adminBarButton);

    m_topView = new View(QRectF(0, 0, b.width(), kTopViewHeight));
    m_topView->setObjectName(QStringLiteral("subscriptionTopView"));
    m_topView->setBackgroundColor(Qt::transparent);
    m_topView->setAutoresizingMask(FlexibleWidth);
    // Centred on a width of 320: 78 + 164 + 78.
    m_addButton = new Button(Button::Type::Custom, QRectF(78, 8, 164, 35));
    m_addButton->setObjectName(QStringLiteral("addSubscriptionButton"));
    m_addButton->setImage(QStringLiteral("top_button_add_subscriptions_normal.png"), ControlStateNormal);
    m_addButton->setImage(QStringLiteral("top_button_add_subscriptions_highlighted.png"), ControlStateHighlighted);
    connect(m_addButton, &Control::touchUpInside, this, &ZYSubscriptionTableViewController::add);
    m_topView->addSubview(m_addButton);
    root->addSubview(m_topView);

    m_tableView = new TableView(QRectF(0, kTopViewHeight, b.width(), b.height() - kTopViewHeight));
    m_tableView->setObjectName(QStringLiteral("subscriptionTableView"));
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setAutoresizingMask(FlexibleSize);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    root->addSubview(m_tableView);
}

void ZYSubscriptionTableViewController::viewWillAppear(bool animated)
{
    view();
    if (NavigationController* nav = navigationController()) {
        nav->setToolbarHidden(true, animated);
        nav->setNavigationBarHidden(false, animated);
    }
    // The rows come first, since updateView decides from m_subscriptions. It reloads the table
    // even when the re-read found nothing new.
    reloadSubscriptions();
    updateView();
}

void ZYSubscriptionTableViewController::reloadSubscriptions()
{
    // One shared list for every row instead of a catalogue query per school; rows point into it.
    const ZYSchoolListSnapshot catalogue = ZYDataController::sharedDataController().schoolList();
    const QList<qint32> subscribed = ZYAppDataController::dataController().allSchoolSubscribed();
    // Coming back to the same subscriptions over the same catalogue: the rows as they were.
    if (catalogue == m_catalogue && subscribed == m_subscribedRead)
        return;
    // Built aside from m_subscriptions, which keeps its old rows until the new list is sorted.
    QList<Subscription> list;
    list.reserve(subscribed.size());
    QSet<qint32> seen;
    seen.reserve(subscribed.size());
    for (qint32 id : subscribed) {
        // A repeated ID keeps its first place only: a stored 7, 3, 7 gives rows for 7 and 3.
        // Unsubscribing relies on one row per ID, as it removes just the first match.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        Subscription s;
        s.indexID = id;
        s.school = catalogue->find(id);
        list.append(s);
    }
    // By initial, ignoring case; rows without one (and lost schools) keep their store order at
    // the end, so the order stays a strict one.
    static const QString none;
    // Initials "b", "", "A" and a lost school come out as "A", "b", "", lost. Two rows without an
    // initial compare as equal, so the stable sort leaves them in store order.
    std::stable_sort(list.begin(), list.end(), [](const Subscription& a, const Subscription& b) {
        const QString& ia = a.school ? a.school->E_letter : none;
        const QString& ib = b.school ? b.school->E_letter : none;
        if (ia.isEmpty() || ib.isEmpty())
            return !ia.isEmpty() && ib.isEmpty();
        return ia.compare(ib, Qt::CaseInsensitive) < 0;
    });
    // The old rows go before the old snapshot they point into is let go at the end of the method.
    m_subscriptions = list;
    // Kept as read, with store order and duplicates, because the next appearance compares it with
    // another raw read; the sorted rows would hardly ever match.
    m_subscribedRead = subscribed;
    if (catalogue != m_catalogue)
        m_rowHeights.clear(); // another catalogue: names may have changed
    m_catalogue = catalogue;
}

void ZYSubscriptionTableViewController::updateView()
{
    // Before viewDidLoad there is no table, and this method is public.
    if (!m_tableView)
        return;
    if (m_subscriptions.isEmpty()) {
        // Hiding the table is what reveals the empty picture. The add button stays, being outside
        // the table.
        m_tableView->setHidden(true);
        return;
    }
    m_tableView->setHidden(false);
    m_tableView->reloadData();
}

void ZYSubscriptionTableViewController::add()
{
    // Nothing is handed back from the add screen: new subscriptions show up when viewWillAppear
    // reads the store again. Without a navigation controller no screen is created.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(new ZYAddSubscriptionViewController(TableViewStyle::Plain), true);
}

void ZYSubscriptionTableViewController::removeAction()
{
    // Goes through the override below, so the table switches along with the controller. Both the
    // left item and the stack's own back button are withdrawn, which leaves the done button as the
    // bar's way out of manage mode.
    setEditing(true, true);
    navigationItem()->setRightBarButtonItem(m_doneBarButton);
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setHidesBackButton(true);
    setTitle(QStringLiteral("管理学校订阅"));
}

void ZYSubscriptionTableViewController::doneAction()
{
    // Undoes removeAction step by step; whatever one of them changes on the bar, the other has to
    // reverse.
    setEditing(false, true);
    navigationItem()->setRightBarButtonItem(m_adminBarButton);
    navigationItem()->setLeftBarButtonItem(m_backBarButton);
    navigationItem()->setHidesBackButton(false);
    setTitle(QStringLiteral("学校动态订阅"));
}

void ZYSubscriptionTableViewController::setEditing(bool editing, bool animated)
{
    ViewController::setEditing(editing, animated);
    // Without a table only the controller's own state changes.
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
}

void ZYSubscriptionTableViewController::pushNav()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The pop itself is not animated, so the 0.4 second fade is the only movement seen.
    nav->view()->addTransition(Transition::fade(kBackTransitionSeconds, Transition::Subtype::FromTop, AnimationCurve::Linear));
    nav->popViewControllerAnimated(false);
}

QString ZYSubscriptionTableViewController::topNameFor(const Subscription& s)
{
    // A lost school 424242 reads "学校编号 424242", the one thing still known about it.
    return s.school ? s.school->E_Name : QStringLiteral("学校编号 %1").arg(s.indexID);
}

QString ZYSubscriptionTableViewController::bottomNameFor(const Subscription& s)
{
    return s.school ? s.school->S_Name : QStringLiteral("学校库中已没有这所学校");
}

double ZYSubscriptionTableViewController::rowHeightFor(const Subscription& s)
{
    // Measuring needs both names; a lost school or a missing name gets the fixed 50.
    if (!s.school || s.school->E_Name.isEmpty() || s.school->S_Name.isEmpty())
        return kFallbackRowHeight;
    return ZYECNameCell::preferredCellHeightWithEnglishNameWithChineseName(s.school->E_Name, s.school->S_Name,
                                                                           kNameWidth);
}

int ZYSubscriptionTableViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_subscriptions.size());
}

TableViewCell* ZYSubscriptionTableViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    // The cast holds because this method puts nothing but ZYECNameCell under the identifier.
    auto* cell = static_cast<ZYECNameCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new ZYECNameCell(identifier);
        cell->setLabelWidth(kNameWidth);
    }
    cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    // Set on every pass: a reused cell may come from a lost school's row, where the arrow was
    // taken away.
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    if (ip.row >= 0 && ip.row < m_subscriptions.size()) {
        const Subscription& s = m_subscriptions.at(ip.row);
        cell->setTopName(topNameFor(s));
        cell->setBottomName(bottomNameFor(s));
        // A school the catalogue lost has no detail to open: no arrow promising one.
        if (!s.school)
            cell->setAccessoryType(TableViewCellAccessoryType::None);
    }
    return cell;
}

double ZYSubscriptionTableViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip)
{
    if (ip.row < 0 || ip.row >= m_subscriptions.size())
        return kFallbackRowHeight;
    // Measured once per school while the catalogue stays: every appearance reloads the whole
    // list, hundreds of rows of wrapped names.
    const Subscription& s = m_subscriptions.at(ip.row);
    // Keyed by school rather than row, so heights stay right when a row above is removed or the
    // order changes. reloadSubscriptions empties the cache when the catalogue changes.
    auto it = m_rowHeights.constFind(s.indexID);
    if (it == m_rowHeights.cend())
        it = m_rowHeights.insert(s.indexID, rowHeightFor(s));
    return *it;
}

void ZYSubscriptionTableViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    // Deselected before anything else, so the highlight goes whichever way the tap leads.
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row < 0 || ip.row >= m_subscriptions.size())
        return;
    const Subscription& s = m_subscriptions.at(ip.row);
    // All a lost school's row can still do is go.
    if (!s.school)
        confirmUnsubscribe(s.indexID);
    else
        ZYScreenOpeners::openSchoolDetail(s.indexID, navigationController());
}

QString ZYSubscriptionTableViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView*,
                                                                                                   const IndexPath&)
{
    return QStringLiteral("取消订阅");
}

void ZYSubscriptionTableViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView*, TableViewCellEditingStyle style,
                                                                                  const IndexPath& ip)
{
    // Only asks. The row stays in the list and the table until the alert is answered with the
    // first button.
    if (style != TableViewCellEditingStyle::Delete || ip.row < 0 || ip.row >= m_subscriptions.size())
        return;
    confirmUnsubscribe(m_subscriptions.at(ip.row).indexID);
}

void ZYSubscriptionTableViewController::confirmUnsubscribe(qint32 indexID)
{
    // One question at a time: further requests are dropped while an alert exists. The QPointer
    // turns null once the alert is destroyed, and the next request can raise a new one.
    if (m_alert)
        return;
    auto* alert = new kit::AlertView(QString(), QStringLiteral("取消订阅后，将不能收到该校最新动态，您确定取消吗？"), this,
                                     QStringLiteral("确定取消"), {QStringLiteral("返回")});
    // The school, not the row: rows may move before the answer comes.
    alert->setProperty(kIndexIDProperty, indexID);
    m_alert = alert;
    alert->show();
}

void ZYSubscriptionTableViewController::alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex)
{
    // Button 0 is "确定取消"; any other answer leaves the subscription alone.
    if (!alertView || buttonIndex != 0)
        return;
    bool ok = false;
    // ok stays false when the alert carries no readable ID, so a missing property is not taken for
    // school 0.
    const qint32 indexID = alertView->property(kIndexIDProperty).toInt(&ok);
    if (ok)
        unsubscribe(indexID);
}

void ZYSubscriptionTableViewController::unsubscribe(qint32 indexID)
{
    // The store comes first, so the subscription ends even if the school has no row here any more.
    ZYAppDataController::dataController().setSchoolSubscribed(indexID, false);
    ZYTopDataController::dataController().clearSubscribedTops();
    // The rows no longer stand for what was read: subscribed again, the school must come back.
    m_subscribedRead.removeAll(indexID);
    // Looked up by ID now, since a reload during the question may have moved the row.
    const auto it = std::find_if(m_subscriptions.cbegin(), m_subscriptions.cend(),
                                 [indexID](const Subscription& s) { return s.indexID == indexID; });
    if (it == m_subscriptions.cend())
        return;
    const int row = int(it - m_subscriptions.cbegin());
    // The list shrinks before the table hears of it: the table takes its row count from
    // m_subscriptions, which must already be one shorter.
    m_subscriptions.removeAt(row);
    if (m_tableView)
        m_tableView->deleteRowsAtIndexPaths({IndexPath{0, row}}, TableViewRowAnimation::Fade);
    // Once the last row has gone, this hides the table and the empty picture appears.
    updateView();
}
