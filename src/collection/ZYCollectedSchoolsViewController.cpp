#include "collection/ZYCollectedSchoolsViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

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
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Subtitle, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setFont(Font::boldSystemFontOfSize(15));
        cell->detailTextLabel()->setFont(Font::systemFontOfSize(14));
    }
    if (indexPath.row >= 0 && indexPath.row < m_schoolCollections.size()) {
        const ZYSchool& school = m_schoolCollections.at(indexPath.row);
        cell->textLabel()->setText(school.E_Name);
        cell->detailTextLabel()->setText(school.S_Name);
    }
    return cell;
}

void ZYCollectedSchoolsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController* nav = collectionNavigation();
    if (!nav || indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return;
    ZYScreenOpeners::openSchoolDetail(m_schoolCollections.at(indexPath.row).IndexID, nav);
}
