#pragma once
#include "kit/overlays/ActionSheet.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QImage;
class QWidget;

namespace kit {
class AlertView;
class AlertViewDelegate;
namespace ui {
class ViewController;
}
} // namespace kit

// The share sheet a screen offers ("通过社交网络", "通过电子邮件", "通过短信", "取消") and the mail and
// text composers it leads to. The screen says what each choice does and fills the composers with
// its own texts; the composers handed out here go away from the screen when they finish,
// whatever the result. Lives as a child of the screen.
class ZYShareViaSheet : public QObject,
                        private kit::ActionSheetDelegate,
                        private kit::MailComposeViewControllerDelegate,
                        private kit::MessageComposeViewControllerDelegate {
    Q_OBJECT
public:
    struct Choices {
        std::function<void()> sns;
        std::function<void()> email;
        std::function<void()> sms;
    };

    ZYShareViaSheet(kit::ui::ViewController* screen, Choices choices);
    ~ZYShareViaSheet() override;

    // From the toolbar when there is one, else over the screen's window; nothing while the
    // sheet is up. Returns the sheet shown, or null.
    kit::ActionSheet* showFromToolbar(QWidget* toolbar, int tag = 0);
    kit::ActionSheet* showInView(QWidget* view, int tag = 0);
    kit::ActionSheet* sheet() const { return m_sheet; }

    // Composers reporting here, not yet presented.
    kit::MailComposeViewController* newMailComposer(const QString& subject, const QString& htmlBody);
    kit::MessageComposeViewController* newMessageComposer(const QString& body);

    // Presents the composer that `make` returns over the screen; without a mail account the
    // "请先设置邮件账户" alert instead, handed to `showAlert` when given, else shown at once.
    bool presentMail(const std::function<kit::MailComposeViewController*()>& make,
                     const std::function<void(kit::AlertView*)>& showAlert = {});
    // Presents it when this machine can send texts; else nothing.
    bool presentMessage(const std::function<kit::MessageComposeViewController*()>& make);

    // Attaches the picture as a JPEG (quality 50) when it has one.
    static void attachJpeg(kit::MailComposeViewController* composer, const QImage& picture, const QString& fileName);
    static kit::AlertView* newNoMailAlert(kit::AlertViewDelegate* delegate = nullptr);
    static QStringList buttonTitles();

private:
    kit::ActionSheet* newSheet(int tag);
    void actionSheetDidDismissWithButtonIndex(kit::ActionSheet* sheet, int buttonIndex) override;
    void mailComposeControllerDidFinishWithResultError(kit::MailComposeViewController* controller,
                                                       kit::MailComposeResult result, const QString& error) override;
    void messageComposeViewControllerDidFinishWithResult(kit::MessageComposeViewController* controller,
                                                         kit::MessageComposeResult result) override;

    kit::ui::ViewController* m_screen;
    Choices m_choices;
    QPointer<kit::ActionSheet> m_sheet;
    QPointer<kit::MailComposeViewController> m_mail;
    QPointer<kit::MessageComposeViewController> m_message;
};
