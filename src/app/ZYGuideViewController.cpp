/*
 * Shows a paged picture tour with dots, a skip button and a start area that works on the last page
 * alone. Dragging the scroll view moves the dots, and tapping the dots moves the scroll view;
 * m_pageControlUsed keeps the second path from feeding back into the first. Both paths load the
 * current page and its two neighbours, so image views are made on approach and then kept. Both
 * buttons end in backAction(), which pops the screen off the navigation stack.
 */
#include "app/ZYGuideViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"

#include <cmath>

using namespace kit::ui;

ZYGuideViewController::ZYGuideViewController(QObject* parent) : ViewController(parent) {}

ZYGuideViewController::~ZYGuideViewController()
{
    // The scroll view calls back through a plain delegate pointer; clearing it here keeps a late
    // scroll event from reaching a half-destroyed controller.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

QStringList ZYGuideViewController::imageNames(bool tall)
{
    // The order here is the page order. The number of entries has to equal kPageCount, because the
    // content width and the dots are sized from that constant, not from this list.
    const QStringList pages{QStringLiteral("1-最头条"), QStringLiteral("2-学校中心"), QStringLiteral("3-排名中心"),
                            QStringLiteral("4-免费评估"), QStringLiteral("5-点击开始")};
    QStringList names;
    for (const QString& p : pages)
        names.append(p + (tall ? QStringLiteral("_iphone5.png") : QStringLiteral(".png")));
    return names;
}

int ZYGuideViewController::pageForOffset(double offsetX, double width)
{
    if (width <= 0)
        return 0;
    // Floor, not truncation, so offsets left of the first page stay ordered. With width 320:
    // offset 159 gives floor(-0.003) + 1 = 0, offset 160 gives 0 + 1 = 1, and an overscroll of
    // -200 gives -2 + 1 = -1, which loadScrollViewWithPage() ignores.
    return int(std::floor((offsetX - width / 2) / width)) + 1;
}

void ZYGuideViewController::viewDidLoad()
{
    View* root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF b = root->bounds();
    m_images = imageNames(Screen::isTall());
    // One null slot for each picture: loadScrollViewWithPage() indexes this list directly, so it
    // must be as long as m_images before the first page loads.
    m_imageViews.clear();
    for (int i = 0; i < m_images.size(); ++i)
        m_imageViews.append(nullptr);

    if (!m_scrollView) {
        m_scrollView = new ScrollView(QRectF(0, 0, b.width(), b.height()));
        m_scrollView->setObjectName(QStringLiteral("guideScrollView"));
        m_scrollView->setPagingEnabled(true);
        m_scrollView->setContentSize(QSizeF(b.width() * kPageCount, b.height()));
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setShowsVerticalScrollIndicator(false);
        m_scrollView->setScrollsToTop(false);
        m_scrollView->setDelegate(this);
        root->addSubview(m_scrollView);

        m_pageControl = new PageControl(QRectF(0, b.height() - 20, b.width(), 20));
        m_pageControl->setObjectName(QStringLiteral("guidePageControl"));
        m_pageControl->setBackgroundColor(Qt::transparent);
        m_pageControl->setNumberOfPages(kPageCount);
        m_pageControl->setCurrentPage(0);
        connect(m_pageControl, &Control::valueChanged, this, &ZYGuideViewController::changePage);
        root->addSubview(m_pageControl);
    }
    setupSkipButton();
    setupStartButton();
    // Page 1 is loaded along with page 0 so that the first swipe already has a picture to bring
    // in.
    loadScrollViewWithPage(0);
    loadScrollViewWithPage(1);
}

void ZYGuideViewController::setupSkipButton()
{
    const QRectF b = view()->bounds();
    m_skipButton = new Button(Button::Type::Custom, QRectF(b.width() - 46, b.height() - 60, 46, 60));
    m_skipButton->setTag(kSkipButtonTag);
    m_skipButton->setObjectName(QStringLiteral("guideSkipButton"));
    m_skipButton->setImage(QStringLiteral("guide_jump_button.png"));
    connect(m_skipButton, &Control::touchUpInside, this, [this] { backAction(m_skipButton); });
    view()->addSubview(m_skipButton);
}

void ZYGuideViewController::setupStartButton()
{
    // The button is transparent and lies over the scroll view on every page, not just the last;
    // backAction() is what makes it inert before then.
    m_startButton = new Button(Button::Type::Custom, QRectF(65, 230, 160, 80));
    m_startButton->setTag(kStartButtonTag);
    m_startButton->setObjectName(QStringLiteral("guideStartButton"));
    m_startButton->setBackgroundColor(Qt::transparent);
    connect(m_startButton, &Control::touchUpInside, this, [this] { backAction(m_startButton); });
    view()->addSubview(m_startButton);
}

void ZYGuideViewController::viewWillAppear(bool)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
        nav->setToolbarHidden(true, false);
    }
}

ImageView* ZYGuideViewController::imageViewAtPage(int page) const
{
    return page >= 0 && page < m_imageViews.size() ? m_imageViews.at(page) : nullptr;
}

void ZYGuideViewController::loadScrollViewWithPage(int page)
{
    // Callers pass page - 1 and page + 1 without checking, so -1 and 5 arrive here regularly and
    // must do nothing.
    if (page < 0 || page >= m_images.size() || !m_scrollView)
        return;
    ImageView* iv = m_imageViews.at(page);
    if (!iv) {
        iv = new ImageView;
        iv->setObjectName(QStringLiteral("guidePage%1").arg(page + 1));
        m_imageViews[page] = iv;
        ++m_imageViewsMade;
    }
    // Frame and parent are set just once for a view: at width 320, page 2 sits at x = 640.
    if (iv->parentWidget() != m_scrollView) {
        const QRectF f = m_scrollView->frame();
        iv->setFrame(QRectF(page * f.width(), 0, f.width(), f.height()));
        m_scrollView->addSubview(iv);
    }
    iv->setImage(m_images.at(page));
}

void ZYGuideViewController::scrollViewDidScroll(ScrollView* scrollView)
{
    // While a tap on the dots is being carried out, the offsets passed on the way would set the
    // dots back to pages in between.
    if (m_pageControlUsed)
        return;
    const int page = pageForOffset(scrollView->contentOffset().x(), scrollView->frame().width());
    m_pageControl->setCurrentPage(page);
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void ZYGuideViewController::scrollViewWillBeginDragging(ScrollView*) { m_pageControlUsed = false; }

void ZYGuideViewController::scrollViewDidEndDecelerating(ScrollView*) { m_pageControlUsed = false; }

void ZYGuideViewController::changePage()
{
    const int page = m_pageControl->currentPage();
    // scrollViewDidScroll() returns early during the jump this method starts, so the pages have to
    // be loaded here.
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
    const QRectF f = m_scrollView->frame();
    // Set before the jump: the scroll it starts must not feed back into the dots.
    m_pageControlUsed = true;
    m_scrollView->scrollRectToVisible(QRectF(page * f.width(), 0, f.width(), f.height()), true);
}

void ZYGuideViewController::backAction(Button* button)
{
    // Only the start button is held back until the last page (index 4). The skip button, or a null
    // button, leaves from anywhere.
    if (button && button->tag() == kStartButtonTag && m_pageControl->currentPage() != kPageCount - 1)
        return;
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The fade is added before the pop, and the pop itself is not animated, so the fade is the
    // only movement seen.
    nav->view()->addTransition(Transition::fade(kLeaveTransitionSeconds, Transition::Subtype::FromTop));
    nav->popViewControllerAnimated(false);
}
