/*
 * Wraps a QPlainTextEdit in a View and gives it editing sessions like those of the one-line field,
 * but without the shared Keyboard. Focus events and the responder methods lead to beginEditing and
 * endEditing, which flip m_editing, move the accessory view and then tell the delegate and the
 * listeners. The accessory is a child of the text view while idle and of the window while it is
 * shown. Changes of the text are reported unless setText made them.
 */
#include "kit/ui/TextView.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace kit::ui {

TextView::TextView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    m_edit = new QPlainTextEdit(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long text scrolls under the thin indicator the scroll views show, not a desktop bar.
    m_edit->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 5px; margin: 2px 2px 2px 0; background: transparent; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 110); border-radius: 1px; min-height: 20px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_edit->setFont(Font::systemFontOfSize(17));
    m_edit->installEventFilter(this);
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(p);
    // The viewport fills its own background, so it has to be switched off along with the
    // transparent base for what lies beneath to show.
    m_edit->viewport()->setAutoFillBackground(false);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged arrives while setPlainText is still running, so the flag is enough to tell a
        // change by code from one by the user.
        if (m_settingText)
            return;
        if (m_delegate)
            m_delegate->textViewDidChange(this);
        emit textChanged();
    });
    m_edit->show();
}

TextView::~TextView()
{
    // While editing, the accessory belongs to the window and would outlive this view. When idle it
    // is a child, and Qt deletes it with the view.
    if (m_accessory && m_accessory->parentWidget() != this)
        delete m_accessory.data();
}

QString TextView::text() const { return m_edit->toPlainText(); }

void TextView::setText(const QString& text)
{
    // setPlainText resets the cursor and the undo history, so setting the same text again must
    // leave the editor alone.
    if (text == m_edit->toPlainText())
        return;
    m_settingText = true;
    m_edit->setPlainText(text);
    m_settingText = false;
}

QFont TextView::font() const { return m_edit->font(); }
void TextView::setFont(const QFont& font) { m_edit->setFont(font); }

void TextView::setTextColor(const QColor& color)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, color);
    m_edit->setPalette(p);
}

bool TextView::isEditable() const { return !m_edit->isReadOnly(); }
void TextView::setEditable(bool editable) { m_edit->setReadOnly(!editable); }

void TextView::setInputAccessoryView(View* view)
{
    if (m_accessory == view)
        return;
    // Deferred, since the replacement may come from a handler of the old bar's own item. Setting
    // null just removes the accessory.
    if (m_accessory)
        m_accessory->deleteLater();
    // Stays hidden until the next beginEditing, even if editing is already under way.
    m_accessory = view;
    if (view) {
        view->setParent(this);
        view->hide();
    }
}

Toolbar* TextView::addAccessoryBarWithItem(const QString& title)
{
    // Resigning comes first, so listeners of accessoryItemTriggered find the editing finished and
    // the bar put away.
    Toolbar* bar = Toolbar::accessoryBarWithItem(title, this, [this] {
        resignFirstResponder();
        emit accessoryItemTriggered();
    });
    setInputAccessoryView(bar);
    return bar;
}

bool TextView::becomeFirstResponder()
{
    if (!m_editing) {
        m_edit->setFocus(Qt::OtherFocusReason);
        // If setFocus delivered a focus-in, the event filter has already begun the editing and
        // this call returns at its guard. The callbacks therefore run once either way.
        beginEditing(); // no focus events without a shown window
    }
    return true;
}

bool TextView::resignFirstResponder()
{
    if (m_editing) {
        // Ending before clearFocus leaves m_editing false when the focus-out arrives, so the
        // filter does not end it again.
        endEditing();
        m_edit->clearFocus();
    }
    return true;
}

void TextView::beginEditing()
{
    if (m_editing)
        return;
    // Set before the callbacks, so a delegate that calls becomeFirstResponder does not start a
    // second session.
    m_editing = true;
    showAccessory(true);
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(this);
    emit editingDidBegin();
}

void TextView::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    showAccessory(false);
    if (m_delegate)
        m_delegate->textViewDidEndEditing(this);
    emit editingDidEnd();
}

void TextView::showAccessory(bool shown)
{
    if (!m_accessory)
        return;
    auto* w = qobject_cast<Window*>(window());
    if (!shown || !w) {
        m_accessory->hide();
        // Taken back as a child, so it is destroyed with this view and does not stay behind in the
        // window. The same path serves a view that is not inside a Window.
        m_accessory->setParent(this);
        return;
    }
    const QRectF wb = w->bounds();
    // An accessory without a height gets 44: in a 480 high window it then lies at y 436. The
    // window's current bounds are read on each show; a later resize does not come through here.
    const double h = m_accessory->frame().height() > 0 ? m_accessory->frame().height() : 44;
    w->addSubview(m_accessory);
    m_accessory->setFrame(QRectF(0, wb.height() - h, wb.width(), h));
    m_accessory->show();
    // Without this, views already in the window could cover the bar.
    m_accessory->raise();
}

bool TextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn && !m_editing) {
            beginEditing();
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            QWidget* f = QApplication::focusWidget();
            // Focus moving into the accessory keeps the session, so its controls can be used while
            // editing. Focus going nowhere, with f null, ends it.
            if (!(m_accessory && f && m_accessory->isAncestorOf(f)))
                endEditing();
        } else if (event->type() == QEvent::MouseButtonRelease && !m_editing && !m_edit->isReadOnly()) {
            becomeFirstResponder();
        }
    }
    return View::eventFilter(watched, event);
}

void TextView::layoutSubviews() { m_edit->setGeometry(bounds().toRect()); }

} // namespace kit::ui
