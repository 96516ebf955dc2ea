/*
 * Declares the photo grid and the two interfaces through which its owner supplies thumbnails and
 * loads more of them. The grid asks the data source for the count and for each thumbnail, and the
 * delegate whether more can be loaded and whether a load is running.
 */
#pragma once
#include "kit/photos/ThumbGridView.h"

#include <QPointer>

namespace kit::ui {
class ActivityIndicatorView;
class Button;
class View;
} // namespace kit::ui

class ZYThumbsView;
class ZYThumbView;

// Kept apart from the grid's own data source so that implementers receive the ZYThumbsView and
// return a ZYThumbView.
class ZYThumbsViewDataSource {
public:
    virtual ~ZYThumbsViewDataSource() = default;
    virtual int thumbsViewNumberOfThumbs(ZYThumbsView* thumbsView) = 0;
    virtual ZYThumbView* thumbsViewThumbForIndex(ZYThumbsView* thumbsView, int index) = 0;
};

class ZYThumbsViewDelegate {
public:
    virtual ~ZYThumbsViewDelegate() = default;
    virtual bool moreOfThumbs(ZYThumbsView* thumbsView) = 0;
    // moreThumbs calls this only while isLoadingOfThumbs returns false.
    virtual void loadMoreOfThumbs(ZYThumbsView* thumbsView) = 0;
    virtual bool isLoadingOfThumbs(ZYThumbsView* thumbsView) = 0;
};

// The school photos grid with its "more" footer: "显示下10条", or "正在载入..." with a spinner
// while the photos load.
class ZYThumbsView : public kit::ThumbGridView, private kit::ThumbGridDataSource {
    Q_OBJECT
public:
    static constexpr double kFooterHeight = 38;

    explicit ZYThumbsView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ZYThumbsView() override;

    ZYThumbsViewDataSource* thumbsDataSource() const { return m_thumbsDataSource; }
    // The pointer is neither owned nor cleared automatically: the data source must outlive this
    // view or be reset to null first. The same holds for the delegate.
    void setThumbsDataSource(ZYThumbsViewDataSource* dataSource) { m_thumbsDataSource = dataSource; }
    ZYThumbsViewDelegate* thumbsDelegate() const { return m_thumbsDelegate; }
    void setThumbsDelegate(ZYThumbsViewDelegate* delegate) { m_thumbsDelegate = delegate; }

    void moreThumbs();          // the footer button's action
    void setFooterViewChanged(); // the footer follows isLoadingOfThumbs
    bool footerShown() const override;

    kit::ui::Button* loadButton() const { return m_loadButton; }
    kit::ui::ActivityIndicatorView* spin() const { return m_spin; }

protected:
    // Brings the title and spinner up to date whenever the grid lays out its footer anew.
    void footerLayoutDidChange() override { setFooterViewChanged(); }

private:
    int thumbGridNumberOfThumbs(kit::ThumbGridView*) override;
    kit::ThumbView* thumbGridThumbForIndex(kit::ThumbGridView*, int index) override;

    ZYThumbsViewDataSource* m_thumbsDataSource = nullptr;
    ZYThumbsViewDelegate* m_thumbsDelegate = nullptr;
    kit::ui::Button* m_loadButton = nullptr;
    kit::ui::ActivityIndicatorView* m_spin = nullptr;
};
