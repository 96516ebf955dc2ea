/*
 * Runs the shared half of a collection tab: it builds the table, handles deletes and decides when
 * they are written, while subclasses hold the list and the pending deletions. A delete goes
 * through takeRowForDeletion(), then the table's own row removal, then commitDeletions(), either
 * at once or when editing ends. Subclasses call showList() after rebuilding their list.
 */
#include "collection/ZYCollectedListViewController.h"

#include "app/chrome/ZYTabBarControllerSupport.h"
#include "collection/ZYCollectedEmptyView.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

ZYCollectedListViewController::ZYCollectedListViewController(const QString& title, const QString& tableName,
                                                             double rowHeight, QObject* parent)
    : ViewController(parent), m_tableName(tableName), m_rowHeight(rowHeight)
{
    setTitle(title);
}

ZYCollectedListViewController::~ZYCollectedListViewController() = default;

void ZYCollectedListViewController::loadView()
{
    ViewController::loadView();
    m_tableView = addCollectedTable(view(), m_tableName, m_rowHeight, this, this);
}

void ZYCollectedListViewController::showList(bool hideWhenEmpty, bool empty)
{
    if (!m_tableView)
        return;
    // With hideWhenEmpty false the table's hidden state stays as it was, so a table just emptied
    // can remain on screen.
    if (hideWhenEmpty)
        m_tableView->setHidden(empty);
    m_tableView->reloadData();
}

void ZYCollectedListViewController::setEditing(bool editing, bool animated)
{
    // Read before the base call changes it. Without the old state, a setEditing(false) on a tab
    // that was not being managed would commit and reload as well.
    const bool was = isEditing();
    ViewController::setEditing(editing, animated);
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
    if (was && !editing) {
        commitDeletions();
        reloadAfterManaging();
    }
}

void ZYCollectedListViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView* tableView,
                                                                                TableViewCellEditingStyle style,
                                                                                const IndexPath& indexPath)
{
    if (style != TableViewCellEditingStyle::Delete || indexPath.row < 0
        || indexPath.row >= tableViewNumberOfRowsInSection(tableView, indexPath.section))
        return;
    // The list shrinks before the table is told, because the table's row count comes from that
    // list and the two must agree. The range check above lets takeRowForDeletion() index the list
    // without its own test.
    takeRowForDeletion(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Fade);
    if (!isEditing())
        commitDeletions();
}

NavigationController* ZYCollectedListViewController::collectionNavigation()
{
    ViewController* collection = zyCollectionTabBarController();
    return collection ? collection->navigationController() : navigationController();
}
