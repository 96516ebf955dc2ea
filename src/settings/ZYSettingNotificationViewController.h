/*
 * Declares a one-row table screen whose switch controls a stored setting and a push channel. The
 * controller is data source and delegate of the table and delegate of the alert, so a tap on the
 * switch, the question that may follow and the redraw all come back to the same object. The
 * setting lives in the user defaults, not in a field here.
 */
#pragma once
#include "kit/overlays/AlertView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QPointer>

namespace kit::ui {
class Switch;
}

// "通知提醒设置": one switch for the broadcast notifications, kept in step with the push
// service's broadcast channel; turning it off asks first.
class ZYSettingNotificationViewController : public kit::ui::ViewController,
                                            public kit::ui::TableViewDataSource,
                                            public kit::ui::TableViewDelegate,
                                            public kit::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSwitchTag = 100;
    // The name under which the choice is stored between runs; changing it makes existing users
    // look as if they had never chosen, which subscribes them again.
    static constexpr const char* kChannelPublicKey = "Channel_Public";

    explicit ZYSettingNotificationViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Grouped,
                                                 QObject* parent = nullptr);
    ~ZYSettingNotificationViewController() override;

    static QString broadcastChannel() { return QString(); }

    // Expects the switch's new position to be in place already, as it reads isOn to choose between
    // subscribing and asking.
    void switched(kit::ui::Switch* control);
    void backAction();

    kit::ui::TableView* tableView();
    kit::ui::Switch* channelSwitch() const; // the row's switch while it is shown
    kit::AlertView* lastAlert() const { return m_alert; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return 1; }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

private:
    // Kept because the table is not built in the constructor but in loadView, which needs the
    // style then.
    kit::ui::TableViewStyle m_style;
    kit::ui::TableView* m_tableView = nullptr;
    // A QPointer turns null when the alert is deleted elsewhere, so the checks before its use hold
    // even after it has closed.
    QPointer<kit::AlertView> m_alert;
};
