/*
 * Shows a sheet of buttons that slides up over a host widget and reports the choice to a delegate
 * and by signals. present() builds overlay, panel and buttons once; relayout() places them again
 * when the host's size or the overlay's presentation value changes, which is what moves the sheet.
 * A click is reported first, then the slide runs backwards, the overlay is hidden, the dismissal
 * is reported and the sheet deletes itself. Titles and the cancel and destructive indices have to
 * be set before presenting, because the buttons are made from them there.
 */
#include "kit/overlays/ActionSheet.h"

#include "kit/overlays/OverlayStyle.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kit {

namespace {

constexpr int kSide = 20;
constexpr int kButtonHeight = 44;
constexpr int kGap = 8;
constexpr int kCancelGap = 14;
constexpr int kEdge = 16;

class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        overlay_style::paintSheetBackground(p, rect());
    }
};

} // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : m_title(title)
    , m_delegate(delegate)
{
    // Tests for null, not empty, so an empty title still makes a button. With a destructive title,
    // two others and a cancel title, the indices are 0, then 1 and 2, then 3.
    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_buttonTitles.append(destructiveButtonTitle);
    }
    m_buttonTitles.append(otherButtonTitles);
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles.append(cancelButtonTitle);
    }
}

ActionSheet::~ActionSheet() { delete m_overlay.data(); }

// Appends after a cancel button made by the constructor, whose index stays. Cancel is then no
// longer last, and relayout() gives it the ordinary gap.
int ActionSheet::addButtonWithTitle(const QString& title)
{
    m_buttonTitles.append(title);
    return int(m_buttonTitles.size()) - 1;
}

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_buttonTitles.size() ? m_buttonTitles.at(index) : QString();
}

// The button has to exist already: an index out of range becomes -1, and no button has the role.
void ActionSheet::setCancelButtonIndex(int index)
{
    m_cancelIndex = index >= 0 && index < m_buttonTitles.size() ? index : -1;
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructiveIndex = index >= 0 && index < m_buttonTitles.size() ? index : -1;
}

int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_buttonTitles.size(); ++i)
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    return -1;
}

void ActionSheet::showFromToolbar(QWidget* toolbar) { present(OverlayView::windowOf(toolbar)); }
void ActionSheet::showInView(QWidget* view) { present(view ? view : OverlayView::defaultHost()); }

// Turns false as soon as a dismissal starts, while the sheet is still sliding out.
bool ActionSheet::isVisible() const { return m_overlay && m_overlay->isVisible() && !m_dismissing; }

void ActionSheet::present(QWidget* host)
{
    if (m_overlay || !host)
        return;
    m_overlay = new OverlayView(host);
    m_overlay->setObjectName(QStringLiteral("ActionSheet"));
    m_overlay->setDimColor(QColor(0, 0, 0, 100));
    // If the host goes away the sheet deletes itself, without reporting a dismissal.
    connect(host, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_overlay, &OverlayView::hostResized, this, &ActionSheet::relayout);
    connect(m_overlay, &OverlayView::presentationChanged, this, &ActionSheet::relayout);

    m_panel = new SheetPanel(m_overlay);
    if (!m_title.isEmpty()) {
        m_titleLabel = new QLabel(m_title, m_panel);
        m_titleLabel->setWordWrap(true);
        m_titleLabel->setAlignment(Qt::AlignCenter);
        m_titleLabel->setFont(overlay_style::font(14, false));
        m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        m_titleLabel->setTextFormat(Qt::PlainText);
    }
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        using K = overlay_style::SheetButton::Kind;
        const K kind = i == m_cancelIndex ? K::Cancel : i == m_destructiveIndex ? K::Destructive : K::Normal;
        auto* b = new overlay_style::SheetButton(m_buttonTitles.at(i), kind, m_panel);
        connect(b, &QPushButton::clicked, this, [this, i] { clickButtonAtIndex(i); });
        m_buttons.append(b);
    }
    relayout();
    m_overlay->setVisible(true);
    m_overlay->raise();
    m_overlay->setFocus();
    m_overlay->animatePresentation(1, OverlayTiming::animation(300));
}

// Stacks title and buttons downwards and places the panel by the presentation value. Without a
// title, two buttons with cancel last need 16 + 44 + 14 + 44 + 20 = 138 points; in an area 480
// high the panel's top is at 411 halfway through the slide and at 342 at its end.
void ActionSheet::relayout()
{
    if (!m_overlay || !m_panel)
        return;
    const QRect area = m_overlay->rect();
    const int inner = area.width() - 2 * kSide;
    int y = kEdge;
    if (m_titleLabel) {
        const int h = m_titleLabel->heightForWidth(inner);
        m_titleLabel->setGeometry(kSide, y, inner, h);
        y += h + kEdge;
    }
    bool first = true;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (!first)
            y += (i == m_cancelIndex && i == m_buttons.size() - 1) ? kCancelGap : kGap;
        first = false;
        m_buttons.at(i)->setGeometry(kSide, y, inner, kButtonHeight);
        y += kButtonHeight;
    }
    y += kEdge + 4;
    m_panelHeight = y;
    // Slides up from below the bottom edge as the presentation goes from 0 to 1.
    const qreal t = m_overlay->presentation();
    const int top = area.height() - int(y * t + 0.5);
    m_panel->setGeometry(0, top, area.width(), y);
}

void ActionSheet::clickButtonAtIndex(int buttonIndex)
{
    if (m_dismissing || buttonIndex < 0 || buttonIndex >= m_buttonTitles.size())
        return;
    // The delegate or a slot may delete the sheet, so the guard is checked after each call out. If
    // one of them has already dismissed it, m_dismissing turns the dismissal below into a no-op.
    QPointer<ActionSheet> guard(this);
    if (m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(this, buttonIndex);
    if (!guard)
        return;
    emit clickedButtonAtIndex(buttonIndex);
    if (guard)
        dismissWithClickedButtonIndex(buttonIndex, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (m_dismissing)
        return;
    // Set before anything else runs, so a second click or dismissal during the slide is ignored. A
    // sheet that was not presented has nothing to animate and reports at once.
    m_dismissing = true;
    if (!m_overlay) {
        finishDismissal(buttonIndex);
        return;
    }
    m_overlay->animatePresentation(0, animated ? OverlayTiming::animation(250) : 0,
                                   [this, buttonIndex] { finishDismissal(buttonIndex); });
}

void ActionSheet::finishDismissal(int buttonIndex)
{
    if (m_overlay)
        m_overlay->hide();
    QPointer<ActionSheet> guard(this);
    // Delivered after the sheet is gone, so the delegate may present a composer or another sheet.
    if (m_delegate)
        m_delegate->actionSheetDidDismissWithButtonIndex(this, buttonIndex);
    if (!guard)
        return;
    emit didDismissWithButtonIndex(buttonIndex);
    // Deferred, because this may be running inside a callback of the overlay, which the destructor
    // deletes.
    if (guard)
        deleteLater();
}

QWidget* ActionSheet::panel() const { return m_panel; }
QPushButton* ActionSheet::buttonAtIndex(int index) const
{
    // Null before presentation too, as m_buttons is filled in present().
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

} // namespace kit
