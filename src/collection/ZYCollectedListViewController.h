#pragma once
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QPointer>
#include <QString>

namespace kit::ui {
class NavigationController;
}

// A collection tab's list over its empty view, with the manage mode the collection turns on:
// rows deleted while managing leave the list at once and the store when the mode ends; a swipe
// outside the mode deletes at once.
class ZYCollectedListViewController : public kit::ui::ViewController,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    ZYCollectedListViewController(const QString& title, const QString& tableName, double rowHeight,
                                  QObject* parent = nullptr);
    ~ZYCollectedListViewController() override;

    kit::ui::TableView* tableView() const { return m_tableView; }

    void loadView() override;
    void setEditing(bool editing, bool animated) override;

    bool tableViewCanEditRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(kit::ui::TableView* tableView, kit::ui::TableViewCellEditingStyle style,
                                                      const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return m_rowHeight; }

protected:
    // Takes the row out of the list into the deletions not yet written.
    virtual void takeRowForDeletion(int row) = 0;
    // Writes the deletions to the store and forgets them.
    virtual void commitDeletions() = 0;
    // The list once a manage mode ended and its deletions are written.
    virtual void reloadAfterManaging() = 0;

    void showList(bool hideWhenEmpty, bool empty);
    // The stack the collection is on, where a touched row opens its screen.
    kit::ui::NavigationController* collectionNavigation();

private:
    QString m_tableName;
    double m_rowHeight;
    QPointer<kit::ui::TableView> m_tableView;
};
