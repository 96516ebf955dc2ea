/*
 * Lets the user pick bands in a child panel and tells the ranking center whether to search. The
 * picks go into the shared ranking criteria, which viewWillAppear clears and the panel edits; the
 * center reads them from there, so this screen hands over just a flag. Both buttons of the
 * navigation bar end in leave, which sets that flag and then pops.
 */
#include "ranking/ZYRankingFilterViewController.h"

#include "app/chrome/ZYFilterResetButton.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingFilterByRankingViewController.h"
#include "ranking/ZYRankingSearchDataSource.h"

using namespace kit::ui;

namespace {
Button* navigationButton(const QString& image, const QString& name)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    button->setObjectName(name);
    button->setBackgroundImage(image);
    return button;
}
} // namespace

// The panel is made here and not in viewDidLoad, so that it can be reached before the view is
// loaded and viewDidLoad can place its view.
ZYRankingFilterViewController::ZYRankingFilterViewController(QObject* parent)
    : ViewController(parent)
{
    m_rankingViewController = new ZYRankingFilterByRankingViewController(TableViewStyle::Plain, this);
    addChildViewController(m_rankingViewController);
}

ZYRankingFilterViewController::~ZYRankingFilterViewController() = default;

void ZYRankingFilterViewController::viewDidLoad()
{
    setTitle(QStringLiteral("排名筛选"));
    View* root = view();
    root->setBackgroundColor(Qt::white);
    // Sizes are taken once, at load; the autoresizing masks carry later changes.
    const QRectF b = root->bounds();
    const bool tall = Screen::isTall();

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYRankingFilterViewController::pushNav));
    Button* finishButton = navigationButton(QStringLiteral("navigation_finish_button.png"), QStringLiteral("finishButton"));
    connect(finishButton, &Control::touchUpInside, this, &ZYRankingFilterViewController::finish);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(finishButton, this));

    m_leftImageView = new ImageView(QRectF(0, 0, kLeftColumnWidth, b.height()));
    m_leftImageView->setObjectName(QStringLiteral("rankingFilterLeftPane"));
    m_leftImageView->setImage(tall ? QStringLiteral("ranking_center_search_left_pane_iphone5.png")
                                   : QStringLiteral("ranking_center_search_left_pane.png"));
    m_leftImageView->setAutoresizingMask(FlexibleHeight);
    root->addSubview(m_leftImageView);

    m_rankingButton = new Button(Button::Type::Custom, QRectF(0, 0, kLeftColumnWidth, 72));
    m_rankingButton->setObjectName(QStringLiteral("rankingButton"));
    m_rankingButton->setBackgroundImage(QStringLiteral("school_search_ranking_normal.png"));
    connect(m_rankingButton, &Control::touchUpInside, this, &ZYRankingFilterViewController::filterByRanking);
    root->addSubview(m_rankingButton);

    m_resetButton = makeFilterResetButton(b.height());
    connect(m_resetButton, &Control::touchUpInside, this, &ZYRankingFilterViewController::reset);
    root->addSubview(m_resetButton);

    // Takes what the 80-point column leaves: in a root 320 points wide it starts at x 80 and is
    // 240 wide.
    m_container = new View(QRectF(kLeftColumnWidth, 0, b.width() - kLeftColumnWidth, b.height()));
    m_container->setObjectName(QStringLiteral("rankingFilterContainer"));
    m_container->setBackgroundPatternImage(Image::named(tall ? QStringLiteral("school_search_right_panel_background_iphone5.png")
                                                             : QStringLiteral("school_search_right_panel_background.png")));
    m_container->setAutoresizingMask(FlexibleSize);
    root->addSubview(m_container);

    View* panel = m_rankingViewController->view();
    panel->setFrame(m_container->bounds());
    panel->setAutoresizingMask(FlexibleSize);
    panel->setBackgroundColor(Qt::transparent);
    m_container->addSubview(panel);
    // Comes last because it uses the button, the container and the panel's view set up above.
    filterByRanking();
}

void ZYRankingFilterViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // Each visit starts from "全部".
    ZYRankingSearchDataSource::dataSource().reset();
    // Must follow the reset, or the panel would go on showing the marks of the former visit.
    m_rankingViewController->reloadRankings();
}

void ZYRankingFilterViewController::filterByRanking()
{
    // Loads the view if needed, which runs viewDidLoad and so makes the button and container used
    // below.
    view();
    m_rankingButton->setBackgroundImage(QStringLiteral("school_search_ranking_selected.png"));
    // The panel's appearance is triggered by hand, which rebuilds its rows from the criteria.
    m_rankingViewController->viewWillAppear(false);
    View* panel = m_rankingViewController->view();
    panel->setHidden(false);
    m_container->bringSubviewToFront(panel);
}

// Clears the bands but stays on the screen; the center's flag is not touched.
void ZYRankingFilterViewController::reset()
{
    ZYRankingSearchDataSource::dataSource().reset();
    m_rankingViewController->reloadRankings();
}

void ZYRankingFilterViewController::finish() { leave(true); }

void ZYRankingFilterViewController::pushNav() { leave(false); }

void ZYRankingFilterViewController::leave(bool search)
{
    // The flag goes first: the pop makes the center appear again, and its viewWillAppear reads the
    // flag. True starts a search with the bands chosen, false starts none. The QPointer is null if
    // no center was set or it is gone.
    if (m_centerViewController)
        m_centerViewController->setInSearchMode(search);
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
