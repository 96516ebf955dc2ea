/*
 * Shows the schools that match the chosen ranking criteria, best rank first, and shares the
 * ranking page by social network, mail or message. A search starts when the screen appears with
 * m_inSearchMode set: startSearch copies the criteria on the main thread, a worker runs doSearch,
 * and searchDone brings the rows back to the main thread, where viewUpdate reloads the table.
 * m_searching admits one search at a time, and together with m_inSearchMode it tells an unfinished
 * search from one without matches. Sharing goes through m_share, which calls back into the pickers
 * here.
 */
#include "ranking/ZYRankingCenterViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYShareViaSheet.h"
#include "app/chrome/ZYToolbarSupport.h"
#include "kit/core/BuildSettings.h"
#include "kit/overlays/OverlayView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/RowHeightCache.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"
#include "ranking/ZYRankingCenterSchoolCell.h"
#include "ranking/ZYRankingFilterViewController.h"
#include "ranking/ZYRankingSearchDataSource.h"
#include "schools/search/ZYSchoolOrder.h"

#include <QFutureWatcher>
#include <QtConcurrent>

using namespace kit::ui;

namespace {

QString setting(const char* key) { return kit::BuildSettings::shared().string(QLatin1String(key)); }

// The space at the end sets the text off from the site address that the compose methods append
// directly.
const QString kRankingBody = QStringLiteral("了解最新美国大学U.S.News排名，查看历年的排名变化趋势，就去Plenx排名中心 ");

Button* imageButton(const QString& image, double w, double h, const QString& name)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, w, h));
    button->setObjectName(name);
    button->setBackgroundImage(image);
    return button;
}

// One hook for the process, empty until a test sets it. Being local to the function, it is built
// on first use and does not depend on the order of static initialisation.
ZYRankingCenterViewController::SearchHook& searchHook()
{
    static ZYRankingCenterViewController::SearchHook hook;
    return hook;
}

} // namespace

void ZYRankingCenterViewController::setSearchHookForTesting(SearchHook hook) { searchHook() = std::move(hook); }

// The share handlers are matched by position: social network, then mail, then message. Swapping
// two would open the wrong picker.
ZYRankingCenterViewController::ZYRankingCenterViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
    , m_share(new ZYShareViaSheet(this, {[this] { showSNSPicker(); }, [this] { showEmailPicker(); },
                                         [this] { showSMSPicker(); }}))
{
}

ZYRankingCenterViewController::~ZYRankingCenterViewController()
{
    // The overlay covers the window, not this screen: it must not stay behind.
    if (m_hud) {
        // The delegate is cleared before hiding, so the overlay cannot call hudWasHidden on a
        // screen that is being destroyed. Hiding without animation leaves no fade to outlast it.
        m_hud->setDelegate(nullptr);
        m_hud->hide(false);
    }
    if (m_alert)
        m_alert->setDelegate(nullptr);
    // The table holds plain pointers to this object for its rows and events. Cutting them here
    // keeps it from calling overrides that are gone once this destructor ends.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
}

// --- the list --------------------------------------------------------------------------------

void ZYRankingCenterViewController::sortByRank(ZYSchoolListRows& schools)
{
    // The school center's rank order, best first.
    ZYSchoolOrder::sort(schools, ZYSchoolOrder::Rank, ZYSchoolOrder::Descending);
}

// Runs on the worker thread, so it is limited to its argument and the data source. Anything it
// reads beyond those must be usable off the main thread.
ZYSchoolListRows ZYRankingCenterViewController::doSearch(const QStringList& rankingDescriptions)
{
    ZYSchoolListRows schools = ZYRankingSearchDataSource::schoolsWithOptions(rankingDescriptions);
    sortByRank(schools);
    return schools;
}

void ZYRankingCenterViewController::startSearch()
{
    // A second request is dropped, not queued, while one is under way; m_searching is cleared in
    // searchDone.
    if (m_searching)
        return;
    m_searching = true;
    // Everything the worker needs, taken here: it touches nothing of this screen.
    const QStringList criteria = ZYRankingSearchDataSource::dataSource().selected();
    // Has to come before QtConcurrent::run below, while no worker is using the data source yet.
    ZYRankingSearchDataSource::prepareForWorkerThreads();

    // An unloaded view has no window to cover, so the key window takes its place. With neither,
    // the search still runs, just without an overlay.
    QWidget* host = isViewLoaded() ? kit::OverlayView::windowOf(view()) : nullptr;
    if (!host)
        host = Window::keyWindow();
    if (host) {
        auto* hud = new kit::ProgressHUD(host);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->setMode(kit::ProgressHUD::Mode::Indeterminate);
        hud->setLabelText(QStringLiteral("正在为您查询,请等待!"));
        hud->setSquare(true);
        hud->setMinSize(QSize(100, 100));
        hud->setDelegate(this);
        m_hud = hud;
        hud->show(true);
    }
    // Owned by this screen: when it goes, the answer goes with the watcher.
    auto* watcher = new QFutureWatcher<ZYSchoolListRows>(this);
    // Connected before setFuture, as a quick search could otherwise finish before anyone listens.
    // deleteLater only deletes once control is back in the event loop, so the watcher's result can
    // still be read on the next line.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        searchDone(watcher->result());
    });
    // The lambda takes copies and no this pointer, so the worker can run on after the screen has
    // gone. The hook is copied too: replacing it later does not touch a search already started.
    watcher->setFuture(QtConcurrent::run([criteria, hook = searchHook()] {
        if (hook)
            hook();
        return doSearch(criteria);
    }));
}

void ZYRankingCenterViewController::searchDone(const ZYSchoolListRows& schools)
{
    m_schools = schools;
    // Cleared before viewUpdate, because the row count reads it during the reload: with no matches
    // and m_searching still true the table would get 0 rows instead of the single notice row.
    m_searching = false;
    // The list goes in at once, under the overlay while it fades: waiting for the fade to end
    // would cost the user its 300 ms on top of the search.
    viewUpdate();
    if (m_hud && m_hud->isShown())
        m_hud->hide(true);
}

void ZYRankingCenterViewController::hudWasHidden(kit::ProgressHUD* hud)
{
    // Compared because a new search may have put up its own overlay while the old one was still
    // fading; the old one's late call must not clear the pointer to the new one.
    if (hud == m_hud)
        m_hud = nullptr;
    // Nothing to show here: searchDone put the list in before the fade began, and an overlay
    // hidden from outside while the worker runs leaves the list to searchDone.
}

// Shared by all screens of this class and kept between visits. It has no lock here, so it is for
// the main thread and not for doSearch.
RowHeightCache& ZYRankingCenterViewController::rowHeightCache()
{
    static RowHeightCache cache;
    return cache;
}

void ZYRankingCenterViewController::viewUpdate()
{
    // Also read by the row count, so it is cleared before reloadData. An empty result then gives 1
    // row, the notice, where a pending search gives 0.
    m_inSearchMode = false;
    rowHeightCache().reserve(int(m_schools.size()));
    // The view may not be loaded yet. The rows then wait in m_schools, and the table reads them
    // from there once it exists.
    if (m_tableView) {
        m_tableView->reloadData();
        // A new result starts at its first row, not at the scroll position of the previous list.
        m_tableView->setContentOffset(QPointF(0, 0));
    }
    emit searchFinished();
}

// --- the screen ------------------------------------------------------------------------------

void ZYRankingCenterViewController::viewDidLoad()
{
    setTitle(QStringLiteral("排名中心"));
    View* root = view();
    root->setBackgroundColor(Qt::white);

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYRankingCenterViewController::backAction));
    m_searchButton = imageButton(QStringLiteral("navigation_search_button.png"), 48, 29, QStringLiteral("searchButton"));
    connect(m_searchButton, &Control::touchUpInside, this, &ZYRankingCenterViewController::filterAction);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(m_searchButton, this));

    m_shareButton = imageButton(QStringLiteral("share_no_icon.png"), 70, 19, QStringLiteral("shareButton"));
    connect(m_shareButton, &Control::touchUpInside, this, &ZYRankingCenterViewController::shareAction);
    m_shareButtonItem = new BarButtonItem(m_shareButton, this);
    // The flexible space after the button takes up the remaining width and so keeps the button at
    // the left edge.
    setToolbarItems({m_shareButtonItem, BarButtonItem::flexibleSpace(this)});

    m_tableView = new TableView(root->bounds(), m_style);
    m_tableView->setObjectName(QStringLiteral("rankingTableView"));
    m_tableView->setAutoresizingMask(FlexibleSize);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    root->addSubview(m_tableView);
}

void ZYRankingCenterViewController::viewWillAppear(bool animated)
{
    // Asking for the view makes sure it is loaded, with its table, before the search below looks
    // for a window to cover.
    view();
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(false, animated);
        // The toolbar belongs to the navigation controller and is met again on each appearance, so
        // the background is added only when no direct child has this name; otherwise images would
        // pile up.
        if (Toolbar* toolbar = nav->toolbar();
            toolbar && !toolbar->findChild<View*>(QStringLiteral("toolbarBackgroundImage"), Qt::FindDirectChildrenOnly))
            setToolbarBackgroundImageToolbar(QStringLiteral("tool_bar"), toolbar);
    }
    // The flag stays set until viewUpdate, so coming back during a search calls startSearch again,
    // which m_searching turns away. After that, returning from a school's page keeps the list
    // without a new search.
    if (m_inSearchMode)
        startSearch();
}

void ZYRankingCenterViewController::backAction()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The fade is the whole animation, so the pop itself is not animated; otherwise both would
    // play at once.
    nav->view()->addTransition(Transition::fade(kBackTransitionSeconds, Transition::Subtype::None, AnimationCurve::Linear));
    nav->popViewControllerAnimated(false);
}

void ZYRankingCenterViewController::filterAction()
{
    NavigationController* nav = navigationController();
    // During a search the filter stays closed: startSearch would drop a request made with the new
    // criteria, and the list would show the old ones.
    if (!nav || m_searching)
        return;
    auto* filter = new ZYRankingFilterViewController;
    filter->setCenterViewController(this);
    nav->pushViewController(filter, true);
}

// --- table -----------------------------------------------------------------------------------

int ZYRankingCenterViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // One row saying so when nothing matches, rather than a blank table.
    return m_schools.isEmpty() ? (m_inSearchMode || m_searching ? 0 : 1) : int(m_schools.size());
}

TableViewCell* ZYRankingCenterViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    // With an empty list the table has at most one row, so this can only be the notice.
    if (m_schools.isEmpty()) {
        const QString identifier = QString::fromLatin1(kNoContentCellIdentifier);
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
        if (!cell) {
            // The notice is the same each time, so it is filled in once here and a reused cell
            // needs no further work. Its own identifier also keeps plain cells away from the cast
            // below.
            cell = new TableViewCell(TableViewCellStyle::Default, identifier);
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            cell->textLabel()->setFont(Font::systemFontOfSize(16));
            cell->textLabel()->setNumberOfLines(0);
            cell->textLabel()->setTextAlignment(TextAlignment::Center);
            cell->textLabel()->setText(QStringLiteral("没有匹配内容，建议减少筛选条件"));
        }
        return cell;
    }
    const QString identifier = QString::fromLatin1(ZYRankingCenterSchoolCell::kReuseIdentifier);
    // The cast is unchecked and relies on this identifier being given to school cells alone.
    auto* cell = static_cast<ZYRankingCenterSchoolCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new ZYRankingCenterSchoolCell(identifier);
    if (ip.row >= 0 && ip.row < m_schools.size()) {
        cell->setSchool(m_schools.at(ip.row));
        // The index counts from 1 while ip.row counts from 0: row 2 becomes index 3, the last red
        // badge, and row 3 becomes index 4, the first blue one.
        cell->setIndex(ip.row + 1);
    }
    return cell;
}

double ZYRankingCenterViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip)
{
    // Covers the notice row: with an empty list, row 0 is not below size 0 and gets the fixed
    // height.
    if (ip.row < 0 || ip.row >= m_schools.size())
        return kNoContentRowHeight;
    const ZYSchool& school = m_schools.at(ip.row);
    // The key is made of the two names because they are what varies the height; a new line that
    // wraps in the cell would have to join it. The separator keeps pairs apart that would run
    // together, such as "AB" with "C" and "A" with "BC".
    return rowHeightCache().height(school.E_Name + QChar(0x1f) + school.S_Name,
                                   [&school] { return ZYRankingCenterSchoolCell::cellHeightWithSchool(school); });
}

void ZYRankingCenterViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    // Done before the range check, so a touched notice row loses its highlight too, though it
    // opens nothing.
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row < 0 || ip.row >= m_schools.size())
        return;
    ZYScreenOpeners::openSchoolDetail(m_schools.at(ip.row).IndexID, navigationController());
}

// --- share -----------------------------------------------------------------------------------

QString ZYRankingCenterViewController::composeSNSTextContent()
{
    return QStringLiteral("【分享Plenx#美国留学#最新U.S.News排名】") + kRankingBody + setting("portalRankingSite")
        + QStringLiteral(" (分享自PlenxiPhone客户端) ");
}

QString ZYRankingCenterViewController::composeSMSTextContent()
{
    return QStringLiteral("在Plenx找到的美国大学排名信息，推荐给你。") + kRankingBody + setting("portalRankingSite");
}

QString ZYRankingCenterViewController::composeEmailTextContent()
{
    // This text is HTML, so the addresses from the settings are escaped: an & in a query becomes
    // &amp;amp;. The message and social texts are plain and take them as they are.
    return QStringLiteral("<p>在Plenx找到非常完整的美国大学排名信息，推荐给你。</p><p>") + kRankingBody
        + setting("portalRankingSite").toHtmlEscaped() + QStringLiteral(" (分享自PlenxiPhone客户端)</p><p>你也可以下载客户端，让美国留学一手掌控！")
        + setting("portalAppDownloadSite").toHtmlEscaped() + QStringLiteral("</p>");
}

QString ZYRankingCenterViewController::emailSubject()
{
    return QStringLiteral("推荐: 最新美国大学U.S.News排名信息, 查看历年的排名变化趋势 - 来自Plenx") + setting("portalDomainName");
}

QString ZYRankingCenterViewController::snsTitle() { return QStringLiteral("查看美国大学最新TIMES综合排名和专业排名"); }

void ZYRankingCenterViewController::shareAction()
{
    NavigationController* nav = navigationController();
    m_share->showFromToolbar(nav ? nav->toolbar() : nullptr);
}

kit::ActionSheet* ZYRankingCenterViewController::actionSheet() const { return m_share->sheet(); }

void ZYRankingCenterViewController::showSNSPicker()
{
    NavigationController* nav = navigationController();
    // Checked before the transition is added, so that without an editor to open the screen does
    // not animate for nothing.
    if (!nav || !ZYScreenOpeners::shareEditorOpener())
        return;
    ZYShareEditorRequest request;
    request.sourceType = 3;
    // Set before the dictionary, whose summary is built from it plus the download address.
    request.sharedText = composeSNSTextContent();
    request.sharedDictionary = {
        {QStringLiteral("summary"), QString(request.sharedText + QLatin1Char(' ') + setting("portalAppDownloadSite"))},
        {QStringLiteral("title"), snsTitle()},
        {QStringLiteral("url"), setting("timesRankingSite")}};
    nav->view()->addTransition(Transition::moveIn(kBackTransitionSeconds, Transition::Subtype::FromTop, AnimationCurve::Linear));
    ZYScreenOpeners::openShareEditor(request, nav);
}

void ZYRankingCenterViewController::showSMSPicker()
{
    m_share->presentMessage([this] { return makeSMSComposer(); });
}

kit::MessageComposeViewController* ZYRankingCenterViewController::makeSMSComposer()
{
    return m_share->newMessageComposer(composeSMSTextContent());
}

bool ZYRankingCenterViewController::showEmailPicker()
{
    // The second function runs with the alert to show in place of a composer. Delegate and tag are
    // set before show() so that an answer can be recognised, and m_alert lets the destructor
    // detach an alert still open.
    return m_share->presentMail([this] { return makeEmailComposer(); }, [this](kit::AlertView* alert) {
        alert->setDelegate(this);
        alert->setTag(kNoMailAlertTag);
        m_alert = alert;
        alert->show();
    });
}

kit::MailComposeViewController* ZYRankingCenterViewController::makeEmailComposer()
{
    return m_share->newMailComposer(emailSubject(), composeEmailTextContent());
}
