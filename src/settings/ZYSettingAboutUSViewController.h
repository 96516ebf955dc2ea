/*
 * Declares a table screen together with the cell class for its address row. The controller acts as
 * its own table's data source and delegate, so the count, content, height and selection of rows
 * are all answered by one object that has to outlive the table's use of it. Sections, not rows,
 * tell the entries apart.
 */
#pragma once
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewController.h"

// The address row of the about page: "访问我们" and the address side by side, centred as a pair
// with a 10-point gap whatever the address's length.
class ZYSettingAboutUSURLCell : public kit::ui::TableViewCell {
    Q_OBJECT
public:
    // With a title 60 wide and an address 150 wide the pair takes 60 + 10 + 150 = 220, so in a row
    // of 300 it starts at 40 and the address at 110.
    static constexpr double kGap = 10;
    explicit ZYSettingAboutUSURLCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

protected:
    void layoutSubviews() override;
};

// "关于我们": the information picture, the portal's main site, the hotline and the owner's notice.
class ZYSettingAboutUSViewController : public kit::ui::ViewController,
                                       public kit::ui::TableViewDataSource,
                                       public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    explicit ZYSettingAboutUSViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Grouped,
                                            QObject* parent = nullptr);
    ~ZYSettingAboutUSViewController() override;

    static QString mainSite();
    static QStringList noticeLines();

    void callService();
    void pushNav();

    kit::ui::TableView* tableView();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(kit::ui::TableView*) override { return 2; }
    // One row for whatever section is asked about, so the row of an index path is 0 throughout and
    // code must switch on its section.
    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return 1; }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    // The optional result lets a row answer with no index path at all, not just with its own.
    std::optional<kit::ui::IndexPath> tableViewWillSelectRowAtIndexPath(kit::ui::TableView* tableView,
                                                                        const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

private:
    kit::ui::View* makeFooter();
    kit::ui::TableViewStyle m_style;
    // Null from construction, so code that can run before the table is made has to allow for that.
    kit::ui::TableView* m_tableView = nullptr;
};
