/*
 * Fetches a school's photos once and serves them to both the grid and the photo browser. m_tickets
 * holds all the photos and m_visibleTickets the leading part that the grid shows, so an index
 * means the same photo in both. viewDidLoad() connects the grid and sends the request; either
 * outcome passes through doneLoadingThumbsViewData(), which shows the first page. After that the
 * list shown grows through showVisible(), called by the grid's footer or by paging in the browser.
 */
#include "schools/ZYSchoolThumbsViewController.h"

#include "app/chrome/ZYSchoolTabBarController.h"
#include "app/chrome/ZYTabBarControllerSupport.h"
#include "headlines/service/ZYContentAnswers.h"
#include "headlines/service/ZYContentService.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/photos/PhotoView.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolThumbsBrowser.h"
#include "schools/ZYThumbView.h"

using namespace kit::ui;

ZYSchoolThumbsViewController::ZYSchoolThumbsViewController(const ZYSchool& school, QObject* parent)
    : ViewController(parent), m_school(school)
{
    setTitle(QStringLiteral("照片"));
}

ZYSchoolThumbsViewController::~ZYSchoolThumbsViewController() = default;

void ZYSchoolThumbsViewController::loadView()
{
    ViewController::loadView();
    View* root = view();
    auto* grid = new ZYThumbsView(root->bounds());
    grid->setAutoresizingMask(FlexibleSize);
    root->addSubview(grid);
    m_thumbsView = grid;
    // Over the grid but not in its way: drags still reach the grid behind it.
    auto* empty = new Label(QRectF(0, 150, root->bounds().width(), 30));
    empty->setObjectName(QStringLiteral("photosEmptyLabel"));
    empty->setAutoresizingMask(FlexibleWidth);
    empty->setText(QStringLiteral("该学校暂时没有照片"));
    empty->setTextColor(Qt::white);
    empty->setTextAlignment(TextAlignment::Center);
    empty->setFont(Font::systemFontOfSize(17));
    empty->setUserInteractionEnabled(false);
    // Hidden until an answer is in; from then on reloadThumbs() decides.
    empty->setHidden(true);
    root->addSubview(empty);
    m_emptyLabel = empty;
}

void ZYSchoolThumbsViewController::viewDidLoad()
{
    ZYThumbsView* grid = m_thumbsView;
    // The grid gets its data source before the request is sent, because sending it already reloads
    // the grid.
    grid->setThumbsDataSource(this);
    grid->setThumbsDelegate(this);
    grid->setGridDelegate(this);
    grid->setThumbSize(QSizeF(139, 139));
    grid->setThumbsPerRow(2);
    grid->setThumbsHaveBorder(false);
    grid->setBackgroundColor(QColor::fromRgbF(0.259, 0.259, 0.259));
    view()->setBackgroundColor(grid->backgroundColor());
    grid->setAlwaysBounceVertical(true);
    grid->setScrollsToTop(true);
    reloadTableViewDataSource();
}

// Redraws from the lists in memory; no new request goes out when the tab appears again.
void ZYSchoolThumbsViewController::viewWillAppear(bool)
{
    reloadThumbs();
}

void ZYSchoolThumbsViewController::reloadTableViewDataSource()
{
    if (m_requested)
        return; // once per opening of the detail
    // Never set back, not even after a failure, so a controller sends one request in its whole
    // life.
    m_requested = true;
    // Set before the request is handed over: if the outcome came back during that call, setting
    // the flag afterwards would leave it true for good.
    m_isLoading = true;
    ZYContentService::requestPicturesBySchool(m_school.IndexID, this);
    reloadThumbs();
}

// A null request is read as an empty answer text.
void ZYSchoolThumbsViewController::requestFinished(kit::HttpRequest* request)
{
    const QList<ZYImage> photos = ZYContentAnswers::parsePhotoList(request ? request->responseString() : QString());
    // Prepending turns the order round: an answer of A, B, C is kept as C, B, A.
    for (const ZYImage& photo : photos)
        m_tickets.prepend(photo);
    // Must be set before the reload below, which reads it to decide on the empty label.
    m_answered = true;
    doneLoadingThumbsViewData();
}

// m_answered stays false here, so the empty label remains hidden and only the notice tells of the
// failure.
void ZYSchoolThumbsViewController::requestFailed(kit::HttpRequest* request)
{
    // The notice goes into the window of this view, or into the key window when the view is not
    // loaded or sits in none. Without either window no notice is shown.
    QWidget* host = isViewLoaded() ? kit::OverlayView::windowOf(view()) : nullptr;
    if (!host)
        host = Window::keyWindow();
    if (host)
        kit::ProgressHUD::showRequestFailureNotice(host, request, kit::ProgressHUD::kConfirmationNoticeSeconds);
    doneLoadingThumbsViewData();
}

void ZYSchoolThumbsViewController::doneLoadingThumbsViewData()
{
    // Cleared before the grid reloads, since the grid can ask isLoadingOfThumbs() for the state.
    m_isLoading = false;
    showVisible(kPageSize);
}

void ZYSchoolThumbsViewController::showVisible(int count)
{
    // Cuts the count to the photos there are: with 14 photos, a count of 10 shows 10 and a count
    // of 20 shows 14.
    m_visibleTickets = m_tickets.mid(0, qMin(count, int(m_tickets.size())));
    reloadThumbs();
}

void ZYSchoolThumbsViewController::reloadThumbs()
{
    // Null before loadView() and after the grid is gone; calls that come at such a time change
    // only the lists.
    if (!m_thumbsView)
        return;
    m_thumbsView->reloadData();
    m_thumbsView->setFooterViewChanged();
    // Visible in one case only: the service answered and there is no photo.
    if (m_emptyLabel)
        m_emptyLabel->setHidden(!m_answered || !m_tickets.isEmpty());
}

int ZYSchoolThumbsViewController::thumbsViewNumberOfThumbs(ZYThumbsView*)
{
    return int(m_visibleTickets.size());
}

ZYThumbView* ZYSchoolThumbsViewController::thumbsViewThumbForIndex(ZYThumbsView* thumbsView, int index)
{
    if (index < 0 || index >= m_visibleTickets.size())
        return nullptr;
    // A view from the reuse pool may still carry another photo, so controller and address are set
    // each time. If the pool gives nothing or a view of another class, a new one is made.
    auto* thumb = qobject_cast<ZYThumbView*>(thumbsView->dequeueReusableThumbView());
    if (!thumb)
        thumb = new ZYThumbView;
    thumb->setController(this);
    thumb->setImageURL(QUrl(m_visibleTickets.at(index).imageURL));
    return thumb;
}

bool ZYSchoolThumbsViewController::moreOfThumbs(ZYThumbsView*)
{
    return m_visibleTickets.size() < m_tickets.size();
}

void ZYSchoolThumbsViewController::loadMoreOfThumbs(ZYThumbsView*)
{
    // Goes from 10 to 20 and so on; showVisible() stops at the end of the list.
    showVisible(int(m_visibleTickets.size()) + kPageSize);
}

void ZYSchoolThumbsViewController::didSelectThumbAtIndex(int index)
{
    // Checked against all photos, not just those the grid shows, because the browser pages over
    // the full list.
    if (index < 0 || index >= m_tickets.size())
        return;
    NavigationController* nav = nullptr;
    // The navigation controller of the school detail comes first; the screen's own is used when
    // there is no detail or it has none.
    if (ZYSchoolTabBarController* detail = zySchoolTabBarController())
        nav = detail->navigationController();
    if (!nav)
        nav = navigationController();
    if (!nav)
        return;
    // Created only once there is a controller to push it on, so no browser is left over when the
    // method returns early.
    auto* browser = new ZYSchoolThumbsBrowser(this, index);
    m_browser = browser;
    nav->pushViewController(browser, true);
}

std::optional<ZYImage> ZYSchoolThumbsViewController::ticketAtIndex(int index)
{
    if (index < 0 || index >= m_tickets.size())
        return std::nullopt;
    return m_tickets.at(index);
}

// Fills one page of the browser and, as a side effect, lengthens the grid behind it to reach the
// same photo.
void ZYSchoolThumbsViewController::imageAtIndexPhotoView(int index, kit::PhotoView* photoView)
{
    const std::optional<ZYImage> image = ticketAtIndex(index);
    if (!image || !photoView)
        return;
    photoView->setImageURL(QUrl(image->imageURL), QStringLiteral("photoloading.png"));
    // The grid shows every photo up to the one viewed, in full rows of two.
    if (index + 1 >= m_visibleTickets.size()) {
        // An even index is the left one of its row, so one more photo completes the row. With 10
        // visible, index 9 gives 10 and index 10 gives 12.
        const int b = index % 2 == 0 ? index + 2 : index + 1;
        showVisible(b);
    }
}

// Like the other share texts below, gives an empty string for an index outside the list.
QString ZYSchoolThumbsViewController::composeSNSTextContentAtIndex(int index)
{
    const std::optional<ZYImage> image = ticketAtIndex(index);
    return image ? ZYSchoolThumbsShareTexts::sns(m_school, *image) : QString();
}

QString ZYSchoolThumbsViewController::composeSMSTextContentAtIndex(int index)
{
    const std::optional<ZYImage> image = ticketAtIndex(index);
    return image ? ZYSchoolThumbsShareTexts::sms(m_school, *image) : QString();
}

QString ZYSchoolThumbsViewController::composeEmailTextContentAtIndex(int index)
{
    const std::optional<ZYImage> image = ticketAtIndex(index);
    return image ? ZYSchoolThumbsShareTexts::email(m_school, *image) : QString();
}

QString ZYSchoolThumbsViewController::composeEmailSubjectAtIndex(int index)
{
    // The photo itself is not part of the subject; the lookup only checks that the index is valid.
    return ticketAtIndex(index) ? ZYSchoolThumbsShareTexts::emailSubject(m_school) : QString();
}
