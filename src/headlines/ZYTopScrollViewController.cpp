/*
 * Shows headlines as articles in a horizontal pager, one web view per page, with a toolbar for
 * sharing, related schools and collecting. Each headline has a slot that is filled when its page
 * comes into view and emptied once the pager rests on another page. The active index ties the
 * parts together: scrolling changes it, and the toolbar, sheets and share texts look up their
 * headline through it. The headlines stay with the data source and are asked for anew each time,
 * so a list that shrinks meanwhile yields no headline instead of a stale one.
 */
#include "headlines/ZYTopScrollViewController.h"

#include "app/chrome/ZYCollectNotice.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYShareViaSheet.h"
#include "app/chrome/ZYToolbarSupport.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "headlines/ZYTopCell.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Resources.h"
#include "kit/core/Template.h"
#include "kit/overlays/OverlayView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "kit/ui/View.h"
#include "kit/web/WebEngine.h"

#include <QHash>
#include <cmath>

using namespace kit::ui;

namespace {

Button* imageButton(const QString& image, double w, double h, const QString& name)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, w, h));
    button->setObjectName(name);
    button->setBackgroundImage(image);
    return button;
}

const QString kCancelButton = QStringLiteral("取消");

} // namespace

// The source is not owned here. One that is also a QObject is watched, so source() can tell when
// it is gone; any other kind must outlive this screen. A negative index becomes 0, while the upper
// bound waits for viewDidLoad, where the count is read.
ZYTopScrollViewController::ZYTopScrollViewController(ZYTopDetailViewDataSource* dataSource, int index, QObject* parent)
    : ViewController(parent), m_rawSource(dataSource), m_activeIndex(qMax(0, index)), m_share(newShareSheet())
{
    if (auto* object = dynamic_cast<QObject*>(dataSource)) {
        m_sourceObject = object;
        m_watchesSourceObject = true;
    }
}

// Shares ownership, so the source lives at least as long as the screen and needs no watching. The
// raw pointer must be taken before the shared one is moved from; members are initialised in
// declaration order, so m_rawSource has to stay declared ahead of m_ownedSource.
ZYTopScrollViewController::ZYTopScrollViewController(std::shared_ptr<ZYTopDetailViewDataSource> dataSource, int index,
                                                     QObject* parent)
    : ViewController(parent), m_rawSource(dataSource.get()), m_ownedSource(std::move(dataSource)),
      m_activeIndex(qMax(0, index)), m_share(newShareSheet())
{
}

// The sheet and the web views are detached first, so that nothing they report during teardown
// reaches a half-destroyed controller.
ZYTopScrollViewController::~ZYTopScrollViewController()
{
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
    for (const auto& webView : std::as_const(m_webViewContainer))
        if (webView)
            webView->setDelegate(nullptr);
}

ZYShareViaSheet* ZYTopScrollViewController::newShareSheet()
{
    return new ZYShareViaSheet(this, {[this] { showSNSPicker(); }, [this] { showEmailPicker(); },
                                      [this] { showSMSPicker(); }});
}

// The schools sheet if there is one, otherwise the share sheet's. Both show methods test this,
// which keeps the two from being stacked.
kit::ActionSheet* ZYTopScrollViewController::visibleSheet() const
{
    return m_sheet ? m_sheet.data() : m_share->sheet();
}

// Null once a watched source has been destroyed. Callers go through here rather than through
// m_rawSource, which would dangle by then.
ZYTopDetailViewDataSource* ZYTopScrollViewController::source() const
{
    if (m_watchesSourceObject && !m_sourceObject)
        return nullptr;
    return m_rawSource;
}

int ZYTopScrollViewController::sourceCount() const
{
    ZYTopDetailViewDataSource* s = source();
    return s ? qMax(0, s->numberOfTops()) : 0;
}

// The index is checked against the present count on each call, because the feed can reload its
// list while the reader is open.
std::optional<ZYTop> ZYTopScrollViewController::sourceTop(int index) const
{
    ZYTopDetailViewDataSource* s = source();
    if (!s || index < 0 || index >= s->numberOfTops())
        return std::nullopt;
    return s->topAtIndex(index);
}

std::optional<ZYTop> ZYTopScrollViewController::visibleTop()
{
    return sourceTop(m_activeIndex);
}

// May be called before the view is loaded: the flag is then just stored, and viewDidLoad applies
// it through updateToolbarItem_Schools.
void ZYTopScrollViewController::setInvolvedSchoolsAvailable(bool available)
{
    m_involvedSchoolsAvailable = available;
    if (m_schoolsButton)
        updateToolbarItem_Schools();
}

// Gives an empty string when the template is not found, which leaves the page blank.
QString ZYTopScrollViewController::handledHTMLContent(const ZYTop& top)
{
    const QString path = kit::Resources::pathForResource(QStringLiteral("content_template"), QStringLiteral("html"));
    if (path.isEmpty())
        return QString();
    const QHash<QString, QString> variables{
        {QStringLiteral("title"), top.title},
        {QStringLiteral("ptime"), ZYTopCell::publishDateText(top.publishDate)},
        {QStringLiteral("body"), top.content},
        {QStringLiteral("theme"), QStringLiteral("body")},
    };
    return kit::Template::fillFile(path, variables, kit::Template::Escaping::Html);
}

void ZYTopScrollViewController::viewDidLoad()
{
    setTitle(QStringLiteral("动态详情"));
    View* root = view();
    root->setBackgroundColor(Qt::white);

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYTopScrollViewController::backAction));

    const int count = sourceCount();
    // The number of slots is fixed here for the life of the screen, even if the source grows or
    // shrinks later. Page bounds are therefore checked against this container, and headlines
    // against the source.
    m_webViewContainer = QList<QPointer<kit::WebView>>(count);
    // With 5 headlines, a requested index of 7 opens the last page, 4. The check for an empty list
    // matters, as the upper bound would be -1.
    if (count > 0)
        m_activeIndex = qBound(0, m_activeIndex, count - 1);

    auto* scroll = new ScrollView(root->bounds());
    scroll->setObjectName(QStringLiteral("topPagingScrollView"));
    scroll->setAutoresizingMask(FlexibleSize);
    scroll->setPagingEnabled(true);
    scroll->setDirectionalLockEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setScrollsToTop(false);
    // A height of 1 is less than the view's own, so the pager has no vertical range and up and
    // down drags are left to the article.
    scroll->setContentSize(QSizeF(root->bounds().width() * count, 1));
    scroll->setDelegate(this);
    root->addSubview(scroll);
    m_hScrollView = scroll;
    // The pages follow the size the navigation stack gives the screen.
    connect(scroll, &View::frameChanged, this, [this](QRectF frame) {
        const int pages = int(m_webViewContainer.size());
        m_hScrollView->setContentSize(QSizeF(frame.width() * pages, 1));
        for (int i = 0; i < pages; ++i)
            if (m_webViewContainer.at(i))
                m_webViewContainer.at(i)->setFrame(QRectF(frame.width() * i, 0, frame.width(), frame.height()));
        // Page offsets depend on the width, so the active page must be found again after a resize:
        // page 2 starts at 640 when pages are 320 wide and at 960 when they are 480.
        if (m_positioned)
            scrollToIndex(m_activeIndex);
    });

    m_shareButton = imageButton(QStringLiteral("share_no_icon.png"), 70, 19, QStringLiteral("shareButton"));
    connect(m_shareButton, &Control::touchUpInside, this, &ZYTopScrollViewController::showSocialSharingSheet);
    m_schoolsButton = imageButton(QStringLiteral("related_school.png"), 85, 19, QStringLiteral("relatedSchoolsButton"));
    connect(m_schoolsButton, &Control::touchUpInside, this, &ZYTopScrollViewController::showInvolvedSchoolsSheet);
    m_favoriteButton = imageButton(QStringLiteral("collection_no_icon.png"), 70, 19, QStringLiteral("favoriteButton"));
    connect(m_favoriteButton, &Control::touchUpInside, this, &ZYTopScrollViewController::favorite);
    m_shareBarItem = new BarButtonItem(m_shareButton, this);
    m_schoolsBarItem = new BarButtonItem(m_schoolsButton, this);
    m_favoriteBarItem = new BarButtonItem(m_favoriteButton, this);
    setToolbarItems({m_shareBarItem, BarButtonItem::flexibleSpace(this), m_schoolsBarItem,
                     BarButtonItem::flexibleSpace(this), m_favoriteBarItem});

    // With no headlines the load returns at once, and the two updates hide the schools button and
    // disable the other two.
    loadScrollViewWithIndex(m_activeIndex);
    updateToolbarItem_Schools();
    updateToolbarItem_Favorite();
}

void ZYTopScrollViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(false, animated);
        ensureToolbarBackgroundImage(QStringLiteral("tool_bar"), nav->toolbar());
    }
}

// The flag is raised after the first positioning, because scrollViewDidScroll ignores scrolling
// until then. Otherwise offsets seen during layout could be taken for page turns and replace the
// index the screen was opened with.
void ZYTopScrollViewController::viewDidAppear(bool)
{
    scrollToIndex(m_activeIndex);
    m_positioned = true;
}

// Null both for an index out of range and for a page that is not loaded at present.
kit::WebView* ZYTopScrollViewController::webViewAtIndex(int index) const
{
    if (index < 0 || index >= m_webViewContainer.size())
        return nullptr;
    return m_webViewContainer.at(index);
}

int ZYTopScrollViewController::liveWebViewCount() const
{
    int n = 0;
    for (const auto& w : m_webViewContainer)
        n += w ? 1 : 0;
    return n;
}

// Fills the slot if it is empty, makes the page the active one, loads its article and marks the
// headline as read. A view already in the slot is reused and its article loaded again. Indexes
// outside the slots are ignored, as are calls made before the pager exists.
void ZYTopScrollViewController::loadScrollViewWithIndex(int index)
{
    if (!m_hScrollView || index < 0 || index >= m_webViewContainer.size())
        return;
    const QSizeF page = m_hScrollView->bounds().size();
    kit::WebView* webView = m_webViewContainer.at(index);
    if (!webView) {
        webView = new kit::WebView(QRectF(0, 0, page.width(), page.height()));
        webView->setObjectName(QStringLiteral("topWebView%1").arg(index));
        webView->setAutoresizingMask(FlexibleSize);
        webView->configureForArticle();
        webView->setDelegate(this);
        m_webViewContainer[index] = webView;
    }
    if (webView->parentWidget() != m_hScrollView) {
        webView->setFrame(QRectF(page.width() * index, 0, page.width(), page.height()));
        m_hScrollView->addSubview(webView);
    }
    // Set before the headline is looked up, so the active index follows the page even when the
    // source no longer has an article for it.
    m_activeIndex = index;
    webView->stopLoading();
    const std::optional<ZYTop> top = sourceTop(index);
    if (!top)
        return; // the list shrank: the page stays blank
    webView->loadHTMLString(handledHTMLContent(*top), kit::WebEngine::resourceBaseURL());
    ZYAppDataController& user = ZYAppDataController::dataController();
    if (!user.isTopRead(*top))
        user.setTopRead(*top);
}

void ZYTopScrollViewController::unloadScrollViewWithIndex(int index)
{
    // By slot, not by the list's present length: a list that shrank must not keep a page alive.
    if (index < 0 || index >= m_webViewContainer.size())
        return;
    kit::WebView* webView = m_webViewContainer.at(index);
    if (!webView)
        return;
    webView->stopLoading();
    // Cleared before the view is removed, since the view lives on until the event loop deletes it
    // and could still call back.
    webView->setDelegate(nullptr);
    webView->removeFromSuperview();
    webView->deleteLater();
    // Emptied by hand because the deletion is deferred: a return to this page before then must
    // create a new view, not pick up the one about to go.
    m_webViewContainer[index] = nullptr;
}

void ZYTopScrollViewController::scrollToIndex(int index)
{
    if (!m_hScrollView)
        return;
    m_hScrollView->setContentOffset(QPointF(m_hScrollView->bounds().width() * index, 0), false);
}

// Turns the page as soon as the next one covers half the width, so its article starts to load
// while the finger is still down.
void ZYTopScrollViewController::scrollViewDidScroll(ScrollView* scrollView)
{
    if (scrollView != m_hScrollView || !m_positioned)
        return;
    const double width = scrollView->bounds().width();
    if (width <= 0)
        return;
    // With pages 320 wide, an offset of 150 gives floor(-10 / 320) + 1 = 0 and an offset of 170
    // gives floor(10 / 320) + 1 = 1; the change comes at 160.
    const int page = int(std::floor((scrollView->contentOffset().x() - width / 2) / width)) + 1;
    const int count = int(m_webViewContainer.size());
    // Pulling far past either end gives a page such as -1 or count, which has no slot; the current
    // page then stays active.
    if (page < 0 || page >= count)
        return;
    if (page != m_activeIndex) {
        loadScrollViewWithIndex(page);
        // The page under a finger or still gliding stays until the pages come to rest: taken
        // away mid-drag it takes the touch with it, and the pages stop between two articles.
        if (!scrollView->isTracking() && !scrollView->isDecelerating())
            unloadPagesOtherThanActive();
        // Must follow the load, which moved the active index: both updates read the headline
        // through it.
        updateToolbarItem_Schools();
        updateToolbarItem_Favorite();
    }
    m_activeIndex = page;
}

// A drag that ends without a glide has come to rest, so the clean-up is done here. With a glide it
// waits for scrollViewDidEndDecelerating.
void ZYTopScrollViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView* scrollView, bool decelerate)
{
    if (scrollView == m_hScrollView && !decelerate)
        unloadPagesOtherThanActive();
}

void ZYTopScrollViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    if (scrollView == m_hScrollView)
        unloadPagesOtherThanActive();
}

// Animated scrolling ends without a drag or a glide, so it needs its own clean-up.
void ZYTopScrollViewController::scrollViewDidEndScrollingAnimation(ScrollView* scrollView)
{
    if (scrollView == m_hScrollView)
        unloadPagesOtherThanActive();
}

void ZYTopScrollViewController::unloadPagesOtherThanActive()
{
    // Every other page, not only the neighbours: a jump of several pages leaves none behind.
    for (int i = 0; i < int(m_webViewContainer.size()); ++i)
        if (i != m_activeIndex)
            unloadScrollViewWithIndex(i);
}

bool ZYTopScrollViewController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView* webView, const QUrl&,
                                                                                 kit::WebViewNavigationType type)
{
    // The page stays the article: besides touched links, nothing the article starts itself (a
    // refresh, a script, a form) replaces it.
    if (webView && webView->isMainFrameNavigation() && !webView->isProgramNavigation())
        return false;
    // Main frame navigation that gets this far was started by the program. In inner frames touched
    // links are refused as well, while other loads pass, so content embedded in an article can
    // still appear.
    return type != kit::WebViewNavigationType::LinkClicked;
}

// Rebuilds the list behind the schools button and its sheet. It is cleared first, so a headline
// without schools does not keep those of the previous page. Identifiers the catalogue has no name
// for are left out, since they would give blank buttons.
void ZYTopScrollViewController::loadInvolvedSchools()
{
    m_schoolIdentifiersForVisibleTop.clear();
    const std::optional<ZYTop> top = visibleTop();
    if (!top || top->schoolIDs.isEmpty())
        return;
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    const QList<qint32> ids = ZYTop::parseSchoolIDFromCommaSeparatedString(top->schoolIDs);
    for (qint32 id : ids) {
        const QString name = catalogue.getSchoolNameWithSchoolID(id);
        if (!name.isEmpty())
            m_schoolIdentifiersForVisibleTop.append({id, name});
    }
}

// The button shows when schools are available to this screen and the visible headline has at least
// one named school. The list is rebuilt on each call, so this has to run after every page change.
void ZYTopScrollViewController::updateToolbarItem_Schools()
{
    loadInvolvedSchools();
    if (m_schoolsButton)
        m_schoolsButton->setHidden(!(m_involvedSchoolsAvailable && !m_schoolIdentifiersForVisibleTop.isEmpty()));
    updateShareButton();
}

void ZYTopScrollViewController::updateShareButton()
{
    // A page the list no longer has offers nothing to share or collect.
    const bool present = visibleTop().has_value();
    if (m_shareButton)
        m_shareButton->setEnabled(present);
    if (m_favoriteButton)
        m_favoriteButton->setEnabled(present);
}

// A missing headline gets the icon for not collected, and updateShareButton then disables the
// button.
void ZYTopScrollViewController::updateToolbarItem_Favorite()
{
    if (!m_favoriteButton)
        return;
    const std::optional<ZYTop> top = visibleTop();
    const bool marked = top && ZYAppDataController::dataController().isTopMarked(*top);
    m_favoriteButton->setBackgroundImage(marked ? QStringLiteral("collection_yes_icon.png")
                                                : QStringLiteral("collection_no_icon.png"));
    updateShareButton();
}

void ZYTopScrollViewController::favorite()
{
    const std::optional<ZYTop> top = visibleTop();
    if (!top)
        return;
    ZYAppDataController& user = ZYAppDataController::dataController();
    // The new state, not the present one: it is stored, announced in the notice and then read back
    // for the icon.
    const bool marked = !user.isTopMarked(*top);
    user.setTopMarked(*top, marked);
    showCollectNotice(navigationController() ? navigationController()->view() : kit::OverlayView::windowOf(view()), marked);
    updateToolbarItem_Favorite();
}

void ZYTopScrollViewController::showSocialSharingSheet()
{
    if (!visibleTop() || visibleSheet())
        return;
    NavigationController* nav = navigationController();
    m_share->showFromToolbar(nav ? nav->toolbar() : nullptr, kShareSheetTag);
}

// Offers one button per school of the visible headline. Does nothing without schools or while
// another sheet is up.
void ZYTopScrollViewController::showInvolvedSchoolsSheet()
{
    if (m_schoolIdentifiersForVisibleTop.isEmpty() || visibleSheet())
        return;
    auto* sheet = new kit::ActionSheet(QString(), this);
    for (const InvolvedSchool& school : std::as_const(m_schoolIdentifiersForVisibleTop))
        sheet->addButtonWithTitle(school.SchoolName);
    // The cancel button is added after the schools, and the index it is given is the one the
    // dismissal handler compares with.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(kCancelButton));
    sheet->setTag(kSchoolsSheetTag);
    // Kept so that visibleSheet() can report the sheet and the destructor can detach it.
    m_sheet = sheet;
    NavigationController* nav = navigationController();
    if (nav && nav->toolbar())
        sheet->showFromToolbar(nav->toolbar());
    else
        sheet->showInView(kit::OverlayView::windowOf(view()));
}

// Opens the school whose button was touched; cancelling, a negative index or a sheet with another
// tag does nothing. The school is found by button title, so the result does not rest on the list
// still having the order it had when the sheet was built. If two schools share a name, the first
// one opens.
void ZYTopScrollViewController::actionSheetDidDismissWithButtonIndex(kit::ActionSheet* sheet, int buttonIndex)
{
    if (!sheet)
        return;
    if (sheet->tag() == kSchoolsSheetTag) {
        if (buttonIndex < 0 || buttonIndex == sheet->cancelButtonIndex())
            return;
        const QString name = sheet->buttonTitleAtIndex(buttonIndex);
        for (const InvolvedSchool& school : std::as_const(m_schoolIdentifiersForVisibleTop)) {
            if (school.SchoolName != name)
                continue;
            const ZYSchool record = ZYDataController::sharedDataController().getSchoolWithIndexID(school.SchoolID);
            // A record with IndexID 0 stands for no school, and nothing is opened for it.
            if (record.IndexID != 0)
                ZYScreenOpeners::openSchoolDetail(record.IndexID, navigationController());
            return;
        }
    }
}

QString ZYTopScrollViewController::snsShareText(const ZYTop& top)
{
    // Both values go into one arg() call, which fills the places in a single pass: a title that
    // itself contains "%2" is kept as it is. Chained calls would put the address there.
    return QStringLiteral("【分享Plenx#美国留学#最头条】 %1 %2 (分享自PlenxiPhone客户端)").arg(top.title, top.url);
}

QString ZYTopScrollViewController::smsBody(const ZYTop& top)
{
    return QStringLiteral("在Plenx发现一篇对你有用的文章，推荐给你! %1 %2 (分享自PlenxiPhone客户端)").arg(top.title, top.url);
}

QString ZYTopScrollViewController::emailSubject(const ZYTop& top)
{
    return QStringLiteral("推荐留学新闻: %1 - 来自Plenx ").arg(top.title)
        + kit::BuildSettings::shared().string(QStringLiteral("portalDomainName"));
}

// The arg() call binds to the middle literal alone, so the two site settings are joined on
// afterwards and a percent sign in them is not taken for a place to fill.
QString ZYTopScrollViewController::emailBody(const ZYTop& top)
{
    const kit::BuildSettings& settings = kit::BuildSettings::shared();
    // The body is HTML: the headline's own texts go in as text, not as markup.
    return QStringLiteral("<p>在Plenx(") + settings.string(QStringLiteral("portalMainSite"))
        + QStringLiteral(")发现一篇对你有用的文章，推荐给你。</p><p>%1 %2 (分享自PlenxiPhone客户端)</p>"
                         "<p>你也可以下载客户端，让美国留学一手掌控！")
              .arg(top.title.toHtmlEscaped(), top.url.toHtmlEscaped())
        + settings.string(QStringLiteral("portalAppDownloadSite")) + QStringLiteral("</p>");
}

// Needs a headline, a navigation stack and a registered share editor; if one is missing the choice
// has no effect.
void ZYTopScrollViewController::showSNSPicker()
{
    const std::optional<ZYTop> top = visibleTop();
    NavigationController* nav = navigationController();
    if (!top || !nav || !ZYScreenOpeners::shareEditorOpener())
        return;
    ZYShareEditorRequest request;
    request.sourceType = 5;
    request.sharedText = snsShareText(*top);
    request.sharedDictionary.insert(QStringLiteral("summary"),
                                    QString(request.sharedText + QLatin1Char(' ')
                                            + kit::BuildSettings::shared().string(QStringLiteral("portalAppDownloadSite"))));
    request.sharedDictionary.insert(QStringLiteral("title"), top->title);
    request.sharedDictionary.insert(QStringLiteral("url"), top->url);
    // Added before the editor opens, so that the change of screen it causes is the one animated.
    nav->view()->addTransition(Transition::moveIn(0.4, Transition::Subtype::FromTop, AnimationCurve::Linear));
    ZYScreenOpeners::openShareEditor(request, nav);
}

void ZYTopScrollViewController::showSMSPicker()
{
    const std::optional<ZYTop> top = visibleTop();
    // The builder captures the local headline by reference, so it has to run before presentMessage
    // returns and must not be stored for later. The same holds for the mail builder below.
    if (top)
        m_share->presentMessage([&] { return m_share->newMessageComposer(smsBody(*top)); });
}

void ZYTopScrollViewController::showEmailPicker()
{
    const std::optional<ZYTop> top = visibleTop();
    if (top)
        m_share->presentMail([&] { return m_share->newMailComposer(emailSubject(*top), emailBody(*top)); });
}

// Stops the pages still loading and detaches them, so they do not report to this screen while it
// is animated away. Popping comes last because the stack may let go of the screen then.
void ZYTopScrollViewController::backAction()
{
    for (const auto& webView : std::as_const(m_webViewContainer)) {
        if (webView && webView->isLoading()) {
            webView->stopLoading();
            webView->setDelegate(nullptr);
        }
    }
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
