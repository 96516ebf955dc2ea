/*
 * Shows a header above a scroll view's content and turns a long enough pull into a refresh request
 * to the delegate. Scroll signals move it between Normal and Pulling; letting go past the
 * threshold, or startLoading(), makes it Loading and opens a band through the scroll view's top
 * inset. It stays Loading until the owner calls finishLoading() or the header is detached.
 * setState() changes texts, spinner and arrow together, while the callers decide whether a move is
 * allowed.
 */
#include "kit/ui/PullToRefreshHeaderView.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Switch.h"

#include <QLocale>
#include <QPainter>

namespace kit::ui {

namespace {
const char* const kArrowImage = "pull_refresh_arrow.png";
}

// The delegate is not owned. It is asked for the last update from within this constructor, so its
// answer must not depend on having stored the new header already.
PullToRefreshHeaderView::PullToRefreshHeaderView(PullToRefreshDelegate* delegate, QWidget* parent)
    : View(QRectF(0, -416, 320, 416), parent), m_delegate(delegate)
{
    setObjectName(QStringLiteral("pullToRefreshHeader"));
    setBackgroundColor(palette::barTintPale());
    setAutoresizingMask(FlexibleWidth);
    m_status = new Label(QRectF(), this);
    m_status->setFont(Font::boldSystemFontOfSize(13));
    m_status->setTextColor(palette::barTintDeep());
    m_status->setShadowColor(QColor(255, 255, 255, 230));
    m_status->setShadowOffset(QSizeF(0, 1));
    m_status->setTextAlignment(TextAlignment::Center);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_lastUpdated = new Label(QRectF(), this);
    m_lastUpdated->setFont(Font::systemFontOfSize(12));
    m_lastUpdated->setTextColor(palette::barTintDeep());
    m_lastUpdated->setShadowColor(QColor(255, 255, 255, 230));
    m_lastUpdated->setShadowOffset(QSizeF(0, 1));
    m_lastUpdated->setTextAlignment(TextAlignment::Center);
    m_lastUpdated->setObjectName(QStringLiteral("lastUpdatedLabel"));
    m_spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this);
    m_spinner->setColor(palette::barTintDark());
    m_status->show();
    m_lastUpdated->show();
    // Needs both labels and the spinner, so it comes after they are created.
    setState(State::Normal);
    refreshLastUpdatedDate();
}

PullToRefreshHeaderView::~PullToRefreshHeaderView()
{
    for (const auto& c : m_connections)
        disconnect(c);
}

void PullToRefreshHeaderView::attachToScrollView(ScrollView* scrollView)
{
    // Attaching again to the same view changes nothing, so a running load keeps its band; null
    // just detaches.
    if (m_scrollView == scrollView)
        return;
    detach();
    if (!scrollView)
        return;
    m_scrollView = scrollView;
    const QRectF b = scrollView->bounds();
    // As tall as the scroll view and placed right above its content: at a height of 416 it starts
    // at y = -416 and its lower edge meets the first row at 0.
    setFrame(QRectF(0, -b.height(), b.width(), b.height()));
    scrollView->addSubview(this);
    lower();
    m_connections.append(connect(scrollView, &ScrollView::didScroll, this, &PullToRefreshHeaderView::scrollViewDidScroll));
    m_connections.append(connect(scrollView, &ScrollView::didEndDragging, this, [this](bool) { scrollViewDidEndDragging(); }));
    m_connections.append(connect(scrollView, &View::frameChanged, this, [this] {
        if (m_scrollView) {
            const QRectF sb = m_scrollView->bounds();
            setFrame(QRectF(0, -sb.height(), sb.width(), sb.height()));
        }
    }));
    refreshLastUpdatedDate();
}

void PullToRefreshHeaderView::detach()
{
    // Disconnected before the inset changes, so that scrolling caused by the change no longer
    // reaches the handlers.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (m_scrollView) {
        // Loading is the state that holds the band open; without this the scroll view would keep
        // an empty gap at its top. The delegate is not told.
        if (m_state == State::Loading) {
            QMarginsF inset = m_scrollView->contentInset();
            inset.setTop(0);
            m_scrollView->setContentInset(inset);
        }
        if (parentWidget() == m_scrollView)
            removeFromSuperview();
    }
    m_scrollView = nullptr;
    setState(State::Normal);
}

QString PullToRefreshHeaderView::statusText() const { return m_status->text(); }
QString PullToRefreshHeaderView::lastUpdatedText() const { return m_lastUpdated->text(); }
QString PullToRefreshHeaderView::arrowImageName() const { return QString::fromLatin1(kArrowImage); }

void PullToRefreshHeaderView::refreshLastUpdatedDate()
{
    std::optional<QDateTime> when;
    if (m_delegate)
        when = m_delegate->pullToRefreshDataSourceLastUpdated(this);
    QString text;
    // No delegate, no date and an invalid date all lead to the same "从未" text.
    if (when && when->isValid()) {
        const QDateTime local = when->toLocalTime();
        const QLocale locale;
        text = locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(local.time(), QLocale::ShortFormat);
    } else {
        text = QStringLiteral("从未");
    }
    m_lastUpdated->setText(QStringLiteral("上次刷新时间: %1").arg(text));
}

void PullToRefreshHeaderView::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::Normal:
        m_status->setText(QStringLiteral("下拉刷新"));
        m_spinner->stopAnimating();
        m_arrowTarget = 0;
        // Each return to rest reads the date again, so a finished load shows its new time without
        // a further call.
        refreshLastUpdatedDate();
        break;
    case State::Pulling:
        m_status->setText(QStringLiteral("释放立即刷新"));
        m_arrowTarget = 1;
        break;
    // The arrow target is left as it is, since draw() shows no arrow in this state; after a pull
    // it turns back once the state is Normal again.
    case State::Loading:
        m_status->setText(QStringLiteral("正在刷新"));
        m_spinner->startAnimating();
        break;
    }
    // Starts from the present angle, not from the last target, so a turn reversed halfway does not
    // jump. From 0 to 1, t = 0.5 gives 0.5, which draw() shows as 90 degrees.
    const double from = m_arrowAngle, to = m_arrowTarget;
    if (from != to) {
        QPointer<PullToRefreshHeaderView> self(this);
        Animation::tween(this, 0.18, [self, from, to](double t) {
            if (!self)
                return;
            self->m_arrowAngle = from + (to - from) * t;
            self->update();
        }, {}, AnimationCurve::Linear);
    }
    update();
}

void PullToRefreshHeaderView::setTopInset(double top, double duration)
{
    if (!m_scrollView)
        return;
    QPointer<ScrollView> sv = m_scrollView;
    auto apply = [sv, top] {
        if (!sv)
            return;
        // The inset is read when it is applied, so the other three sides keep their current
        // values.
        QMarginsF inset = sv->contentInset();
        inset.setTop(top);
        sv->setContentInset(inset);
    };
    if (duration > 0)
        Animation::animate(duration, apply);
    else
        apply();
}

void PullToRefreshHeaderView::scrollViewDidScroll()
{
    if (!m_scrollView)
        return;
    const double y = m_scrollView->contentOffset().y();
    if (m_state == State::Loading) {
        // While loading the band follows the list, never more than its own height.
        if (m_scrollView->isDragging() || m_scrollView->isTracking()) {
            // The offset is negative while the list is pulled down. At y = -25 the band is 25, at
            // y = -90 it stops at 60, and at y = 10 it is 0.
            const double band = qMin(qMax(-y, 0.0), kBand);
            QMarginsF inset = m_scrollView->contentInset();
            if (inset.top() != band) {
                inset.setTop(band);
                m_scrollView->setContentInset(inset);
            }
        }
        return;
    }
    // Outside a drag the state stays as it is, so a list that springs back does not change the
    // text.
    if (m_scrollView->isDragging()) {
        const bool loading = m_delegate && m_delegate->pullToRefreshDataSourceIsLoading(this);
        // At exactly -65 neither test holds and the state stays. While the owner reports a load of
        // its own, the header does not change either.
        if (m_state == State::Pulling && y > -kThreshold && y < 0 && !loading)
            setState(State::Normal);
        else if (m_state == State::Normal && y < -kThreshold && !loading)
            setState(State::Pulling);
        // Outside Loading the band should take no room, so what a closing animation has left of
        // the inset is removed as soon as a new drag moves the list.
        if (m_scrollView->contentInset().top() != 0)
            setTopInset(0, 0);
    }
}

void PullToRefreshHeaderView::scrollViewDidEndDragging()
{
    if (!m_scrollView || m_state == State::Loading)
        return;
    const bool loading = m_delegate && m_delegate->pullToRefreshDataSourceIsLoading(this);
    // The offset decides here, not the Pulling state, and -65 itself is enough.
    if (m_scrollView->contentOffset().y() <= -kThreshold && !loading) {
        // The state and the band come before the delegate call: a delegate that finishes at once
        // calls finishLoading() from inside it, which is ignored unless the state is Loading.
        setState(State::Loading);
        setTopInset(kBand, kOpenDuration);
        if (m_delegate)
            m_delegate->pullToRefreshDidTriggerRefresh(this);
    }
}

void PullToRefreshHeaderView::startLoading()
{
    if (!m_scrollView || m_state == State::Loading)
        return;
    setState(State::Loading);
    QPointer<ScrollView> sv = m_scrollView;
    Animation::animate(kOpenDuration, [sv] {
        if (!sv)
            return;
        QMarginsF inset = sv->contentInset();
        inset.setTop(kBand);
        sv->setContentInset(inset);
        // No finger has pulled the list down here, so the offset must move along with the inset to
        // bring the band into sight.
        sv->setContentOffset(QPointF(sv->contentOffset().x(), -kBand));
    });
    if (m_delegate)
        m_delegate->pullToRefreshDidTriggerRefresh(this);
}

void PullToRefreshHeaderView::finishLoading()
{
    if (m_state != State::Loading)
        return;
    // The owner should store its new update time before calling this, because setState(Normal)
    // asks for it at once.
    setTopInset(0, kCloseDuration);
    setState(State::Normal);
}

void PullToRefreshHeaderView::layoutSubviews()
{
    const QRectF b = bounds();
    // Positions count from the lower edge, the part a pull uncovers first. At a height of 416 the
    // status starts at 368, the date at 386 and the spinner at 378.
    m_status->setFrame(QRectF(0, b.height() - 48, b.width(), 20));
    m_lastUpdated->setFrame(QRectF(0, b.height() - 30, b.width(), 20));
    m_spinner->setFrame(QRectF(25, b.height() - 38, 20, 20));
}

void PullToRefreshHeaderView::draw(QPainter& p)
{
    const QRectF b = bounds();
    p.fillRect(QRectF(0, b.height() - 1, b.width(), 1), palette::barTintLight());
    // The spinner takes the arrow's place on the left while loading; the line along the lower edge
    // is drawn in every state.
    if (m_state == State::Loading)
        return;
    const Image arrow = Image::named(QString::fromLatin1(kArrowImage));
    const QRectF target(25, b.height() - 65, 30, 55);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the arrow's center and back makes it turn in place; rotating about the
    // view's corner would swing it out of its spot.
    p.translate(target.center());
    p.rotate(180 * m_arrowAngle);
    p.translate(-target.center());
    if (!arrow.isNull())
        arrow.draw(p, target);
    p.restore();
}

} // namespace kit::ui
