/*
 * Shows one list of headlines in a table and fetches newer or older ones for it, with the
 * kind-specific steps left to subclasses. A pull on the header or a touch on the footer button
 * reaches a virtual method, and startRequest sends what a subclass asks for, tagged with its
 * direction. The answer or failure comes back through answered(), which lowers the outstanding
 * count and then calls doneLoadingTableViewDataSource(). The table and the pushed reader both read
 * m_tops, so replacing that list changes what both see.
 */
#include "headlines/ZYTopFeedViewController.h"

#include "data/ZYAppDataController.h"
#include "data/ZYTopDataController.h"
#include "headlines/ZYTopCell.h"
#include "headlines/ZYTopScrollViewController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "kit/core/Clock.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

// The visible range starts inverted, maximum at the lowest date and minimum at the highest, which
// is also what updateVisiblePublishDateRange() leaves for an empty list.
ZYTopFeedViewController::ZYTopFeedViewController(int topType, const QString& cellIdentifier, QObject* parent)
    : ViewController(parent),
      m_visibleMaxPublishDate(ZYContentService::kMinPublishDate),
      m_visibleMinPublishDate(ZYContentService::kMaxPublishDate),
      m_topType(topType),
      m_cellIdentifier(cellIdentifier)
{
    m_tops.reserve(10);
}

ZYTopFeedViewController::~ZYTopFeedViewController()
{
    // Detached header and footer belong to nobody else.
    if (m_refreshHeaderView && !m_refreshHeaderView->parentWidget())
        delete m_refreshHeaderView.data();
    if (m_footerView && !m_footerView->parentWidget())
        delete m_footerView.data();
}

void ZYTopFeedViewController::loadView()
{
    auto* table = new TableView(QRectF(0, 0, Screen::kWidth, Screen::kHeight - Screen::kStatusBarHeight),
                                TableViewStyle::Plain);
    table->setObjectName(QStringLiteral("topFeedTable"));
    table->setAutoresizingMask(FlexibleSize);
    // kRowHeight and ZYTopCell::kHeight are separate constants, both 64. The cell's introduction
    // ends at 28 + 30 = 58, so a smaller row height would soon cut it.
    table->setRowHeight(kRowHeight);
    table->setDataSource(this);
    table->setTableDelegate(this);
    m_tableView = table;
    setView(table);
}

TableView* ZYTopFeedViewController::tableView()
{
    // Called for its side effect: loadView() is what sets m_tableView.
    view();
    return m_tableView;
}

std::optional<ZYTop> ZYTopFeedViewController::topAtIndex(int index)
{
    // The reader may ask with an index from before a reload. It gets a copy, so a headline it
    // holds outlives the next change of m_tops.
    if (index < 0 || index >= m_tops.size())
        return std::nullopt;
    return m_tops.at(index);
}

void ZYTopFeedViewController::createRefreshHeaderAndFooter()
{
    // The header and footer are each built only when absent, so a repeated call keeps the existing
    // ones.
    if (!m_refreshHeaderView) {
        m_refreshHeaderView = new PullToRefreshHeaderView(this);
        m_refreshHeaderView->attachToScrollView(tableView());
    }
    if (!m_footerView) {
        auto* footer = new View(QRectF(0, 0, tableView()->bounds().width(), kFooterHeight));
        footer->setObjectName(QStringLiteral("topFeedFooter"));
        footer->setBackgroundColor(Qt::transparent);
        footer->setAutoresizingMask(FlexibleWidth);

        m_footerButton = new Button(Button::Type::Custom, QRectF(8, 9, 304, 33));
        m_footerButton->setTag(kFooterButtonTag);
        m_footerButton->setBackgroundImage(QStringLiteral("top_footer_more_button.png"));
        m_footerButton->setTitle(QStringLiteral("显示下20条"));
        // White on the deep-tint key, like the white spinner beside it.
        m_footerButton->setTitleColor(Qt::white);
        // Small enough to leave the spinner at its place room before "正在载入...".
        m_footerButton->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
        m_footerButton->setTitleShadowColor(QColor(0, 0, 0, 90));
        connect(m_footerButton, &Control::touchUpInside, this, [this] { footerAction(); });
        footer->addSubview(m_footerButton);

        // Added after the button, so it lies over it: x 80 to 111 and y 10 to 41 fall inside the
        // button's 8 to 312 and 9 to 42.
        m_footerSpinner = new ActivityIndicatorView(ActivityIndicatorView::Style::White);
        m_footerSpinner->setTag(kFooterSpinnerTag);
        m_footerSpinner->setFrame(QRectF(80, 10, 31, 31));
        m_footerSpinner->setAutoresizingMask(FlexibleAllMargins);
        // Stopping does not hide the spinner, so showFooterLoading() and updateNextIndicator()
        // must set its visibility themselves.
        m_footerSpinner->setHidesWhenStopped(false);
        footer->addSubview(m_footerSpinner);
        m_footerSpinner->setHidden(true);
        m_footerView = footer;
    }
}

bool ZYTopFeedViewController::isFooterAttached() const
{
    // Without the m_footerView test, a table with no footer would compare null with null and count
    // as attached.
    return m_tableView && m_footerView && m_tableView->tableFooterView() == m_footerView;
}

void ZYTopFeedViewController::attachFooter(bool attached)
{
    if (!m_tableView)
        return;
    m_tableView->setTableFooterView(attached ? m_footerView.data() : nullptr);
}

void ZYTopFeedViewController::showFooterLoading()
{
    // The button is created just before the spinner, so this one test covers both.
    if (!m_footerSpinner)
        return;
    m_footerSpinner->setHidden(false);
    m_footerSpinner->startAnimating();
    m_footerButton->setTitle(QStringLiteral("正在载入..."));
}

void ZYTopFeedViewController::refresh()
{
    // Goes through the header instead of calling upLoadTableViewDataSource() directly, so the
    // header shows its loading state.
    if (m_refreshHeaderView && m_refreshHeaderView->isAttached())
        m_refreshHeaderView->startLoading();
}

void ZYTopFeedViewController::updateVisiblePublishDateRange()
{
    m_visibleMaxPublishDate = ZYContentService::kMinPublishDate;
    m_visibleMinPublishDate = ZYContentService::kMaxPublishDate;
    // Each date can only narrow the inverted start values. Dates 300, 100 and 200, if within the
    // service's limits, end as minimum 100 and maximum 300.
    for (const ZYTop& top : std::as_const(m_tops)) {
        m_visibleMinPublishDate = qMin(m_visibleMinPublishDate, top.publishDate);
        m_visibleMaxPublishDate = qMax(m_visibleMaxPublishDate, top.publishDate);
    }
}

void ZYTopFeedViewController::updateNextIndicator()
{
    // Also undoes showFooterLoading(): the spinner is hidden and the button gets its normal title
    // back.
    if (m_needsPresentingNextIndicator) {
        attachFooter(true);
        if (m_footerSpinner) {
            m_footerSpinner->stopAnimating();
            m_footerSpinner->setHidden(true);
        }
        if (m_footerButton) {
            m_footerButton->setHidden(false);
            m_footerButton->setTitle(QStringLiteral("显示下20条"));
        }
    } else {
        attachFooter(false);
    }
}

void ZYTopFeedViewController::startRequest(const QUrl& url, unsigned direction)
{
    // Only the latest direction is kept here, as a fallback for a null request. After a refresh
    // (1) and then a footer page (16) it holds 16, while the refresh's answer still carries tag 1.
    m_refreshDirection = direction;
    // Counted before the start, so even an answer delivered during startGet() would find its
    // request in the count.
    ++m_outstanding;
    // The request carries its direction as its tag.
    ZYContentService::startGet(url, this, int(direction));
}

void ZYTopFeedViewController::requestFinished(kit::HttpRequest* request)
{
    const ZYHeadlinePage page = ZYContentAnswers::readHeadlinePage(request, m_topType);
    // With no older page to expect, tag 16 makes the flag false and the footer goes at the next
    // updateNextIndicator(); tag 1 makes it true, since a short refresh says nothing about the
    // archive's end. The flag must be settled before answered() runs the subclass's step.
    const unsigned direction = request ? unsigned(request->tag()) : m_refreshDirection;
    if (page.olderPageMayExist())
        m_needsPresentingNextIndicator = true;
    else
        // A short page of older headlines is the end of the archive.
        m_needsPresentingNextIndicator = direction != RefreshDirectionOlder;
    answered(request, true);
}

void ZYTopFeedViewController::requestFailed(kit::HttpRequest* request)
{
    showFailureNotice(request);
    // m_needsPresentingNextIndicator stays as it was, so a failed older page does not count as the
    // end of the archive.
    answered(request, false);
}

void ZYTopFeedViewController::answered(kit::HttpRequest* request, bool)
{
    // finishingDirection() is valid only during the doneLoadingTableViewDataSource() call below.
    // With two requests out, the first answer lowers the count from 2 to 1, so isLoading() is
    // still true in that call.
    m_finishingDirection = request ? unsigned(request->tag()) : m_refreshDirection;
    if (m_outstanding > 0)
        --m_outstanding;
    doneLoadingTableViewDataSource();
    m_finishingDirection = RefreshDirectionNone;
}

void ZYTopFeedViewController::showFailureNotice(const kit::HttpRequest* request)
{
    QWidget* host = nullptr;
    // Tested first so that a notice does not build the view; the key window serves instead.
    if (isViewLoaded())
        host = kit::OverlayView::windowOf(view());
    if (!host)
        host = Window::keyWindow();
    if (host)
        kit::ProgressHUD::showRequestFailureNotice(host, request);
}

void ZYTopFeedViewController::reloadTopsFromCache()
{
    // The table takes its row count from m_tops, so the list and the table's reload belong
    // together.
    m_tops = ZYTopDataController::dataController().allTopsWithType(m_topType);
    if (m_tableView)
        m_tableView->reloadData();
}

void ZYTopFeedViewController::setLastUpdateTimeNow(const QString& key)
{
    // Set before the header is refreshed, because the header asks for it through
    // pullToRefreshDataSourceLastUpdated().
    m_lastUpdateTime = kit::Clock::now();
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    defaults.setDate(key, *m_lastUpdateTime);
    defaults.synchronize();
    if (m_refreshHeaderView)
        m_refreshHeaderView->refreshLastUpdatedDate();
}

void ZYTopFeedViewController::readLastUpdateTime(const QString& key)
{
    m_lastUpdateTime = kit::UserDefaults::standard().dateValue(key);
    if (m_refreshHeaderView)
        m_refreshHeaderView->refreshLastUpdatedDate();
}

int ZYTopFeedViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_tops.size());
}

TableViewCell* ZYTopFeedViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(m_cellIdentifier);
    // The cast is null both for no reusable cell and for one of another class; either way a new
    // cell is made.
    if (!qobject_cast<ZYTopCell*>(cell)) {
        cell = new ZYTopCell(TableViewCellStyle::Default, m_cellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    configureCell(cell, indexPath);
    return cell;
}

void ZYTopFeedViewController::configureCell(TableViewCell* cell, const IndexPath& indexPath)
{
    auto* topCell = qobject_cast<ZYTopCell*>(cell);
    if (!topCell || indexPath.row < 0 || indexPath.row >= m_tops.size())
        return;
    const ZYTop& top = m_tops.at(indexPath.row);
    topCell->setTop(top);
    // Set on every pass, because setTop() does nothing for an unchanged headline although it may
    // have been read since.
    topCell->setRead(ZYAppDataController::dataController().isTopRead(top));
}

double ZYTopFeedViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

void ZYTopFeedViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < m_tops.size()) {
        // The reader pages over this controller's live list, not a copy.
        auto* reader = new ZYTopScrollViewController(this, indexPath.row);
        reader->setInvolvedSchoolsAvailable(true);
        // The tab screen's navigation stack comes first, the feed's own second; with neither, the
        // reader has no owner and is deleted.
        NavigationController* nav = m_topViewController ? m_topViewController->navigationController() : nullptr;
        if (!nav)
            nav = navigationController();
        if (nav)
            nav->pushViewController(reader, true);
        else
            delete reader;
    }
    table->deselectRowAtIndexPath(indexPath, true);
}

void ZYTopFeedViewController::pullToRefreshDidTriggerRefresh(PullToRefreshHeaderView*)
{
    upLoadTableViewDataSource();
}

bool ZYTopFeedViewController::pullToRefreshDataSourceIsLoading(PullToRefreshHeaderView*)
{
    // True for any outstanding request, so a footer page still loading also makes the header see
    // the feed as busy.
    return isLoading();
}

std::optional<QDateTime> ZYTopFeedViewController::pullToRefreshDataSourceLastUpdated(PullToRefreshHeaderView*)
{
    return m_lastUpdateTime;
}
