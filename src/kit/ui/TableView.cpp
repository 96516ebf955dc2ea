/*
 * Stacks sections of rows on a scroll view's content plane and keeps cells only for the rows in
 * sight. computeLayout asks the data source and delegate for counts, titles and heights and stores
 * every position; layoutVisibleRows searches those positions on each change of the offset, pools
 * the cells that left and asks for the missing ones. Nothing is laid out until the first
 * reloadData, which the first layout pass makes if nobody else has. Taps, swipes and delete
 * buttons come in by cell, are turned into index paths through m_visible and go on to the delegate
 * or data source.
 */
#include "kit/ui/TableView.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <algorithm>

namespace kit::ui {

namespace {
constexpr double kGroupedInset = 10;

// The title bar of a section the table makes itself.
class SectionTitleView : public View {
public:
    SectionTitleView(const QString& title, bool plain, bool header, QWidget* parent)
        : View(QRectF(), parent), m_plain(plain)
    {
        setUserInteractionEnabled(false);
        m_label = new Label(QRectF(), this);
        m_label->setText(title);
        // A plain title bar has a set height, so its title stays on one line; a grouped title
        // wraps, and the default heights below are measured for that.
        m_label->setNumberOfLines(plain ? 1 : 0);
        m_label->setLineBreakMode(plain ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap);
        if (plain) {
            m_label->setFont(Font::boldSystemFontOfSize(16));
            m_label->setTextColor(Qt::white);
            m_label->setShadowColor(QColor(0, 0, 0, 70));
            m_label->setShadowOffset(QSizeF(0, 1));
        } else {
            // These fonts must match the ones defaultHeaderHeight and defaultFooterHeight measure
            // with, or wrapped titles are cut off or leave a gap.
            m_label->setFont(header ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(15));
            m_label->setTextColor(header ? palette::barTintDeep() : palette::secondaryText());
            m_label->setShadowColor(QColor(255, 255, 255, 200));
            m_label->setShadowOffset(QSizeF(0, 1));
            m_label->setTextAlignment(header ? TextAlignment::Left : TextAlignment::Center);
        }
        m_label->show();
        setObjectName(header ? QStringLiteral("sectionHeader") : QStringLiteral("sectionFooter"));
        setAccessibilityLabel(title);
    }
    Label* label() const { return m_label; }

protected:
    void layoutSubviews() override
    {
        const QRectF b = bounds();
        if (m_plain)
            m_label->setFrame(QRectF(12, 0, b.width() - 24, b.height()));
        else
            m_label->setFrame(QRectF(20, 6, b.width() - 40, qMax(0.0, b.height() - 12)));
    }
    void draw(QPainter& p) override
    {
        if (!m_plain)
            return;
        const QRectF b = bounds();
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, palette::barTint().lighter(112));
        g.setColorAt(1, palette::barTint().darker(108));
        p.setOpacity(0.92);
        p.fillRect(b, g);
        // Only the gradient is see-through; the line along the top edge is drawn at full opacity.
        p.setOpacity(1);
        p.fillRect(QRectF(0, 0, b.width(), 1), palette::barTintDark());
    }

private:
    Label* m_label;
    bool m_plain;
};

} // namespace

double TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath&)
{
    return tableView->rowHeight();
}

TableView::TableView(const QRectF& frame, TableViewStyle style, QWidget* parent)
    : ScrollView(frame, parent), m_style(style), m_separatorColor(palette::separator())
{
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped) {
        setBackgroundColor(palette::groupedBackground());
        setBackgroundPatternImage(Image::named(QStringLiteral("table_grouped_background.png")));
        // In a grouped table these are also the gaps around sections that have no title.
        m_sectionHeaderHeight = 10;
        m_sectionFooterHeight = 10;
    } else {
        setBackgroundColor(Qt::white);
    }
}

TableView::~TableView()
{
    // The base destructors still run after this one; with the pointers cleared, nothing they set
    // off can call a data source or delegate that is already gone.
    m_dataSource = nullptr;
    m_tableDelegate = nullptr;
    setDelegate(nullptr);
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Before the first load there is nothing to refresh: layoutSubviews loads the table then with
    // whatever is set by that time.
    if (m_reloaded)
        reloadData();
}

void TableView::setTableDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    // The same object also hears the scroll calls, so a later setDelegate() redirects those alone
    // and leaves the table calls where they are.
    setDelegate(delegate);
    if (m_reloaded)
        reloadData();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    if (m_reloaded)
        reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    for (TableViewCell* c : std::as_const(m_visible))
        c->update();
    update();
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    for (TableViewCell* c : std::as_const(m_visible))
        c->update();
}

void TableView::setTableHeaderView(View* view)
{
    if (m_tableHeader == view)
        return;
    // A view that has since been moved to another parent is left where it is.
    if (m_tableHeader && m_tableHeader->parentWidget() == this)
        m_tableHeader->removeFromSuperview();
    m_tableHeader = view;
    if (view)
        addSubview(view);
    if (m_reloaded) {
        // The header's height is where the first section starts, so a change moves every row.
        computeLayout();
        layoutVisibleRows();
    }
}

void TableView::setTableFooterView(View* view)
{
    if (m_tableFooter == view)
        return;
    if (m_tableFooter && m_tableFooter->parentWidget() == this)
        m_tableFooter->removeFromSuperview();
    m_tableFooter = view;
    if (view)
        addSubview(view);
    if (m_reloaded) {
        computeLayout();
        layoutVisibleRows();
    }
    // draw() leaves out the empty row lines once there is a footer view.
    update();
}

void TableView::setBackgroundView(View* view)
{
    if (m_backgroundView == view)
        return;
    if (m_backgroundView && m_backgroundView->parentWidget() == this)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (view) {
        insertSubviewAtIndex(view, 0);
        // Frames are in content coordinates, so covering the visible part means starting at the
        // offset; layoutVisibleRows moves it along as the table scrolls.
        view->setFrame(QRectF(contentOffset(), bounds().size()));
    }
}

// Answers from the last computeLayout and not from the data source. deleteRowsAtIndexPaths relies
// on this to compare old counts with new ones.
int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowTops.size());
}

// A plain section without a title has no header at all, while a grouped one keeps the gap. A
// grouped title is measured at the width its label will get: in a table 320 wide that is 280, and
// a title 20 high makes a header of 42 in the first section and 34 in the others.
double TableView::defaultHeaderHeight(int section, const QString& title) const
{
    if (m_style == TableViewStyle::Plain)
        return title.isEmpty() ? 0 : m_sectionHeaderHeight;
    if (title.isEmpty())
        return m_sectionHeaderHeight;
    // The lower bound keeps the measuring width positive while the table is still narrower than
    // its margins.
    const double w = qMax(1.0, bounds().width() - 40);
    const double th = sizeWithFontConstrainedToSize(title, Font::boldSystemFontOfSize(17), QSizeF(w, 0)).height();
    return th + (section == 0 ? 22 : 14);
}

double TableView::defaultFooterHeight(int, const QString& title) const
{
    if (m_style == TableViewStyle::Plain)
        return title.isEmpty() ? 0 : m_sectionFooterHeight;
    if (title.isEmpty())
        return m_sectionFooterHeight;
    const double w = qMax(1.0, bounds().width() - 40);
    return sizeWithFontConstrainedToSize(title, Font::systemFontOfSize(15), QSizeF(w, 0)).height() + 16;
}

View* TableView::makeTitleView(const QString& title, bool header, int)
{
    auto* v = new SectionTitleView(title, m_style == TableViewStyle::Plain, header, this);
    // This list tells the table's own title bars from the delegate's views: computeLayout deletes
    // the former and only hides the latter.
    m_sectionViews.append(v);
    return v;
}

// Rebuilds all positions from top to bottom, with y as the running content height. A section at 0
// with a 20 point header, three rows of 44 and no footer gets rowsTop 20, rowTops 20, 64 and 108,
// and bottom 152. Cells are not touched here, so m_visible may hold index paths that no longer
// exist until the caller has dealt with them.
void TableView::computeLayout()
{
    // Views the delegate gave for the old layout stay ours until asked for again.
    QSet<View*> oldDelegateViews;
    for (const Section& s : m_sections) {
        for (View* v : {s.headerView.data(), s.footerView.data()}) {
            if (v)
                oldDelegateViews.insert(v);
        }
    }
    for (const auto& v : std::as_const(m_sectionViews)) {
        if (v) {
            oldDelegateViews.remove(v);
            v->deleteLater();
            // Deletion waits for the event loop, so the old bar is hidden to keep it from showing
            // beside its replacement.
            v->hide();
        }
    }
    m_sectionViews.clear();
    m_sections.clear();

    // Without a data source the count is 0 and the loop below never runs, which is why it calls
    // m_dataSource unchecked. A negative count becomes 0, as it would turn into a huge size_t in
    // resize().
    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    double y = m_tableHeader ? m_tableHeader->frame().height() : 0;
    m_sections.resize(size_t(count));
    QSet<View*> used;
    for (int s = 0; s < count; ++s) {
        Section& sec = m_sections[size_t(s)];
        sec.top = y;
        sec.headerTitle = m_dataSource->tableViewTitleForHeaderInSection(this, s);
        sec.footerTitle = m_dataSource->tableViewTitleForFooterInSection(this, s);
        View* hv = m_tableDelegate ? m_tableDelegate->tableViewViewForHeaderInSection(this, s) : nullptr;
        double hh = m_tableDelegate ? m_tableDelegate->tableViewHeightForHeaderInSection(this, s) : -1;
        // A negative height asks for the default: the height of the delegate's own view if it gave
        // one, else the one worked out from the title. A height of 0 is taken as given, and then
        // no title bar is made.
        if (hh < 0)
            hh = hv ? hv->frame().height() : defaultHeaderHeight(s, sec.headerTitle);
        if (!hv && !sec.headerTitle.isEmpty() && hh > 0)
            hv = makeTitleView(sec.headerTitle, true, s);
        else if (hv)
            used.insert(hv);
        sec.headerView = hv;
        sec.headerHeight = hh;
        y += hh;
        sec.rowsTop = y;
        const int rows = qMax(0, m_dataSource->tableViewNumberOfRowsInSection(this, s));
        sec.rowTops.resize(size_t(rows));
        sec.rowHeights.resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            // Every row is asked for at each layout, not just the visible ones, so a delegate that
            // measures text here should keep its results.
            const double h = m_tableDelegate ? m_tableDelegate->tableViewHeightForRowAtIndexPath(this, IndexPath{s, r}) : m_rowHeight;
            sec.rowTops[size_t(r)] = y;
            sec.rowHeights[size_t(r)] = qMax(0.0, h);
            // Negative heights count as 0, so rowTops never decreases; the binary searches over it
            // depend on that order.
            y += qMax(0.0, h);
        }
        View* fv = m_tableDelegate ? m_tableDelegate->tableViewViewForFooterInSection(this, s) : nullptr;
        double fh = m_tableDelegate ? m_tableDelegate->tableViewHeightForFooterInSection(this, s) : -1;
        if (fh < 0)
            fh = fv ? fv->frame().height() : defaultFooterHeight(s, sec.footerTitle);
        if (!fv && !sec.footerTitle.isEmpty() && fh > 0)
            fv = makeTitleView(sec.footerTitle, false, s);
        else if (fv)
            used.insert(fv);
        sec.footerView = fv;
        sec.footerHeight = fh;
        y += fh;
        sec.bottom = y;
    }
    for (View* v : std::as_const(oldDelegateViews)) {
        // A view the delegate did not give again goes out of sight but is not deleted, since it is
        // not the table's own. One that has moved to another parent is left alone.
        if (!used.contains(v) && v->parentWidget() == this)
            v->hide();
    }
    for (View* v : std::as_const(used)) {
        if (v->parentWidget() != this)
            addSubview(v);
        v->show();
    }
    for (const auto& v : std::as_const(m_sectionViews)) {
        if (v)
            v->show();
    }
    if (m_tableHeader)
        m_tableHeader->setFrame(QRectF(0, 0, bounds().width(), m_tableHeader->frame().height()));
    if (m_tableFooter)
        m_tableFooter->setFrame(QRectF(0, y, bounds().width(), m_tableFooter->frame().height()));
    m_contentHeight = y + (m_tableFooter ? m_tableFooter->frame().height() : 0);
    setContentSize(QSizeF(bounds().width(), m_contentHeight));
}

// The index path must lie in the current layout; there is no range check here. A grouped cell is
// inset on both sides, so a table 320 wide gives cells 300 wide starting at 10.
QRectF TableView::cellFrame(const IndexPath& ip) const
{
    const Section& sec = m_sections[size_t(ip.section)];
    const double y = sec.rowTops[size_t(ip.row)], h = sec.rowHeights[size_t(ip.row)];
    if (m_style == TableViewStyle::Grouped)
        return QRectF(kGroupedInset, y, qMax(0.0, bounds().width() - 2 * kGroupedInset), h);
    return QRectF(0, y, bounds().width(), h);
}

// Gives the row's full-width band even in a grouped table, where the cell itself is narrower. A
// row that does not exist gives a null rectangle, which scrollToRowAtIndexPath tests for.
QRectF TableView::rectForRowAtIndexPath(const IndexPath& ip) const
{
    if (ip.section < 0 || ip.section >= int(m_sections.size()) || ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section))
        return {};
    const Section& sec = m_sections[size_t(ip.section)];
    return QRectF(0, sec.rowTops[size_t(ip.row)], bounds().width(), sec.rowHeights[size_t(ip.row)]);
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section& sec = m_sections[size_t(section)];
    return QRectF(0, sec.top, bounds().width(), sec.bottom - sec.top);
}

// This is the header's resting place in the content, also while a plain header is stuck to the top
// of the view.
QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section& sec = m_sections[size_t(section)];
    return QRectF(0, sec.top, bounds().width(), sec.headerHeight);
}

// Only the y of the point counts, and headers, footers and the space outside the sections give no
// row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& point) const
{
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        if (point.y() < sec.rowsTop || point.y() >= sec.bottom - sec.footerHeight || sec.rowTops.empty())
            continue;
        // The first top beyond the point belongs to the next row, so the one before it is hit:
        // with tops 20, 64 and 108, a y of 70 finds index 2 and gives row 1. Where a row of height
        // 0 shares its top with the next one, the later row wins.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), point.y());
        const int r = int(it - sec.rowTops.begin()) - 1;
        if (r >= 0)
            return IndexPath{s, r};
    }
    return std::nullopt;
}

// A cell in the pool or fading out after a deletion is not in m_visible and so has no index path;
// the tap and swipe handlers ignore it for that reason.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& ip) const { return m_visible.value(ip, nullptr); }

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> list = m_visible.keys();
    // The hash gives its keys in no fixed order, while callers such as reloadData need them from
    // top to bottom.
    std::sort(list.begin(), list.end());
    return list;
}

QList<TableViewCell*> TableView::visibleCells() const
{
    QList<TableViewCell*> list;
    for (const IndexPath& ip : indexPathsForVisibleRows())
        list.append(m_visible.value(ip));
    return list;
}

int TableView::reusableCellCount() const { return int(m_pool.size()); }

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    auto it = m_pool.find(identifier);
    if (it == m_pool.end())
        return nullptr;
    TableViewCell* cell = it.value();
    // From here the cell is in neither the pool nor m_visible until the data source returns it for
    // a row, so one that is dequeued should also be returned.
    m_pool.erase(it);
    cell->prepareForReuse();
    return cell;
}

// Takes back a cell that no longer serves a row. The caller must already have removed it from
// m_visible, or the same cell could be handed out for a second row. Selection, highlight, swipe
// and delete button are cleared so that none of them shows up on the next row.
void TableView::enqueue(TableViewCell* cell)
{
    if (m_confirming == cell)
        m_confirming = nullptr;
    cell->hide();
    cell->m_swipe.cancel();
    cell->setHighlighted(false);
    cell->setSelected(false);
    cell->showDeleteConfirmation(false, false);
    // Without an identifier the cell could never be asked for again, so it is deleted, but only
    // from the event loop, as callers further up the stack may still be using it.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_pool.insert(cell->reuseIdentifier(), cell);
}

bool TableView::canDelete(const IndexPath& ip)
{
    if (!m_dataSource || !m_dataSource->tableViewCanEditRowAtIndexPath(this, ip))
        return false;
    // With no delegate to ask, every row the data source lets be edited counts as deletable.
    const auto style = m_tableDelegate ? m_tableDelegate->tableViewEditingStyleForRowAtIndexPath(this, ip)
                                       : TableViewCellEditingStyle::Delete;
    return style == TableViewCellEditingStyle::Delete;
}

void TableView::configureCell(TableViewCell* cell, const IndexPath& ip)
{
    cell->setEditing(m_editing && canDelete(ip), false);
    cell->setSelected(m_selected && *m_selected == ip, false);
    if (m_style == TableViewStyle::Grouped) {
        const int rows = numberOfRowsInSection(ip.section);
        TableViewCell::GroupPosition pos = TableViewCell::GroupPosition::Middle;
        // Single is tested first because the only row of a section is both its first and its last.
        if (rows == 1)
            pos = TableViewCell::GroupPosition::Single;
        else if (ip.row == 0)
            pos = TableViewCell::GroupPosition::Top;
        else if (ip.row == rows - 1)
            pos = TableViewCell::GroupPosition::Bottom;
        cell->setGroupPosition(pos);
    }
    cell->setFrame(cellFrame(ip));
}

// Starts over: all visible cells go back to the pool, the selection is dropped and everything is
// asked for again.
void TableView::reloadData()
{
    // Set first, because layoutVisibleRows does nothing until the table has been loaded.
    m_reloaded = true;
    // Must come before m_visible is cleared, since the delegate is told which row stopped editing
    // and that row is looked up there.
    hideDeleteConfirmation(false);
    // In row order: which cell serves which row must not depend on the process's hash seed.
    const QList<TableViewCell*> visible = visibleCells();
    m_visible.clear();
    for (TableViewCell* c : visible)
        enqueue(c);
    m_selected.reset();
    computeLayout();
    const QPointF c = clampedOffset(contentOffset());
    // Shorter content can leave the offset past the end: going from 10 rows of 44 to 6 in a view
    // 200 high lowers the largest offset from 240 to 64. During a drag or its run-out the offset
    // may lie beyond the edge on purpose, so it is left to the scrolling.
    if (c != contentOffset() && !isTracking() && !isDecelerating())
        applyOffset(c); // lays the rows out
    else
        layoutVisibleRows();
    emit didReload();
}

// Brings the cells in line with the rows that meet the visible part. Rows that stay in sight keep
// their cell and are not configured again.
void TableView::layoutVisibleRows()
{
    // The data source and delegate calls below may scroll or lay out the table; without this guard
    // a nested run would change m_visible in the middle of this one.
    if (m_inLayout || !m_reloaded)
        return;
    m_inLayout = true;
    const QPointF o = contentOffset();
    const double top = o.y(), bottom = o.y() + bounds().height();
    QList<IndexPath> want;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        if (sec.bottom <= top || sec.top >= bottom || sec.rowTops.empty())
            continue;
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), top);
        // Starts at the row that holds the top edge: with tops 20, 64 and 108 and the edge at 70,
        // that is row 1. If the edge is still above the first row, the search gives -1 and the
        // bound makes it 0.
        int r = qMax(0, int(it - sec.rowTops.begin()) - 1);
        for (; r < int(sec.rowTops.size()) && sec.rowTops[size_t(r)] < bottom; ++r) {
            if (sec.rowTops[size_t(r)] + sec.rowHeights[size_t(r)] <= top)
                continue;
            want.append(IndexPath{s, r});
        }
    }
    const QSet<IndexPath> wanted(want.begin(), want.end());
    // Cells that left are pooled before new ones are asked for, so the data source can reuse them
    // in this same pass.
    for (const IndexPath& ip : indexPathsForVisibleRows()) {
        if (!wanted.contains(ip))
            enqueue(m_visible.take(ip));
    }
    for (const IndexPath& ip : want) {
        if (m_visible.contains(ip) || !m_dataSource)
            continue;
        TableViewCell* cell = m_dataSource->tableViewCellForRowAtIndexPath(this, ip);
        if (!cell)
            continue;
        // The data source may return a cell it kept itself instead of dequeuing it; it must not
        // stay in the pool while it serves a row.
        m_pool.remove(cell->reuseIdentifier(), cell);
        if (cell->parentWidget() != this)
            addSubview(cell);
        // Entered before the delegate is called, so the delegate can already find the cell by its
        // index path. The delegate's call follows configureCell, so what it sets on the cell
        // stands.
        m_visible.insert(ip, cell);
        configureCell(cell, ip);
        if (m_tableDelegate)
            m_tableDelegate->tableViewWillDisplayCellForRowAtIndexPath(this, cell, ip);
        // Laid out for this row before it is drawn: what the data source and the delegate set
        // marked it, and a reused cell must not show the layout of its last row.
        cell->layoutIfNeeded();
        cell->show();
    }
    // Comes after the cells, because headers and footers must be raised above those just added.
    layoutSectionViews();
    if (m_backgroundView) {
        m_backgroundView->setFrame(QRectF(o, bounds().size()));
        m_backgroundView->lower();
    }
    m_inLayout = false;
}

void TableView::layoutSectionViews()
{
    const QPointF o = contentOffset();
    const double w = bounds().width();
    const double stickTop = o.y() + contentInset().top();
    for (const Section& sec : m_sections) {
        if (sec.headerView) {
            double y = sec.top;
            if (m_style == TableViewStyle::Plain)
                y = qBound(sec.top, stickTop, qMax(sec.top, sec.bottom - sec.footerHeight - sec.headerHeight));
            sec.headerView->setFrame(QRectF(0, y, w, sec.headerHeight));
            sec.headerView->raise();
        }
        if (sec.footerView) {
            sec.footerView->setFrame(QRectF(0, sec.bottom - sec.footerHeight, w, sec.footerHeight));
            sec.footerView->raise();
        }
    }
}

void TableView::contentOffsetDidChange() { layoutVisibleRows(); }

void TableView::layoutSubviews()
{
    if (!m_reloaded) {
        reloadData();
    } else {
        // Row and title heights can depend on the table's width, so a layout pass asks for them
        // again.
        computeLayout();
        // The data source may have shrunk since the last reload: cells of rows that are gone
        // cannot be placed, so the table reloads instead.
        bool stale = false;
        for (auto it = m_visible.constBegin(); it != m_visible.constEnd() && !stale; ++it) {
            const IndexPath& ip = it.key();
            stale = ip.section < 0 || ip.section >= int(m_sections.size()) || ip.row < 0
                || ip.row >= int(m_sections[size_t(ip.section)].rowTops.size());
        }
        if (stale) {
            reloadData();
        } else {
            for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
                it.value()->setFrame(cellFrame(it.key()));
        }
    }
    ScrollView::layoutSubviews();
}

void TableView::draw(QPainter& p)
{
    // Below the last row a plain table keeps drawing its row lines, as on the phone.
    if (m_style != TableViewStyle::Plain || m_separatorStyle == TableViewCellSeparatorStyle::None || m_tableFooter || m_rowHeight <= 4)
        return;
    const double startContent = m_contentHeight;
    const double h = bounds().height();
    // Painting is in the view's own coordinates, so the offset is taken off, rounded to keep the
    // lines sharp. With content 132 high, rows of 44 and no offset, the first line fills 175 to
    // 176, the lower edge of the first empty row.
    double y = startContent - std::round(contentOffset().y()) + m_rowHeight;
    if (m_contentHeight <= 0)
        y = -std::round(contentOffset().y()) + m_rowHeight;
    for (; y <= h; y += m_rowHeight) {
        if (y > 0)
            p.fillRect(QRectF(0, y - 1, bounds().width(), 1), m_separatorColor);
    }
}

// For a row from 440 to 484 in a view 300 high without insets, Top asks for offset 440, Middle for
// 312 and Bottom for 184. The result is clamped, so a row near the end may not get all the way to
// the top.
void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    const QRectF r = rectForRowAtIndexPath(ip);
    if (r.isNull())
        return;
    const double h = bounds().height() - contentInset().top() - contentInset().bottom();
    QPointF o = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top: o.setY(r.top() - contentInset().top()); break;
    case TableViewScrollPosition::Middle: o.setY(r.center().y() - h / 2 - contentInset().top()); break;
    case TableViewScrollPosition::Bottom: o.setY(r.bottom() - h - contentInset().top()); break;
    case TableViewScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    setContentOffset(clampedOffset(o), animated);
}

// Selecting from code tells the delegate nothing, unlike a tap. The row need not be in sight:
// configureCell marks its cell once it appears.
void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position)
{
    if (m_selected && *m_selected != ip) {
        if (TableViewCell* old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, false);
    }
    m_selected = ip;
    if (TableViewCell* c = cellForRowAtIndexPath(ip))
        c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    if (m_selected && *m_selected == ip)
        m_selected.reset();
    if (TableViewCell* c = cellForRowAtIndexPath(ip))
        c->setSelected(false, animated);
}

// Works only for a row that has a cell now; for a row out of sight nothing happens, and the
// delegate is not asked.
void TableView::tapRowAtIndexPath(const IndexPath& ip)
{
    if (TableViewCell* c = cellForRowAtIndexPath(ip))
        cellTapped(c);
}

void TableView::cellTapped(TableViewCell* cell)
{
    if (m_confirming) {
        // A touch anywhere while a delete button shows only takes it away.
        hideDeleteConfirmation(true);
        return;
    }
    const auto ip = indexPathForCell(cell);
    if (!ip || !m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    std::optional<IndexPath> target = ip;
    // The delegate may answer with another row, which is then selected instead, or with none,
    // which leaves the old selection as it was.
    if (m_tableDelegate)
        target = m_tableDelegate->tableViewWillSelectRowAtIndexPath(this, *ip);
    if (!target)
        return;
    if (m_selected && *m_selected != *target) {
        // A copy, because deselectRowAtIndexPath resets m_selected and the delegate still needs
        // the old index path afterwards.
        const IndexPath old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (m_tableDelegate)
            m_tableDelegate->tableViewDidDeselectRowAtIndexPath(this, old);
    }
    // Stored before the delegate hears of it, so the delegate can deselect the row again from
    // within its call. Tapping the selected row once more skips the deselection above but still
    // reports the selection.
    m_selected = target;
    if (TableViewCell* c = cellForRowAtIndexPath(*target))
        c->setSelected(true, false);
    if (m_tableDelegate)
        m_tableDelegate->tableViewDidSelectRowAtIndexPath(this, *target);
}

void TableView::cellAccessoryTapped(TableViewCell* cell)
{
    if (const auto ip = indexPathForCell(cell); ip && m_tableDelegate)
        m_tableDelegate->tableViewAccessoryButtonTappedForRowWithIndexPath(this, *ip);
}

void TableView::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    // Must run before m_editing changes: hideDeleteConfirmation reports the end of a swipe's
    // editing only while the table is not in editing mode.
    hideDeleteConfirmation(false);
    m_editing = editing;
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
        it.value()->setEditing(editing && canDelete(it.key()), animated);
}

std::optional<IndexPath> TableView::indexPathShowingDeleteConfirmation() const
{
    if (!m_confirming)
        return std::nullopt;
    return indexPathForCell(m_confirming);
}

void TableView::hideDeleteConfirmation(bool animated)
{
    if (!m_confirming)
        return;
    TableViewCell* c = m_confirming;
    // Cleared before the cell and the delegate are called, so a reload from within those calls
    // finds nothing left to hide and reports no second end.
    m_confirming = nullptr;
    const auto ip = indexPathForCell(c);
    c->showDeleteConfirmation(false, animated);
    if (ip && !m_editing && m_tableDelegate)
        m_tableDelegate->tableViewDidEndEditingRowAtIndexPath(this, *ip);
}

void TableView::cellSwiped(TableViewCell* cell)
{
    const auto ip = indexPathForCell(cell);
    if (!ip)
        return;
    swipeToDeleteRowAtIndexPath(*ip);
}

// Returns true only if the delete button now shows. Swiping the row that already shows it just
// closes it; swiping another row closes the first and goes on. Each begin reported here is matched
// by an end from hideDeleteConfirmation or commitDeletionOfRowAtIndexPath.
bool TableView::swipeToDeleteRowAtIndexPath(const IndexPath& ip)
{
    TableViewCell* cell = cellForRowAtIndexPath(ip);
    if (!cell || m_editing)
        return false;
    if (m_confirming) {
        const bool same = m_confirming == cell;
        hideDeleteConfirmation(true);
        if (same)
            return false;
    }
    if (!canDelete(ip))
        return false;
    if (m_tableDelegate)
        m_tableDelegate->tableViewWillBeginEditingRowAtIndexPath(this, ip);
    m_confirming = cell;
    cell->showDeleteConfirmation(true, true);
    return true;
}

// A second tap on the same control closes the button, and a tap on another row's control moves it
// there. No begin is reported to the delegate, which fits hideDeleteConfirmation reporting no end
// in editing mode.
void TableView::cellDeleteControlTapped(TableViewCell* cell)
{
    if (m_confirming == cell) {
        hideDeleteConfirmation(true);
        return;
    }
    hideDeleteConfirmation(true);
    m_confirming = cell;
    cell->showDeleteConfirmation(true, true);
}

void TableView::cellConfirmTapped(TableViewCell* cell)
{
    const auto ip = indexPathForCell(cell);
    if (!ip)
        return;
    commitDeletionOfRowAtIndexPath(*ip);
}

// The table does not remove the row itself: the data source changes its data and then calls
// deleteRowsAtIndexPaths or reloadData.
void TableView::commitDeletionOfRowAtIndexPath(const IndexPath& ip)
{
    if (!m_dataSource)
        return;
    if (m_confirming) {
        // Not done through hideDeleteConfirmation, which would report the end of editing before
        // the deletion. With m_confirming cleared, a reload during the commit does not report it
        // either, so the delegate hears it once, below.
        m_confirming->showDeleteConfirmation(false, false);
        m_confirming = nullptr;
    }
    m_dataSource->tableViewCommitEditingStyleForRowAtIndexPath(this, TableViewCellEditingStyle::Delete, ip);
    if (!m_editing && m_tableDelegate)
        m_tableDelegate->tableViewDidEndEditingRowAtIndexPath(this, ip);
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation)
{
    for (const IndexPath& ip : indexPaths) {
        // Only rows in sight have a cell to give back; the others get fresh content when they
        // scroll in. The layout call below then asks for new cells for the gaps.
        if (TableViewCell* c = m_visible.take(ip))
            enqueue(c);
    }
    computeLayout();
    layoutVisibleRows();
}

// An insertion is a full reload and so also drops the selection, which a consistent deletion
// keeps.
void TableView::insertRowsAtIndexPaths(const QList<IndexPath>&, TableViewRowAnimation) { reloadData(); }

// The rows are named by their index paths before the deletion, and m_sections must still hold that
// old layout when this starts.
void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    if (!m_dataSource || indexPaths.isEmpty())
        return;
    // The data source must already answer the new counts; anything else is a full reload.
    QHash<int, QList<int>> bySection;
    for (const IndexPath& ip : indexPaths) {
        if (ip.section < 0 || ip.section >= int(m_sections.size()) || ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section))
            continue;
        // Duplicates and rows that do not exist are left out, since each entry counts as one row
        // less in the comparison below.
        if (!bySection[ip.section].contains(ip.row))
            bySection[ip.section].append(ip.row);
    }
    bool consistent = m_dataSource->numberOfSectionsInTableView(this) == int(m_sections.size());
    for (int s = 0; consistent && s < int(m_sections.size()); ++s) {
        // Five rows with two of them named must now be three; any other answer means the data
        // changed in some further way.
        const int expected = numberOfRowsInSection(s) - int(bySection.value(s).size());
        consistent = m_dataSource->tableViewNumberOfRowsInSection(this, s) == expected;
    }
    if (!consistent) {
        reloadData();
        return;
    }
    // Still before m_visible is replaced, so the delegate gets the row's old index path.
    hideDeleteConfirmation(false);
    // The lower_bound searches below need each list in rising order.
    for (auto& rows : bySection)
        std::sort(rows.begin(), rows.end());

    // Leaving cells fade out where they are; the others take their new index paths.
    QList<TableViewCell*> leaving;
    QHash<IndexPath, TableViewCell*> moved;
    for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it) {
        const IndexPath ip = it.key();
        const QList<int> rows = bySection.value(ip.section);
        if (rows.contains(ip.row)) {
            leaving.append(it.value());
            continue;
        }
        // The shift is the number of deleted rows above this one. With rows 1 and 3 gone, row 2
        // moves up by 1 to row 1, and row 4 by 2 to row 2.
        const int shift = int(std::lower_bound(rows.begin(), rows.end(), ip.row) - rows.begin());
        moved.insert(IndexPath{ip.section, ip.row - shift}, it.value());
    }
    if (m_selected) {
        const QList<int> rows = bySection.value(m_selected->section);
        if (rows.contains(m_selected->row))
            m_selected.reset();
        else
            m_selected->row -= int(std::lower_bound(rows.begin(), rows.end(), m_selected->row) - rows.begin());
    }
    // Replaced before the new layout is computed, so that index paths and positions agree when
    // cellFrame looks them up. The leaving cells are in neither m_visible nor the pool until they
    // are enqueued.
    m_visible = moved;
    computeLayout();
    const bool animate = animation != TableViewRowAnimation::None && Animation::animationsEnabled();
    // The table or the cell may be deleted during the fade, so the end of the animation checks
    // both.
    QPointer<TableView> self(this);
    for (TableViewCell* c : leaving) {
        if (!animate) {
            enqueue(c);
            continue;
        }
        c->raise();
        QPointer<TableViewCell> pc(c);
        Animation::animate(0.3, [c] { c->setAlpha(0); }, [self, pc](bool) {
            if (!self || !pc)
                return;
            // Without this the cell would go back to the pool invisible and stay so on its next
            // row.
            pc->setAlpha(1);
            self->enqueue(pc);
        });
    }
    if (animate) {
        Animation::animate(0.3, [this] {
            for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
                configureCell(it.value(), it.key());
        });
    } else {
        for (auto it = m_visible.constBegin(); it != m_visible.constEnd(); ++it)
            configureCell(it.value(), it.key());
    }
    // The shorter content may end above the current offset, so the table scrolls back to its new
    // end.
    const QPointF c = clampedOffset(contentOffset());
    if (c != contentOffset())
        setContentOffset(c, animate);
    // Rows that moved up into view from below have no cell yet.
    layoutVisibleRows();
}

// Null stands both for a section that does not exist and for one without a header view. A title
// bar made by the table is deleted at the next computeLayout, so callers should not hold on to the
// pointer.
View* TableView::headerViewForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return nullptr;
    return m_sections[size_t(section)].headerView;
}

View* TableView::footerViewForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return nullptr;
    return m_sections[size_t(section)].footerView;
}

} // namespace kit::ui
