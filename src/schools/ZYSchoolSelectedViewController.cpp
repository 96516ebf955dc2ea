/*
 * Hands the catalogue's schools to the inherited list screen once, when the view loads, and sets
 * the sort order again at each appearance. A touched row comes back through schoolTouched(), which
 * passes the school on to listeners and leaves the screen open. The back button is the one thing
 * here that pops it.
 */
#include "schools/ZYSchoolSelectedViewController.h"

#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "schools/search/ZYSchoolOrder.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

using namespace kit::ui;

ZYSchoolSelectedViewController::ZYSchoolSelectedViewController(QObject* parent)
    : ZYSchoolListViewController(QStringLiteral("SelectedSchoolTableViewCell"), false, parent)
{
    setTitle(QStringLiteral("评估的学校"));
}

ZYSchoolSelectedViewController::~ZYSchoolSelectedViewController() = default;

void ZYSchoolSelectedViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolSelectedViewController::back));
    setSchools(ZYSchoolSearchDataSource::dataSource().allSchools());
}

void ZYSchoolSelectedViewController::viewWillAppear(bool animated)
{
    // Both bars belong to the navigation controller, not to this screen, so they are set at each
    // appearance, whatever state another screen left them in.
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // Always opens in U.S.News order, best first; the choice is not remembered.
    buttonContainerView()->selectTabIndexAndSortDirection(ZYSchoolOrder::Rank, ZYSchoolOrder::Descending);
}

void ZYSchoolSelectedViewController::schoolTouched(const ZYSchool& school)
{
    // The delegate is optional and hears first; the signal goes out with or without one.
    if (m_delegate)
        m_delegate->schoolSelectedViewControllerSelectedSchool(this, school);
    emit schoolSelected(school);
}

void ZYSchoolSelectedViewController::back()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
