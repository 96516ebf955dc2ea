/*
 * Shows a list of schools under three sort tabs and leaves to a subclass what a touch on a school
 * does. A tab touch sorts the held rows in place, records the tab and direction, and reloads the
 * table, which then reads count, heights and cells from the same rows. An empty list is a case of
 * its own in each of those table methods, and they must agree on it.
 */
#include "schools/ZYSchoolListViewController.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/RowHeightCache.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolCell.h"
#include "schools/search/ZYSchoolOrder.h"

using namespace kit::ui;

ZYSchoolListViewController::ZYSchoolListViewController(const QString& cellIdentifier, bool noContentRow,
                                                       QObject* parent)
    : ViewController(parent), m_cellIdentifier(cellIdentifier), m_noContentRow(noContentRow)
{
}

ZYSchoolListViewController::~ZYSchoolListViewController()
{
    // The tabs outlive nothing of ours, but a late callback must not reach a half-destroyed screen.
    if (m_tabs)
        m_tabs->setDelegate(nullptr);
}

// Only stores the rows and sizes the shared height cache for them. Neither sorting nor reloading
// happens here, so a caller that changes a visible list has to see to both.
void ZYSchoolListViewController::setSchools(ZYSchoolListRows schools)
{
    m_schools = std::move(schools);
    ZYSchoolCell::heightCache().reserve(int(m_schools.size()));
}

void ZYSchoolListViewController::loadView()
{
    auto* root = new View(QRectF(0, 0, Screen::kWidth, Screen::bounds().height() - Screen::kStatusBarHeight));
    root->setBackgroundColor(Qt::white);
    setView(root);

    auto* tabs = new ZYSlidingTabsControl(3, this);
    tabs->setObjectName(QStringLiteral("schoolSortTabs"));
    tabs->setBackgroundPatternImage(Image::named(QStringLiteral("school_center_buttons_background.png")));
    m_tabs = tabs;

    auto* table = new TableView(QRectF(), TableViewStyle::Plain);
    table->setObjectName(QStringLiteral("schoolTable"));
    table->setBackgroundColor(Qt::white);
    table->setDataSource(this);
    table->setTableDelegate(this);
    m_tableView = table;

    // The list follows the screen's size: it is sized again when it is pushed.
    tabs->setAutoresizingMask(FlexibleWidth);
    table->setAutoresizingMask(FlexibleSize);
    root->addSubview(table);
    // Added after the table, so the tabs lie above it where the two meet.
    root->addSubview(tabs);
    layoutList(0);
}

TableView* ZYSchoolListViewController::tableView()
{
    view();
    return m_tableView;
}

ZYSlidingTabsControl* ZYSchoolListViewController::buttonContainerView()
{
    view();
    return m_tabs;
}

// Does nothing until loadView has made both views. With top 0 and a view 416 high, the tabs take 0
// to 46 and the table gets the remaining 370.
void ZYSchoolListViewController::layoutList(double top)
{
    if (!m_tabs || !m_tableView)
        return;
    const QRectF b = view()->bounds();
    m_tabs->setFrame(QRectF(0, top, b.width(), kTabsHeight));
    m_tableView->setFrame(QRectF(0, top + kTabsHeight, b.width(), b.height() - top - kTabsHeight));
}

// The indexes are the same ones touchUpInsideTabIndexWithDirection hands to the sort, so titles,
// sort order and the tab count of 3 in loadView have to change together.
QString ZYSchoolListViewController::titleForAtIndex(ZYSlidingTabsControl*, int index)
{
    switch (index) {
    case 0: return QStringLiteral("热门");
    case 1: return QStringLiteral("U.S.News排名");
    case 2: return QStringLiteral("首字母");
    default: return QString();
    }
}

void ZYSchoolListViewController::sortSchools(ZYSchoolListRows& schools, int tab, int direction)
{
    ZYSchoolOrder::sort(schools, tab, direction);
}

// Sorts before reloading, because the table reads m_schools directly. The sort goes through the
// virtual sortSchools, so a subclass can replace the order.
void ZYSchoolListViewController::touchUpInsideTabIndexWithDirection(int index, int direction)
{
    sortSchools(m_schools, index, direction);
    m_lastSelectTabIndex = index;
    m_lastSortDirection = direction;
    if (m_tableView)
        m_tableView->reloadData();
}

int ZYSchoolListViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // The single row of an empty list is the "no content" cell, given only when the subclass asked
    // for it.
    if (m_schools.isEmpty())
        return m_noContentRow ? 1 : 0;
    return int(m_schools.size());
}

TableViewCell* ZYSchoolListViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    if (m_schools.isEmpty())
        return ZYSchoolCell::dequeueNoContentCell(table);
    auto* cell = qobject_cast<ZYSchoolCell*>(table->dequeueReusableCellWithIdentifier(m_cellIdentifier));
    if (!cell) {
        cell = new ZYSchoolCell(TableViewCellStyle::Default, m_cellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    }
    if (indexPath.row >= 0 && indexPath.row < m_schools.size())
        cell->setSchool(m_schools.at(indexPath.row));
    return cell;
}

double ZYSchoolListViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // Tested before the range check below, which would otherwise give the placeholder row a height
    // of 0.
    if (m_schools.isEmpty())
        return ZYSchoolCell::kNoContentHeight;
    if (indexPath.row < 0 || indexPath.row >= m_schools.size())
        return 0;
    return ZYSchoolCell::cellHeightWithSchool(m_schools.at(indexPath.row));
}

void ZYSchoolListViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    // This also stops a touch on the placeholder: with no schools, row 0 is already out of range.
    if (indexPath.row < 0 || indexPath.row >= m_schools.size())
        return;
    // The touched screen may take new rows: its list stays alive until the call returns.
    const ZYSchoolListSnapshot list = m_schools.list();
    schoolTouched(m_schools.at(indexPath.row));
}
