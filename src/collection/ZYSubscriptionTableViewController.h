#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolList.h"
#include "kit/overlays/AlertView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>

namespace kit::ui {
class BarButtonItem;
class Button;
class ImageView;
} // namespace kit::ui

// The subscribed schools ("学校动态订阅"): an add button above the list, the empty-state
// picture when nothing is subscribed, unsubscribing by swipe or in manage mode after a
// confirmation. Every change empties the cached subscribed headlines.
class ZYSubscriptionTableViewController : public kit::ui::ViewController,
                                          public kit::ui::TableViewDataSource,
                                          public kit::ui::TableViewDelegate,
                                          public kit::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTopViewHeight = 52.5;
    static constexpr double kFallbackRowHeight = 50;
    static constexpr double kBackTransitionSeconds = 0.4;
    static constexpr const char* kCellIdentifier = "Cell";

    // A subscribed index ID and its school, when the catalogue still holds it. A school the
    // catalogue lost stays listed under its index ID so that it can still be unsubscribed.
    // `school` points into the catalogue's shared list, which the screen holds; null for a
    // school the catalogue no longer has.
    struct Subscription {
        qint32 indexID = 0;
        const ZYSchool* school = nullptr;
    };

    explicit ZYSubscriptionTableViewController(QObject* parent = nullptr);
    ~ZYSubscriptionTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    // Re-reads the subscriptions from the store, sorted by initial (schools without one last).
    void reloadSubscriptions();
    void updateView();
    void add();
    void removeAction();
    void doneAction();
    void pushNav();

    // The texts a row shows: the two names, or for a school the catalogue lost, its index ID.
    static QString topNameFor(const Subscription& subscription);
    static QString bottomNameFor(const Subscription& subscription);
    static double rowHeightFor(const Subscription& subscription);

    // State, for tests and the tour.
    const QList<Subscription>& subscriptions() const { return m_subscriptions; }
    kit::ui::TableView* tableView() const { return m_tableView; }
    kit::ui::View* topView() const { return m_topView; }
    kit::ui::Button* addButton() const { return m_addButton; }
    kit::ui::ImageView* imageView() const { return m_imageView; }
    kit::ui::BarButtonItem* adminBarButton() const { return m_adminBarButton; }
    kit::ui::BarButtonItem* doneBarButton() const { return m_doneBarButton; }
    kit::ui::BarButtonItem* backBarButton() const { return m_backBarButton; }
    kit::AlertView* confirmationAlert() const { return m_alert; }

    // Table.
    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(kit::ui::TableView* tableView, kit::ui::TableViewCellEditingStyle style,
                                                      const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(kit::ui::TableView*,
                                                                       const kit::ui::IndexPath&) override;

    // The confirmation: "确定取消" (0) unsubscribes the school the alert was raised for.
    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

private:
    void confirmUnsubscribe(qint32 indexID);
    void unsubscribe(qint32 indexID);

    QList<Subscription> m_subscriptions;
    QList<qint32> m_subscribedRead; // the store's keys m_subscriptions was made from
    ZYSchoolListSnapshot m_catalogue;
    QHash<qint32, double> m_rowHeights; // by IndexID, for m_catalogue
    QPointer<kit::ui::TableView> m_tableView;
    kit::ui::View* m_topView = nullptr;
    kit::ui::Button* m_addButton = nullptr;
    kit::ui::ImageView* m_imageView = nullptr;
    kit::ui::BarButtonItem* m_adminBarButton = nullptr;
    kit::ui::BarButtonItem* m_doneBarButton = nullptr;
    kit::ui::BarButtonItem* m_backBarButton = nullptr;
    QPointer<kit::AlertView> m_alert;
};
