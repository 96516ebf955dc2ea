#pragma once
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"

#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QPointer>
#include <optional>
#include <vector>

namespace kit::ui {

class Label;
class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    static IndexPath forRowInSection(int row, int section) { return IndexPath{section, row}; }
    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};
inline size_t qHash(const IndexPath& ip, size_t seed = 0) { return ::qHash((qint64(ip.section) << 32) | quint32(ip.row), seed); }

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// The phone's table data source. Rows exist only as numbers until they come into view: a cell
// is asked for each row that becomes visible, and cells that leave the view are kept for
// dequeueReusableCellWithIdentifier. Rows are editable (delete controls in editing mode,
// swipe-to-delete) only where tableViewCanEditRowAtIndexPath answers true.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView* tableView, int section) = 0;
    virtual TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
    virtual QString tableViewTitleForHeaderInSection(TableView*, int /*section*/) { return {}; }
    virtual QString tableViewTitleForFooterInSection(TableView*, int /*section*/) { return {}; }
    virtual bool tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&) { return false; }
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView*, TableViewCellEditingStyle, const IndexPath&) {}
};

// The phone's table delegate; every call is optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    // Less than 0: the table's own choice (a titled header, or the style's gap).
    virtual double tableViewHeightForHeaderInSection(TableView*, int /*section*/) { return -1; }
    virtual double tableViewHeightForFooterInSection(TableView*, int /*section*/) { return -1; }
    // The table shows the returned view and keeps it among its children; return the same view
    // again to reuse it.
    virtual View* tableViewViewForHeaderInSection(TableView*, int /*section*/) { return nullptr; }
    virtual View* tableViewViewForFooterInSection(TableView*, int /*section*/) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell*, const IndexPath&) {}
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) { return indexPath; }
    virtual void tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath&) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView*, const IndexPath&) {}
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView*, const IndexPath&) {}
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView*, const IndexPath&)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView*, const IndexPath&)
    {
        return QStringLiteral("删除");
    }
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView*, const IndexPath&) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView*, const IndexPath&) {}
};

// A scrolling list of rows in sections, plain or grouped. Only the rows in view hold cells, so
// opening and scrolling cost the same whatever the number of rows.
class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(const QRectF& frame = QRectF(), TableViewStyle style = TableViewStyle::Plain,
                       QWidget* parent = nullptr);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    // Also the scroll view delegate.
    void setTableDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double h) { m_sectionHeaderHeight = h; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double h) { m_sectionFooterHeight = h; }
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);

    View* tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(View* view); // the table shows it; the old one is detached, not deleted
    View* tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(View* view);
    View* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View* view);

    void reloadData();
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // The data source has already dropped the rows; their cells leave (fading) and the rows
    // below move up.
    void deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void beginUpdates() {}
    void endUpdates() {}

    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    QRectF rectForRowAtIndexPath(const IndexPath& indexPath) const;
    QRectF rectForSection(int section) const;
    QRectF rectForHeaderInSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point) const; // content coordinates
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const; // visible rows only
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool on) { m_allowsSelectionDuringEditing = on; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // As a finger's tap on the row (it must be visible): highlight, select, tell the delegate.
    void tapRowAtIndexPath(const IndexPath& indexPath);

    // Editing.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // Shows the delete confirmation as a swipe does; returns false where the row cannot be deleted.
    bool swipeToDeleteRowAtIndexPath(const IndexPath& indexPath);
    // As a touch on the delete confirmation button.
    void commitDeletionOfRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathShowingDeleteConfirmation() const;

    // Section header and footer views as shown (title views made by the table, or the delegate's).
    View* headerViewForSection(int section) const;
    View* footerViewForSection(int section) const;

    // The rows of the cell pool (all cells the table holds, shown or kept for reuse).
    int reusableCellCount() const;
    int cellCount() const { return visibleCells().size() + reusableCellCount(); }

signals:
    void didReload();

protected:
    void contentOffsetDidChange() override;
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    friend class TableViewCell;
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops; // content y of each row
        std::vector<double> rowHeights;
        double rowsTop = 0;
        double bottom = 0;
        QString headerTitle, footerTitle;
        QPointer<View> headerView, footerView;
    };
    void computeLayout();
    void layoutVisibleRows();
    void layoutSectionViews();
    void enqueue(TableViewCell* cell);
    void configureCell(TableViewCell* cell, const IndexPath& ip);
    QRectF cellFrame(const IndexPath& ip) const;
    void cellTapped(TableViewCell* cell);
    void cellSwiped(TableViewCell* cell);
    void cellDeleteControlTapped(TableViewCell* cell);
    void cellConfirmTapped(TableViewCell* cell);
    void cellAccessoryTapped(TableViewCell* cell);
    void hideDeleteConfirmation(bool animated);
    bool canDelete(const IndexPath& ip);
    View* makeTitleView(const QString& title, bool header, int section);
    double defaultHeaderHeight(int section, const QString& title) const;
    double defaultFooterHeight(int section, const QString& title) const;

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    double m_rowHeight = 44;
    double m_sectionHeaderHeight = 22;
    double m_sectionFooterHeight = 22;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor;
    QPointer<View> m_tableHeader;
    QPointer<View> m_tableFooter;
    QPointer<View> m_backgroundView;
    std::vector<Section> m_sections;
    double m_contentHeight = 0;
    QHash<IndexPath, TableViewCell*> m_visible;
    QMultiHash<QString, TableViewCell*> m_pool;
    QList<QPointer<View>> m_sectionViews; // title views the table made (deleted on reload)
    std::optional<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
    QPointer<TableViewCell> m_confirming;
    bool m_reloaded = false;
    bool m_inLayout = false;
};

} // namespace kit::ui
