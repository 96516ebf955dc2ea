#pragma once
#include "data/ZYTop.h"
#include "headlines/ZYTopDetailViewDataSource.h"
#include "kit/platform/HttpRequest.h"
#include "kit/ui/PullToRefreshHeaderView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <optional>

namespace kit::ui {
class ActivityIndicatorView;
class Button;
} // namespace kit::ui

// What the two headline feeds share: the list of cached headlines of one headline type, newer
// headlines through the pull-to-refresh header, older ones page by page through the footer
// button, read headlines in grey and the reader on a touch.
//
// Each request keeps its own direction, so a footer page asked for while a refresh is still out
// (the footer does not wait) is read as the older page it is, whichever answer comes first.
class ZYTopFeedViewController : public kit::ui::ViewController,
                                public kit::ui::TableViewDataSource,
                                public kit::ui::TableViewDelegate,
                                public kit::ui::PullToRefreshDelegate,
                                public kit::HttpRequestDelegate,
                                public ZYTopDetailViewDataSource {
    Q_OBJECT
public:
    enum RefreshDirection : unsigned { RefreshDirectionNone = 0, RefreshDirectionNewer = 1, RefreshDirectionOlder = 16 };
    static constexpr double kRowHeight = 64;
    static constexpr double kFooterHeight = 50;
    static constexpr int kFooterButtonTag = 100;
    static constexpr int kFooterSpinnerTag = 101;

    ~ZYTopFeedViewController() override;

    // The headline type the feed lists (1 global, 16 subscribed).
    int topType() const { return m_topType; }

    // ZYTopDetailViewDataSource: the headlines shown.
    int numberOfTops() override { return int(m_tops.size()); }
    std::optional<ZYTop> topAtIndex(int index) override;

    // A refresh of newer headlines by program, as after a pull; nothing when the header is not
    // attached to the list.
    void refresh();
    virtual void upLoadTableViewDataSource() = 0;
    virtual void downLoadTableViewDataSource() = 0;
    virtual void doneLoadingTableViewDataSource() = 0;
    void updateVisiblePublishDateRange();
    void updateNextIndicator();

    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;
    // The failure notice of the feeds over the whole window: "operation_fail.png" with
    // "请检查您的网络是否正常" (or "内容过大，无法显示" for an answer over its size limit), hidden after 1.5 s.
    void showFailureNotice(const kit::HttpRequest* request = nullptr);

    // The screen whose navigation stack the reader is pushed onto (the tab screen); not owned.
    kit::ui::ViewController* topViewController() const { return m_topViewController; }
    void setTopViewController(kit::ui::ViewController* controller) { m_topViewController = controller; }

    // State, for the tab screen, the tour and tests.
    const QList<ZYTop>& tops() const { return m_tops; }
    bool isLoading() const { return m_outstanding > 0; }
    bool needsPresentingNextIndicator() const { return m_needsPresentingNextIndicator; }
    std::optional<QDateTime> lastUpdateTime() const { return m_lastUpdateTime; }
    qint32 visibleMaxPublishDate() const { return m_visibleMaxPublishDate; }
    qint32 visibleMinPublishDate() const { return m_visibleMinPublishDate; }
    unsigned refreshDirection() const { return m_refreshDirection; }
    kit::ui::TableView* tableView();
    kit::ui::PullToRefreshHeaderView* refreshHeaderView() const { return m_refreshHeaderView; }
    kit::ui::View* footerView() const { return m_footerView; }
    kit::ui::Button* footerButton() const { return m_footerButton; }
    kit::ui::ActivityIndicatorView* footerSpinner() const { return m_footerSpinner; }
    bool isFooterAttached() const;

    // Table.
    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

    // Pull-to-refresh header.
    void pullToRefreshDidTriggerRefresh(kit::ui::PullToRefreshHeaderView* header) override;
    bool pullToRefreshDataSourceIsLoading(kit::ui::PullToRefreshHeaderView* header) override;
    std::optional<QDateTime> pullToRefreshDataSourceLastUpdated(kit::ui::PullToRefreshHeaderView* header) override;

    void loadView() override;

protected:
    ZYTopFeedViewController(int topType, const QString& cellIdentifier, QObject* parent);

    // Builds the header and the footer (whose button calls footerAction).
    void createRefreshHeaderAndFooter();
    virtual void footerAction() = 0;
    // The footer's spinner runs and its title becomes "正在载入...".
    void showFooterLoading();
    void attachFooter(bool attached);
    void configureCell(kit::ui::TableViewCell* cell, const kit::ui::IndexPath& indexPath);
    // Starts a request of the given direction and counts it as outstanding.
    void startRequest(const QUrl& url, unsigned direction);
    // Re-reads the list from the cache and reloads the table.
    void reloadTopsFromCache();
    void setLastUpdateTimeNow(const QString& key);
    void readLastUpdateTime(const QString& key);
    // Called once per answered or failed request, with `loading` already lowered for it.
    unsigned finishingDirection() const { return m_finishingDirection; }

    QList<ZYTop> m_tops;
    bool m_needsPresentingNextIndicator = true;
    std::optional<QDateTime> m_lastUpdateTime;
    qint32 m_visibleMaxPublishDate;
    qint32 m_visibleMinPublishDate;
    unsigned m_refreshDirection = RefreshDirectionNone;
    QPointer<kit::ui::ViewController> m_topViewController;
    QPointer<kit::ui::TableView> m_tableView;
    QPointer<kit::ui::PullToRefreshHeaderView> m_refreshHeaderView;
    QPointer<kit::ui::View> m_footerView;
    kit::ui::Button* m_footerButton = nullptr;
    kit::ui::ActivityIndicatorView* m_footerSpinner = nullptr;

private:
    void answered(kit::HttpRequest* request, bool finished);

    int m_topType;
    QString m_cellIdentifier;
    int m_outstanding = 0;
    unsigned m_finishingDirection = RefreshDirectionNone;
};
