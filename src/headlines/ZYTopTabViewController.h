#pragma once
#include "kit/ui/ViewController.h"

#include <QPointer>

namespace kit::ui {
class Button;
class ImageView;
class View;
} // namespace kit::ui

class ZYTopGlobalTableViewController;
class ZYTopSubscribedTableViewController;

// The headline screen ("最头条"): the global and the subscribed feed one above the other, a
// two-button switch bringing one to the front, and refresh and back buttons in the bar.
// The feeds are plain views inside its content area: it forwards their appearance calls.
class ZYTopTabViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kSwitchHeight = 40;
    static constexpr double kBackTransitionSeconds = 0.4;

    // The screen of the layout resource "ZYTopTabViewController", built in code.
    explicit ZYTopTabViewController(QObject* parent = nullptr);
    ~ZYTopTabViewController() override;

    ZYTopGlobalTableViewController* globalViewController() const { return m_globalViewController; }
    ZYTopSubscribedTableViewController* subscribedViewController() const { return m_subscribedViewController; }
    kit::ui::ViewController* selectedViewController() const { return m_selectedViewController; }
    // May be called before the screen is first shown; the feed comes to the front on appearing.
    void setSelectedViewController(kit::ui::ViewController* controller);

    void globalButtonPressed();
    void subscribedButtonPressed();
    void refresh();
    void back();

    kit::ui::ImageView* bbImageView() const { return m_bbImageView; }
    kit::ui::Button* leftButton() const { return m_leftButton; }
    kit::ui::Button* rightButton() const { return m_rightButton; }
    kit::ui::View* contentView() const { return m_contentView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void bringFeedToFront(kit::ui::ViewController* feed, bool animated);

    ZYTopGlobalTableViewController* m_globalViewController = nullptr;
    ZYTopSubscribedTableViewController* m_subscribedViewController = nullptr;
    QPointer<kit::ui::ViewController> m_selectedViewController;
    kit::ui::ImageView* m_bbImageView = nullptr;
    kit::ui::Button* m_leftButton = nullptr;
    kit::ui::Button* m_rightButton = nullptr;
    kit::ui::View* m_contentView = nullptr;
};
