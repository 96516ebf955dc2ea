#include "collection/ZYCollectedSchoolsViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYTabBarControllerSupport.h"
#include "collection/ZYCollectedEmptyView.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

ZYCollectedSchoolsViewController::ZYCollectedSchoolsViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("学校"));
}

ZYCollectedSchoolsViewController::~ZYCollectedSchoolsViewController() = default;

void ZYCollectedSchoolsViewController::loadView()
{
    ViewController::loadView();
    m_tableView = addCollectedTable(view(), QStringLiteral("collectedSchoolsTable"), kRowHeight, this, this);
}

void ZYCollectedSchoolsViewController::viewWillAppear(bool)
{
    updateSchoolCollections(true);
}

void ZYCollectedSchoolsViewController::updateSchoolCollections(bool hideWhenEmpty)
{
    m_schoolCollections.clear();
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    for (qint32 id : ZYAppDataController::dataController().allSchoolsMarked()) {
        if (m_deleted.contains(id))
            continue;
        const ZYSchool school = catalogue.getSchoolWithIndexID(id);
        if (school.IndexID != 0) // a school the catalogue no longer has is skipped
            m_schoolCollections.append(school);
    }
    if (!m_tableView)
        return;
    if (hideWhenEmpty)
        m_tableView->setHidden(m_schoolCollections.isEmpty());
    m_tableView->reloadData();
}

void ZYCollectedSchoolsViewController::setEditing(bool editing, bool animated)
{
    const bool was = isEditing();
    ViewController::setEditing(editing, animated);
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
    if (was && !editing) {
        ZYAppDataController& user = ZYAppDataController::dataController();
        for (qint32 id : std::as_const(m_deleted))
            user.setSchoolMarked(id, false);
        m_deleted.clear();
        // An emptied table stays in view until the tab is selected again.
        updateSchoolCollections(false);
    }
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

void ZYCollectedSchoolsViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView* tableView,
                                                                                    TableViewCellEditingStyle style,
                                                                                    const IndexPath& indexPath)
{
    if (style != TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return;
    const qint32 id = m_schoolCollections.takeAt(indexPath.row).IndexID;
    tableView->deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Fade);
    if (isEditing())
        m_deleted.append(id);
    else
        ZYAppDataController::dataController().setSchoolMarked(id, false); // a swipe deletes at once
}

void ZYCollectedSchoolsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    ViewController* collection = zyCollectionTabBarController();
    NavigationController* nav = collection ? collection->navigationController() : navigationController();
    if (!nav || indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return;
    ZYScreenOpeners::openSchoolDetail(m_schoolCollections.at(indexPath.row).IndexID, nav);
}
