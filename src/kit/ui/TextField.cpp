/*
 * Wraps a QLineEdit in a View and turns focus changes and touches into editing sessions with a
 * clear start and end. A session starts in beginEditing, which makes another editing field resign
 * and has the shared Keyboard lay the accessory and input views over the window; endEditing hides
 * them again. The Keyboard remembers one current field, so its show and hide have to stay paired
 * through these two methods. Typed text runs through a validator that applies the keyboard type's
 * pattern first and asks the delegate second.
 */
#include "kit/ui/TextField.h"

#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace kit::ui {

// Created on first use and never deleted, so a field destroyed late can still call hide on it.
// Sharing one object is what limits editing to a single field at a time.
Keyboard* Keyboard::shared()
{
    static Keyboard* k = new Keyboard;
    return k;
}

// Stacks the views up from the bottom edge. In a 320 x 480 window with a 44 high accessory and a
// 216 high input view, m_frame is (0, 220, 320, 260): the accessory covers 220 to 264 and the
// input view 264 to 480. Without an input view the simulated height takes its place, so at height
// 0 the accessory sits at 436. If the field is not inside a Window, the frame is computed from the
// screen and no view is placed.
void Keyboard::show(TextField* field)
{
    auto* w = qobject_cast<Window*>(field->window());
    View* acc = field->inputAccessoryView();
    View* input = field->inputView();
    const double accH = acc ? acc->frame().height() : 0;
    const double keysH = input ? input->frame().height() : m_height;
    const QRectF wb = w ? w->bounds() : Screen::bounds();
    m_frame = QRectF(0, wb.height() - keysH - accH, wb.width(), keysH + accH);
    m_first = field;
    if (input && w) {
        input->setFrame(QRectF(0, wb.height() - keysH, wb.width(), keysH));
        w->addSubview(input);
        input->show();
        input->raise();
    }
    if (acc && w) {
        acc->setFrame(QRectF(0, m_frame.top(), wb.width(), accH));
        w->addSubview(acc);
        acc->show();
        acc->raise();
    }
    const bool was = m_visible;
    m_visible = true;
    // Stays silent only if the keyboard already counted as visible and this field brings neither
    // an accessory nor an input view. A first show is announced even when the frame has no height.
    // Both signals go out back to back; the duration is only passed along, not waited for.
    if (!was || accH > 0 || input) {
        emit willShow(m_frame, 0.25);
        emit didShow(m_frame);
    }
}

void Keyboard::hide(TextField* field)
{
    // A field that is no longer the current one must not take down the views of its successor.
    if (m_first != field)
        return;
    // A view still parented to the field was never laid over the window and is hidden already. The
    // others are hidden but stay with the window, which is why the field's destructor has to look
    // at their parent.
    for (View* v : {field->inputAccessoryView(), field->inputView()}) {
        if (v && v->parentWidget() != field)
            v->hide();
    }
    // Cleared before the signals, so listeners already find no first responder, while m_frame
    // keeps the last place for them.
    m_first = nullptr;
    if (!m_visible)
        return;
    m_visible = false;
    emit willHide(m_frame, 0.25);
    emit didHide(m_frame);
}

namespace {

// Asks the delegate about each change of the text.
class DelegateValidator : public QValidator {
public:
    DelegateValidator(TextField* field, QValidator* inner) : QValidator(field), m_field(field), m_inner(inner) {}
    // The inner pattern goes first, so the delegate is not asked about text the keyboard type
    // refuses. An Intermediate result counts as passed and becomes Acceptable once the delegate
    // agrees; this matters because QLineEdit holds back returnPressed for input that is not
    // acceptable. The delegate is read from the field on each call, so setDelegate works without a
    // new validator.
    State validate(QString& input, int& pos) const override
    {
        if (m_inner) {
            const State s = m_inner->validate(input, pos);
            if (s == Invalid)
                return s;
        }
        if (m_field->delegate() && !m_field->delegate()->textFieldShouldChangeText(m_field, input))
            return Invalid;
        return Acceptable;
    }

private:
    TextField* m_field;
    QValidator* m_inner;
};

} // namespace

TextField::TextField(const QRectF& frame, QWidget* parent) : View(frame, parent), m_textColor(Qt::black)
{
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    // Only a touch or the screen's own call starts editing, never the window's activation.
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_edit->installEventFilter(this);
    m_edit->setFont(Font::systemFontOfSize(17));
    // QLineEdit sends textChanged for setText as well, so editingChanged reports changes made by
    // code as well as typing.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit editingChanged(); });
    // Return only asks and reports. Nothing here ends the editing; a listener or the delegate has
    // to do that.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (!m_delegate || m_delegate->textFieldShouldReturn(this))
            emit editingDidEndOnExit();
    });
    m_edit->show();
    // Needed even for the default type, because it installs the validator through which the
    // delegate hears about changes.
    setKeyboardType(KeyboardType::Default);
    applyStyle();
}

TextField::~TextField()
{
    // Hidden first, while the views still exist. The delegate's end callback and editingDidEnd are
    // not sent on this path.
    if (m_editing)
        Keyboard::shared()->hide(this);
    // Once laid over the window the view is no longer the field's child, so Qt would not delete it
    // along with the field. The QPointer is null if the window has already destroyed it.
    if (m_accessory && m_accessory->parentWidget() != this)
        delete m_accessory.data();
    if (m_inputView && m_inputView->parentWidget() != this)
        delete m_inputView.data();
}

QString TextField::text() const { return m_edit->text(); }
void TextField::setText(const QString& text) { m_edit->setText(text); }
QString TextField::placeholder() const { return m_edit->placeholderText(); }
void TextField::setPlaceholder(const QString& text) { m_edit->setPlaceholderText(text); }
QFont TextField::font() const { return m_edit->font(); }
void TextField::setFont(const QFont& font) { m_edit->setFont(font); }

void TextField::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyStyle();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    m_edit->setAlignment(alignment == TextAlignment::Center ? Qt::AlignCenter
                         : alignment == TextAlignment::Right ? (Qt::AlignRight | Qt::AlignVCenter)
                                                             : (Qt::AlignLeft | Qt::AlignVCenter));
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_border = style;
    // The inset of the line edit depends on the border, so a repaint alone would leave the text at
    // its old place.
    layoutSubviews();
    update();
}

// The digit, decimal and phone types get a pattern that blocks other characters; the remaining
// types only pass hints to the input method. The decimal pattern takes "3.", ".5" and an empty
// text, but refuses "1.2.3" at the second point.
void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    QValidator* inner = nullptr;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad:
        inner = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::DecimalPad:
        inner = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.]?[0-9]*")), this);
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::PhonePad:
        inner = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+*#() -]*")), this);
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::EmailAddress: hints = Qt::ImhEmailCharactersOnly; break;
    case KeyboardType::URL: hints = Qt::ImhUrlCharactersOnly; break;
    case KeyboardType::NumbersAndPunctuation: hints = Qt::ImhPreferNumbers; break;
    case KeyboardType::Default: break;
    }
    m_edit->setInputMethodHints(hints);
    // QLineEdit does not own its validator, so the replaced wrapper is released here. Deferring
    // that keeps it alive if the delegate changes the keyboard type from within a validate call.
    if (const QValidator* old = m_edit->validator())
        const_cast<QValidator*>(old)->deleteLater();
    m_edit->setValidator(new DelegateValidator(this, inner));
}

bool TextField::isSecureTextEntry() const { return m_edit->echoMode() == QLineEdit::Password; }
void TextField::setSecureTextEntry(bool secure) { m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal); }
void TextField::setClearButtonMode(ClearButtonMode mode) { m_edit->setClearButtonEnabled(mode != ClearButtonMode::Never); }
bool TextField::isEnabledForInput() const { return m_edit->isEnabled(); }
void TextField::setEnabledForInput(bool enabled) { m_edit->setEnabled(enabled); }

void TextField::setInputAccessoryView(View* view)
{
    if (m_accessory == view)
        return;
    if (m_accessory && m_accessory->parentWidget() != this)
        m_accessory->deleteLater();
    // A view set in the middle of editing stays hidden until the next beginEditing, since only
    // that calls Keyboard::show.
    m_accessory = view;
    if (view) {
        // Kept hidden inside the field until editing shows it over the window.
        view->setParent(this);
        view->hide();
    }
}

void TextField::setInputView(View* view)
{
    if (m_inputView == view)
        return;
    // Shown over the window it may be running a touch: let it finish first.
    if (m_inputView)
        m_inputView->deleteLater();
    m_inputView = view;
    if (view) {
        view->setParent(this);
        view->hide();
    }
}

Toolbar* TextField::addAccessoryBarWithItem(const QString& title)
{
    // Editing ends before the signal goes out, so listeners see the final state. With the field as
    // receiver, the call is dropped once the field is gone.
    Toolbar* bar = Toolbar::accessoryBarWithItem(title, this, [this] {
        resignFirstResponder();
        emit accessoryItemTriggered();
    });
    setInputAccessoryView(bar);
    return bar;
}

bool TextField::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this))
        return false;
    // With a focusable window this reaches eventFilter at once, which may already begin the
    // editing; hence the second test of m_editing.
    m_edit->setFocus(Qt::OtherFocusReason);
    if (!m_editing)
        beginEditing(); // no focus events without a shown window
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    // Must come before clearFocus: the focus-out then finds m_editing false and does not end the
    // session a second time.
    endEditing();
    m_edit->clearFocus();
    return true;
}

bool TextField::isFirstResponder() const { return m_editing; }

void TextField::beginEditing()
{
    if (m_editing)
        return;
    // The other field has to leave before show makes this one current, otherwise its hide would
    // return early and leave its accessory on screen.
    if (TextField* other = Keyboard::shared()->firstResponder(); other && other != this)
        other->resignFirstResponder();
    // Set before any callback, so a nested becomeFirstResponder returns at once. Keyboard
    // listeners run first, then the delegate, then the signal.
    m_editing = true;
    Keyboard::shared()->show(this);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(this);
    emit editingDidBegin();
}

void TextField::endEditing()
{
    if (!m_editing)
        return;
    // Cleared first, so a callback that resigns again does nothing.
    m_editing = false;
    Keyboard::shared()->hide(this);
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(this);
    emit editingDidEnd();
}

bool TextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn && !m_editing) {
            if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this)) {
                // Queued because the line edit is still in the middle of receiving focus. The
                // later focus-out is ignored, as no editing began.
                QMetaObject::invokeMethod(m_edit, [e = m_edit] { e->clearFocus(); }, Qt::QueuedConnection);
                return false;
            }
            beginEditing();
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            // Focus moving to the accessory bar does not end editing.
            QWidget* f = QApplication::focusWidget();
            if (!(m_accessory && f && m_accessory->isAncestorOf(f)))
                endEditing();
        } else if (event->type() == QEvent::MouseButtonRelease && !m_editing && m_edit->isEnabled()) {
            // A touch edits even when the window has no focus to give (offscreen, another
            // desktop window active), where the press brings no focus-in.
            becomeFirstResponder();
        }
    }
    return View::eventFilter(watched, event);
}

void TextField::applyStyle()
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, m_textColor);
    // The transparent base lets the fill painted by draw show through behind the text.
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::PlaceholderText, QColor(0xB3, 0xB3, 0xB3));
    m_edit->setPalette(p);
    m_edit->setAutoFillBackground(false);
}

void TextField::layoutSubviews()
{
    const QRectF b = bounds();
    const double inset = m_border == BorderStyle::None ? 0 : 7;
    // With a border, a 200 wide field gives the edit x 7 and width 186. A field narrower than 14
    // would give a negative width, so it is clamped to 0.
    const QRect r = QRectF(inset, 0, qMax(0.0, b.width() - 2 * inset), b.height()).toRect();
    m_edit->setGeometry(r);
}

void TextField::draw(QPainter& p)
{
    // A 1 wide pen is centred on its path, so the half-pixel inset makes the stroke fill whole
    // pixels instead of smearing over two or being cut at the edge.
    const QRectF b = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    p.setRenderHint(QPainter::Antialiasing);
    switch (m_border) {
    case BorderStyle::None: break;
    case BorderStyle::Line:
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b);
        break;
    case BorderStyle::Bezel:
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        p.setBrush(Qt::white);
        p.drawRect(b);
        p.fillRect(QRectF(b.left() + 1, b.top() + 1, b.width() - 2, 2), QColor(0, 0, 0, 30));
        break;
    case BorderStyle::RoundedRect:
        p.setPen(QPen(m_editing ? palette::barTint() : QColor(0xB8, 0xBE, 0xBC), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(b, 6, 6);
        break;
    }
}

} // namespace kit::ui
