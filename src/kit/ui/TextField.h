#pragma once
#include "kit/ui/Text.h"
#include "kit/ui/View.h"

#include <QPointer>

class QLineEdit;

namespace kit::ui {

class TextField;
class Toolbar;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) {}
    virtual void textFieldDidEndEditing(TextField*) {}
    virtual bool textFieldShouldReturn(TextField*) { return true; }
    // The text as it would become; false keeps the old one.
    virtual bool textFieldShouldChangeText(TextField*, const QString& /*newText*/) { return true; }
};

// The keyboard's place on the desktop: there is no on-screen keyboard (the desktop's keyboard and
// input method type, Chinese included), but a field's accessory bar shows at the bottom of the
// window while it edits, and screens hear about it as the keyboard showing and hiding.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static Keyboard* shared();
    // Height of the simulated keyboard under the accessory bar (0 on the desktop; 216 for a
    // phone-like look or layout tests).
    double simulatedHeight() const { return m_height; }
    void setSimulatedHeight(double height) { m_height = height; }
    bool isVisible() const { return m_visible; }
    QRectF frame() const { return m_frame; } // in window coordinates, accessory included
    TextField* firstResponder() const { return m_first; }

signals:
    void willShow(QRectF frame, double duration);
    void didShow(QRectF frame);
    void willHide(QRectF frame, double duration);
    void didHide(QRectF frame);

private:
    friend class TextField;
    void show(TextField* field);
    void hide(TextField* field);
    double m_height = 0;
    bool m_visible = false;
    QRectF m_frame;
    QPointer<TextField> m_first;
};

// A one-line text entry. Keyboard types only constrain what can be typed (digits for the
// number pad, ...), since the desktop keyboard is what the user types on.
class TextField : public View {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class KeyboardType { Default, NumberPad, DecimalPad, PhonePad, EmailAddress, URL, NumbersAndPunctuation };
    enum class ReturnKeyType { Default, Done, Go, Next, Search, Send };
    enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };

    explicit TextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~TextField() override;

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& text);
    QFont font() const;
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return m_border; }
    void setBorderStyle(BorderStyle style);
    KeyboardType keyboardType() const { return m_keyboard; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return m_return; }
    void setReturnKeyType(ReturnKeyType type) { m_return = type; }
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    void setClearButtonMode(ClearButtonMode mode);
    bool isEnabledForInput() const;
    void setEnabledForInput(bool enabled);

    // Shown in the keyboard's place while editing (a picker); the field takes it.
    View* inputView() const { return m_inputView; }
    void setInputView(View* view);
    // Shown above the keyboard while editing; the field takes it.
    View* inputAccessoryView() const { return m_accessory; }
    void setInputAccessoryView(View* view);
    // A bar with a flexible space and one item (such as "完成" or "确定") that ends editing and
    // emits accessoryItemTriggered; set as the accessory and returned.
    Toolbar* addAccessoryBarWithItem(const QString& title);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    QLineEdit* lineEdit() const { return m_edit; } // for the tour's typing

signals:
    void editingDidBegin();
    void editingChanged();
    void editingDidEnd();
    void editingDidEndOnExit(); // return pressed and accepted
    void accessoryItemTriggered();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();
    void beginEditing();
    void endEditing();
    QLineEdit* m_edit = nullptr;
    TextFieldDelegate* m_delegate = nullptr;
    QColor m_textColor;
    TextAlignment m_alignment = TextAlignment::Left;
    BorderStyle m_border = BorderStyle::None;
    KeyboardType m_keyboard = KeyboardType::Default;
    ReturnKeyType m_return = ReturnKeyType::Default;
    QPointer<View> m_accessory;
    QPointer<View> m_inputView;
    bool m_editing = false;
    QString m_lastAccepted;
};

} // namespace kit::ui
