#pragma once
#include "data/ZYTop.h"
#include "headlines/ZYTopDetailViewDataSource.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit::ui {
class Label;
}

// The collection's "最头条" tab: the collected headlines, newest first, all shown unread.
// The list is read whenever the tab appears; in manage mode deleted rows leave the list at once
// and the store when the mode ends, and only those: a headline un-collected meanwhile elsewhere
// (in a pushed reader) is not collected again.
class ZYCollectedTopsViewController : public kit::ui::ViewController,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate,
                                      public ZYTopDetailViewDataSource {
    Q_OBJECT
public:
    explicit ZYCollectedTopsViewController(QObject* parent = nullptr);
    ~ZYCollectedTopsViewController() override;

    const QList<ZYTop>& topCollections() const { return m_topCollections; }
    kit::ui::TableView* tableView() const { return m_tableView; }
    void updateTopCollections(); // reads the store again and shows the list

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    int numberOfTops() override { return int(m_topCollections.size()); }
    std::optional<ZYTop> topAtIndex(int index) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return int(m_topCollections.size()); }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(kit::ui::TableView* tableView, kit::ui::TableViewCellEditingStyle style,
                                                      const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void showList(bool hideWhenEmpty);
    QList<ZYTop> m_topCollections;
    QList<ZYTop> m_deleted; // deletions of this manage mode, not yet written
    QPointer<kit::ui::TableView> m_tableView;
};
