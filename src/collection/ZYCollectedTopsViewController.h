#pragma once
#include "collection/ZYCollectedListViewController.h"
#include "data/ZYTop.h"
#include "headlines/ZYTopDetailViewDataSource.h"

#include <QList>

// The collection's "最头条" tab: the collected headlines, newest first, all shown unread.
// The list is read whenever the tab appears; in manage mode deleted rows leave the list at once
// and the store when the mode ends, and only those: a headline un-collected meanwhile elsewhere
// (in a pushed reader) is not collected again.
class ZYCollectedTopsViewController : public ZYCollectedListViewController, public ZYTopDetailViewDataSource {
    Q_OBJECT
public:
    explicit ZYCollectedTopsViewController(QObject* parent = nullptr);
    ~ZYCollectedTopsViewController() override;

    const QList<ZYTop>& topCollections() const { return m_topCollections; }
    void updateTopCollections(); // reads the store again and shows the list

    void viewWillAppear(bool animated) override;

    int numberOfTops() override { return int(m_topCollections.size()); }
    std::optional<ZYTop> topAtIndex(int index) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return int(m_topCollections.size()); }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

protected:
    void takeRowForDeletion(int row) override;
    void commitDeletions() override;
    void reloadAfterManaging() override { updateTopCollections(); }

private:
    QList<ZYTop> m_topCollections;
    QList<ZYTop> m_deleted; // deletions of this manage mode, not yet written
};
