#pragma once
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit::ui {
class BarButtonItem;
}

namespace kit {

class PhotoBrowserDataSource;
class PhotoView;

// The full-screen photo browser: one photo a page, paged sideways over its data source, each
// page zoomable and pannable (PhotoView). Whatever the number of photos, at most three page
// views exist: the photo shown and its two neighbours. The title counts "3/25"; the toolbar
// carries the actions the program gives it (setActionItems), which act on currentIndex().
class PhotoBrowser : public ui::ViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaximumPageViews = 3;

    // The source is not owned; one that is a QObject is watched and reads as empty once gone.
    PhotoBrowser(PhotoBrowserDataSource* dataSource, int index, QObject* parent = nullptr);
    ~PhotoBrowser() override;

    PhotoBrowserDataSource* dataSource() const;
    int numberOfPhotos() const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // The source changed (a photo deleted): pages and title are asked for again.
    void reloadData();

    // Bar items of the program's own actions, shown in the toolbar left to right, spread out.
    void setActionItems(const QList<ui::BarButtonItem*>& items);
    QList<ui::BarButtonItem*> actionItems() const;

    ui::ScrollView* pagingScrollView() const { return m_pager; }
    PhotoView* photoViewAtIndex(int index) const; // a live page, or null
    PhotoView* currentPhotoView() const { return photoViewAtIndex(m_current); }
    int livePhotoViewCount() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void scrollViewDidScroll(ui::ScrollView* scrollView) override;

signals:
    void currentIndexChanged(int index);

protected:
    // Runs after the page on screen changed (also once the first page is in place).
    virtual void currentIndexDidChange() {}
    void updateTitle();

private:
    void tilePages();
    void layoutPager();

    PhotoBrowserDataSource* m_rawSource = nullptr;
    QPointer<QObject> m_sourceObject;
    bool m_watchesSource = false;
    int m_current = 0;
    bool m_positioned = false;
    QPointer<ui::ScrollView> m_pager;
    QList<PhotoView*> m_pages; // the page views, at most kMaximumPageViews
    QList<QPointer<ui::BarButtonItem>> m_actionItems;
};

} // namespace kit
