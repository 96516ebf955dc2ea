#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace kit::ui {
class BarButtonItem;
class Button;
class RowHeightCache;
} // namespace kit::ui
class ZYShareViaSheet;

// "排名中心": the catalogue in the order of the current U.S.News rank, narrowed by the ranking
// filter's bands, each row with a rank badge. The list is computed on a worker thread under a
// progress overlay whenever a search is pending as the screen appears; a touch opens the
// school, the toolbar's share button recommends the ranking center.
//
// The worker reads only the criteria copied on the main thread and fills a list of its own,
// which the main thread takes over once it is done; a screen closed meanwhile never sees it.
class ZYRankingCenterViewController : public kit::ui::ViewController,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate,
                                      public kit::ProgressHUDDelegate,
                                      public kit::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr double kBackTransitionSeconds = 0.4;
    static constexpr double kNoContentRowHeight = 60;
    static constexpr const char* kNoContentCellIdentifier = "kShcoolTableViewCell-NoContent";
    static constexpr int kNoMailAlertTag = 999;

    explicit ZYRankingCenterViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Plain,
                                           QObject* parent = nullptr);
    ~ZYRankingCenterViewController() override;

    bool inSearchMode() const { return m_inSearchMode; }
    // The ranking filter's answer: true when confirmed (search again on appearing), false on back.
    void setInSearchMode(bool inSearchMode) { m_inSearchMode = inSearchMode; }

    // Runs on the worker before each search, so that tests and the tour can hold one.
    using SearchHook = std::function<void()>;
    static void setSearchHookForTesting(SearchHook hook);

    // The list for the given bands (none: every school), in rank order. Any thread.
    static ZYSchoolListRows doSearch(const QStringList& rankingDescriptions);
    // The school center's rank order, best first: a rank that is no number counts as unranked,
    // a missing one comes last; stable, so equal ranks keep the catalogue's order.
    static void sortByRank(ZYSchoolListRows& schools);
    // Row heights by names, shared by every ranking list: an opening measures only names no
    // list measured before.
    static kit::ui::RowHeightCache& rowHeightCache();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void hudWasHidden(kit::ProgressHUD* hud) override;

    void shareAction();
    void filterAction();
    void backAction();
    void showSNSPicker();
    void showSMSPicker();
    bool showEmailPicker();
    kit::MailComposeViewController* makeEmailComposer();
    kit::MessageComposeViewController* makeSMSComposer();

    // The share texts, with the build's addresses.
    static QString composeSNSTextContent();
    static QString composeSMSTextContent();
    static QString composeEmailTextContent();
    static QString emailSubject();
    static QString snsTitle();

    // State, for tests and the tour.
    const ZYSchoolListRows& schools() const { return m_schools; }
    bool isSearching() const { return m_searching; }
    kit::ProgressHUD* progressHUD() const { return m_hud; }
    kit::ui::TableView* tableView() const { return m_tableView; }
    kit::ui::Button* shareButton() const { return m_shareButton; }
    kit::ui::Button* searchButton() const { return m_searchButton; }
    kit::ActionSheet* actionSheet() const;
    kit::AlertView* noMailAlert() const { return m_alert; }

    // Table.
    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

    void alertViewClickedButtonAtIndex(kit::AlertView*, int) override {}

signals:
    // The list a search computed is on screen.
    void searchFinished();

private:
    void startSearch();
    void searchDone(const ZYSchoolListRows& schools);
    void viewUpdate();

    kit::ui::TableViewStyle m_style;
    ZYSchoolListRows m_schools; // rows of the list the search read, which they keep alive
    bool m_inSearchMode = true;
    bool m_searching = false;
    QPointer<kit::ui::TableView> m_tableView;
    kit::ui::Button* m_shareButton = nullptr;
    kit::ui::Button* m_searchButton = nullptr;
    kit::ui::BarButtonItem* m_shareButtonItem = nullptr;
    QPointer<kit::ProgressHUD> m_hud;
    QPointer<kit::AlertView> m_alert;
    ZYShareViaSheet* m_share;
};
