/*
 * Fills a sortable school list from one of two sources and keeps the chosen sort between visits.
 * m_inSearchMode decides which rows are read, whether the result line takes room above the list,
 * and which function sorts, so it has to be set before the screen appears. Each appearance reads
 * the rows afresh, restores the stored tab and direction, and hands them to the tab buttons, whose
 * callback does the sorting. A touched tab goes through the base class first and is then written
 * to the user defaults.
 */
#include "schools/ZYSchoolCenterViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Text.h"
#include "kit/ui/Transition.h"
#include "schools/ZYAddToCompare.h"
#include "schools/ZYSchoolFilterViewController.h"
#include "schools/search/ZYSchoolOrder.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// The frame set here is read back in viewDidLoad, which works out the shared bar item's size from
// it.
Button* barButton(const QString& image, const QString& name)
{
    auto* b = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    b->setObjectName(name);
    b->setBackgroundImage(image);
    return b;
}

// refreshResultLine looks up the placeholder's position in this constant, so the text before "%@"
// has to reach the label unchanged or the yellow range shifts.
const QString kResultFormat = QStringLiteral("结果: 共有%@所符合条件的学校");

} // namespace

ZYSchoolCenterViewController::ZYSchoolCenterViewController(QObject* parent)
    : ZYSchoolListViewController(QStringLiteral("kSchoolTableViewCell"), true, parent)
{
    setTitle(QStringLiteral("学校中心"));
}

ZYSchoolCenterViewController::~ZYSchoolCenterViewController() = default;

QString ZYSchoolCenterViewController::resultText(int count)
{
    // QString::replace works in place, so it is given a copy and the constant stays intact for the
    // next call.
    QString text = kResultFormat;
    return text.replace(QStringLiteral("%@"), QString::number(count));
}

void ZYSchoolCenterViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolCenterViewController::back));
    Button* search = barButton(QStringLiteral("navigation_search_button.png"), QStringLiteral("searchButton"));
    connect(search, &Control::touchUpInside, this, &ZYSchoolCenterViewController::openFilter);
    // "学校对比" beside the search, in one item: the bar takes one on each side.
    Button* compare = ZYAddToCompare::newBarTitleButton(QStringLiteral("对比"), QStringLiteral("compareButton"));
    connect(compare, &Control::touchUpInside, this, [this] { ZYAddToCompare::openComparison(navigationController()); });
    const QSizeF c = compare->frame().size(), s = search->frame().size();
    // The container is as wide as both buttons plus a gap of 6, and as high as the taller one.
    // With a compare button 60 wide and the search button of 48 it is 114 wide, and the search
    // button starts at 66.
    auto* pair = new View(QRectF(0, 0, c.width() + 6 + s.width(), std::max(c.height(), s.height())));
    pair->setObjectName(QStringLiteral("searchAndCompare"));
    pair->addSubview(compare);
    pair->addSubview(search);
    // Half of the height left over goes above each button, so the lower one is centred beside the
    // taller one.
    compare->setFrame(QRectF(QPointF(0, (pair->frame().height() - c.height()) / 2), c));
    search->setFrame(QRectF(QPointF(c.width() + 6, (pair->frame().height() - s.height()) / 2), s));
    navigationItem()->setRightBarButtonItem(new BarButtonItem(pair, this));

    const QRectF b = view()->bounds();
    m_resultContainerView = new View(QRectF(0, 0, b.width(), kResultBarHeight));
    m_resultContainerView->setObjectName(QStringLiteral("resultContainerView"));
    m_resultContainerView->setBackgroundPatternImage(
        Image::named(QStringLiteral("school_center_search_result_background.png")));
    m_resultLabel = new Label(QRectF(12, 6, b.width() - 24, kResultBarHeight - 6));
    m_resultLabel->setObjectName(QStringLiteral("resultLabel"));
    m_resultLabel->setFont(Font::systemFontOfSize(14));
    m_resultLabel->setTextColor(Qt::white);
    m_resultLabel->setBackgroundColor(Qt::transparent);
    m_resultContainerView->addSubview(m_resultLabel);
    view()->addSubview(m_resultContainerView);
    // The bar starts hidden; viewWillAppear decides at each appearance whether it shows.
    m_resultContainerView->setHidden(true);
}

void ZYSchoolCenterViewController::refreshResultLine()
{
    const QString count = QString::number(m_schools.size());
    const QString text = resultText(int(m_schools.size()));
    // The placeholder stands at index 6, after "结果: 共有", and the number takes its place. For 128
    // schools the characters 6 to 8 turn yellow.
    const int at = int(kResultFormat.indexOf(QStringLiteral("%@")));
    AttributedString attributed(text);
    attributed.setColor(at, int(count.size()), Qt::yellow);
    m_resultLabel->setAttributedText(attributed);
}

void ZYSchoolCenterViewController::viewWillAppear(bool animated)
{
    // The result bar and its label are made in viewDidLoad, so the view is asked for before
    // anything below touches them.
    view();
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    ZYSchoolSearchDataSource& ds = ZYSchoolSearchDataSource::dataSource();
    // The rows are fetched at each appearance rather than kept, so a mode or criteria changed on
    // another screen takes effect on return.
    setSchools(m_inSearchMode ? ds.schoolsWithOptions() : ds.allSchools());

    m_resultContainerView->setHidden(!m_inSearchMode);
    // The list moves down by the bar's 30 points in search mode and takes the full height
    // otherwise.
    layoutList(m_inSearchMode ? kResultBarHeight : 0);
    if (m_inSearchMode)
        refreshResultLine();

    const kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // A missing key gives the default, by rank and descending.
    qint64 tab = defaults.integerValue(QString::fromLatin1(kSortIndexKey)).value_or(ZYSchoolOrder::Rank);
    qint64 direction = defaults.integerValue(QString::fromLatin1(kSortDirectionKey)).value_or(ZYSchoolOrder::Descending);
    // The stored numbers are checked while still 64 bits wide and narrowed to int afterwards, so a
    // huge value cannot wrap into a valid tab. A stored tab of 7 falls back to rank.
    if (tab < 0 || tab > 2)
        tab = ZYSchoolOrder::Rank;
    if (direction != ZYSchoolOrder::Ascending && direction != ZYSchoolOrder::Descending)
        direction = ZYSchoolOrder::Descending;
    m_lastSelectTabIndex = int(tab);
    m_lastSortDirection = int(direction);
    // The tabs call back, which sorts the fresh list and reloads the table.
    buttonContainerView()->selectTabIndexAndSortDirection(m_lastSelectTabIndex, m_lastSortDirection);
}

void ZYSchoolCenterViewController::viewWillDisappear(bool)
{
    saveSortChoice(true);
}

// Writes both keys from the members, so these must already hold the new choice. Only leaving the
// screen asks for a synchronize; a tab touch just sets the values.
void ZYSchoolCenterViewController::saveSortChoice(bool synchronize)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    defaults.setInteger(QString::fromLatin1(kSortIndexKey), m_lastSelectTabIndex);
    defaults.setInteger(QString::fromLatin1(kSortDirectionKey), m_lastSortDirection);
    if (synchronize)
        defaults.synchronize();
}

void ZYSchoolCenterViewController::touchUpInsideTabIndexWithDirection(int index, int direction)
{
    // saveSortChoice reads the members and not these arguments, so the base class has to handle
    // the touch first.
    ZYSchoolListViewController::touchUpInsideTabIndexWithDirection(index, direction);
    // Kept at once too, so a choice survives a program that is ended on this screen.
    saveSortChoice(false);
}

// Sorts the given list in place. Search results go through the data source and the full catalogue
// straight through the general order.
void ZYSchoolCenterViewController::sortSchools(ZYSchoolListRows& schools, int tab, int direction)
{
    if (m_inSearchMode)
        ZYSchoolSearchDataSource::dataSource().sortResult(schools, tab, direction);
    else
        ZYSchoolOrder::sort(schools, tab, direction);
}

void ZYSchoolCenterViewController::schoolTouched(const ZYSchool& school)
{
    ZYScreenOpeners::openSchoolDetail(school.IndexID, navigationController());
}

void ZYSchoolCenterViewController::back()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The fade is put on the navigation view before the pop, and the pop itself is not animated,
    // so the fade is the only movement seen.
    nav->view()->addTransition(Transition::fade(kBackTransitionSeconds));
    nav->popViewControllerAnimated(false);
}

void ZYSchoolCenterViewController::openFilter()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The filter screen is handed this controller; a mode set through setInSearchMode is picked up
    // at the next viewWillAppear.
    nav->pushViewController(new ZYSchoolFilterViewController(this), true);
}
