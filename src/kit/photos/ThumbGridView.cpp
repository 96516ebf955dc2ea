/*
 * Lays out thumbnails in rows and recycles those that scroll away. Both a layout pass and a change
 * of the scroll offset end in layoutThumbs, which works out the columns and the index range in
 * view, queues thumbnails outside it and asks the data source for the missing ones. The source can
 * take a queued view back through dequeueReusableThumbView. Taps and delete requests travel from
 * the thumbnail through wire to the delegate.
 */
#include "kit/photos/ThumbGridView.h"

#include "kit/photos/ThumbView.h"

#include <cmath>

namespace kit {

ThumbGridView::ThumbGridView(const QRectF& frame, QWidget* parent) : ui::ScrollView(frame, parent)
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
}

ThumbGridView::~ThumbGridView() = default;

void ThumbGridView::setThumbsHaveBorder(bool border)
{
    m_border = border;
    for (ThumbView* t : std::as_const(m_visible))
        t->setHasBorder(border);
}

void ThumbGridView::setThumbsPerRow(int perRow)
{
    m_perRow = perRow;
    // A layout is enough here: layoutThumbs notices the new column count and queues every placed
    // thumbnail.
    setNeedsLayout();
}

void ThumbGridView::setThumbSize(const QSizeF& size)
{
    m_thumbSize = size;
    reloadData();
}

void ThumbGridView::setFooterView(ui::View* footer)
{
    // The grid owns its footer, so a replaced one is deleted; setting the same one again keeps it.
    if (m_footer && m_footer != footer) {
        m_footer->removeFromSuperview();
        m_footer->deleteLater();
    }
    m_footer = footer;
    if (footer) {
        footer->setHidden(true);
        addSubview(footer);
    }
    setNeedsLayout();
}

void ThumbGridView::setFooterShown(bool shown)
{
    m_footerShown = shown;
    setNeedsLayout();
}

void ThumbGridView::enqueue(ThumbView* thumb)
{
    thumb->setHidden(true);
    thumb->setDeleteButtonShown(false);
    // A recycled thumbnail stops fetching a picture nobody will see.
    thumb->setImageURL(QUrl());
    m_reusable.append(thumb);
}

void ThumbGridView::queueReusableThumbViews()
{
    for (ThumbView* t : std::as_const(m_visible))
        enqueue(t);
    m_visible.clear();
    m_firstVisible = INT_MAX;
    m_lastVisible = INT_MIN;
}

ThumbView* ThumbGridView::dequeueReusableThumbView()
{
    if (m_reusable.isEmpty())
        return nullptr;
    return m_reusable.takeLast();
}

void ThumbGridView::reloadData()
{
    queueReusableThumbViews();
    setNeedsLayout();
    layoutIfNeeded();
}

void ThumbGridView::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    for (ThumbView* t : std::as_const(m_visible))
        t->setDeleteButtonShown(editing);
}

QList<ThumbView*> ThumbGridView::visibleThumbs() const
{
    return m_visible.values();
}

ThumbView* ThumbGridView::thumbAtIndex(int index) const
{
    return m_visible.value(index, nullptr);
}

void ThumbGridView::tapThumbAtIndex(int index)
{
    if (ThumbView* t = thumbAtIndex(index))
        t->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

void ThumbGridView::wire(ThumbView* thumb)
{
    // Recycled thumbnails pass here again, and a second connection would report each tap twice, so
    // the mark stays on the thumbnail itself.
    if (thumb->property("plenxThumbGridWired").toBool())
        return;
    thumb->setProperty("plenxThumbGridWired", true);
    connect(thumb, &ui::Control::touchUpInside, this, [this, thumb] {
        // The index is read at the time of the tap, since reuse gives the thumbnail a new one.
        if (m_gridDelegate && !thumb->isHidden())
            m_gridDelegate->thumbGridDidSelectThumbAtIndex(this, thumb->index());
    });
    connect(thumb, &ThumbView::deleteRequested, this, [this](int index) {
        if (m_gridDelegate)
            m_gridDelegate->thumbGridDeleteThumbAtIndex(this, index);
    });
}

void ThumbGridView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    layoutThumbs();
}

void ThumbGridView::contentOffsetDidChange()
{
    layoutThumbs();
}

void ThumbGridView::layoutThumbs()
{
    // Setting the content size or adding views below can lead back here while m_visible is being
    // changed.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const double W = bounds().width();
    const double H = bounds().height();
    const double tw = qMax(1.0, m_thumbSize.width());
    const double th = qMax(1.0, m_thumbSize.height());
    const double y0 = contentOffset().y();

    int c = m_perRow != INT_MIN ? m_perRow : int(std::floor(W / tw));
    // Thumbnails already in m_visible are skipped by the loop below and keep their frames, so a
    // new column count must clear them first.
    if (c != m_lastItemsPerRow)
        queueReusableThumbViews();
    m_lastItemsPerRow = c;
    // With less than 5 units left for the gaps a column is given up. Thumbnails of 75 in a width
    // of 320 make 4 columns with spacing 20 / 5 = 4; a width of 300 makes 3 with round(75 / 4) =
    // 19.
    if (W - c * tw < 5)
        --c;
    c = qMax(1, c);
    m_columns = c;
    m_spacing = std::round((W - tw * c) / (c + 1));
    m_pitch = std::round(th + m_spacing);
    const double s = m_spacing;
    const double p = qMax(1.0, m_pitch);

    const int count = m_dataSource ? qMax(0, m_dataSource->thumbGridNumberOfThumbs(this)) : 0;
    const int rows = (count + c - 1) / c;
    const bool footer = m_footer && footerShown();
    const double footerHeight = footer ? m_footer->frame().height() : 0;
    const double contentHeight = s + p * rows + footerHeight;
    if (contentSize() != QSizeF(W, contentHeight))
        setContentSize(QSizeF(W, contentHeight));

    const int r0 = qMax(int(std::floor(y0 / p)), 0);
    const int first = qMin(count, r0 * c);
    // The extra 2 allows for rows cut by the top and the bottom edge. With 4 columns, pitch 79,
    // height 460 and offset 200, r0 is 2, first is 8 and last is 4 * (5 + 2 + 2) = 36, if count
    // reaches that far.
    const int last = qMin(count, c * (int(std::floor(H / p)) + r0 + 2));

    // Off screen: everything outside the range (the range covers the band and one row more).
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it.key() < first || it.key() >= last) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i < last && m_dataSource; ++i) {
        if (m_visible.contains(i))
            continue;
        ThumbView* thumb = m_dataSource->thumbGridThumbForIndex(this, i);
        if (!thumb)
            continue;
        // The source may return a queued view without dequeuing it; left in the reuse list, it
        // could be handed out again while on screen.
        m_reusable.removeAll(thumb);
        wire(thumb);
        const int row = i / c;
        const int col = i % c;
        thumb->setFrame(QRectF(s + col * (tw + s), s + row * p, tw, th));
        thumb->setIndex(i);
        thumb->setHasBorder(m_border);
        thumb->setDeleteButtonShown(m_editing);
        if (thumb->parentWidget() != this)
            addSubview(thumb);
        thumb->setHidden(false);
        m_visible.insert(i, thumb);
    }
    m_firstVisible = first;
    m_lastVisible = last;

    if (m_footer) {
        if (footer) {
            m_footer->setFrame(QRectF(0, contentHeight - footerHeight, m_footer->frame().width(), footerHeight));
            m_footer->setHidden(false);
            bringSubviewToFront(m_footer);
        } else {
            m_footer->setHidden(true);
        }
    }
    m_inLayout = false;
    // The guard is already cleared, so a layout started by an override is not swallowed.
    footerLayoutDidChange();
}

} // namespace kit
