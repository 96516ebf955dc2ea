/*
 * Shows a text-message draft and keeps its body as a file in the outbox when the user presses
 * send. The setters store their values and call refresh(), which copies them into the widgets, so
 * they work both before and after loadView(). Both bar buttons end in finish(), which tells the
 * delegate first and then emits finished(). Once m_finished is set, send() and cancel() do
 * nothing, so the two buttons together yield a single result.
 */
#include "kit/web/MessageComposeViewController.h"

#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/web/ComposerSupport.h"
#include "kit/web/Outbox.h"

#include <QLabel>
#include <QPointer>
#include <QTextBrowser>

namespace kit {

MessageComposeViewController::MessageComposeViewController(QObject* parent)
    : ui::ViewController(parent)
{
}

bool MessageComposeViewController::canSendText()
{
    return composer::settingBool(QStringLiteral("canSendText"), false);
}

void MessageComposeViewController::setBody(const QString& body)
{
    m_body = body;
    refresh();
}

void MessageComposeViewController::setRecipients(const QStringList& recipients)
{
    m_recipients = recipients;
    refresh();
}

void MessageComposeViewController::loadView()
{
    auto* v = new composer::ComposerView(QStringLiteral("新信息"));
    v->setObjectName(QStringLiteral("messageComposer"));
    m_toLabel = v->addRow(QStringLiteral("收件人:"), QString(), QStringLiteral("messageTo"));
    m_bodyView = v->addBody(QStringLiteral("messageBody"));
    connect(v->cancelItem(), &ui::BarButtonItem::triggered, this, &MessageComposeViewController::cancel);
    connect(v->sendItem(), &ui::BarButtonItem::triggered, this, &MessageComposeViewController::send);
    setView(v);
    refresh();
    v->layoutIfNeeded();
}

void MessageComposeViewController::refresh()
{
    // A setter called before the view is loaded has no widgets to fill; loadView() calls refresh()
    // again after setView(), and the stored values appear then.
    if (!isViewLoaded() || !m_bodyView)
        return;
    m_toLabel->setText(m_recipients.join(QStringLiteral(", ")));
    m_bodyView->setPlainText(m_body);
}

void MessageComposeViewController::send()
{
    if (m_finished)
        return;
    QString error;
    const QString path = Outbox::save(m_body.toUtf8(), QStringLiteral("message"), QStringLiteral("txt"), &error);
    if (path.isEmpty()) {
        finish(MessageComposeResult::Failed);
        return;
    }
    m_savedPath = path;
    ProgressHUD::showTextNotice(OverlayView::windowOf(view()), QStringLiteral("信息已存入发件箱"), 2.0, path);
    finish(MessageComposeResult::Saved);
}

void MessageComposeViewController::cancel()
{
    if (!m_finished)
        finish(MessageComposeResult::Cancelled);
}

void MessageComposeViewController::finish(MessageComposeResult result)
{
    // Set before the delegate is told, so that a send() or cancel() made from inside its callback
    // returns at once.
    m_finished = true;
    // The delegate may delete this controller while dismissing it. The guard then reads null and
    // the signal is not emitted on a destroyed object.
    QPointer<MessageComposeViewController> guard(this);
    if (m_delegate)
        m_delegate->messageComposeViewControllerDidFinishWithResult(this, result);
    if (guard)
        emit finished(result);
}

} // namespace kit
