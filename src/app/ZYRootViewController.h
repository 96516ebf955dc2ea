#pragma once
#include "data/ZYTop.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "headlines/ZYTopDetailViewDataSource.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/platform/HttpRequest.h"
#include "kit/ui/ViewController.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>

#include "kit/overlays/ProgressHUD.h"
namespace kit::ui {
class BadgeView;
class Button;
class ImageView;
} // namespace kit::ui
class ZYShareViaSheet;

// The home screen and root of the navigation stack: a full-screen picture with eight buttons,
// the fresh-headline and update badges fed by the data sniffer, the update alerts, the
// first-launch guide once per build, the recommend-to-friends sheet, and the headline a
// launching push notification announced.
class ZYRootViewController : public kit::ui::ViewController,
                             public ZYTopDetailViewDataSource,
                             public ZYDataSnifferDelegate,
                             public kit::HttpRequestDelegate,
                             public kit::AlertViewDelegate {
    Q_OBJECT
public:
    enum ButtonTag {
        TopCenterTag = 100,
        SchoolCenterTag = 101,
        FreeEstimationTag = 102,
        RankingCenterTag = 103,
        SchoolSubscriptionTag = 104,
        MyCollectionTag = 105,
        SettingTag = 106,
        RecommendFriendsTag = 107,
    };
    static constexpr int kTopBadgeTag = 88;
    static constexpr int kSettingBadgeTag = 89;
    static constexpr int kDatabaseAlertTag = 100;
    static constexpr int kAppVersionAlertTag = 101;
    static constexpr int kNoMailAlertTag = 999;
    static constexpr int kFailureAlertTag = 1; // the headline request failed
    static constexpr double kScreenTransitionSeconds = 0.4;
    static constexpr const char* kLastInstalledAppVersionKey = "LastInstalledAppVersion";
    static constexpr const char* kRecommendPictureName = "sns_plenx.gif";

    explicit ZYRootViewController(QObject* parent = nullptr);
    ~ZYRootViewController() override;

    bool pushComing() const { return m_pushComing; }
    void setPushComing(bool coming) { m_pushComing = coming; }
    qint32 pushIndexID() const { return m_pushIndexID; }
    void setPushIndexID(qint32 indexID) { m_pushIndexID = indexID; }
    QList<ZYTop> pushTops() const { return m_pushTops; }
    // Fetches an announced headline under the progress overlay and opens it in the reader (on
    // the first appearance after a launch from a notification, or for one handed over later).
    void openAnnouncedHeadline(qint32 indexID);

    // The frame of a button (tags 100-107) on a tall (568) or the other (480) screen.
    static QRectF buttonFrame(int tag, bool tall);
    static QString buttonImageName(int tag, bool highlighted);
    // "N" at 100 and more, the count below, empty (no badge) at 0 and less.
    static QString topBadgeText(int freshTopCount);
    // "1" or "2" for the available updates, empty when none.
    static QString settingBadgeText(bool hasNewDatabase, bool hasNewAppVersion);

    // The recommend texts, with the build's addresses.
    static QString composeSNSTextContent();
    static QString composeEmailTextContent();
    static QString composeSMSTextContent();
    static QString emailSubject();
    static QString snsTitle();
    static QString recommendPictureURL();
    // The recommendation picture ("sns_plenx.gif"; the build ships its rendering as a PNG).
    static QImage recommendPicture();

    bool isFirstTimeLaunchedForCurrentVersion();

    void buttonPressed(kit::ui::Button* button);
    void pushTopCenterViewController();
    void pushSchoolCenterViewController();
    void pushFreeEstimationViewController();
    void pushRankingCenterViewController();
    void pushSchoolSubscriptionViewController();
    void pushMyCollectionViewController();
    void pushSettingViewController();
    void showActionSheet();
    void showSNSPicker();
    bool showEmailPicker();
    void showSMSPicker();
    // The composers as the pickers fill them, not yet presented.
    kit::MailComposeViewController* makeEmailComposer();
    kit::MessageComposeViewController* makeSMSComposer();
    void updateTopCenterButton();
    void updateSettingButton();

    // State, for tests and the tour.
    kit::ui::Button* button(int tag) const;
    kit::ui::BadgeView* topBadge() const;
    kit::ui::BadgeView* settingBadge() const;
    kit::ui::ImageView* backgroundView() const { return m_background; }
    kit::AlertView* lastAlert() const;
    QList<kit::AlertView*> visibleAlerts() const; // oldest first
    // Alerts raised and not yet shown: one alert is in front at a time, as on the phone.
    QList<kit::AlertView*> waitingAlerts() const;
    kit::ActionSheet* actionSheet() const;
    kit::ProgressHUD* progressHUD() const { return m_hud; }

    // ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // ZYTopDetailViewDataSource
    int numberOfTops() override { return int(m_pushTops.size()); }
    std::optional<ZYTop> topAtIndex(int index) override;

    // ZYDataSnifferDelegate
    void dataSnifferDidFinishCheckingSubscribedTops(ZYDataSniffer* sniffer) override;
    void dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer* sniffer) override;
    void dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer* sniffer) override;

    // The headline request.
    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;

    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

private:
    kit::ui::Button* setupButton(int tag);
    void setupTopCenterButton() { setupButton(TopCenterTag); }
    void setupSchoolCenterButton() { setupButton(SchoolCenterTag); }
    void setupFreeEstimationButton() { setupButton(FreeEstimationTag); }
    void setupRankingCenterButton() { setupButton(RankingCenterTag); }
    void setupSchoolSubscriptionButton() { setupButton(SchoolSubscriptionTag); }
    void setupMyCollectionButton() { setupButton(MyCollectionTag); }
    void setupSettingButton() { setupButton(SettingTag); }
    void setupRecommendFriendsButton() { setupButton(RecommendFriendsTag); }
    void setBadge(int buttonTag, int badgeTag, const QPointF& offset, const QString& text);
    // Pushes without the platform animation, under the home screen's 0.4 s transition.
    void pushWithTransition(kit::ui::ViewController* controller, bool moveIn = false);
    void pushSettingViewController(bool updateDatabaseAutomatically, bool animated);
    kit::AlertView* showAlert(kit::AlertView* alert);
    void presentAlert(kit::AlertView* alert);
    void showNextAlert();
    void pushGuide();

    bool m_pushComing = false;
    qint32 m_pushIndexID = 0;
    QList<ZYTop> m_pushTops;
    bool m_guidePending = false;
    QList<kit::ui::Button*> m_buttons;
    kit::ui::ImageView* m_background = nullptr;
    QPointer<kit::ProgressHUD> m_hud; // lives with the window it covers
    QList<QPointer<kit::AlertView>> m_alerts;
    QList<QPointer<kit::AlertView>> m_waitingAlerts; // owned here until shown
    ZYShareViaSheet* m_share;
};
