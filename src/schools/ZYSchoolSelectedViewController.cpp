/*
 * Lists the schools to pick from and narrows them as the user types. viewDidLoad() stores the full
 * list in m_all; each keyword change filters that list afresh, hands the result to the base
 * class's list and sorts it. m_qualities links the two steps: applyKeyword() fills it and the
 * sortSchools() override reads it, so a keyword's ranking also holds when the override is called
 * for another tab or direction.
 */
#include "schools/ZYSchoolSelectedViewController.h"

#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "schools/search/ZYSchoolOrder.h"
#include "kit/ui/TableView.h"
#include "schools/ZYSchoolSearchField.h"
#include "schools/search/ZYSchoolSearchDataSource.h"
#include "schools/search/ZYSchoolSearchIndex.h"

#include <algorithm>

using namespace kit::ui;

ZYSchoolSelectedViewController::ZYSchoolSelectedViewController(QObject* parent)
    : ZYSchoolListViewController(QStringLiteral("SelectedSchoolTableViewCell"), true, parent)
{
    setTitle(QStringLiteral("评估的学校"));
}

ZYSchoolSelectedViewController::~ZYSchoolSelectedViewController() = default;

void ZYSchoolSelectedViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolSelectedViewController::back));
    m_all = ZYSchoolSearchDataSource::dataSource().allSchools();
    setSchools(m_all);
    // Scrolling 1,500 rows is no way to find one school: the school center's field, its insets.
    const double width = view()->bounds().width();
    m_searchField = new ZYSchoolSearchField(QRectF(10, 0, width - 20, ZYSchoolSearchField::kHeight));
    m_searchField->setObjectName(QStringLiteral("schoolPickerSearchField"));
    m_searchField->setAutoresizingMask(FlexibleWidth);
    // applyKeyword() takes no argument and reads the keyword from m_searchField, so the member
    // must be set before the first signal.
    connect(m_searchField, &ZYSchoolSearchField::keywordChanged, this, &ZYSchoolSelectedViewController::applyKeyword);
    view()->addSubview(m_searchField);
    layoutList(ZYSchoolSearchField::kHeight);
}

void ZYSchoolSelectedViewController::applyKeyword()
{
    const QString k = m_searchField->keyword().trimmed();
    // Must be set before sortSchools() below reads it. A blank keyword empties it, which leaves
    // the tab's order alone in force.
    m_qualities = k.isEmpty() ? QHash<qint32, int>() : ZYSchoolSearchDataSource::dataSource().searchIndex().qualities(k);
    // Starting from m_all, not from the rows on show, brings schools back when the keyword gets
    // shorter.
    ZYSchoolListRows shown = m_all;
    if (!k.isEmpty()) {
        shown = m_all.emptied();
        for (const ZYSchool* s : m_all.rows())
            if (m_qualities.contains(s->IndexID))
                shown.rows().append(s);
    }
    setSchools(std::move(shown));
    sortSchools(m_schools, m_lastSelectTabIndex, m_lastSortDirection);
    if (TableView* table = tableView()) {
        table->reloadData();
        table->setContentOffset(QPointF(0, 0));
    }
}

void ZYSchoolSelectedViewController::sortSchools(ZYSchoolListRows& schools, int tab, int direction)
{
    // The tab's sort has to run first, since the stable sort below keeps its order among equals:
    // A, B, C with qualities 1, 0, 1 become B, A, C.
    ZYSchoolListViewController::sortSchools(schools, tab, direction);
    if (m_qualities.isEmpty())
        return;
    // A keyword's best matches first, the tab's order among equals.
    std::stable_sort(schools.rows().begin(), schools.rows().end(), [this](const ZYSchool* a, const ZYSchool* b) {
        return m_qualities.value(a->IndexID, ZYSchoolSearchIndex::kUnmatched)
            < m_qualities.value(b->IndexID, ZYSchoolSearchIndex::kUnmatched);
    });
}

// Resets the tab and direction but leaves the keyword and m_qualities as they were.
void ZYSchoolSelectedViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // Always opens in U.S.News order, best first; the choice is not remembered.
    buttonContainerView()->selectTabIndexAndSortDirection(ZYSchoolOrder::Rank, ZYSchoolOrder::Descending);
}

void ZYSchoolSelectedViewController::schoolTouched(const ZYSchool& school)
{
    // The delegate is optional and comes before the signal; a receiver hooked to both hears of one
    // touch twice.
    if (m_delegate)
        m_delegate->schoolSelectedViewControllerSelectedSchool(this, school);
    emit schoolSelected(school);
}

void ZYSchoolSelectedViewController::back()
{
    // Leaving this way tells neither the delegate nor schoolSelected() anything.
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
