/*
 * Shows the ranking bands as a table of toggles whose state lives in the shared ranking criteria,
 * not here. m_rankings is just the row list, with "全部" in front of the bands; the marks are asked
 * of the criteria as cells are filled. A touch changes the criteria and then reloads the rows, so
 * the marks follow.
 */
#include "ranking/ZYRankingFilterByRankingViewController.h"

#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ranking/ZYRankingSearchDataSource.h"

using namespace kit::ui;

namespace {
const QString kAll = QStringLiteral("全部");
}

ZYRankingFilterByRankingViewController::ZYRankingFilterByRankingViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
{
    m_rankings << kAll;
}

ZYRankingFilterByRankingViewController::~ZYRankingFilterByRankingViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
}

void ZYRankingFilterByRankingViewController::loadView()
{
    // The size is a starting value: the filter screen sets the frame to its container's bounds.
    // The table is itself the controller's view.
    m_tableView = new TableView(QRectF(0, 0, 240, 416), m_style);
    m_tableView->setObjectName(QStringLiteral("rankingFilterTableView"));
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    setView(m_tableView);
}

void ZYRankingFilterByRankingViewController::viewWillAppear(bool) { reloadRankings(); }

void ZYRankingFilterByRankingViewController::reloadRankings()
{
    m_rankings = QStringList{kAll} + ZYRankingSearchDataSource::dataSource().getAvailableRankingDescription();
    if (m_tableView)
        m_tableView->reloadData();
}

// The bounds are tested before at(), so a row past the end counts as unmarked. With three bands
// the list has four entries, and row 4 fails at 4 < 4.
bool ZYRankingFilterByRankingViewController::isRowMarked(int row) const
{
    const ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
    if (row == 0)
        return criteria.isAllRankingDescriptionsSelected();
    return row > 0 && row < m_rankings.size() && criteria.isRankingDescriptionSelected(m_rankings.at(row));
}

int ZYRankingFilterByRankingViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_rankings.size());
}

TableViewCell* ZYRankingFilterByRankingViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->setBackgroundColor(Qt::transparent);
        cell->textLabel()->setFont(Font::systemFontOfSize(16));
        cell->textLabel()->setTextColor(Qt::black);
        auto* mark = new ImageView;
        mark->setObjectName(QStringLiteral("rankingMark"));
        cell->setAccessoryView(mark);
    }
    cell->textLabel()->setText(m_rankings.value(ip.row));
    // Done for new and reused cells alike, as a reused one still carries the mark of its former
    // row. The image view was made without a size, hence sizeToFit.
    if (auto* mark = qobject_cast<ImageView*>(cell->accessoryView())) {
        mark->setImage(isRowMarked(ip.row) ? QStringLiteral("search_selected.png") : QStringLiteral("search_unselected.png"));
        mark->sizeToFit();
    }
    return cell;
}

void ZYRankingFilterByRankingViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    table->deselectRowAtIndexPath(ip, true);
    ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
    // Read before the criteria change, since the old state decides the direction: an unmarked row
    // 0 passes true, a marked one false, and a band is selected or deselected likewise.
    const bool marked = isRowMarked(ip.row);
    if (ip.row == 0) {
        criteria.setAllRankingDescriptionsSelected(!marked);
    } else if (ip.row > 0 && ip.row < m_rankings.size()) {
        if (marked)
            criteria.deSelectRankingDescription(m_rankings.at(ip.row));
        else
            criteria.selectRankingDescription(m_rankings.at(ip.row));
    }
    reloadRankings();
}
