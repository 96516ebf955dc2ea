#pragma once
#include "data/ZYSchool.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

// The collection's "学校" tab: the collected schools the catalogue has, in collection order.
// Read whenever the tab appears; manage-mode deletions reach the store when the mode ends.
class ZYCollectedSchoolsViewController : public kit::ui::ViewController,
                                         public kit::ui::TableViewDataSource,
                                         public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 60;

    explicit ZYCollectedSchoolsViewController(QObject* parent = nullptr);
    ~ZYCollectedSchoolsViewController() override;

    const QList<ZYSchool>& schoolCollections() const { return m_schoolCollections; }
    kit::ui::TableView* tableView() const { return m_tableView; }
    void updateSchoolCollections(bool hideWhenEmpty = true);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return int(m_schoolCollections.size()); }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(kit::ui::TableView* tableView, kit::ui::TableViewCellEditingStyle style,
                                                      const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

private:
    QList<ZYSchool> m_schoolCollections;
    QList<qint32> m_deleted;
    QPointer<kit::ui::TableView> m_tableView;
};
