/*
 * Lists a school's latest and yearly ranks as table rows and puts a chart of the full history
 * under them. loadView builds the table, then viewDidLoad fills the rows and the history through
 * prepareData, adds the chart as the table's footer if there is a rank to draw, and reloads. The
 * table callbacks read the rows prepared there, so they depend on that order.
 */
#include "schools/ZYSchoolTimesPmViewController.h"

#include "data/ZYDataController.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"
#include "schools/ZYSchoolTimesPmChartView.h"

using namespace kit::ui;

ZYSchoolTimesPmViewController::ZYSchoolTimesPmViewController(const ZYSchool& school, QObject* parent)
    : ViewController(parent), m_school(school)
{
    setTitle(QStringLiteral("历年排名"));
}

ZYSchoolTimesPmViewController::~ZYSchoolTimesPmViewController()
{
    // A detached footer belongs to nobody else.
    if (m_chart && !m_chart->parentWidget())
        delete m_chart.data();
}

void ZYSchoolTimesPmViewController::handleValueForKey(const QString& value, const QString& title)
{
    // These values produce no row, so the list holds only years with a usable rank and can end up
    // empty.
    if (value.isEmpty() || value == QLatin1String("0") || value == QLatin1String("99999999"))
        return;
    m_content.append({title, QStringLiteral("第%1名").arg(value)});
}

void ZYSchoolTimesPmViewController::prepareData()
{
    // Cleared first so that a repeated call does not double the rows. The calls below set the row
    // order, newest first.
    m_content.clear();
    handleValueForKey(m_school.USnews_Pm, QStringLiteral("最新排名"));
    handleValueForKey(m_school.USnews_Pm_2015, QStringLiteral("2015年度"));
    handleValueForKey(m_school.USnews_Pm_2014, QStringLiteral("2014年度"));
    handleValueForKey(m_school.USnews_Pm_2013, QStringLiteral("2013年度"));
    handleValueForKey(m_school.USnews_Pm_2012, QStringLiteral("2012年度"));
    handleValueForKey(m_school.USnews_Pm_2011, QStringLiteral("2011年度"));
    // An older catalogue has no history table: the rows alone then.
    m_history = ZYDataController::sharedDataController().getRankHistoryWithIndexID(m_school.IndexID);
}

void ZYSchoolTimesPmViewController::loadView()
{
    auto* table = new TableView(QRectF(0, 0, Screen::kWidth, 380), TableViewStyle::Plain);
    table->setObjectName(QStringLiteral("schoolTimesPmTable"));
    table->setAutoresizingMask(FlexibleSize);
    table->setRowHeight(kRowHeight);
    table->setDataSource(this);
    table->setTableDelegate(this);
    m_table = table;
    setView(table);
}

void ZYSchoolTimesPmViewController::viewDidLoad()
{
    prepareData();
    // Without any positive rank no chart is created, so chartView() stays null and the table has
    // rows only.
    if (ZYSchoolTimesPmChartView::hasRanks(m_history)) {
        m_chart = new ZYSchoolTimesPmChartView(QRectF(0, 0, m_table->bounds().width(), ZYSchoolTimesPmChartView::kHeight));
        m_chart->setAutoresizingMask(FlexibleWidth);
        m_chart->setHistory(m_history);
        m_table->setTableFooterView(m_chart);
    }
    m_table->reloadData();
}

int ZYSchoolTimesPmViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // An empty list still reports one row, which carries the "no ranking" message. The cell method
    // tests the same condition and must stay in step with this.
    return m_content.isEmpty() ? 1 : int(m_content.size());
}

TableViewCell* ZYSchoolTimesPmViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    if (m_content.isEmpty()) {
        // The message cell has its own identifier because its style differs; a shared one could
        // hand a centred message cell to a rank row.
        const QString id = QStringLiteral("SchoolTimesPmCell-No");
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Default, id);
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            cell->textLabel()->setFont(Font::systemFontOfSize(16));
            cell->textLabel()->setTextAlignment(TextAlignment::Center);
        }
        cell->textLabel()->setText(QStringLiteral("该学校暂时没有排名"));
        return cell;
    }
    const QString id = QStringLiteral("SchoolTimesPmCell");
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Value1, id);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->detailTextLabel()->setTextColor(QColor(0x44, 0x44, 0x44));
    }
    // The list is not empty here, so the upper bound is at least 0 and the clamp always yields a
    // valid index.
    const ZYSchoolRankRow& row = m_content.at(qBound(0, ip.row, int(m_content.size()) - 1));
    cell->textLabel()->setText(row.year);
    // Set on every call, not just on creation, since a reused cell may bring the colour of another
    // row. Red goes to whichever row comes first: if the latest rank was left out, that is the
    // newest year present.
    cell->textLabel()->setTextColor(ip.row == 0 ? QColor(0xc8, 0x1e, 0x1e) : QColor(0x1f, 0x5f, 0xb4));
    cell->detailTextLabel()->setText(row.ranking);
    return cell;
}

void ZYSchoolTimesPmViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    table->deselectRowAtIndexPath(ip, false);
}
