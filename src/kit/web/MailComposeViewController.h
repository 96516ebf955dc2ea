#pragma once
#include "kit/overlays/ActionSheet.h"
#include "kit/ui/ViewController.h"
#include "kit/web/MimeMessage.h"

#include <QPointer>
#include <functional>

class QLabel;
class QTextBrowser;

namespace kit {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The presenting screen dismisses the composer here, whatever the result.
    virtual void mailComposeControllerDidFinishWithResultError(MailComposeViewController* controller,
                                                               MailComposeResult result, const QString& error) = 0;
};

// Our stand-in for the phone's mail composer, presented modally. It shows the subject, the body
// and the attachments; "发送" writes the message as an .eml file into the outbox
// (Documents/Outbox) and hands it to the desktop's mail program, where the user adds the
// recipients and sends it (Sent). Without a mail program the file stays in the outbox and a
// notice says where (Saved). "取消" offers to delete the draft (Cancelled) or keep it (Saved).
class MailComposeViewController : public ui::ViewController, private ActionSheetDelegate {
    Q_OBJECT
public:
    explicit MailComposeViewController(QObject* parent = nullptr);
    ~MailComposeViewController() override;

    // Mail can be composed when the desktop has a mail program, or when the "canSendMail"
    // setting says so.
    static bool canSendMail();

    MailComposeViewControllerDelegate* mailComposeDelegate() const { return m_delegate; }
    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) { m_delegate = delegate; }

    void setSubject(const QString& subject);
    QString subject() const { return m_message.subject; }
    void setMessageBodyIsHTML(const QString& body, bool isHTML);
    QString messageBody() const { return m_message.body; }
    bool isBodyHTML() const { return m_message.bodyIsHTML; }
    void addAttachmentDataMimeTypeFileName(const QByteArray& data, const QString& mimeType, const QString& fileName);
    QList<MailAttachment> attachments() const { return m_message.attachments; }
    void setToRecipients(const QStringList& recipients);
    QStringList toRecipients() const { return m_message.toRecipients; }

    MimeMessage message() const { return m_message; }
    QString savedPath() const { return m_savedPath; } // the outbox file of the last send or save

    // The bar's two buttons (also for the automation driver).
    void send();
    void cancel();                   // shows the draft sheet
    ActionSheet* draftSheet() const { return m_sheet; }
    static constexpr int kDeleteDraftIndex = 0;
    static constexpr int kSaveDraftIndex = 1;

    void loadView() override;

    // Replaces the hand-over to the mail program (tests): return whether it was taken.
    static void setMailClientLauncher(std::function<bool(const QString& emlPath)> launcher);

signals:
    void finished(kit::MailComposeResult result);

private:
    void actionSheetDidDismissWithButtonIndex(ActionSheet* sheet, int index) override;
    void refresh();
    QString saveToOutbox(QString* error);
    void finish(MailComposeResult result, const QString& error = QString());
    void showSavedNotice(const QString& path);

    MailComposeViewControllerDelegate* m_delegate = nullptr;
    MimeMessage m_message;
    QString m_savedPath;
    bool m_finished = false;
    QPointer<ActionSheet> m_sheet;
    QLabel* m_toLabel = nullptr;
    QLabel* m_subjectLabel = nullptr;
    QLabel* m_attachmentsLabel = nullptr;
    QTextBrowser* m_body = nullptr;
};

} // namespace kit
