#pragma once
#include "headlines/ZYTopFeedViewController.h"

#include <functional>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

// The headlines of the subscribed schools (headline type 16), the second tab of the headline
// screen ("我的学校动态"). Refreshes on every appearance while schools are subscribed; shows an
// empty-state view when none are, and a placeholder row while they have no headlines. After each
// load it records the newest subscribed publish date, from which the data sniffer counts.
class ZYTopSubscribedTableViewController : public ZYTopFeedViewController {
    Q_OBJECT
public:
    static constexpr const char* kLastUpdateTimeKey = "subscription_tops_last_update_time";
    static constexpr const char* kMaxPublishDateKey = "MaxSubscribedTopPublishDate";
    static constexpr const char* kCellIdentifier = "TopSubscribedCell";
    static constexpr const char* kPlaceholderCellIdentifier = "TopSubscribedNoCell";

    explicit ZYTopSubscribedTableViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Plain,
                                                QObject* parent = nullptr);
    ~ZYTopSubscribedTableViewController() override;

    // The add-subscription screen lives in a library above this one: it installs the factory.
    // Without one the empty-state view's button does nothing.
    using ScreenFactory = std::function<kit::ui::ViewController*()>;
    static void setAddSubscriptionScreenFactory(ScreenFactory factory);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void upLoadTableViewDataSource() override;
    void downLoadTableViewDataSource() override;
    void doneLoadingTableViewDataSource() override;
    // The footer button's action.
    void loadMoreTops();
    // The empty-state view's button.
    void addSubscriptionButtonPressed();

    const QList<qint32>& subscriptions() const { return m_subscriptions; }
    kit::ui::View* noSubscriptionView() const { return m_noSubscriptionView; }
    bool isShowingNoSubscriptionView() const;
    kit::ui::Button* addSubscriptionButton() const { return m_addButton; }

    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

protected:
    void footerAction() override { loadMoreTops(); }

private:
    void createNoSubscriptionView();

    QList<qint32> m_subscriptions;
    QPointer<kit::ui::View> m_noSubscriptionView;
    kit::ui::Button* m_addButton = nullptr;
};
