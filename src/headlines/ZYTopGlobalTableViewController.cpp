/*
 * Shows the cached global headlines at once on appearing, then asks for newer ones if the last
 * load is stale. Requests take their bounds from the publish dates on show: upwards for a refresh,
 * downwards for a footer page. After a load the list is read back from the cache and the date
 * range is recomputed, so the next request starts from the right place.
 */
#include "headlines/ZYTopGlobalTableViewController.h"

#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/Clock.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

ZYTopGlobalTableViewController::ZYTopGlobalTableViewController(TableViewStyle, QObject* parent)
    : ZYTopFeedViewController(ZYTopTypeGlobal, QString::fromLatin1(kCellIdentifier), parent)
{
}

ZYTopGlobalTableViewController::~ZYTopGlobalTableViewController() = default;

void ZYTopGlobalTableViewController::viewDidLoad()
{
    createRefreshHeaderAndFooter();
}

void ZYTopGlobalTableViewController::viewWillAppear(bool)
{
    view();
    // The article reader shows the toolbar, so it is hidden again here, on the tab screen's
    // navigation stack when that screen is set.
    if (NavigationController* nav = m_topViewController ? m_topViewController->navigationController()
                                                        : navigationController())
        nav->setToolbarHidden(true, false);

    readLastUpdateTime(QString::fromLatin1(kLastUpdateTimeKey));
    reloadTopsFromCache();
    updateVisiblePublishDateRange();
    attachFooter(!m_tops.isEmpty());

    if (isLoading())
        return;
    // A load 100 seconds ago ends here; one 200 seconds ago, or none on record, goes on to
    // refresh.
    if (m_lastUpdateTime) {
        const qint64 age = m_lastUpdateTime->secsTo(kit::Clock::now());
        // A last load "in the future" (the clock was set back) is not fresh.
        if (age >= 0 && age <= kStaleAfterSeconds)
            return;
    }
    refresh();
}

void ZYTopGlobalTableViewController::upLoadTableViewDataSource()
{
    startRequest(ZYContentService::newsByPublishDateRangeURL(m_visibleMaxPublishDate, ZYContentService::kMaxPublishDate,
                                                             ZYContentService::kPageSize),
                 RefreshDirectionNewer);
}

void ZYTopGlobalTableViewController::next()
{
    showFooterLoading();
    downLoadTableViewDataSource();
}

void ZYTopGlobalTableViewController::downLoadTableViewDataSource()
{
    startRequest(ZYContentService::newsByPublishDateRangeURL(0, m_visibleMinPublishDate, ZYContentService::kPageSize),
                 RefreshDirectionOlder);
}

void ZYTopGlobalTableViewController::doneLoadingTableViewDataSource()
{
    // A refresh and a footer page can be out together, so the header is released when the last of
    // them is answered.
    if (!isLoading() && m_refreshHeaderView)
        m_refreshHeaderView->finishLoading();
    if (finishingDirection() == RefreshDirectionNewer) {
        ZYTopDataController::dataController().refreshTops(ZYTopTypeGlobal);
        m_needsPresentingNextIndicator = true;
    }
    reloadTopsFromCache();
    updateVisiblePublishDateRange();
    updateNextIndicator();
    setLastUpdateTimeNow(QString::fromLatin1(kLastUpdateTimeKey));
}
