#pragma once
#include "collection/ZYCollectedListViewController.h"
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"

#include <QHash>
#include <QList>
#include <QSet>

class ZYAddToCompare;

// The collection's "学校" tab: the collected schools the catalogue has, in collection order.
// Read whenever the tab appears: the collected keys and the compared schools in one query each,
// the schools as rows of the catalogue's shared list, each row measured once while that list
// stays. Manage-mode deletions reach the store when the mode ends.
class ZYCollectedSchoolsViewController : public ZYCollectedListViewController {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 60; // a row without a school; schools are measured

    explicit ZYCollectedSchoolsViewController(QObject* parent = nullptr);
    ~ZYCollectedSchoolsViewController() override;

    const ZYSchoolListRows& schoolCollections() const { return m_schoolCollections; }
    void updateSchoolCollections(bool hideWhenEmpty = true);
    // The row's "加入对比" ("查看对比" once the school is compared), as a touch on it.
    void compareRow(int row);
    ZYAddToCompare* compareAdder() const { return m_compare; }
    // How many rows were measured so far (tests).
    int rowMeasurements() const { return m_rowMeasurements; }
    static constexpr double kCompareButtonWidth = 64;

    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return int(m_schoolCollections.size()); }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    // Both names whole, each on as many lines as it needs.
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath& indexPath) override;

protected:
    void takeRowForDeletion(int row) override;
    void commitDeletions() override;
    // An emptied table stays in view until the tab is selected again.
    void reloadAfterManaging() override { updateSchoolCollections(false); }

private:
    void readComparedSchools();

    ZYSchoolListRows m_schoolCollections;
    QList<qint32> m_deleted;
    QSet<qint32> m_compared; // read with the list, not per row
    QHash<qint32, double> m_rowHeights; // by IndexID, for m_schoolCollections.list()
    int m_rowMeasurements = 0;
    ZYAddToCompare* m_compare;
};
