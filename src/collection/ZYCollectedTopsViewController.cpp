#include "collection/ZYCollectedTopsViewController.h"

#include "app/chrome/ZYTabBarControllerSupport.h"
#include "collection/ZYCollectedEmptyView.h"
#include "data/ZYAppDataController.h"
#include "collection/ZYCollectedTopCell.h"
#include "headlines/ZYTopScrollViewController.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

ZYCollectedTopsViewController::ZYCollectedTopsViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("最头条"));
}

ZYCollectedTopsViewController::~ZYCollectedTopsViewController() = default;

void ZYCollectedTopsViewController::loadView()
{
    ViewController::loadView();
    m_tableView = addCollectedTable(view(), QStringLiteral("collectedTopsTable"), ZYTopCell::kHeight, this, this);
}

void ZYCollectedTopsViewController::viewWillAppear(bool)
{
    updateTopCollections();
}

void ZYCollectedTopsViewController::updateTopCollections()
{
    m_topCollections = ZYAppDataController::dataController().allTopsMarked();
    // Rows deleted in a manage mode still running stay deleted.
    m_topCollections.removeIf([this](const ZYTop& top) {
        return std::any_of(m_deleted.begin(), m_deleted.end(), [&](const ZYTop& d) { return d.indexID == top.indexID; });
    });
    showList(true);
}

void ZYCollectedTopsViewController::showList(bool hideWhenEmpty)
{
    if (!m_tableView)
        return;
    if (hideWhenEmpty)
        m_tableView->setHidden(m_topCollections.isEmpty());
    m_tableView->reloadData();
}

void ZYCollectedTopsViewController::setEditing(bool editing, bool animated)
{
    const bool was = isEditing();
    ViewController::setEditing(editing, animated);
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
    if (was && !editing) {
        ZYAppDataController& user = ZYAppDataController::dataController();
        for (const ZYTop& top : std::as_const(m_deleted))
            user.setTopMarked(top, false);
        m_deleted.clear();
        updateTopCollections();
    }
}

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

double ZYCollectedTopsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return ZYTopCell::kHeight;
}

void ZYCollectedTopsViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView* tableView,
                                                                                TableViewCellEditingStyle style,
                                                                                const IndexPath& indexPath)
{
    if (style != TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= m_topCollections.size())
        return;
    m_deleted.append(m_topCollections.takeAt(indexPath.row));
    tableView->deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Fade);
    // A swipe outside the manage mode deletes at once.
    if (!isEditing()) {
        ZYAppDataController::dataController().setTopMarked(m_deleted.takeLast(), false);
    }
}

void ZYCollectedTopsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    ViewController* collection = zyCollectionTabBarController();
    NavigationController* nav = collection ? collection->navigationController() : navigationController();
    if (!nav || indexPath.row < 0 || indexPath.row >= m_topCollections.size())
        return;
    auto* reader = new ZYTopScrollViewController(this, indexPath.row);
    reader->setInvolvedSchoolsAvailable(true);
    nav->pushViewController(reader, true);
}
