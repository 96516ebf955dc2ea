#pragma once
#include "kit/ui/View.h"

#include <QPointer>

class QPlainTextEdit;

namespace kit::ui {

class TextView;
class Toolbar;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual void textViewDidBeginEditing(TextView*) {}
    virtual void textViewDidEndEditing(TextView*) {}
    virtual void textViewDidChange(TextView*) {}
};

// A multi-line text entry that scrolls its own text. Like the one-line field, its accessory bar
// shows at the bottom of the window while it edits (the desktop's keyboard is what types).
class TextView : public View {
    Q_OBJECT
public:
    explicit TextView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~TextView() override;

    TextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

    QString text() const;
    void setText(const QString& text); // no textViewDidChange, as on the phone
    QFont font() const;
    void setFont(const QFont& font);
    void setTextColor(const QColor& color);
    bool isEditable() const;
    void setEditable(bool editable);

    // Shown above the keyboard while editing; the view takes it.
    View* inputAccessoryView() const { return m_accessory; }
    void setInputAccessoryView(View* view);
    // A bar with a flexible space and one done item that ends editing and emits
    // accessoryItemTriggered; set as the accessory and returned.
    Toolbar* addAccessoryBarWithItem(const QString& title);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_editing; }

    QPlainTextEdit* textEdit() const { return m_edit; }

signals:
    void textChanged();
    void editingDidBegin();
    void editingDidEnd();
    void accessoryItemTriggered();

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginEditing();
    void endEditing();
    void showAccessory(bool shown);
    QPlainTextEdit* m_edit = nullptr;
    TextViewDelegate* m_delegate = nullptr;
    QPointer<View> m_accessory;
    bool m_editing = false;
    bool m_settingText = false;
};

} // namespace kit::ui
