/*
 * Declares a screen that is data source and delegate of its own table, and also the delegate of
 * the update sniffer and of the alerts it raises. The flags record how far the screen has come:
 * whether to download by itself, whether that has begun, whether a download is running and whether
 * the screen has closed. The table is created in loadView, while the overlay and the alerts are
 * created on demand.
 */
#pragma once
#include "data/sniffer/ZYDataSniffer.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QPointer>

// "更多设置": the notification switch, account binding, the catalogue and program updates, rating,
// feedback, the guide and about; the companion application below the rows. Opened from the home
// screen's alert about a new catalogue, it downloads the catalogue at once and closes when done.
class ZYSettingTableViewController : public kit::ui::ViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public ZYDataSnifferDelegate,
                                     public kit::AlertViewDelegate {
    Q_OBJECT
public:
    // The values are the row numbers of the table and also the indexes of the title and icon list
    // in the source file, so both must change together. RowCount stays last, because it serves as
    // the number of rows.
    enum Row { NotificationRow, ShareBindingRow, DatabaseRow, SoftwareRow, RatingRow, FeedbackRow, GuideRow, AboutRow, RowCount };
    // The four tags must differ, as the shared click handler goes by them.
    static constexpr int kAppVersionAlertTag = 101;
    static constexpr int kAppUpToDateAlertTag = 102;
    static constexpr int kDatabaseAlertTag = 103;
    static constexpr int kDatabaseUpToDateAlertTag = 104;
    static constexpr double kTransitionSeconds = 0.4;
    static constexpr double kNoticeSeconds = 1.0;
    // Begins with a slash because it is appended directly to the content service's base address.
    static constexpr const char* kFeedbackPath = "/app/appfeedback/appfeedback_plenx_iphone.html";

    explicit ZYSettingTableViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Grouped,
                                          QObject* parent = nullptr);
    ~ZYSettingTableViewController() override;

    bool updateDatabaseAutomatically() const { return m_updateDatabaseAutomatically; }
    // Set this before the screen appears, since viewDidAppear reads it to start the download. It
    // is read again on success, so while it is on, a download started by hand closes the screen
    // too.
    void setUpdateDatabaseAutomatically(bool on) { m_updateDatabaseAutomatically = on; }

    static QString rowTitle(int row);
    static QString rowIcon(int row);
    // The feedback page: the build's address, or the portal's path on the content service.
    static QString feedbackURL();

    void updateDatabase();
    void backAction();
    void downloadPlenxApplication();

    kit::ui::TableView* tableView();
    kit::ProgressHUD* progressHUD() const { return m_hud; }
    kit::AlertView* lastAlert() const { return m_alert; }
    bool isDownloading() const { return m_downloading; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override { return RowCount; }
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

    void dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer* sniffer) override;
    void dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer* sniffer) override;
    void dataSnifferNetworkConnectionError(ZYDataSniffer* sniffer) override;
    void dataSnifferDownloadedProgress(ZYDataSniffer* sniffer, float fraction) override;
    void dataSnifferDidFinishDownloadingDatabase(ZYDataSniffer* sniffer) override;
    void dataSnifferDownloadingDatabaseError(ZYDataSniffer* sniffer) override;

    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

private:
    kit::ui::View* makeFooter();
    kit::ProgressHUD* hud();
    void showNotice(const QString& image, const QString& text, const QString& detail = QString());
    void showAlert(kit::AlertView* alert);
    void push(kit::ui::ViewController* controller);

    // Kept from the constructor because the table is not built until loadView.
    kit::ui::TableViewStyle m_style;
    kit::ui::TableView* m_tableView = nullptr;
    bool m_updateDatabaseAutomatically = false;
    bool m_automaticUpdateStarted = false;
    bool m_downloading = false;
    bool m_closed = false;
    // The overlay and the alert can be destroyed elsewhere; a QPointer then reads null instead of
    // dangling.
    QPointer<kit::ProgressHUD> m_hud;
    QPointer<kit::AlertView> m_alert;
};
