/*
 * Keeps an alert's texts, style and button titles as plain data until it is shown, then builds
 * widgets for them on an overlay over the host view. The geometry is computed from that data in
 * one pass, which runs again when the host is resized. A touch reports the click and then starts
 * the dismissal, while dismissal by program joins at that second step. Both routes end in
 * finishDismissal, which reports the end and schedules the object's deletion. Handlers may delete
 * the alert while it is calling them, so a guarded pointer is checked before members are used
 * again.
 */
#include "kit/overlays/AlertView.h"

#include "kit/overlays/OverlayStyle.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace kit {

namespace {

constexpr int kPadding = 12;
constexpr int kTopPadding = 16;
constexpr int kButtonHeight = 43;
constexpr int kButtonGap = 8;
constexpr int kFieldHeight = 31;

// Messages built line by line end in a line break, which would show as an empty last line.
QString shownMessage(QString message)
{
    // Strips a whole run of breaks: "Hi\n\n" becomes "Hi". Breaks inside the text stay.
    while (message.endsWith(u'\n'))
        message.chop(1);
    return message;
}

class AlertPanel : public QWidget {
public:
    using QWidget::QWidget;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The panel style's fill is slightly translucent, which let the labels of the screen
        // behind read through the message. Its own colours, opaque, go underneath (reaching under
        // the white rim), so the gradient drawn over them looks the same but hides what is behind.
        p.setRenderHint(QPainter::Antialiasing);
        // paintAlertPanel draws a rim 2 wide centred 1.5 inside the edge, so its outer side lies
        // at 0.5 with radius 9 + 1 = 10. The base uses the same numbers and therefore never shows
        // outside the rim.
        const QRectF base = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(base.topLeft(), base.bottomLeft());
        fill.setColorAt(0, QColor(28, 48, 98));
        fill.setColorAt(1, QColor(6, 20, 62));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(base, 10, 10);
        overlay_style::paintAlertPanel(p, rect());
    }
};

// Plain text format shows markup in a title or message literally. Word wrap is what lets
// heightForWidth in relayout grow with long text.
QLabel* makeLabel(QWidget* parent, int size, bool bold)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(overlay_style::font(size, bold));
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : m_title(title)
    , m_message(message)
    , m_delegate(delegate)
{
    // A null title means no cancel button, while an empty but non-null one still adds a button.
    // With "No" and {"A", "B"} the indices are 0, 1 and 2; without a cancel title "A" is 0 and
    // m_cancelIndex stays -1.
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = 0;
        m_buttonTitles.append(cancelButtonTitle);
    }
    m_buttonTitles.append(otherButtonTitles);
}

AlertView::~AlertView()
{
    // Deleting the overlay takes the panel and its children along, including a text field that was
    // moved into it. A field that never reached a panel has no parent and is deleted separately
    // below.
    delete m_overlay.data();
    if (m_textField && !m_textField->parent())
        delete m_textField.data();
}

void AlertView::setTitle(const QString& title)
{
    m_title = title;
    // Before the alert is shown there is no label, and build() picks up the stored title later.
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        relayout();
    }
}

void AlertView::setMessage(const QString& message)
{
    m_message = message;
    if (m_messageLabel) {
        m_messageLabel->setText(shownMessage(message));
        relayout();
    }
}

int AlertView::addButtonWithTitle(const QString& title)
{
    m_buttonTitles.append(title);
    return int(m_buttonTitles.size()) - 1;
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_buttonTitles.size() ? m_buttonTitles.at(index) : QString();
}

void AlertView::setCancelButtonIndex(int index)
{
    // An index without a button clears the role, so the button must be added before it is made the
    // cancel button.
    m_cancelIndex = index >= 0 && index < m_buttonTitles.size() ? index : -1;
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_buttonTitles.size(); ++i)
        if (i != m_cancelIndex)
            return i;
    return -1;
}

void AlertView::setAlertViewStyle(Style style)
{
    m_style = style;
    // A field still without a parent is deleted. One already in the panel is only hidden and stays
    // owned by the panel.
    if (style == Style::Default) {
        if (m_textField && !m_textField->parent())
            delete m_textField.data();
        else if (m_textField)
            m_textField->hide();
        return;
    }
    if (!m_textField) {
        m_textField = new QLineEdit;
        m_textField->setFont(overlay_style::font(16, false));
        m_textField->setStyleSheet(QStringLiteral(
            "QLineEdit { background: white; color: black; border: 1px solid #4a4a4a; border-radius: 4px; padding: 2px 6px; }"));
    }
    m_textField->setEchoMode(style == Style::SecureTextInput ? QLineEdit::Password : QLineEdit::Normal);
    // With the panel already built the field moves in at once; before that, build() does it.
    if (m_panel && !m_textField->parent()) {
        m_textField->setParent(m_panel);
        m_textField->show();
    }
    relayout();
}

QLineEdit* AlertView::textFieldAtIndex(int index) const
{
    return index == 0 && m_style != Style::Default ? m_textField.data() : nullptr;
}

QString AlertView::text() const
{
    // The field belongs to the overlay's widgets once shown and m_textField clears itself when
    // they go. From then on the copy saved at the click or dismissal answers.
    if (m_textField && m_style != Style::Default)
        return m_textField->text();
    return m_lastText;
}

void AlertView::setAlertWidth(int points)
{
    // The floor of 120 leaves 120 - 24 = 96 for the content, or (96 - 8) / 2 = 44 for each of two
    // buttons side by side.
    m_width = qMax(120, points);
    relayout();
}

void AlertView::setButtonLayout(ButtonLayout layout)
{
    m_layout = layout;
    relayout();
}

bool AlertView::buttonsStacked() const
{
    return m_layout == ButtonLayout::Stacked || m_buttonTitles.size() != 2;
}

void AlertView::show() { showInView(OverlayView::defaultHost()); }

void AlertView::showInView(QWidget* view)
{
    // An existing overlay means the alert has been shown already, so a second call changes
    // nothing.
    if (m_overlay || !view)
        return;
    build(view);
    m_overlay->setVisible(true);
    m_overlay->raise();
    if (m_textField && m_style != Style::Default)
        m_textField->setFocus();
    else
        m_overlay->setFocus();
    m_overlay->animatePresentation(1, OverlayTiming::animation(200));
}

bool AlertView::isVisible() const { return m_overlay && m_overlay->isVisible() && !m_dismissing; }

void AlertView::build(QWidget* host)
{
    m_overlay = new OverlayView(host);
    m_overlay->setDimColor(QColor(0, 0, 0, 110));
    m_overlay->setObjectName(QStringLiteral("AlertView"));
    // The overlay is a child of the host and dies with it, but the constructor gives the alert no
    // parent, so it has to schedule its own deletion here.
    connect(host, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_overlay, &OverlayView::hostResized, this, &AlertView::relayout);

    m_panel = new AlertPanel(m_overlay);
    auto* effect = new QGraphicsOpacityEffect(m_panel);
    effect->setOpacity(0);
    m_panel->setGraphicsEffect(effect);
    // The effect is also the connection's context, so the lambda cannot run after the effect is
    // gone. Labels, field and buttons are children of the panel and fade with it.
    connect(m_overlay, &OverlayView::presentationChanged, effect, [effect](qreal v) { effect->setOpacity(v); });

    m_titleLabel = makeLabel(m_panel, 18, true);
    m_titleLabel->setText(m_title);
    m_messageLabel = makeLabel(m_panel, 16, false);
    m_messageLabel->setText(shownMessage(m_message));
    if (m_textField && m_style != Style::Default) {
        m_textField->setParent(m_panel);
        m_textField->show();
        connect(m_textField, &QLineEdit::returnPressed, this, [this] {
            // Return answers with the first button that is not the cancel button, or else with the
            // cancel button. With no buttons the index is -1, which clickButtonAtIndex ignores.
            const int other = firstOtherButtonIndex();
            clickButtonAtIndex(other >= 0 ? other : m_cancelIndex);
        });
    }
    // Buttons are created in title order, so position i in m_buttons matches index i of the
    // titles.
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto* b = new overlay_style::AlertButton(m_buttonTitles.at(i), i == m_cancelIndex, m_panel);
        connect(b, &QPushButton::clicked, this, [this, i] { clickButtonAtIndex(i); });
        m_buttons.append(b);
    }
    relayout();
}

void AlertView::relayout()
{
    // Setters may call this before build(), when there is nothing to place yet.
    if (!m_panel || !m_overlay)
        return;
    const int w = m_width;
    const int inner = w - 2 * kPadding;
    int y = kTopPadding;
    m_titleLabel->setVisible(!m_title.isEmpty());
    if (!m_title.isEmpty()) {
        const int h = m_titleLabel->heightForWidth(inner);
        m_titleLabel->setGeometry(kPadding, y, inner, h);
        y += h + 8;
    }
    m_messageLabel->setVisible(!m_message.isEmpty());
    if (!m_message.isEmpty()) {
        const int h = m_messageLabel->heightForWidth(inner);
        m_messageLabel->setGeometry(kPadding, y, inner, h);
        y += h + 8;
    }
    if (m_textField && m_style != Style::Default && m_textField->parent() == m_panel) {
        y += 2;
        m_textField->setGeometry(kPadding, y, inner, kFieldHeight);
        y += kFieldHeight + 8;
    }
    y += 6;
    if (!m_buttons.isEmpty()) {
        if (!buttonsStacked()) {
            // Two buttons side by side, the cancel button on the left.
            const int bw = (inner - kButtonGap) / 2;
            // Without a cancel button the first one added goes left. At width 284 the inner width
            // is 260 and both get 126; an odd pixel would go to the right one.
            int left = m_cancelIndex == 1 ? 1 : 0;
            m_buttons.at(left)->setGeometry(kPadding, y, bw, kButtonHeight);
            m_buttons.at(1 - left)->setGeometry(kPadding + bw + kButtonGap, y, inner - bw - kButtonGap, kButtonHeight);
            y += kButtonHeight;
        } else {
            // One under the other in index order, the cancel button at the bottom.
            QList<int> order;
            // Three buttons with cancel index 0 are placed as 1, 2, 0, with tops 43 + 8 = 51
            // apart.
            for (int i = 0; i < m_buttons.size(); ++i)
                if (i != m_cancelIndex)
                    order.append(i);
            if (m_cancelIndex >= 0 && m_cancelIndex < m_buttons.size())
                order.append(m_cancelIndex);
            for (int k = 0; k < order.size(); ++k) {
                if (k > 0)
                    y += kButtonGap;
                m_buttons.at(order.at(k))->setGeometry(kPadding, y, inner, kButtonHeight);
                y += kButtonHeight;
            }
        }
    }
    y += kPadding;
    const QRect area = m_overlay->rect();
    // In a 320 by 480 area, content 200 high gives a panel at x = 159 - 142 + 1 = 18 and y = 239 -
    // 100 - 10 = 129. The + 1 makes up for QRect::center() rounding down. Content 600 high is
    // capped at 460 and starts at 10.
    const int h = qMin(y, qMax(80, area.height() - 20));
    m_panel->setGeometry(area.center().x() - w / 2 + 1, qMax(10, area.center().y() - h / 2 - 10), w, h);
}

void AlertView::clickButtonAtIndex(int buttonIndex)
{
    if (m_dismissing || buttonIndex < 0 || buttonIndex >= m_buttonTitles.size())
        return;
    // Saved before the handlers run, since they may remove the widgets.
    if (m_textField)
        m_lastText = m_textField->text();
    QPointer<AlertView> guard(this);
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(this, buttonIndex);
    if (!guard)
        return;
    emit clickedButtonAtIndex(buttonIndex);
    // If a handler has already dismissed the alert, this call returns at the m_dismissing check.
    if (guard)
        dismissWithClickedButtonIndex(buttonIndex, true);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (m_dismissing)
        return;
    // Set before the fade starts, so clicks and further dismissals during it are ignored and the
    // end is reported once.
    m_dismissing = true;
    if (m_textField)
        m_lastText = m_textField->text();
    // An alert without an overlay, such as one never shown, has nothing to fade and finishes at
    // once.
    if (!m_overlay) {
        finishDismissal(buttonIndex);
        return;
    }
    m_overlay->animatePresentation(0, animated ? OverlayTiming::animation(200) : 0,
                                   [this, buttonIndex] { finishDismissal(buttonIndex); });
}

void AlertView::finishDismissal(int buttonIndex)
{
    if (m_overlay)
        m_overlay->hide();
    QPointer<AlertView> guard(this);
    if (m_delegate)
        m_delegate->alertViewDidDismissWithButtonIndex(this, buttonIndex);
    if (!guard)
        return;
    emit didDismissWithButtonIndex(buttonIndex);
    // Deletion waits for the event loop because this can run inside the overlay's own callback,
    // and the destructor deletes that overlay.
    if (guard)
        deleteLater();
}

QWidget* AlertView::panel() const { return m_panel; }
QPushButton* AlertView::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}
QLabel* AlertView::titleLabel() const { return m_titleLabel; }
QLabel* AlertView::messageLabel() const { return m_messageLabel; }

} // namespace kit
