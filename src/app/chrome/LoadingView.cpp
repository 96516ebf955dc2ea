/*
 * Builds a busy panel from a style number: a background in each case, a spinner and a title label
 * only where the style has them, so either pointer may stay null for the panel's whole life. The
 * constructor and setTitle() both size and centre the label, then call placeTitle() to arrange
 * label and spinner for the styles that have both. showInView() and dismiss() attach and detach
 * the finished panel.
 */
#include "app/chrome/LoadingView.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"

using namespace kit::ui;

LoadingView::LoadingView(const QRectF& frame, int style, QWidget* parent) : View(frame, parent), m_style(style)
{
    setObjectName(QStringLiteral("loadingView"));
    setBackgroundColor(Qt::transparent);

    // Created first, so the spinner and label, added later as siblings, are stacked above it.
    m_backgroundView = new View(bounds(), this);
    m_backgroundView->setObjectName(QStringLiteral("loadingBackground"));
    m_backgroundView->setAutoresizingMask(FlexibleSize);
    m_backgroundView->setUserInteractionEnabled(false);

    // Dark is decided by exclusion while the spinner and title tests below list their styles. An
    // unlisted number such as 7 is therefore dark and gets neither.
    const bool dark = style != LoadingViewStyleClearSpinner && style != LoadingViewStyleClearTitleWithSpinner
        && style != LoadingViewStyleClearTitle;
    if (dark) {
        m_backgroundView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8f));
        m_backgroundView->setCornerRadius(kCornerRadius);
        m_backgroundView->setClipsToBounds(true);
    } else {
        m_backgroundView->setBackgroundColor(Qt::transparent);
    }

    const bool hasSpinner = style == LoadingViewStyleSpinnerAndTitle || style == LoadingViewStyleClearSpinner
        || style == LoadingViewStyleClearTitleWithSpinner;
    const bool hasTitle = style == LoadingViewStyleSpinnerAndTitle || style == LoadingViewStyleTitle
        || style == LoadingViewStyleClearTitleWithSpinner || style == LoadingViewStyleClearTitle;

    if (hasSpinner) {
        m_spinner = new ActivityIndicatorView(style == LoadingViewStyleClearTitleWithSpinner
                                                  ? ActivityIndicatorView::Style::White
                                                  : ActivityIndicatorView::Style::WhiteLarge,
                                              this);
        m_spinner->setCenter(bounds().center());
        m_spinner->startAnimating();
    }
    if (hasTitle) {
        m_titleLabel = new Label(QRectF(), this);
        m_titleLabel->setObjectName(QStringLiteral("loadingTitle"));
        m_titleLabel->setBackgroundColor(Qt::transparent);
        m_titleLabel->setTextColor(Qt::white);
        m_titleLabel->setFont(Font::systemFontOfSize(14));
        m_titleLabel->setTextAlignment(TextAlignment::Center);
        m_titleLabel->setShadowOffset(QSizeF(0, 0));
        m_titleLabel->setText(QString());
        m_titleLabel->setSize(m_titleLabel->sizeThatFits(QSizeF(0, 0)));
        m_titleLabel->setCenter(bounds().center());
        placeTitle();
    }
}

QString LoadingView::title() const { return m_titleLabel ? m_titleLabel->text() : QString(); }

void LoadingView::setTitle(const QString& title)
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(title);
    // The single-line size, not limited by the label's present width.
    m_titleLabel->setSize(m_titleLabel->sizeThatFits(QSizeF(0, 0)));
    // Resizing moves the label's centre, so it is centred again before placeTitle(), which reads
    // the label's left edge in the style with the small spinner.
    m_titleLabel->setCenter(bounds().center());
    placeTitle();
}

void LoadingView::placeTitle()
{
    const QRectF b = bounds();
    if (m_style == LoadingViewStyleSpinnerAndTitle && m_spinner) {
        // Under the spinner, its lower edge 7 points above the panel's.
        const double h = m_titleLabel->frame().height();
        // In a panel 100 high with a label 18 high, the centre lands at 100 - (7 + 9) = 84 and the
        // lower edge at 93.
        m_titleLabel->setCenter(QPointF(m_spinner->center().x(), b.height() - (kTitleBottomMargin + h / 2)));
    } else if (m_style == LoadingViewStyleClearTitleWithSpinner && m_spinner) {
        const QRectF label = m_titleLabel->frame();
        // Here the spinner follows the label. A label 60 wide centred in a 130 panel starts at 35,
        // which puts the spinner's centre at 15. The offset runs to that centre, not to the
        // spinner's edge.
        m_spinner->setCenter(QPointF(label.left() - kSmallSpinnerOffset, label.center().y()));
    }
}

void LoadingView::showInView(QWidget* view)
{
    if (!view)
        return;
    const QSizeF size = frame().size();
    auto* v = qobject_cast<View*>(view);
    const QSizeF area = v ? v->bounds().size() : QSizeF(view->size());
    // A 130 x 100 panel in a 320 x 480 area gets its origin at (95, 190).
    setOrigin(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2));
    if (v) {
        v->addSubview(this);
    } else {
        // In Qt setParent() hides the widget, so show() has to follow it; raise() lifts the panel
        // above its new siblings.
        setParent(view);
        raise();
        show();
    }
}

void LoadingView::dismiss() { removeFromSuperview(); }
