/*
 * Declares a view controller that is also the delegate of its own grid. loadView() creates the
 * grid and the label, viewWillAppear() and setEditing() renew the list behind them, and the grid's
 * callbacks turn taps into a pushed browser and deletes into pending deletions in the data source.
 */
#pragma once
#include "collection/ZYCollectedPhotosDataSource.h"
#include "kit/photos/ThumbGridView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <QPointer>


// The collection's "照片" tab: the collected photos as a grid; in manage mode each thumbnail
// carries a delete badge.
class ZYCollectedPhotosViewController : public kit::ui::ViewController, public kit::ThumbGridDelegate {
    Q_OBJECT
public:
    explicit ZYCollectedPhotosViewController(QObject* parent = nullptr);
    ~ZYCollectedPhotosViewController() override;

    ZYCollectedPhotosDataSource* dataSource() const { return m_dataSource; }
    kit::ThumbGridView* thumbsView() const { return m_grid; }
    kit::ui::Label* emptyLabel() const { return m_label; }
    bool showsEmptyLabel() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    void thumbGridDidSelectThumbAtIndex(kit::ThumbGridView*, int index) override;
    void thumbGridDeleteThumbAtIndex(kit::ThumbGridView*, int index) override;

private:
    void refresh();
    // Created with this controller as its QObject parent, so it is destroyed along with it.
    ZYCollectedPhotosDataSource* m_dataSource = nullptr;
    // A QPointer turns null when its view is destroyed, so thumbsView() and emptyLabel() can
    // return null, as they do before loadView().
    QPointer<kit::ThumbGridView> m_grid;
    QPointer<kit::ui::Label> m_label;
};
