#pragma once
#include "kit/ui/ScrollView.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSizeF>
#include <climits>

namespace kit {

class ThumbGridView;
class ThumbView;

class ThumbGridDataSource {
public:
    virtual ~ThumbGridDataSource() = default;
    virtual int thumbGridNumberOfThumbs(ThumbGridView* grid) = 0;
    // A thumbnail for the index, best taken from dequeueReusableThumbView(); the grid places it.
    virtual ThumbView* thumbGridThumbForIndex(ThumbGridView* grid, int index) = 0;
};

class ThumbGridDelegate {
public:
    virtual ~ThumbGridDelegate() = default;
    virtual void thumbGridDidSelectThumbAtIndex(ThumbGridView*, int /*index*/) {}
    // The delete badge of a thumbnail was touched (editing mode).
    virtual void thumbGridDeleteThumbAtIndex(ThumbGridView*, int /*index*/) {}
};

// A vertical grid of thumbnails. Only the rows that meet the visible band (plus one row) hold
// thumbnail views; the others go to a reuse set, so a grid of any length keeps a bounded number
// of views. A footer view may sit under the last row. In editing mode every thumbnail carries a
// delete badge.
class ThumbGridView : public ui::ScrollView {
    Q_OBJECT
public:
    explicit ThumbGridView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ThumbGridView() override;

    ThumbGridDataSource* gridDataSource() const { return m_dataSource; }
    void setGridDataSource(ThumbGridDataSource* dataSource) { m_dataSource = dataSource; }
    ThumbGridDelegate* gridDelegate() const { return m_gridDelegate; }
    void setGridDelegate(ThumbGridDelegate* delegate) { m_gridDelegate = delegate; }

    bool thumbsHaveBorder() const { return m_border; }
    void setThumbsHaveBorder(bool border);
    int thumbsPerRow() const { return m_perRow; } // INT_MIN: as many as fit
    void setThumbsPerRow(int perRow);
    QSizeF thumbSize() const { return m_thumbSize; }
    void setThumbSize(const QSizeF& size);

    // The grid shows it under the last row while footerShown() answers true; the grid takes it.
    ui::View* footerView() const { return m_footer; }
    void setFooterView(ui::View* footer);
    void setFooterShown(bool shown);
    virtual bool footerShown() const { return m_footerShown; }

    // Everything is asked for afresh: every thumbnail goes to the reuse set and the visible range
    // starts empty, so no thumbnail of the old contents stays on screen.
    void reloadData();
    ThumbView* dequeueReusableThumbView();
    void queueReusableThumbViews(); // every thumbnail on screen into the reuse set

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

    // State, for tests, the tour and benchmarks.
    int firstVisibleIndex() const { return m_firstVisible; }
    int lastVisibleIndex() const { return m_lastVisible; } // past the end: half-open range
    int lastItemsPerRow() const { return m_lastItemsPerRow; }
    QList<ThumbView*> visibleThumbs() const;
    ThumbView* thumbAtIndex(int index) const; // on screen only
    int reusableThumbCount() const { return int(m_reusable.size()); }
    int thumbViewCount() const { return int(m_visible.size() + m_reusable.size()); }
    double spacing() const { return m_spacing; }
    double rowPitch() const { return m_pitch; }
    int columns() const { return m_columns; }
    // As a finger's tap on a thumbnail on screen.
    void tapThumbAtIndex(int index);

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    // Called when the footer is placed or removed (after every layout).
    virtual void footerLayoutDidChange() {}

private:
    void layoutThumbs();
    void enqueue(ThumbView* thumb);
    void wire(ThumbView* thumb);

    ThumbGridDataSource* m_dataSource = nullptr;
    ThumbGridDelegate* m_gridDelegate = nullptr;
    bool m_border = true;
    int m_perRow = INT_MIN;
    QSizeF m_thumbSize{75, 75};
    QList<ThumbView*> m_reusable;
    QMap<int, ThumbView*> m_visible;
    int m_firstVisible = INT_MAX;
    int m_lastVisible = INT_MIN;
    int m_lastItemsPerRow = INT_MIN;
    int m_columns = 1;
    double m_spacing = 0;
    double m_pitch = 0;
    QPointer<ui::View> m_footer;
    bool m_footerShown = false;
    bool m_editing = false;
    bool m_inLayout = false;
};

} // namespace kit
