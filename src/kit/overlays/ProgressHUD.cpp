/*
 * Covers a view with a fading panel that holds an indicator and up to two texts, and times its
 * coming and going. The HUD is a plain object parented to the view; what is seen lives in an
 * OverlayView it owns. Hiding runs from hide(), perhaps after a wait for the minimum show time, to
 * hideNow() and, once faded, to done(), which tells the listeners and may delete the HUD. m_shown
 * is the state that timers and late callbacks check before acting.
 */
#include "kit/overlays/ProgressHUD.h"

#include "kit/platform/HttpRequest.h"
#include "kit/platform/ServiceProbe.h"

#include "kit/overlays/OverlayStyle.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"

#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace kit {

namespace {

constexpr int kIndicatorSize = 37;
constexpr int kPadding = 4; // between indicator and texts

class HudPanel : public QWidget {
public:
    using QWidget::QWidget;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 204));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Twelve bars fading around a circle, turning while visible.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kIndicatorSize, kIndicatorSize);
        m_timer.setInterval(83);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }
    int step() const { return m_step; }
protected:
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            // How many steps ago bar i was the brightest; adding 12 keeps the remainder from going
            // negative. At step 0, bar 0 has age 0 and is opaque, bar 11 has age 1 and alpha
            // 12/13, and bar 1 has age 11 and alpha 2/13.
            const int age = (m_step - i + 12) % 12;
            QColor c(255, 255, 255);
            c.setAlphaF(float(1.0 - age / 13.0));
            p.save();
            p.rotate(i * 30.0);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(-2.0, -18.0, 4.0, 10.0), 2, 2);
            p.restore();
        }
    }
private:
    QTimer m_timer;
    int m_step = 0;
};

// A white ring filled like a pie as the progress grows.
class Pie : public QWidget {
public:
    explicit Pie(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kIndicatorSize, kIndicatorSize);
    }
    void setProgress(float v)
    {
        m_progress = v;
        update();
    }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen, 2 wide, is centred on the outline and so reaches 1 outside it; the inset of 1.5
        // keeps the ring from being cut off at the widget's edge.
        const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(255, 255, 255, 25));
        p.drawEllipse(ring);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QRectF inner = ring.adjusted(3, 3, -3, -3);
        // drawPie() counts in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at 90 degrees with a negative span fills clockwise from the top: progress 0.25 gives a
        // span of -1440, a quarter turn.
        p.drawPie(inner, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
    }
private:
    float m_progress = 0;
};

QLabel* makeLabel(QWidget* parent, int size, bool wrap)
{
    auto* l = new QLabel(parent);
    l->setFont(overlay_style::font(size, true));
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->setAlignment(Qt::AlignCenter);
    // Markup in a text is shown as typed, which also keeps relayout()'s measuring of the raw
    // string right.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

} // namespace

ProgressHUD::ProgressHUD(QWidget* view)
    : QObject(view)
    , m_host(view)
{
    m_overlay = new OverlayView(view);
    m_overlay->setObjectName(QStringLiteral("ProgressHUD"));
    m_overlay->setDimColor(QColor(0, 0, 0, 0));
    m_overlay->hide();
    connect(m_overlay, &OverlayView::hostResized, this, &ProgressHUD::relayout);

    m_panel = new HudPanel(m_overlay);
    auto* effect = new QGraphicsOpacityEffect(m_panel);
    effect->setOpacity(0);
    m_panel->setGraphicsEffect(effect);
    // The overlay's presentation fades its dimming, but child widgets have no opacity of their
    // own, so this effect makes the panel fade along.
    connect(m_overlay, &OverlayView::presentationChanged, effect, [effect](qreal v) { effect->setOpacity(v); });

    m_label = makeLabel(m_panel, 16, false);
    m_details = makeLabel(m_panel, 12, true);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    // Goes through hide() so that the minimum show time still holds. The timeout signal carries no
    // arguments, so each timer keeps its "animated" choice as a property.
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        m_pendingDelay.reset();
        hide(m_hideTimer->property("animated").toBool());
    });
    m_graceTimer = new QTimer(this);
    m_graceTimer->setSingleShot(true);
    connect(m_graceTimer, &QTimer::timeout, this, [this] {
        if (m_taskRunning)
            show(m_graceTimer->property("animated").toBool());
    });
    m_minShowTimer = new QTimer(this);
    m_minShowTimer->setSingleShot(true);
    // Calls hideNow() and not hide(): the wait is over, and hide() would compare the real elapsed
    // time again and, with delays scaled down, start this timer over.
    connect(m_minShowTimer, &QTimer::timeout, this,
            [this] { hideNow(m_minShowTimer->property("animated").toBool()); });
    // Comes last because it ends in relayout(), which uses both labels.
    updateIndicator();
}

// The overlay takes the panel, labels and indicator with it. If the host has already destroyed it,
// the pointer is null and the delete does nothing.
ProgressHUD::~ProgressHUD() { delete m_overlay.data(); }

ProgressHUD* ProgressHUD::showHUDAddedTo(QWidget* view, bool animated)
{
    if (!view)
        return nullptr;
    auto* hud = new ProgressHUD(view);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

QList<ProgressHUD*> ProgressHUD::allHUDsForView(QWidget* view)
{
    QList<ProgressHUD*> result;
    if (!view)
        return result;
    for (QObject* o : view->children())
        if (auto* hud = qobject_cast<ProgressHUD*>(o))
            result.append(hud);
    return result;
}

bool ProgressHUD::hideHUDForView(QWidget* view, bool animated)
{
    const auto huds = allHUDsForView(view);
    // Goes from the latest made to the earliest, so one call takes down just the newest HUD still
    // shown.
    for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
        if ((*it)->isShown()) {
            (*it)->setRemoveFromSuperViewOnHide(true);
            (*it)->hide(animated);
            return true;
        }
    }
    return false;
}

ProgressHUD* ProgressHUD::showNotice(QWidget* view, const QString& imageName, const QString& text, double seconds,
                                     const QString& detailText)
{
    if (!view)
        return nullptr;
    auto* hud = new ProgressHUD(view);
    hud->setRemoveFromSuperViewOnHide(true);
    // A missing picture still leaves the text readable.
    if (imageName.isEmpty() || !hud->setCustomImageNamed(imageName))
        hud->setMode(Mode::Text);
    hud->setLabelText(text);
    hud->setDetailsLabelText(detailText);
    hud->show(true);
    // Must follow show(), since hideAfterDelay() ignores a HUD that isn't shown and show() cancels
    // a pending hide.
    hud->hideAfterDelay(true, seconds);
    return hud;
}

ProgressHUD* ProgressHUD::showTextNotice(QWidget* view, const QString& text, double seconds, const QString& detailText)
{
    return showNotice(view, QString(), text, seconds, detailText);
}

ProgressHUD* ProgressHUD::showNetworkFailureNotice(QWidget* view)
{
    return showRequestFailureNotice(view, nullptr);
}

ProgressHUD* ProgressHUD::showRequestFailureNotice(QWidget* view, const HttpRequest* request, double seconds)
{
    return showNotice(view, QStringLiteral("operation_fail.png"), requestFailureText(request), seconds,
                      requestFailureDetail(request));
}

QString ProgressHUD::requestFailureText(const HttpRequest* request)
{
    // An answer past the size limit came through the network fine: blaming it would mislead.
    if (request && request->tooLarge())
        return QStringLiteral("内容过大，无法显示");
    return QStringLiteral("请检查您的网络是否正常");
}

QString ProgressHUD::requestFailureDetail(const HttpRequest* request)
{
    if (request && request->tooLarge())
        return {};
    return ServiceProbe::contentServiceNotice();
}

void ProgressHUD::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    updateIndicator();
}

void ProgressHUD::setLabelText(const QString& text)
{
    m_labelText = text;
    m_label->setText(text);
    relayout();
}

void ProgressHUD::setDetailsLabelText(const QString& text)
{
    m_detailsText = text;
    m_details->setText(text);
    relayout();
}

void ProgressHUD::setProgress(float progress)
{
    m_progress = qBound(0.0f, progress, 1.0f);
    // The cast holds because updateIndicator() makes a Pie whenever the mode is Determinate. In
    // other modes the value is kept for a Pie made later.
    if (m_mode == Mode::Determinate && m_indicator)
        static_cast<Pie*>(m_indicator)->setProgress(m_progress);
}

QWidget* ProgressHUD::customView() const { return m_customView; }

// Takes ownership: the view moves into the panel, and the one before it is deleted. It shows only
// in CustomView mode.
void ProgressHUD::setCustomView(QWidget* view)
{
    if (m_customView == view)
        return;
    // Forgets the old view before it is deleted; otherwise updateIndicator() would touch a dead
    // widget.
    if (m_customView && m_customView == m_indicator)
        m_indicator = nullptr;
    delete m_customView.data();
    m_customView = view;
    if (view) {
        view->setParent(m_panel);
        view->hide();
    }
    updateIndicator();
}

void ProgressHUD::setCustomImage(const QPixmap& picture)
{
    auto* l = new QLabel;
    l->setPixmap(picture);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    // Turns pixels into points: a 74 x 74 picture at ratio 2 takes 37 x 37. An empty picture falls
    // back to the indicator size.
    const QSize pointSize = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
    l->setFixedSize(pointSize.isEmpty() ? QSize(kIndicatorSize, kIndicatorSize) : pointSize);
    setCustomView(l);
    setMode(Mode::CustomView);
}

bool ProgressHUD::setCustomImageNamed(const QString& name)
{
    const QPixmap pm = overlay_style::picture(name, m_host);
    if (pm.isNull())
        return false;
    setCustomImage(pm);
    return true;
}

void ProgressHUD::setSquare(bool square)
{
    m_square = square;
    relayout();
}

void ProgressHUD::setMinSize(const QSize& size)
{
    m_minSize = size;
    relayout();
}

void ProgressHUD::setMargin(int margin)
{
    m_margin = qMax(0, margin);
    relayout();
}

void ProgressHUD::setOffset(int x, int y)
{
    m_xOffset = x;
    m_yOffset = y;
    relayout();
}

void ProgressHUD::setDimBackground(bool dim)
{
    m_dimBackground = dim;
    m_overlay->setDimColor(dim ? QColor(0, 0, 0, 128) : QColor(0, 0, 0, 0));
}

void ProgressHUD::updateIndicator()
{
    // A Spinner or Pie is deleted and made anew when needed; the custom view is only hidden, so it
    // can come back when the mode returns to CustomView.
    if (m_indicator && m_indicator != m_customView)
        delete m_indicator;
    else if (m_indicator)
        m_indicator->hide();
    m_indicator = nullptr;
    switch (m_mode) {
    case Mode::Indeterminate:
        m_indicator = new Spinner(m_panel);
        break;
    case Mode::Determinate: {
        auto* pie = new Pie(m_panel);
        pie->setProgress(m_progress);
        m_indicator = pie;
        break;
    }
    case Mode::CustomView:
        m_indicator = m_customView;
        break;
    case Mode::Text:
        break;
    }
    if (m_indicator)
        m_indicator->show();
    relayout();
}

void ProgressHUD::relayout()
{
    if (!m_overlay || !m_panel)
        return;
    const QRect area = m_overlay->rect();
    // Two margins go inside the panel and two are left beside it: in an area 320 wide with margin
    // 20, a text gets up to 240 and its panel 280.
    const int maxWidth = qMax(40, area.width() - 4 * m_margin);

    QSize indicator = m_indicator ? m_indicator->size() : QSize();
    const bool hasLabel = !m_labelText.isEmpty();
    const bool hasDetails = !m_detailsText.isEmpty();
    m_label->setVisible(hasLabel);
    m_details->setVisible(hasDetails);

    QSize labelSize;
    if (hasLabel) {
        const QFontMetrics fm(m_label->font());
        labelSize = QSize(qMin(fm.horizontalAdvance(m_labelText), maxWidth), fm.height());
    }
    QSize detailsSize;
    if (hasDetails) {
        const QFontMetrics fm(m_details->font());
        const QRect br = fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap | Qt::AlignCenter, m_detailsText);
        detailsSize = QSize(qMin(br.width(), maxWidth), br.height());
    }

    int contentW = qMax(indicator.width(), qMax(labelSize.width(), detailsSize.width()));
    int contentH = indicator.height();
    if (hasLabel)
        contentH += (contentH > 0 ? kPadding : 0) + labelSize.height();
    if (hasDetails)
        contentH += (contentH > 0 ? kPadding : 0) + detailsSize.height();

    // With margin 20 and only the 37 x 37 spinner the panel is 77 x 77. The square is made first;
    // the minimum size comes after it and can make the panel oblong again.
    int w = contentW + 2 * m_margin;
    int h = contentH + 2 * m_margin;
    if (m_square) {
        const int side = qMax(w, h);
        w = h = side;
    }
    w = qMax(w, m_minSize.width());
    h = qMax(h, m_minSize.height());

    const int left = (area.width() - w) / 2 + m_xOffset;
    const int top = (area.height() - h) / 2 + m_yOffset;
    m_panel->setGeometry(left, top, w, h);

    int y = (h - contentH) / 2;
    if (m_indicator) {
        m_indicator->move((w - indicator.width()) / 2, y);
        y += indicator.height() + kPadding;
    }
    if (hasLabel) {
        m_label->setGeometry((w - labelSize.width()) / 2, y, labelSize.width(), labelSize.height());
        y += labelSize.height() + kPadding;
    }
    if (hasDetails)
        m_details->setGeometry((w - detailsSize.width()) / 2, y, detailsSize.width(), detailsSize.height());
}

void ProgressHUD::show(bool animated)
{
    if (!m_overlay)
        return;
    m_hideTimer->stop();
    m_pendingDelay.reset();
    m_graceTimer->stop();
    m_minShowTimer->stop();
    // The minimum show time counts from the first show(); showing a HUD that is already up does
    // not prolong it.
    if (!m_shown)
        m_shownSince.start();
    m_shown = true;
    relayout();
    m_overlay->setVisible(true);
    m_overlay->raise();
    m_overlay->animatePresentation(1, animated ? OverlayTiming::animation(300) : 0);
}

void ProgressHUD::hide(bool animated)
{
    m_hideTimer->stop();
    m_pendingDelay.reset();
    if (m_graceTimer->isActive()) {
        // The task ended within the grace time: nothing was shown, but the owner still hears it.
        m_graceTimer->stop();
        if (!m_shown) {
            done();
            return;
        }
    }
    if (!m_shown || !m_overlay)
        return;
    if (m_minShowTime > 0 && m_shownSince.isValid()) {
        // A minimum of 0.5 s and a hide 200 ms after showing leave 300 ms. The HUD counts as shown
        // meanwhile, and show() can still cancel the hide.
        const qint64 left = qint64(std::lround(m_minShowTime * 1000)) - m_shownSince.elapsed();
        if (left > 0) {
            m_minShowTimer->setProperty("animated", animated);
            m_minShowTimer->start(OverlayTiming::delay(int(left)));
            return;
        }
    }
    hideNow(animated);
}

void ProgressHUD::hideNow(bool animated)
{
    m_minShowTimer->stop();
    if (!m_shown || !m_overlay)
        return;
    // Cleared before the fade starts, since done() takes a set flag to mean the HUD was shown
    // again and would leave the overlay up.
    m_shown = false;
    m_overlay->animatePresentation(0, animated ? OverlayTiming::animation(300) : 0, [this] { done(); });
}

void ProgressHUD::done()
{
    if (m_shown) // shown again while fading out
        return;
    if (m_overlay)
        m_overlay->hide();
    // The delegate or a slot may delete the HUD, so the guard is checked after each of them,
    // before any member is used.
    QPointer<ProgressHUD> guard(this);
    if (m_delegate)
        m_delegate->hudWasHidden(this);
    if (!guard)
        return;
    emit wasHidden(this);
    // The deletion is deferred because the overlay's animation may be calling this, and the
    // destructor deletes the overlay.
    if (guard && m_removeOnHide)
        deleteLater();
}

void ProgressHUD::hideAfterDelay(bool animated, double seconds)
{
    if (!m_shown)
        return;
    // Keeps the seconds asked for, while the timer runs on the scaled delay: 1.5 becomes 1500 ms
    // before scaling. Calling again starts the wait afresh.
    m_pendingDelay = seconds;
    m_hideTimer->setProperty("animated", animated);
    m_hideTimer->start(OverlayTiming::delay(int(std::lround(seconds * 1000))));
}

std::optional<double> ProgressHUD::pendingHideDelay() const { return m_pendingDelay; }

// Runs the task on a pool thread, so it must not touch widgets; m_taskRunning is used only on the
// HUD's own thread and needs no lock. A call made while a task is running is ignored, and its task
// is never run.
void ProgressHUD::showWhileExecuting(std::function<void()> task, bool animated)
{
    if (m_taskRunning)
        return;
    m_taskRunning = true;
    if (m_graceTime > 0 && !m_shown) {
        m_graceTimer->setProperty("animated", animated);
        m_graceTimer->start(OverlayTiming::delay(int(std::lround(m_graceTime * 1000))));
    } else {
        show(animated);
    }
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that even a task ending at once is noticed.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, animated] {
        watcher->deleteLater();
        // Cleared before hide(), since a listener told of the hiding from there may start the next
        // task.
        m_taskRunning = false;
        hide(animated);
    });
    watcher->setFuture(QtConcurrent::run([task = std::move(task)] {
        if (task)
            task();
    }));
}

QWidget* ProgressHUD::view() const { return m_overlay; }
QWidget* ProgressHUD::panel() const { return m_panel; }
QRect ProgressHUD::panelGeometry() const { return m_panel ? m_panel->geometry() : QRect(); }
QLabel* ProgressHUD::label() const { return m_label; }
QLabel* ProgressHUD::detailsLabel() const { return m_details; }

} // namespace kit
