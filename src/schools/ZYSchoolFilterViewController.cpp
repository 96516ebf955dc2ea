/*
 * Joins four filter panels into one screen and keeps them in step with one shared criteria holder.
 * The panel views are all put into the container when the screen loads; showPanel then hides and
 * shows them and calls their appearance methods by hand. Keys are matched to their images and
 * handlers by array position. Each appearance of the screen clears the criteria and then the
 * panels, and leaving it sets the mode of the school center before popping.
 */
#include "schools/ZYSchoolFilterViewController.h"

#include "app/chrome/ZYFilterResetButton.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolCenterViewController.h"
#include "schools/ZYSchoolFilterByKeyWordViewController.h"
#include "schools/ZYSchoolFilterListViewController.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

using namespace kit::ui;

namespace {

// The image is a base name that imageName completes with a state suffix; the name becomes the
// object name of the button.
struct PanelKey {
    const char* image;
    const char* name;
};
// The order is shared with the button and action arrays in viewDidLoad and the button array in
// showPanel. Moving an entry here alone would give a key the wrong picture.
constexpr PanelKey kKeys[] = {{"school_search_keyword", "keywordButton"},
                              {"school_search_area", "areaButton"},
                              {"school_search_city", "cityButton"},
                              {"school_search_ranking", "rankingButton"}};

// For example, "school_search_city" with selected true gives "school_search_city_selected.png",
// and with false "school_search_city_normal.png".
QString imageName(const char* base, bool selected)
{
    return QString::fromLatin1(base) + (selected ? QStringLiteral("_selected.png") : QStringLiteral("_normal.png"));
}

} // namespace

ZYSchoolFilterViewController::ZYSchoolFilterViewController(ZYSchoolCenterViewController* center, QObject* parent)
    : ViewController(parent), m_center(center)
{
    setTitle(QStringLiteral("学校筛选"));
    ZYSchoolSearchDataSource& ds = ZYSchoolSearchDataSource::dataSource();
    // The screen is the QObject parent of the panels, so they are deleted with it and the raw
    // pointers need no delete. All four work on the same holder, which is how a choice in one
    // panel can affect what another lists.
    m_keyword = new ZYSchoolFilterByKeyWordViewController(ds, this);
    m_country = new ZYSchoolFilterByAreaViewController(ds, this);
    m_city = new ZYSchoolFilterByCityViewController(ds, this);
    m_ranking = new ZYSchoolFilterByRankingViewController(ds, this);
}

ZYSchoolFilterViewController::~ZYSchoolFilterViewController() = default;

void ZYSchoolFilterViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolFilterViewController::pushNav));
    auto* done = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    done->setObjectName(QStringLiteral("filterButton"));
    done->setBackgroundImage(QStringLiteral("navigation_filter_button.png"));
    connect(done, &Control::touchUpInside, this, &ZYSchoolFilterViewController::finish);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(done, this));

    View* root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF b = root->bounds();
    const bool tall = Screen::isTall();

    m_leftBackgroundImageView = new ImageView(QRectF(0, 0, kColumnWidth, b.height()));
    m_leftBackgroundImageView->setObjectName(QStringLiteral("leftBackgroundImageView"));
    m_leftBackgroundImageView->setImage(tall ? QStringLiteral("school_search_left_panel_background_iphone5.png")
                                             : QStringLiteral("school_search_left_panel_background.png"));
    m_leftBackgroundImageView->setAutoresizingMask(FlexibleHeight);
    root->addSubview(m_leftBackgroundImageView);

    // Pointers to the member pointers let the loop store each new button in its own field, so all
    // four are set before showPanel reads them.
    Button** buttons[] = {&m_keywordButton, &m_areaButton, &m_cityButton, &m_rankingButton};
    void (ZYSchoolFilterViewController::*actions[])() = {
        &ZYSchoolFilterViewController::filterByKeyWord, &ZYSchoolFilterViewController::filterByCountry,
        &ZYSchoolFilterViewController::filterByCity, &ZYSchoolFilterViewController::filterByRanking};
    for (int i = 0; i < 4; ++i) {
        // The keys are stacked without gaps: with a height of 72 their tops lie at 0, 72, 144 and
        // 216.
        auto* key = new Button(Button::Type::Custom, QRectF(0, i * kPanelButtonHeight, kColumnWidth, kPanelButtonHeight));
        key->setObjectName(QString::fromLatin1(kKeys[i].name));
        key->setBackgroundImage(imageName(kKeys[i].image, false));
        connect(key, &Control::touchUpInside, this, actions[i]);
        root->addSubview(key);
        *buttons[i] = key;
    }

    m_resetButton = makeFilterResetButton(b.height());
    m_resetButton->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
    connect(m_resetButton, &Control::touchUpInside, this, &ZYSchoolFilterViewController::reset);
    root->addSubview(m_resetButton);

    // The container takes the width right of the key column: a root 320 wide leaves 320 - 80 =
    // 240, the width the panels give their views at first.
    m_container = new View(QRectF(kColumnWidth, 0, b.width() - kColumnWidth, b.height()));
    m_container->setObjectName(QStringLiteral("filterContainer"));
    m_container->setAutoresizingMask(FlexibleSize);
    m_container->setBackgroundPatternImage(Image::named(tall ? QStringLiteral("school_search_right_panel_background_iphone5.png")
                                                             : QStringLiteral("school_search_right_panel_background.png")));
    root->addSubview(m_container);
    for (ViewController* panel : {static_cast<ViewController*>(m_keyword), static_cast<ViewController*>(m_country),
                                  static_cast<ViewController*>(m_city), static_cast<ViewController*>(m_ranking)}) {
        // Asking for the view loads the panel now, so the later resets also reach its field or
        // table. Each one starts hidden, so the first showPanel finds no earlier panel to close.
        View* v = panel->view();
        v->setFrame(m_container->bounds());
        m_container->addSubview(v);
        v->setHidden(true);
    }
    // Has to come last, because showPanel uses the four buttons and the container made above.
    filterByKeyWord();
}

void ZYSchoolFilterViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // Each visit starts with nothing chosen.
    ZYSchoolSearchDataSource::dataSource().reset();
    // The panels follow the holder's reset because the lists read their marks from it as they
    // reload; the other way round they would redraw the old choices.
    m_keyword->reset();
    m_country->reset();
    m_city->reset();
    m_ranking->reset();
}

void ZYSchoolFilterViewController::showPanel(ViewController* panel, Button* button)
{
    // Loads the screen before the button fields are copied below; on a first call from outside
    // they would still be null. That load shows the keyword panel through a nested call, and this
    // call then switches to the requested one.
    view();
    Button* buttons[] = {m_keywordButton, m_areaButton, m_cityButton, m_rankingButton};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setBackgroundImage(imageName(kKeys[i].image, buttons[i] == button));
    for (ViewController* p : {static_cast<ViewController*>(m_keyword), static_cast<ViewController*>(m_country),
                              static_cast<ViewController*>(m_city), static_cast<ViewController*>(m_ranking)}) {
        // Hidden panels are skipped, so viewWillDisappear reaches only the panel being left; for
        // the keyword panel it ends text editing. Touching the key of the current panel closes
        // nothing and just refreshes it.
        if (p == panel || p->view()->isHidden())
            continue;
        p->viewWillDisappear(false);
        p->view()->setHidden(true);
    }
    // The panel is a plain subview, not an entry in the navigation stack, so its appearance call
    // is made here. It runs before the view is unhidden, so the city list is read again, with the
    // present choice of states, before it shows.
    panel->viewWillAppear(false);
    // Fits the panel to the present size of the container, which may have changed since the load.
    panel->view()->setFrame(m_container->bounds());
    panel->view()->setHidden(false);
    m_container->bringSubviewToFront(panel->view());
    m_visible = panel;
}

void ZYSchoolFilterViewController::filterByKeyWord() { showPanel(m_keyword, m_keywordButton); }
void ZYSchoolFilterViewController::filterByCountry() { showPanel(m_country, m_areaButton); }
void ZYSchoolFilterViewController::filterByCity() { showPanel(m_city, m_cityButton); }
void ZYSchoolFilterViewController::filterByRanking() { showPanel(m_ranking, m_rankingButton); }

void ZYSchoolFilterViewController::reset()
{
    // The same order as in viewWillAppear, holder before panels. The panel on show stays the same,
    // since showPanel isn't called.
    ZYSchoolSearchDataSource::dataSource().reset();
    m_keyword->reset();
    m_country->reset();
    m_city->reset();
    m_ranking->reset();
}

// Shared by confirm and back, which differ only in the mode they pass. Neither clears the
// criteria; that happens when this screen next appears.
void ZYSchoolFilterViewController::leave(bool searchMode)
{
    // A center destroyed in the meantime reads as null through the QPointer and is skipped. The
    // mode is set before the pop, so the center already has it when the transition starts.
    if (m_center)
        m_center->setInSearchMode(searchMode);
    // The keyword stays in the criteria; only the keyboard goes.
    m_keyword->viewWillDisappear(false);
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZYSchoolFilterViewController::finish() { leave(true); }
void ZYSchoolFilterViewController::pushNav() { leave(false); }
