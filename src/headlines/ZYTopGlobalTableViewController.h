#pragma once
#include "headlines/ZYTopFeedViewController.h"

// The newest headlines of all schools (headline type 1), the first tab of the headline screen.
// Refreshes on appearing when its last load is more than 180 seconds old (or never happened).
class ZYTopGlobalTableViewController : public ZYTopFeedViewController {
    Q_OBJECT
public:
    static constexpr int kStaleAfterSeconds = 180;
    static constexpr const char* kLastUpdateTimeKey = "key_last_update_time";
    static constexpr const char* kCellIdentifier = "TopGlobalNewsCell";

    explicit ZYTopGlobalTableViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Plain,
                                            QObject* parent = nullptr);
    ~ZYTopGlobalTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void upLoadTableViewDataSource() override;
    void downLoadTableViewDataSource() override;
    void doneLoadingTableViewDataSource() override;
    // The footer button's action.
    void next();

protected:
    void footerAction() override { next(); }
};
