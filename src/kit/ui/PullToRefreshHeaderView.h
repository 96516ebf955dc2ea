#pragma once
#include "kit/ui/View.h"

#include <QDateTime>
#include <QPointer>
#include <optional>

namespace kit::ui {

class ActivityIndicatorView;
class Label;
class PullToRefreshHeaderView;
class ScrollView;

// The owner of a pull-to-refresh header: starts the load it asks for and answers whether a
// load runs and when the last one finished.
class PullToRefreshDelegate {
public:
    virtual ~PullToRefreshDelegate() = default;
    virtual void pullToRefreshDidTriggerRefresh(PullToRefreshHeaderView* header) = 0;
    virtual bool pullToRefreshDataSourceIsLoading(PullToRefreshHeaderView* header) = 0;
    virtual std::optional<QDateTime> pullToRefreshDataSourceLastUpdated(PullToRefreshHeaderView* header) = 0;
};

// The header above the first row of a list that a pull refreshes: "下拉刷新" at rest,
// "释放立即刷新" once pulled more than 65 points, "正在刷新" while loading, with a 60-point band
// kept open (opened in 0.2 s, closed in 0.3 s when the owner reports the load finished).
// Attached to a scroll view it follows the scrolling by itself.
class PullToRefreshHeaderView : public View {
    Q_OBJECT
public:
    enum class State { Normal, Pulling, Loading };
    static constexpr double kThreshold = 65;
    static constexpr double kBand = 60;
    static constexpr double kOpenDuration = 0.2;
    static constexpr double kCloseDuration = 0.3;

    explicit PullToRefreshHeaderView(PullToRefreshDelegate* delegate, QWidget* parent = nullptr);
    ~PullToRefreshHeaderView() override;

    PullToRefreshDelegate* delegate() const { return m_delegate; }
    void setDelegate(PullToRefreshDelegate* delegate) { m_delegate = delegate; }

    void attachToScrollView(ScrollView* scrollView);
    void detach();
    bool isAttached() const { return !m_scrollView.isNull(); }
    ScrollView* scrollView() const { return m_scrollView; }

    State state() const { return m_state; }
    QString statusText() const;
    QString lastUpdatedText() const;
    Label* statusLabel() const { return m_status; }
    Label* lastUpdatedLabel() const { return m_lastUpdated; }
    ActivityIndicatorView* activityIndicator() const { return m_spinner; }
    QString arrowImageName() const;
    bool isArrowFlipped() const { return m_arrowTarget > 0.5; }

    // Re-reads the last update from the owner: "上次刷新时间: " with the date in short date and
    // short time style, or "从未".
    void refreshLastUpdatedDate();
    // A refresh by program, as after a pull: the band opens and the owner is asked to load.
    void startLoading();
    // The owner's load ended: the band closes and the header returns to rest.
    void finishLoading();

    // Driven by the scroll view (connected when attached).
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void setState(State state);
    void setTopInset(double top, double duration);

    PullToRefreshDelegate* m_delegate;
    QPointer<ScrollView> m_scrollView;
    State m_state = State::Normal;
    Label* m_status = nullptr;
    Label* m_lastUpdated = nullptr;
    ActivityIndicatorView* m_spinner = nullptr;
    double m_arrowAngle = 0; // 0 pointing down, 1 flipped
    double m_arrowTarget = 0;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kit::ui
