/*
 * Fills the headlines tab from the store and serves the same list to the reader pushed for a
 * touched row. updateTopCollections() runs when the tab appears and, through the base class, when
 * a manage mode ends; it reads the store again and drops headlines whose deletion is still
 * pending. Those wait in m_deleted until commitDeletions() un-marks them. Table rows and
 * topAtIndex() count in the same list, so a row number serves directly as the reader's start
 * index.
 */
#include "collection/ZYCollectedTopsViewController.h"

#include "collection/ZYCollectedTopCell.h"
#include "data/ZYAppDataController.h"
#include "headlines/ZYTopScrollViewController.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

ZYCollectedTopsViewController::ZYCollectedTopsViewController(QObject* parent)
    : ZYCollectedListViewController(QStringLiteral("最头条"), QStringLiteral("collectedTopsTable"), ZYTopCell::kHeight, parent)
{
}

ZYCollectedTopsViewController::~ZYCollectedTopsViewController() = default;

void ZYCollectedTopsViewController::viewWillAppear(bool)
{
    updateTopCollections();
}

void ZYCollectedTopsViewController::updateTopCollections()
{
    m_topCollections = ZYAppDataController::dataController().allTopsMarked();
    // Rows deleted in a manage mode still running stay deleted.
    m_topCollections.removeIf([this](const ZYTop& top) {
        // Compared by indexID alone, so a pending deletion matches even if the store's copy of the
        // headline differs in other fields.
        return std::any_of(m_deleted.begin(), m_deleted.end(), [&](const ZYTop& d) { return d.indexID == top.indexID; });
    });
    // Passes true after a manage mode as well, so a list emptied by deleting gives way to the
    // empty view as soon as the mode ends.
    showList(true, m_topCollections.isEmpty());
}

void ZYCollectedTopsViewController::takeRowForDeletion(int row)
{
    // The whole headline is kept, not just its ID, because setTopMarked() needs it when the
    // deletion is written.
    m_deleted.append(m_topCollections.takeAt(row));
}

void ZYCollectedTopsViewController::commitDeletions()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    for (const ZYTop& top : std::as_const(m_deleted))
        user.setTopMarked(top, false);
    m_deleted.clear();
}

// Gives nothing outside the list: with three headlines, 0 to 2 are valid, and -1 or 3 returns
// nullopt.
std::optional<ZYTop> ZYCollectedTopsViewController::topAtIndex(int index)
{
    if (index < 0 || index >= m_topCollections.size())
        return std::nullopt;
    return m_topCollections.at(index);
}

TableViewCell* ZYCollectedTopsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                            const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("Cell");
    auto* cell = qobject_cast<ZYCollectedTopCell*>(tableView->dequeueReusableCellWithIdentifier(identifier));
    // The cast gives null when no cell was waiting and also when the cell is of another class;
    // either way a new one is made.
    if (!cell) {
        cell = new ZYCollectedTopCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    if (indexPath.row >= 0 && indexPath.row < m_topCollections.size())
        cell->setTop(m_topCollections.at(indexPath.row));
    cell->setRead(false); // a collection is not a feed: every title in black
    return cell;
}

void ZYCollectedTopsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController* nav = collectionNavigation();
    if (!nav || indexPath.row < 0 || indexPath.row >= m_topCollections.size())
        return;
    // The reader gets this controller as its source, not a copy of the list, so rebuilding
    // m_topCollections changes what topAtIndex() returns to it.
    auto* reader = new ZYTopScrollViewController(this, indexPath.row);
    reader->setInvolvedSchoolsAvailable(true);
    nav->pushViewController(reader, true);
}
