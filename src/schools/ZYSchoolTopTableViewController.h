#pragma once
#include "data/ZYSchool.h"
#include "headlines/ZYTopFeedViewController.h"

// One school's headlines (headline type 256), a tab of the school detail. Its last load is kept
// per school, so each school refreshes on its own once that load is 180 seconds old.
class ZYSchoolTopTableViewController : public ZYTopFeedViewController {
    Q_OBJECT
public:
    static constexpr int kStaleAfterSeconds = 180;
    static constexpr const char* kLastRefreshTimeKey = "school_top_last_refresh_time";
    static constexpr const char* kCellIdentifier = "SchoolTopCell";
    static constexpr const char* kPlaceholderCellIdentifier = "SchoolTopNoCell";

    explicit ZYSchoolTopTableViewController(const ZYSchool& school, QObject* parent = nullptr);
    ~ZYSchoolTopTableViewController() override;

    const ZYSchool& school() const { return m_school; }
    static QString userDefaultsKeyForSchool(const ZYSchool& school);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void upLoadTableViewDataSource() override;
    void downLoadTableViewDataSource() override;
    void doneLoadingTableViewDataSource() override;
    void next();

    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

protected:
    void footerAction() override { next(); }

private:
    void reloadSchoolTops();

    ZYSchool m_school;
};
