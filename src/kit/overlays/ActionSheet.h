#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

namespace kit {

class ActionSheet;
class OverlayView;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet* /*actionSheet*/, int /*buttonIndex*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet* actionSheet, int buttonIndex) = 0;
};

// The phone's action sheet: a column of buttons sliding up from the bottom edge over the dimmed
// screen. Indices count in the order the buttons were added; the constructor adds the
// destructive button, then the others, then the cancel button, as the platform does.
// Once shown the sheet keeps itself alive and deletes itself after it is dismissed.
class ActionSheet : public QObject {
    Q_OBJECT
public:
    explicit ActionSheet(const QString& title = QString(), ActionSheetDelegate* delegate = nullptr,
                         const QString& cancelButtonTitle = QString(),
                         const QString& destructiveButtonTitle = QString(),
                         const QStringList& otherButtonTitles = {});
    ~ActionSheet() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int addButtonWithTitle(const QString& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const;

    // From a toolbar: over the toolbar's whole window. In a view: over that view.
    void showFromToolbar(QWidget* toolbar);
    void showInView(QWidget* view);
    bool isVisible() const;

    void dismissWithClickedButtonIndex(int buttonIndex, bool animated); // no click reported
    void clickButtonAtIndex(int buttonIndex);                          // as a touch

    QWidget* panel() const;
    QPushButton* buttonAtIndex(int index) const;

signals:
    void clickedButtonAtIndex(int buttonIndex);
    void didDismissWithButtonIndex(int buttonIndex);

private:
    void present(QWidget* host);
    void relayout();
    void finishDismissal(int buttonIndex);

    QString m_title;
    ActionSheetDelegate* m_delegate = nullptr;
    int m_tag = 0;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_dismissing = false;

    QPointer<OverlayView> m_overlay;
    QWidget* m_panel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QList<QPushButton*> m_buttons;
    int m_panelHeight = 0;
};

} // namespace kit
