/*
 * Shows one school's headlines from the local data controller and asks the content service for
 * newer or older ones. Each request is bounded by the publish dates of the rows on view; when it
 * is done, doneLoadingTableViewDataSource reads the rows again and updates those bounds for the
 * next request. The time of the last load is stored under a key per school and decides whether the
 * list refreshes when it appears. Paging, header and footer come from the base class.
 */
#include "schools/ZYSchoolTopTableViewController.h"

#include "app/chrome/ZYSchoolTabBarController.h"
#include "app/chrome/ZYTabBarControllerSupport.h"
#include "data/ZYTopDataController.h"
#include "headlines/ZYTopScrollViewController.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/Clock.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

using namespace kit::ui;

ZYSchoolTopTableViewController::ZYSchoolTopTableViewController(const ZYSchool& school, QObject* parent)
    : ZYTopFeedViewController(ZYTopTypeSchool, QString::fromLatin1(kCellIdentifier), parent), m_school(school)
{
    setTitle(QStringLiteral("最头条"));
}

ZYSchoolTopTableViewController::~ZYSchoolTopTableViewController() = default;

// Joins the common key and the school's IndexID, so IndexID 12 gives
// "school_top_last_refresh_time_12". Reading and writing the time both go through here and so
// agree on the key.
QString ZYSchoolTopTableViewController::userDefaultsKeyForSchool(const ZYSchool& school)
{
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(kLastRefreshTimeKey)).arg(school.IndexID);
}

void ZYSchoolTopTableViewController::reloadSchoolTops()
{
    m_tops = ZYTopDataController::dataController().allSchoolTopsWithSchoolIndexID(m_school.IndexID);
    // The rows can be read before the table exists; they are then kept for its first load.
    if (m_tableView)
        m_tableView->reloadData();
}

void ZYSchoolTopTableViewController::viewDidLoad()
{
    createRefreshHeaderAndFooter();
    readLastUpdateTime(userDefaultsKeyForSchool(m_school));
    // The rows must be read before the date range is updated, because the range describes the rows
    // on view.
    reloadSchoolTops();
    updateVisiblePublishDateRange();
}

void ZYSchoolTopTableViewController::viewWillAppear(bool)
{
    // The result is not used; the call is there so that the view and its refresh header exist
    // before they are tested below.
    view();
    if (!isLoading() && m_refreshHeaderView && m_refreshHeaderView->isAttached()) {
        // Stays true when no earlier load is recorded, so a school opened for the first time
        // refreshes at once.
        bool stale = true;
        if (m_lastUpdateTime) {
            const qint64 age = m_lastUpdateTime->secsTo(kit::Clock::now());
            // An age of exactly 180 seconds is still fresh, 181 is stale. A negative age means the
            // clock was set back, and counts as stale so that the list is not stuck until the
            // clock catches up.
            stale = age < 0 || age > kStaleAfterSeconds;
        }
        if (stale)
            refresh();
    }
    // Runs whether or not a refresh was started, so stored headlines show without waiting for the
    // service.
    reloadSchoolTops();
}

void ZYSchoolTopTableViewController::upLoadTableViewDataSource()
{
    // Asks for the span from the newest visible headline up to the service's maximum date.
    startRequest(ZYContentService::newsByPublishDateRangeForSchoolURL(m_school.IndexID, m_visibleMaxPublishDate,
                                                                      ZYContentService::kMaxPublishDate,
                                                                      ZYContentService::kPageSize),
                 RefreshDirectionNewer);
}

void ZYSchoolTopTableViewController::next()
{
    showFooterLoading();
    downLoadTableViewDataSource();
}

void ZYSchoolTopTableViewController::downLoadTableViewDataSource()
{
    // The mirror of the newer request: from 0 up to the oldest visible headline.
    startRequest(ZYContentService::newsByPublishDateRangeForSchoolURL(m_school.IndexID, 0, m_visibleMinPublishDate,
                                                                      ZYContentService::kPageSize),
                 RefreshDirectionOlder);
}

void ZYSchoolTopTableViewController::doneLoadingTableViewDataSource()
{
    if (!isLoading() && m_refreshHeaderView)
        m_refreshHeaderView->finishLoading();
    if (finishingDirection() == RefreshDirectionNewer)
        ZYTopDataController::dataController().refreshSchoolTopsWithSchoolIndexID(m_school.IndexID);
    reloadSchoolTops();
    // Fewer rows than one page means there is nothing older to offer. The flag is cleared before
    // updateNextIndicator so that the footer can take it into account.
    if (m_tops.size() < ZYContentService::kPageSize)
        m_needsPresentingNextIndicator = false;
    updateVisiblePublishDateRange();
    updateNextIndicator();
    // Not tied to the direction: loading older headlines also restarts the 180 seconds.
    setLastUpdateTimeNow(userDefaultsKeyForSchool(m_school));
}

int ZYSchoolTopTableViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return m_tops.isEmpty() ? 1 : int(m_tops.size());
}

TableViewCell* ZYSchoolTopTableViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    if (!m_tops.isEmpty())
        return ZYTopFeedViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    const QString id = QString::fromLatin1(kPlaceholderCellIdentifier);
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, id);
        cell->textLabel()->setFont(Font::systemFontOfSize(16));
        cell->textLabel()->setTextAlignment(TextAlignment::Center);
    }
    cell->textLabel()->setText(QStringLiteral("该学校暂时没有最头条"));
    return cell;
}

void ZYSchoolTopTableViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    // The placeholder row of an empty list fails this test, so tapping it only removes the
    // selection.
    if (indexPath.row >= 0 && indexPath.row < m_tops.size()) {
        auto* reader = new ZYTopScrollViewController(this, indexPath.row);
        // Already on the school's own page: no way back to the school from here.
        reader->setInvolvedSchoolsAvailable(false);
        NavigationController* nav = navigationController();
        // As a tab, this controller may have no navigation controller of its own; the one of the
        // surrounding school detail is used then.
        if (!nav) {
            if (ZYSchoolTabBarController* detail = zySchoolTabBarController())
                nav = detail->navigationController();
        }
        // Without a navigation controller nothing takes the reader over, so it is deleted here.
        if (nav)
            nav->pushViewController(reader, true);
        else
            delete reader;
    }
    table->deselectRowAtIndexPath(indexPath, true);
}
