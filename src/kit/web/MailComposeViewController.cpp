/*
 * Collects a mail message, shows it read-only and ends in one reported result. The setters fill
 * the message and refresh the screen if it is loaded. Sending writes the message to the outbox and
 * then hands the file to the mail program; cancelling asks whether to delete or store the draft.
 * Both paths end in finish(), which informs the delegate and then emits the signal.
 */
#include "kit/web/MailComposeViewController.h"

#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/web/ComposerSupport.h"
#include "kit/web/Outbox.h"

#include <QLabel>
#include <QLocale>
#include <QTextBrowser>

namespace kit {

MailComposeViewController::MailComposeViewController(QObject* parent)
    : ui::ViewController(parent)
{
    m_message.bodyIsHTML = false;
}

MailComposeViewController::~MailComposeViewController()
{
    // A sheet still open must not call back into a destroyed controller.
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
}

bool MailComposeViewController::canSendMail()
{
    bool present = false;
    const bool configured = composer::settingBool(QStringLiteral("canSendMail"), false, &present);
    // The setting wins in both directions. With true and no mail program, send() still works but
    // ends as Saved.
    if (present)
        return configured;
    return !composer::mailClientProgram().isEmpty();
}

void MailComposeViewController::setMailClientLauncher(std::function<bool(const QString&)> launcher)
{
    composer::setLauncher(std::move(launcher));
}

void MailComposeViewController::setSubject(const QString& subject)
{
    m_message.subject = subject;
    // Before the view is loaded this does nothing; loadView() calls refresh() again and picks up
    // the stored values.
    refresh();
}

void MailComposeViewController::setMessageBodyIsHTML(const QString& body, bool isHTML)
{
    m_message.body = body;
    m_message.bodyIsHTML = isHTML;
    refresh();
}

void MailComposeViewController::addAttachmentDataMimeTypeFileName(const QByteArray& data, const QString& mimeType,
                                                                  const QString& fileName)
{
    // Attachments add up over repeated calls, whereas setToRecipients() replaces the whole list.
    m_message.attachments.append({data, mimeType, fileName});
    refresh();
}

void MailComposeViewController::setToRecipients(const QStringList& recipients)
{
    m_message.toRecipients = recipients;
    refresh();
}

void MailComposeViewController::loadView()
{
    auto* v = new composer::ComposerView(QStringLiteral("新邮件"));
    v->setObjectName(QStringLiteral("mailComposer"));
    m_toLabel = v->addRow(QStringLiteral("收件人:"), QString(), QStringLiteral("mailTo"));
    m_subjectLabel = v->addRow(QStringLiteral("主题:"), QString(), QStringLiteral("mailSubject"));
    m_attachmentsLabel = v->addRow(QStringLiteral("附件:"), QString(), QStringLiteral("mailAttachments"));
    m_body = v->addBody(QStringLiteral("mailBody"));
    connect(v->cancelItem(), &ui::BarButtonItem::triggered, this, &MailComposeViewController::cancel);
    connect(v->sendItem(), &ui::BarButtonItem::triggered, this, &MailComposeViewController::send);
    // Must come before refresh(), which returns early as long as no view is set and would leave
    // the rows empty.
    setView(v);
    refresh();
    v->layoutIfNeeded();
}

void MailComposeViewController::refresh()
{
    if (!isViewLoaded() || !m_body)
        return;
    m_toLabel->setText(m_message.toRecipients.join(QStringLiteral(", ")));
    m_subjectLabel->setText(m_message.subject);
    QStringList files;
    const QLocale locale;
    // Both values go into one arg() call, which fills the places in a single pass. A file name
    // containing "%2" is thus kept as it is and not replaced by the size.
    for (const MailAttachment& a : m_message.attachments)
        files.append(QStringLiteral("%1 (%2)").arg(MimeMessage::safeFileName(a.fileName), locale.formattedDataSize(a.data.size())));
    m_attachmentsLabel->setText(files.join(QLatin1Char('\n')));
    // The label's parent is the row made by addRow(), so caption and value vanish together when
    // there are no attachments.
    m_attachmentsLabel->parentWidget()->setVisible(!files.isEmpty());
    if (m_message.bodyIsHTML)
        m_body->setHtml(m_message.body);
    else
        m_body->setPlainText(m_message.body);
}

QString MailComposeViewController::saveToOutbox(QString* error)
{
    const QString path = Outbox::save(m_message.toByteArray(), QStringLiteral("mail"), QStringLiteral("eml"), error);
    // A failed save keeps the path of the last successful one.
    if (!path.isEmpty())
        m_savedPath = path;
    return path;
}

void MailComposeViewController::send()
{
    // A second tap after the result was reported is ignored.
    if (m_finished)
        return;
    QString error;
    // Saved before any launch, because the mail program is given a path. The file therefore exists
    // even if no program starts.
    const QString path = saveToOutbox(&error);
    if (path.isEmpty()) {
        finish(MailComposeResult::Failed, error);
        return;
    }
    if (composer::launchMailClient(path)) {
        // Sent means that the launcher reported success; what the user then does in the mail
        // program is not known here.
        finish(MailComposeResult::Sent);
        return;
    }
    // Not sent: it waits in the outbox, and the user is told where.
    showSavedNotice(path);
    finish(MailComposeResult::Saved);
}

void MailComposeViewController::cancel()
{
    // A further tap while the sheet is open must not stack a second one.
    if (m_finished || m_sheet)
        return;
    m_sheet = new ActionSheet(QString(), this, QStringLiteral("取消"), QStringLiteral("删除草稿"), {QStringLiteral("存储草稿")});
    m_sheet->showInView(OverlayView::windowOf(view()));
}

void MailComposeViewController::actionSheetDidDismissWithButtonIndex(ActionSheet* sheet, int index)
{
    // Ignores a sheet other than the current one.
    if (sheet != m_sheet)
        return;
    // Cleared before finish(), whose delegate may delete this controller. It also lets cancel()
    // open a new sheet when the user chose to go on writing: any index other than the two below
    // leaves the composer open.
    m_sheet = nullptr;
    if (index == kDeleteDraftIndex) {
        finish(MailComposeResult::Cancelled);
    } else if (index == kSaveDraftIndex) {
        QString error;
        const QString path = saveToOutbox(&error);
        if (path.isEmpty()) {
            finish(MailComposeResult::Failed, error);
            return;
        }
        // Shown before finish(), while the view is still there to find the window from; the
        // delegate may dismiss or delete the composer.
        showSavedNotice(path);
        finish(MailComposeResult::Saved);
    }
}

void MailComposeViewController::showSavedNotice(const QString& path)
{
    ProgressHUD::showTextNotice(OverlayView::windowOf(view()), QStringLiteral("邮件已存入发件箱"), 2.0, path);
}

void MailComposeViewController::finish(MailComposeResult result, const QString& error)
{
    // Set before the delegate is called, so that a send() or cancel() made from inside the
    // callback does nothing.
    m_finished = true;
    // The delegate may delete this controller, and the signal must not be emitted from a dead
    // object. For the same reason callers return right after finish() without touching members.
    QPointer<MailComposeViewController> guard(this);
    if (m_delegate)
        m_delegate->mailComposeControllerDidFinishWithResultError(this, result, error);
    if (guard)
        emit finished(result);
}

} // namespace kit
