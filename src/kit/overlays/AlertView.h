#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kit {

class AlertView;
class OverlayView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView* alertView, int buttonIndex) = 0;
    virtual void alertViewDidDismissWithButtonIndex(AlertView* /*alertView*/, int /*buttonIndex*/) {}
};

// The phone's alert: a title, a message and buttons in a panel centred over the dimmed window,
// modal until a button is touched. Button indices count in the order the buttons were added: the
// cancel button given to the constructor is index 0, the other buttons follow.
// Variants: buttons one under the other (setButtonLayout(Stacked)), another panel width
// (setAlertWidth(250)), a text field (setAlertViewStyle(PlainTextInput)).
// Once shown the alert keeps itself alive and deletes itself after it is dismissed.
class AlertView : public QObject {
    Q_OBJECT
public:
    enum class Style { Default, PlainTextInput, SecureTextInput };
    enum class ButtonLayout { Automatic, Stacked }; // Automatic: side by side when exactly two

    static constexpr int kDefaultWidth = 284;

    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle = QString(), const QStringList& otherButtonTitles = {});
    ~AlertView() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);

    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int addButtonWithTitle(const QString& title); // returns the new button's index
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; } // -1 when there is none
    void setCancelButtonIndex(int index);
    int firstOtherButtonIndex() const; // -1 when there is none

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    QLineEdit* textFieldAtIndex(int index) const; // 0: the text field of the text-input styles
    QString text() const;                         // the text field's text, empty without one

    int alertWidth() const { return m_width; }
    void setAlertWidth(int points);
    ButtonLayout buttonLayout() const { return m_layout; }
    void setButtonLayout(ButtonLayout layout);
    bool buttonsStacked() const; // the layout in effect

    void show();                  // over the window
    void showInView(QWidget* view); // over one view only
    bool isVisible() const;
    // Dismissal by program: the delegate hears the dismissal but no click.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // A touch on the button: the delegate hears the click, then the dismissal.
    void clickButtonAtIndex(int buttonIndex);

    // The widgets, for layout checks and the automation driver.
    QWidget* panel() const;
    QPushButton* buttonAtIndex(int index) const;
    QLabel* titleLabel() const;
    QLabel* messageLabel() const;

signals:
    void clickedButtonAtIndex(int buttonIndex);
    void didDismissWithButtonIndex(int buttonIndex);

private:
    void build(QWidget* host);
    void relayout();
    void finishDismissal(int buttonIndex);

    QString m_title;
    QString m_message;
    AlertViewDelegate* m_delegate = nullptr;
    int m_tag = 0;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    Style m_style = Style::Default;
    int m_width = kDefaultWidth;
    ButtonLayout m_layout = ButtonLayout::Automatic;
    bool m_dismissing = false;

    QPointer<OverlayView> m_overlay;
    QWidget* m_panel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPointer<QLineEdit> m_textField;
    QString m_lastText;
    QList<QPushButton*> m_buttons;
};

} // namespace kit
