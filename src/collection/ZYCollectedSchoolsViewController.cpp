#include "collection/ZYCollectedSchoolsViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/ui/NavigationController.h"
#include "schools/ZYECNameCell.h"

using namespace kit::ui;

namespace {
// The names wrap short of the disclosure indicator, as in the subscription list.
const double kNameWidth = ZYECNameCell::labelWidthBesideAccessory(ZYECNameCell::kDisclosureAccessoryWidth);
} // namespace

ZYCollectedSchoolsViewController::ZYCollectedSchoolsViewController(QObject* parent)
    : ZYCollectedListViewController(QStringLiteral("学校"), QStringLiteral("collectedSchoolsTable"), kRowHeight, parent)
{
}

ZYCollectedSchoolsViewController::~ZYCollectedSchoolsViewController() = default;

void ZYCollectedSchoolsViewController::viewWillAppear(bool)
{
    updateSchoolCollections(true);
}

void ZYCollectedSchoolsViewController::updateSchoolCollections(bool hideWhenEmpty)
{
    m_schoolCollections.clear();
    // One shared list for every row instead of a catalogue query per school.
    const ZYSchoolListSnapshot catalogue = ZYDataController::sharedDataController().schoolList();
    for (qint32 id : ZYAppDataController::dataController().allSchoolsMarked()) {
        if (m_deleted.contains(id))
            continue;
        if (const ZYSchool* school = catalogue->find(id)) // one the catalogue no longer has is skipped
            m_schoolCollections.append(*school);
    }
    showList(hideWhenEmpty, m_schoolCollections.isEmpty());
}

void ZYCollectedSchoolsViewController::takeRowForDeletion(int row)
{
    m_deleted.append(m_schoolCollections.takeAt(row).IndexID);
}

void ZYCollectedSchoolsViewController::commitDeletions()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    for (qint32 id : std::as_const(m_deleted))
        user.setSchoolMarked(id, false);
    m_deleted.clear();
}

TableViewCell* ZYCollectedSchoolsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                               const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("kShcoolTableViewCell");
    auto* cell = qobject_cast<ZYECNameCell*>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new ZYECNameCell(identifier);
        cell->setLabelWidth(kNameWidth);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    if (indexPath.row >= 0 && indexPath.row < m_schoolCollections.size()) {
        const ZYSchool& school = m_schoolCollections.at(indexPath.row);
        cell->setTopName(school.E_Name);
        cell->setBottomName(school.S_Name);
    }
    return cell;
}

double ZYCollectedSchoolsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return kRowHeight;
    const ZYSchool& school = m_schoolCollections.at(indexPath.row);
    return ZYECNameCell::preferredCellHeightWithEnglishNameWithChineseName(school.E_Name, school.S_Name, kNameWidth);
}

void ZYCollectedSchoolsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController* nav = collectionNavigation();
    if (!nav || indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return;
    ZYScreenOpeners::openSchoolDetail(m_schoolCollections.at(indexPath.row).IndexID, nav);
}
