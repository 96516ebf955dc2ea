/*
 * One table controller serves the area, city and ranking panels, with m_kind choosing which calls
 * go to the criteria holder. Row 0 stands for the whole set and the items follow from row 1. No
 * selection is stored here: a touch changes the holder, then the table reloads and isRowMarked
 * asks the holder again for each cell. City and ranking rows are read again at each appearance and
 * reset, while area rows are filled once in the constructor.
 */
#include "schools/ZYSchoolFilterListViewController.h"

#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

#include <algorithm>

using namespace kit::ui;

namespace {
const QString kCellIdentifier = QStringLiteral("SchoolFilterCell");
const QString kAll = QStringLiteral("全部");
} // namespace

ZYSchoolFilterListViewController::ZYSchoolFilterListViewController(Kind kind, ZYSchoolSearchDataSource& dataSource,
                                                                   QObject* parent)
    : ViewController(parent), m_kind(kind), m_dataSource(dataSource)
{
    // Row 0 exists from construction, so the row count is at least 1 even before the items of a
    // city or ranking list have been read.
    m_rows.append(kAll);
    if (m_kind == Kind::Area)
        m_rows += m_dataSource.getAvailableAreas();
}

ZYSchoolFilterListViewController::~ZYSchoolFilterListViewController() = default;

void ZYSchoolFilterListViewController::loadView()
{
    auto* table = new TableView(QRectF(0, 0, 240, 416), TableViewStyle::Plain);
    table->setObjectName(m_kind == Kind::Area ? QStringLiteral("areaPanel")
                         : m_kind == Kind::City ? QStringLiteral("cityPanel")
                                                : QStringLiteral("rankingPanel"));
    table->setBackgroundColor(Qt::transparent);
    table->setAutoresizingMask(FlexibleSize);
    table->setDataSource(this);
    table->setTableDelegate(this);
    m_tableView = table;
    setView(table);
}

TableView* ZYSchoolFilterListViewController::tableView()
{
    view();
    return m_tableView;
}

void ZYSchoolFilterListViewController::readRows()
{
    // Keeps the list filled by the constructor. Without this return, an Area panel would fall into
    // the else branch below and be filled with ranking descriptions.
    if (m_kind == Kind::Area)
        return;
    QStringList items;
    if (m_kind == Kind::City) {
        items = m_dataSource.getAvailableCities();
        // Plain character-code order.
        std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    } else {
        items = m_dataSource.getAvailableRankingDescription();
    }
    // The list is replaced, not appended to, so repeated calls don't duplicate items, and items
    // the holder no longer offers drop out. Cities read as B, A end up as rows 0 "全部", 1 A, 2 B.
    m_rows = QStringList{kAll} + items;
}

void ZYSchoolFilterListViewController::viewWillAppear(bool)
{
    // The rows come first because the reload takes its count and texts from m_rows. If the table
    // isn't loaded yet, the rows are simply ready for it.
    readRows();
    if (m_tableView)
        m_tableView->reloadData();
}

void ZYSchoolFilterListViewController::reset()
{
    readRows();
    if (m_tableView)
        m_tableView->reloadData();
}

bool ZYSchoolFilterListViewController::allSelected() const
{
    switch (m_kind) {
    case Kind::Area: return m_dataSource.isAllAreasSelected();
    case Kind::City: return m_dataSource.isAllCitiesSelected();
    case Kind::Ranking: return m_dataSource.isAllRankingDescriptionsSelected();
    }
    // Each Kind returns inside the switch, so this is reached only by a value outside the enum.
    return true;
}

bool ZYSchoolFilterListViewController::selected(const QString& item) const
{
    switch (m_kind) {
    case Kind::Area: return m_dataSource.isAreaSelected(item);
    case Kind::City: return m_dataSource.isCitySelected(item);
    case Kind::Ranking: return m_dataSource.isRankingDescriptionSelected(item);
    }
    return false;
}

void ZYSchoolFilterListViewController::choose(const QString& item)
{
    switch (m_kind) {
    case Kind::Area: m_dataSource.selectArea(item); break;
    case Kind::City: m_dataSource.selectCity(item); break;
    case Kind::Ranking: m_dataSource.selectRankingDescription(item); break;
    }
}

void ZYSchoolFilterListViewController::unChoose(const QString& item)
{
    switch (m_kind) {
    case Kind::Area: m_dataSource.deSelectArea(item); break;
    case Kind::City: m_dataSource.deSelectCity(item); break;
    case Kind::Ranking: m_dataSource.deSelectRankingDescription(item); break;
    }
}

void ZYSchoolFilterListViewController::setAll(bool all)
{
    switch (m_kind) {
    case Kind::Area: m_dataSource.setAllAreasSelected(all); break;
    case Kind::City: m_dataSource.setAllCitiesSelected(all); break;
    case Kind::Ranking: m_dataSource.setAllRankingDescriptionsSelected(all); break;
    }
}

bool ZYSchoolFilterListViewController::isRowMarked(int row) const
{
    // Row 0 is no item, so its mark is the holder's answer for the whole set. Other rows are
    // bounds-checked before at(): with three rows, index 3 or -1 gives false.
    if (row == 0)
        return allSelected();
    return row > 0 && row < m_rows.size() && selected(m_rows.at(row));
}

int ZYSchoolFilterListViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_rows.size());
}

TableViewCell* ZYSchoolFilterListViewController::tableViewCellForRowAtIndexPath(TableView* table,
                                                                               const IndexPath& indexPath)
{
    // A reused cell still carries the text and mark of its former row. Only styling that is the
    // same for each row belongs in the creation branch; text and image are set on each call.
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->textLabel()->setFont(Font::systemFontOfSize(16));
        cell->textLabel()->setTextColor(Qt::black);
        cell->setAccessoryView(new ImageView(QRectF(0, 0, 22, 22)));
    }
    const int row = indexPath.row;
    // value() gives an empty string for an index outside the list, where at() would require a
    // valid one.
    cell->textLabel()->setText(m_rows.value(row));
    if (auto* mark = qobject_cast<ImageView*>(cell->accessoryView()))
        mark->setImage(isRowMarked(row) ? QStringLiteral("search_selected.png") : QStringLiteral("search_unselected.png"));
    return cell;
}

void ZYSchoolFilterListViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= m_rows.size())
        return;
    // The mark is read before anything changes, because it decides the direction: a marked item is
    // un-chosen, an unmarked one is chosen, and row 0 sends the opposite of its present state to
    // setAll.
    const bool marked = isRowMarked(row);
    if (row == 0)
        setAll(!marked);
    else if (marked)
        unChoose(m_rows.at(row));
    else
        choose(m_rows.at(row));
    // The whole table reloads, not just the touched row, since choosing one item can also change
    // the mark of row 0, and a touch on row 0 can change the marks of the items.
    table->reloadData();
}
