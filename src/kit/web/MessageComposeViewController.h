#pragma once
#include "kit/ui/ViewController.h"

#include <QStringList>

class QLabel;
class QTextBrowser;

namespace kit {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled, Sent, Failed, Saved };

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    // The presenting screen dismisses the composer here, whatever the result.
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController* controller,
                                                                 MessageComposeResult result) = 0;
};

// Our stand-in for the phone's text-message composer, presented modally. A desktop sends no
// text messages: canSendText() is false unless the "canSendText" setting says otherwise, and
// "发送" keeps the body as a .txt file in the outbox (Saved) and says where. "取消": Cancelled.
class MessageComposeViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit MessageComposeViewController(QObject* parent = nullptr);

    static bool canSendText();

    MessageComposeViewControllerDelegate* messageComposeDelegate() const { return m_delegate; }
    void setMessageComposeDelegate(MessageComposeViewControllerDelegate* delegate) { m_delegate = delegate; }

    void setBody(const QString& body);
    QString body() const { return m_body; }
    void setRecipients(const QStringList& recipients);
    QStringList recipients() const { return m_recipients; }
    QString savedPath() const { return m_savedPath; }

    void send();
    void cancel();

    void loadView() override;

signals:
    void finished(kit::MessageComposeResult result);

private:
    void refresh();
    void finish(MessageComposeResult result);

    MessageComposeViewControllerDelegate* m_delegate = nullptr;
    QString m_body;
    QStringList m_recipients;
    QString m_savedPath;
    bool m_finished = false;
    QLabel* m_toLabel = nullptr;
    QTextBrowser* m_bodyView = nullptr;
};

} // namespace kit
