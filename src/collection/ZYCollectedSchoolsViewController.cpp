/*
 * Builds the list of marked schools that the catalogue still has and lets a row be opened,
 * compared or deleted. Each appearance rebuilds the rows from the marked ids and a catalogue
 * snapshot; the rows point into that snapshot, so the two are replaced together. Deleted ids wait
 * in m_deleted, which keeps them out of a rebuild until commitDeletions() writes them. Cells,
 * heights and touches find their school by row index and check the range first. A change reported
 * by m_compare rereads the compared ids before the table reloads, because the button titles come
 * from that set.
 */
#include "collection/ZYCollectedSchoolsViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYAppDataController.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYDataController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "schools/ZYAddToCompare.h"
#include "schools/ZYECNameCell.h"

using namespace kit::ui;

namespace {
// The names wrap short of the compare button (the cell keeps 20 points beside an accessory view).
const double kNameWidth =
    ZYECNameCell::labelWidthBesideAccessory(ZYCollectedSchoolsViewController::kCompareButtonWidth + 20);
} // namespace

ZYCollectedSchoolsViewController::ZYCollectedSchoolsViewController(QObject* parent)
    : ZYCollectedListViewController(QStringLiteral("学校"), QStringLiteral("collectedSchoolsTable"), kRowHeight, parent),
      m_compare(new ZYAddToCompare(this))
{
    connect(m_compare, &ZYAddToCompare::changed, this, [this] {
        readComparedSchools();
        if (tableView())
            tableView()->reloadData();
    });
}

ZYCollectedSchoolsViewController::~ZYCollectedSchoolsViewController() = default;

void ZYCollectedSchoolsViewController::viewWillAppear(bool)
{
    updateSchoolCollections(true);
}

void ZYCollectedSchoolsViewController::readComparedSchools()
{
    const QList<qint32> compared = ZYComparedSchools::indexIDs();
    m_compared = QSet<qint32>(compared.cbegin(), compared.cend());
}

void ZYCollectedSchoolsViewController::updateSchoolCollections(bool hideWhenEmpty)
{
    readComparedSchools();
    // One shared list for every row instead of a catalogue query per school; rows point into it.
    const ZYSchoolListSnapshot catalogue = ZYDataController::sharedDataController().schoolList();
    // The store still marks a school whose deletion is unwritten, so a rebuild during the manage
    // mode has to leave it out here. With 5, 7 and 9 marked and 7 in m_deleted, the rows are 5 and
    // 9.
    const QSet<qint32> deleted(m_deleted.cbegin(), m_deleted.cend());
    const QList<qint32> marked = ZYAppDataController::dataController().allSchoolsMarked();
    QList<ZYSchoolListRows::Row> rows;
    rows.reserve(marked.size());
    for (qint32 id : marked) {
        if (deleted.contains(id))
            continue;
        if (const ZYSchool* school = catalogue->find(id)) // one the catalogue no longer has is skipped
            rows.append(school);
    }
    // This test must come before the assignment below, which replaces the old list: afterwards
    // both sides would be equal and outdated heights would stay.
    if (catalogue != m_schoolCollections.list())
        m_rowHeights.clear(); // another catalogue: names may have changed
    m_schoolCollections = ZYSchoolListRows(catalogue, std::move(rows));
    showList(hideWhenEmpty, m_schoolCollections.isEmpty());
}

void ZYCollectedSchoolsViewController::takeRowForDeletion(int row)
{
    // takeAt() needs a valid row. Only the id is kept, so a pending deletion does not depend on
    // the catalogue the row pointed into.
    m_deleted.append(m_schoolCollections.rows().takeAt(row)->IndexID);
}

void ZYCollectedSchoolsViewController::commitDeletions()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    for (qint32 id : std::as_const(m_deleted))
        user.setSchoolMarked(id, false);
    // An id left here would go on hiding its school after the user marked it again.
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
        auto* compare = new Button(Button::Type::RoundedRect, QRectF(0, 0, kCompareButtonWidth, 28));
        compare->setObjectName(QStringLiteral("compareButton"));
        compare->titleLabel()->setFont(Font::systemFontOfSize(12));
        // Connected once, when the cell is made. The tag is read at the touch, not captured,
        // because a reused cell stands for another row and gets a new tag below.
        connect(compare, &Control::touchUpInside, this, [this, compare] { compareRow(compare->tag()); });
        cell->setAccessoryView(compare);
    }
    if (indexPath.row >= 0 && indexPath.row < m_schoolCollections.size()) {
        const ZYSchool& school = m_schoolCollections.at(indexPath.row);
        cell->setTopName(school.E_Name);
        cell->setBottomName(school.S_Name);
        if (auto* compare = qobject_cast<Button*>(cell->accessoryView())) {
            const QString title =
                m_compared.contains(school.IndexID) ? QStringLiteral("查看对比") : QStringLiteral("加入对比");
            compare->setTag(indexPath.row);
            compare->setTitle(title);
            compare->setAccessibilityLabel(title);
        }
    }
    return cell;
}

double ZYCollectedSchoolsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return kRowHeight;
    // Measured once per school while the catalogue stays: every appearance reloads the whole
    // list, a thousand rows of wrapped names.
    const ZYSchool& school = m_schoolCollections.at(indexPath.row);
    // Keyed by id rather than row, so a height stays right when a deletion moves the rows up. A
    // school asked for in three reloads of one catalogue is measured once.
    auto it = m_rowHeights.constFind(school.IndexID);
    if (it == m_rowHeights.cend()) {
        ++m_rowMeasurements;
        it = m_rowHeights.insert(school.IndexID, ZYECNameCell::preferredCellHeightWithEnglishNameWithChineseName(
                                                     school.E_Name, school.S_Name, kNameWidth));
    }
    return *it;
}

void ZYCollectedSchoolsViewController::compareRow(int row)
{
    if (row < 0 || row >= m_schoolCollections.size())
        return;
    const qint32 id = m_schoolCollections.at(row).IndexID;
    // The same set chose the button's title, so the touch does what the title says. After an add,
    // the title turns when m_compare emits changed.
    if (m_compared.contains(id))
        ZYAddToCompare::openComparison(collectionNavigation());
    else
        m_compare->add(id, tableView());
}

void ZYCollectedSchoolsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Done before the checks, so the row does not stay highlighted when there is nothing to open.
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController* nav = collectionNavigation();
    if (!nav || indexPath.row < 0 || indexPath.row >= m_schoolCollections.size())
        return;
    ZYScreenOpeners::openSchoolDetail(m_schoolCollections.at(indexPath.row).IndexID, nav);
}
