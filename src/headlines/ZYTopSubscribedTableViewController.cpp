/*
 * Lists the headlines of the subscribed schools, or covers the list with an empty-state view when
 * there are none. Each appearance rereads the subscriptions, and that list picks the display and
 * goes into the requests for newer and older headlines. The visible publish dates bound those
 * requests, and a finished load fills the rows from the cache again, so the date range has to be
 * updated after each reload. The table methods share one test, whether m_tops is empty, to switch
 * between headline rows and a single placeholder row.
 */
#include "headlines/ZYTopSubscribedTableViewController.h"

#include "data/ZYAppDataController.h"
#include "data/ZYTopDataController.h"
#include "headlines/ZYTopCell.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

namespace {
// One factory serves all instances. As a function-local static it is built on first use, so it is
// ready even for a caller that installs a factory during static initialization.
ZYTopSubscribedTableViewController::ScreenFactory& addSubscriptionFactory()
{
    static ZYTopSubscribedTableViewController::ScreenFactory factory;
    return factory;
}
} // namespace

ZYTopSubscribedTableViewController::ZYTopSubscribedTableViewController(TableViewStyle, QObject* parent)
    : ZYTopFeedViewController(ZYTopTypeSubscribed, QString::fromLatin1(kCellIdentifier), parent)
{
}

// While the empty-state view sits in the list, its parent widget deletes it. Detached, it has no
// parent and must be deleted here. The QPointer reads null if the view is already gone, which
// rules out a second delete.
ZYTopSubscribedTableViewController::~ZYTopSubscribedTableViewController()
{
    if (m_noSubscriptionView && !m_noSubscriptionView->parentWidget())
        delete m_noSubscriptionView.data();
}

void ZYTopSubscribedTableViewController::setAddSubscriptionScreenFactory(ScreenFactory factory)
{
    addSubscriptionFactory() = std::move(factory);
}

void ZYTopSubscribedTableViewController::viewDidLoad()
{
    createRefreshHeaderAndFooter();
    // Built once and left without a parent; viewWillAppear puts it into the list and takes it out
    // again.
    createNoSubscriptionView();
    readLastUpdateTime(QString::fromLatin1(kLastUpdateTimeKey));
}

void ZYTopSubscribedTableViewController::createNoSubscriptionView()
{
    const QRectF b = tableView()->bounds();
    auto* empty = new View(b);
    empty->setObjectName(QStringLiteral("noSubscriptionView"));
    empty->setBackgroundColor(Qt::white);
    empty->setAutoresizingMask(FlexibleSize);

    auto* headline = new Label(QRectF(0, 90, b.width(), 33));
    headline->setObjectName(QStringLiteral("noSubscriptionTitle"));
    headline->setText(QStringLiteral("您还未订阅任何学校动态"));
    headline->setFont(Font::boldSystemFontOfSize(18));
    headline->setTextAlignment(TextAlignment::Center);
    headline->setAutoresizingMask(FlexibleWidth);
    empty->addSubview(headline);

    auto* hint = new Label(QRectF(0, 135, b.width(), 20));
    hint->setObjectName(QStringLiteral("noSubscriptionHint"));
    hint->setText(QStringLiteral("您可以点击下面按钮添加学校"));
    hint->setFont(Font::systemFontOfSize(14));
    hint->setTextAlignment(TextAlignment::Center);
    hint->setAutoresizingMask(FlexibleWidth);
    empty->addSubview(hint);

    // Centred on a width of 320: 78 + 164 + 78.
    m_addButton = new Button(Button::Type::Custom, QRectF(78, 174, 164, 35));
    m_addButton->setObjectName(QStringLiteral("addSubscriptionButton"));
    m_addButton->setBackgroundColor(Qt::transparent);
    m_addButton->setImage(QStringLiteral("top_button_add_subscriptions_normal.png"), ControlStateNormal);
    m_addButton->setImage(QStringLiteral("top_button_add_subscriptions_highlighted.png"), ControlStateHighlighted);
    connect(m_addButton, &Control::touchUpInside, this, &ZYTopSubscribedTableViewController::addSubscriptionButtonPressed);
    empty->addSubview(m_addButton);

    m_noSubscriptionView = empty;
}

// The view exists from loading onwards, so its existence alone says nothing: it must also be a
// child of the list and not hidden.
bool ZYTopSubscribedTableViewController::isShowingNoSubscriptionView() const
{
    return m_noSubscriptionView && m_tableView && m_noSubscriptionView->parentWidget() == m_tableView
        && !m_noSubscriptionView->isHidden();
}

void ZYTopSubscribedTableViewController::viewWillAppear(bool)
{
    // Called for its effect, as the result is dropped: the lines below use m_tableView without a
    // null check.
    view();
    // Inside the tab screen this feed is a plain subview, so the navigation controller is asked of
    // the containing screen first.
    if (NavigationController* nav = m_topViewController ? m_topViewController->navigationController()
                                                        : navigationController())
        nav->setToolbarHidden(true, false);
    m_subscriptions = ZYAppDataController::dataController().allSchoolSubscribed();

    // Without schools there is nothing to ask for: the header and footer go, scrolling stops, and
    // the return comes before any request is started.
    if (m_subscriptions.isEmpty()) {
        if (m_refreshHeaderView)
            m_refreshHeaderView->detach();
        attachFooter(false);
        if (m_noSubscriptionView) {
            // Over the visible part of the list, wherever it is scrolled to.
            m_noSubscriptionView->setFrame(QRectF(m_tableView->contentOffset(), m_tableView->bounds().size()));
            m_tableView->addSubview(m_noSubscriptionView);
            m_tableView->bringSubviewToFront(m_noSubscriptionView);
        }
        m_tableView->setScrollEnabled(false);
        return;
    }

    // Undoes the empty branch step by step, since the same list is reused once a school has been
    // subscribed. The detached view is kept for the next time.
    if (m_noSubscriptionView && m_noSubscriptionView->parentWidget())
        m_noSubscriptionView->removeFromSuperview();
    m_tableView->setScrollEnabled(true);
    if (m_refreshHeaderView)
        m_refreshHeaderView->attachToScrollView(m_tableView);
    reloadTopsFromCache();
    // The footer appears when the cache yields exactly a full page, a sign that older headlines
    // may exist. One headline fewer and it stays away.
    attachFooter(m_tops.size() == ZYContentService::kPageSize);
    updateVisiblePublishDateRange();

    // The cached rows are already in place at this point, so the list is not blank while the
    // request runs. A load still under way from an earlier appearance is left to finish instead of
    // being doubled.
    if (!isLoading() && m_refreshHeaderView && m_refreshHeaderView->isAttached())
        refresh();
}

// Asks for the window from the newest visible date up to kMaxPublishDate. With visible dates 300
// to 500 that is 500 and later, while downLoadTableViewDataSource asks for 0 to 300.
void ZYTopSubscribedTableViewController::upLoadTableViewDataSource()
{
    startRequest(ZYContentService::newsByPublishDateRangeForSchoolsURL(m_subscriptions, m_visibleMaxPublishDate,
                                                                       ZYContentService::kMaxPublishDate,
                                                                       ZYContentService::kPageSize),
                 RefreshDirectionNewer);
}

void ZYTopSubscribedTableViewController::loadMoreTops()
{
    showFooterLoading();
    downLoadTableViewDataSource();
}

void ZYTopSubscribedTableViewController::downLoadTableViewDataSource()
{
    startRequest(ZYContentService::newsByPublishDateRangeForSchoolsURL(m_subscriptions, 0, m_visibleMinPublishDate,
                                                                       ZYContentService::kPageSize),
                 RefreshDirectionOlder);
}

void ZYTopSubscribedTableViewController::doneLoadingTableViewDataSource()
{
    ZYTopDataController& cache = ZYTopDataController::dataController();
    // Only a load of newer headlines refreshes the cache, and it does so before the reload below
    // reads from it. It also offers the next page again, which the size check further down can
    // take back.
    if (finishingDirection() == RefreshDirectionNewer) {
        cache.refreshTops(ZYTopTypeSubscribed);
        m_needsPresentingNextIndicator = true;
    }
    reloadTopsFromCache();
    kit::UserDefaults::standard().setInteger(QString::fromLatin1(kMaxPublishDateKey),
                                             cache.maxSubscribedTopPublishDate());
    // Fewer rows than one page means there is no next page to offer, whichever direction was
    // loaded.
    if (m_tops.size() < ZYContentService::kPageSize)
        m_needsPresentingNextIndicator = false;
    updateVisiblePublishDateRange();
    if (!isLoading() && m_refreshHeaderView)
        m_refreshHeaderView->finishLoading();
    // Nothing subscribed any more (the answer came after the list was emptied): no footer.
    if (m_subscriptions.isEmpty() || isShowingNoSubscriptionView())
        attachFooter(false);
    else
        updateNextIndicator();
    // Stamped after loads in both directions, and also when the subscriptions were emptied
    // meanwhile.
    setLastUpdateTimeNow(QString::fromLatin1(kLastUpdateTimeKey));
}

void ZYTopSubscribedTableViewController::addSubscriptionButtonPressed()
{
    // Works on a copy, so replacing the factory during the call cannot destroy the function being
    // run. Calling an empty std::function would throw, hence the test.
    const ScreenFactory factory = addSubscriptionFactory();
    if (!factory)
        return;
    // Looked up before the factory runs, so no screen is created that nobody could push.
    NavigationController* nav = m_topViewController ? m_topViewController->navigationController() : navigationController();
    if (!nav)
        return;
    if (ViewController* screen = factory())
        nav->pushViewController(screen, true);
}

// An empty feed still reports one row, which tableViewCellForRowAtIndexPath fills with the
// placeholder. Both must keep testing m_tops in the same way.
int ZYTopSubscribedTableViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return m_tops.isEmpty() ? 1 : int(m_tops.size());
}

TableViewCell* ZYTopSubscribedTableViewController::tableViewCellForRowAtIndexPath(TableView* table,
                                                                                const IndexPath& indexPath)
{
    if (!m_tops.isEmpty())
        return ZYTopFeedViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    const QString identifier = QString::fromLatin1(kPlaceholderCellIdentifier);
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    // The text is set only on creation because it does not vary. The placeholder has an identifier
    // of its own, so a reused cell is not a headline cell.
    if (!cell) {
        // A plain row: no detail text to make room for.
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setAccessoryType(TableViewCellAccessoryType::None);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->textLabel()->setFont(Font::systemFontOfSize(16));
        cell->textLabel()->setTextAlignment(TextAlignment::Center);
        cell->textLabel()->setText(QStringLiteral("您所订阅的学校暂时没有最头条"));
    }
    return cell;
}

void ZYTopSubscribedTableViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    // The placeholder row has no headline behind it, so the tap only clears the highlight and does
    // not reach the base class.
    if (m_tops.isEmpty()) {
        table->deselectRowAtIndexPath(indexPath, true);
        return;
    }
    ZYTopFeedViewController::tableViewDidSelectRowAtIndexPath(table, indexPath);
}
