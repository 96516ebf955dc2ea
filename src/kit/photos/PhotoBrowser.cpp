/*
 * Shows the photos of a data source as pages side by side in a paging scroll view, with a title
 * such as 2/5. Only the current page and its neighbours are kept filled; tilePages() moves page
 * views from photos left behind to photos coming up. m_current is the reference: layoutPager()
 * derives the scroll offset from it, while scrollViewDidScroll() updates it from the user's
 * scrolling. The source is asked for the count each time, so it may change between calls, and
 * reloadData() refreshes the pages.
 */
#include "kit/photos/PhotoBrowser.h"

#include "kit/photos/PhotoBrowserDataSource.h"
#include "kit/photos/PhotoView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"

#include <cmath>

namespace kit {

// Only the lower bound is applied here; viewDidLoad() limits the index to the photo count. A
// source that is not a QObject cannot be watched and must outlive the browser.
PhotoBrowser::PhotoBrowser(PhotoBrowserDataSource* dataSource, int index, QObject* parent)
    : ui::ViewController(parent), m_rawSource(dataSource), m_current(qMax(0, index))
{
    if (auto* object = dynamic_cast<QObject*>(dataSource)) {
        m_sourceObject = object;
        m_watchesSource = true;
    }
}

PhotoBrowser::~PhotoBrowser() = default;

PhotoBrowserDataSource* PhotoBrowser::dataSource() const
{
    if (m_watchesSource && !m_sourceObject)
        return nullptr;
    return m_rawSource;
}

int PhotoBrowser::numberOfPhotos() const
{
    PhotoBrowserDataSource* s = dataSource();
    return s ? qMax(0, s->numberOfPhotos()) : 0;
}

void PhotoBrowser::setActionItems(const QList<ui::BarButtonItem*>& items)
{
    m_actionItems.clear();
    QList<ui::BarButtonItem*> bar;
    for (ui::BarButtonItem* item : items) {
        m_actionItems.append(item);
        // Flexible spaces go between the items only: A, B, C becomes A, space, B, space, C. The
        // list kept for actionItems() holds no spaces.
        if (!bar.isEmpty())
            bar.append(ui::BarButtonItem::flexibleSpace(this));
        bar.append(item);
    }
    setToolbarItems(bar);
}

QList<ui::BarButtonItem*> PhotoBrowser::actionItems() const
{
    QList<ui::BarButtonItem*> out;
    for (const auto& item : m_actionItems)
        if (item)
            out.append(item);
    return out;
}

void PhotoBrowser::viewDidLoad()
{
    ui::View* root = view();
    PhotoBrowserDataSource* s = dataSource();
    root->setBackgroundColor(s ? s->imageBackgroundColor() : QColor(Qt::black));
    auto* pager = new ui::ScrollView(root->bounds());
    pager->setObjectName(QStringLiteral("photoPagingScrollView"));
    pager->setAutoresizingMask(ui::FlexibleSize);
    pager->setPagingEnabled(true);
    pager->setDirectionalLockEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setScrollsToTop(false);
    pager->setDelegate(this);
    root->addSubview(pager);
    // Has to be set before layoutPager(), which returns at once without a pager.
    m_pager = pager;
    // A new size changes the page width, so pages and offset are computed again around the same
    // current photo.
    connect(pager, &ui::View::frameChanged, this, [this] { layoutPager(); });
    const int count = numberOfPhotos();
    if (count > 0)
        m_current = qBound(0, m_current, count - 1);
    layoutPager();
    updateTitle();
}

void PhotoBrowser::viewWillAppear(bool animated)
{
    if (ui::NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(false, animated);
    }
}

void PhotoBrowser::viewDidAppear(bool)
{
    // Before this, scrollViewDidScroll() ignores every offset, so scrolling during the first
    // layout cannot replace the index asked for.
    m_positioned = true;
    layoutPager();
    currentIndexDidChange();
}

void PhotoBrowser::layoutPager()
{
    if (!m_pager)
        return;
    const QSizeF page = m_pager->bounds().size();
    const int count = numberOfPhotos();
    // For five pages 320 wide with photo 2 current, the content is 1600 wide and the offset 640.
    m_pager->setContentSize(QSizeF(page.width() * count, page.height()));
    m_pager->setContentOffset(QPointF(page.width() * m_current, 0));
    for (PhotoView* p : std::as_const(m_pages))
        if (p->index() >= 0)
            p->setFrame(QRectF(page.width() * p->index(), 0, page.width(), page.height()));
    tilePages();
}

void PhotoBrowser::tilePages()
{
    if (!m_pager)
        return;
    const int count = numberOfPhotos();
    const QSizeF page = m_pager->bounds().size();
    // The window is cut at both ends: of five photos, index 0 keeps 0 and 1, index 2 keeps 1 to 3.
    // Without photos `last` is -1, so every page is freed and none is filled.
    const int first = qMax(0, m_current - 1);
    const int last = qMin(count - 1, m_current + 1);
    // Pages that left the window of three become free for the new neighbours.
    QList<PhotoView*> free;
    for (PhotoView* p : std::as_const(m_pages)) {
        if (p->index() < first || p->index() > last || p->index() >= count) {
            p->prepareForReuse();
            p->setHidden(true);
            free.append(p);
        }
    }
    for (int i = first; i <= last; ++i) {
        // A page still in the window keeps its picture, and the source is not asked again. Going
        // from photo 2 to 3, page 1 is freed and serves photo 4.
        if (photoViewAtIndex(i))
            continue;
        PhotoView* p = free.isEmpty() ? nullptr : free.takeLast();
        if (!p) {
            if (m_pages.size() >= kMaximumPageViews)
                break;
            p = new PhotoView(QRectF());
            p->setObjectName(QStringLiteral("photoPage"));
            m_pager->addSubview(p);
            m_pages.append(p);
        }
        p->setIndex(i);
        p->setFrame(QRectF(page.width() * i, 0, page.width(), page.height()));
        p->setHidden(false);
        if (PhotoBrowserDataSource* s = dataSource()) {
            p->setBackgroundColor(s->imageBackgroundColor());
            s->imageAtIndexPhotoView(i, p);
        }
    }
}

PhotoView* PhotoBrowser::photoViewAtIndex(int index) const
{
    for (PhotoView* p : m_pages)
        if (p->index() == index && index >= 0)
            return p;
    return nullptr;
}

int PhotoBrowser::livePhotoViewCount() const
{
    int n = 0;
    for (PhotoView* p : m_pages)
        n += p->index() >= 0 ? 1 : 0;
    return n;
}

void PhotoBrowser::setCurrentIndex(int index)
{
    const int count = numberOfPhotos();
    if (count == 0)
        return;
    index = qBound(0, index, count - 1);
    const bool changed = index != m_current;
    // Set before the offset changes, so that a scroll callback finds its page already current and
    // does not announce the change a second time.
    m_current = index;
    if (m_pager && m_pager->bounds().width() > 0)
        m_pager->setContentOffset(QPointF(m_pager->bounds().width() * index, 0));
    tilePages();
    updateTitle();
    if (changed) {
        emit currentIndexChanged(index);
        currentIndexDidChange();
    }
}

void PhotoBrowser::reloadData()
{
    // Pages must lose their index here, or tilePages() would find them in place and not ask the
    // source for them again.
    for (PhotoView* p : std::as_const(m_pages))
        p->prepareForReuse();
    const int count = numberOfPhotos();
    // If photos vanished, the last one left becomes current: index 4 with three photos becomes 2.
    m_current = count > 0 ? qBound(0, m_current, count - 1) : 0;
    layoutPager();
    updateTitle();
    currentIndexDidChange();
}

void PhotoBrowser::updateTitle()
{
    const int count = numberOfPhotos();
    setTitle(count > 0 ? QStringLiteral("%1/%2").arg(m_current + 1).arg(count) : QString());
}

void PhotoBrowser::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (scrollView != m_pager || !m_positioned)
        return;
    const double width = scrollView->bounds().width();
    if (width <= 0)
        return;
    // The page changes at the halfway point: with width 320, offset 479 gives page 1 and 480 gives
    // page 2. floor() matters near the start, where offset 100 gives -0.19: rounding down leads to
    // page 0, cutting off the fraction would lead to page 1.
    const int page = int(std::floor((scrollView->contentOffset().x() - width / 2) / width)) + 1;
    // Offsets dragged past either end match no photo and leave the current one as it is.
    if (page < 0 || page >= numberOfPhotos() || page == m_current)
        return;
    m_current = page;
    tilePages();
    updateTitle();
    emit currentIndexChanged(page);
    currentIndexDidChange();
}

} // namespace kit
