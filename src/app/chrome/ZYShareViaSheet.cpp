/*
 * Offers sharing by social network, e-mail or text message in an action sheet and presents mail
 * and message composers on the owning screen. This object is the sheet's delegate and runs the
 * caller's callback for the chosen button; such a callback can build a composer here and present
 * it with presentMail or presentMessage. Composers built here report back to this object, which
 * then dismisses the screen's modal controller. The sheet and the composers are remembered so that
 * the destructor can detach from them.
 */
#include "app/chrome/ZYShareViaSheet.h"

#include "kit/overlays/AlertView.h"
#include "kit/overlays/OverlayView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

// The screen is also the QObject parent and so deletes this object with itself. It must not be
// null, since m_screen is used unchecked.
ZYShareViaSheet::ZYShareViaSheet(kit::ui::ViewController* screen, Choices choices)
    : QObject(screen), m_screen(screen), m_choices(std::move(choices))
{
}

ZYShareViaSheet::~ZYShareViaSheet()
{
    // The sheet and the composers can outlive the screen.
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
    if (m_mail)
        m_mail->setMailComposeDelegate(nullptr);
    if (m_message)
        m_message->setMessageComposeDelegate(nullptr);
}

// The order is tied to the index arithmetic in actionSheetDidDismissWithButtonIndex; change both
// together.
QStringList ZYShareViaSheet::buttonTitles()
{
    return {QStringLiteral("通过社交网络"), QStringLiteral("通过电子邮件"), QStringLiteral("通过短信")};
}

// Gives null while an earlier sheet is still remembered, so two are not up at once; both show
// functions pass that null on to their caller.
kit::ActionSheet* ZYShareViaSheet::newSheet(int tag)
{
    if (m_sheet)
        return nullptr;
    auto* sheet = new kit::ActionSheet(QString(), this, QStringLiteral("取消"), QString(), buttonTitles());
    sheet->setTag(tag);
    m_sheet = sheet;
    return sheet;
}

kit::ActionSheet* ZYShareViaSheet::showFromToolbar(QWidget* toolbar, int tag)
{
    if (!toolbar)
        return showInView(kit::OverlayView::windowOf(m_screen->view()), tag);
    kit::ActionSheet* sheet = newSheet(tag);
    if (sheet)
        sheet->showFromToolbar(toolbar);
    return sheet;
}

kit::ActionSheet* ZYShareViaSheet::showInView(QWidget* view, int tag)
{
    kit::ActionSheet* sheet = newSheet(tag);
    if (sheet)
        sheet->showInView(view);
    return sheet;
}

void ZYShareViaSheet::actionSheetDidDismissWithButtonIndex(kit::ActionSheet* sheet, int buttonIndex)
{
    if (!sheet)
        return;
    // Counted from the last button, as the sheet was built.
    const int n = sheet->numberOfButtons();
    const std::function<void()>* choice = nullptr;
    // With n 4, index 0 is social network, 1 e-mail and 2 text message; index 3 matches nothing
    // and no callback runs.
    if (buttonIndex == n - 2)
        choice = &m_choices.sms;
    else if (buttonIndex == n - 3)
        choice = &m_choices.email;
    else if (buttonIndex == n - 4)
        choice = &m_choices.sns;
    // A choice may be left empty, and its button then just closes the sheet.
    if (choice && *choice)
        (*choice)();
}

// Makes this object the delegate, so that finishing the mail leads to the dismissal below. Only
// the latest composer is remembered for the destructor.
kit::MailComposeViewController* ZYShareViaSheet::newMailComposer(const QString& subject, const QString& htmlBody)
{
    auto* composer = new kit::MailComposeViewController;
    composer->setMailComposeDelegate(this);
    composer->setSubject(subject);
    composer->setMessageBodyIsHTML(htmlBody, true);
    m_mail = composer;
    return composer;
}

kit::MessageComposeViewController* ZYShareViaSheet::newMessageComposer(const QString& body)
{
    auto* composer = new kit::MessageComposeViewController;
    composer->setMessageComposeDelegate(this);
    composer->setBody(body);
    m_message = composer;
    return composer;
}

void ZYShareViaSheet::attachJpeg(kit::MailComposeViewController* composer, const QImage& picture, const QString& fileName)
{
    if (picture.isNull())
        return;
    // JPEG has no transparency: the picture goes onto white first.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read for saving.
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encoded at quality 50 of 100. If encoding fails, nothing is attached and the caller is not
    // told.
    if (flat.save(&buffer, "JPEG", 50))
        composer->addAttachmentDataMimeTypeFileName(jpeg, QStringLiteral("image/jpeg"), fileName);
}

kit::AlertView* ZYShareViaSheet::newNoMailAlert(kit::AlertViewDelegate* delegate)
{
    return new kit::AlertView(QString(), QStringLiteral("请先设置邮件账户"), delegate, QStringLiteral("确定"));
}

// Takes a function instead of a composer, so none is built when mail cannot be sent. In that case
// the alert goes to showAlert, or is shown directly without one, and the answer is false.
bool ZYShareViaSheet::presentMail(const std::function<kit::MailComposeViewController*()>& make,
                                  const std::function<void(kit::AlertView*)>& showAlert)
{
    if (!kit::MailComposeViewController::canSendMail()) {
        kit::AlertView* alert = newNoMailAlert();
        if (showAlert)
            showAlert(alert);
        else
            alert->show();
        return false;
    }
    m_screen->presentModalViewController(make(), true);
    return true;
}

// Unlike presentMail it shows no alert; false is the only sign that texts cannot be sent.
bool ZYShareViaSheet::presentMessage(const std::function<kit::MessageComposeViewController*()>& make)
{
    if (!kit::MessageComposeViewController::canSendText())
        return false;
    m_screen->presentModalViewController(make(), true);
    return true;
}

// Result and error are ignored: however the mail ended, the composer is dismissed.
void ZYShareViaSheet::mailComposeControllerDidFinishWithResultError(kit::MailComposeViewController*,
                                                                    kit::MailComposeResult, const QString&)
{
    m_screen->dismissModalViewControllerAnimated(true);
}

void ZYShareViaSheet::messageComposeViewControllerDidFinishWithResult(kit::MessageComposeViewController*,
                                                                      kit::MessageComposeResult)
{
    m_screen->dismissModalViewControllerAnimated(true);
}
