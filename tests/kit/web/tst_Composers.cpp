/*
 * Drives the mail and text message composers through a window and checks what they report, what
 * they leave in the outbox and which file they pass to the mail client launcher. init() gives each
 * test a new home, window and Presenter, and installs a launcher that only notes the path and
 * returns m_launchResult. The composer tests present a composer and call send() or cancel(); the
 * answer reaches the presenter's delegate methods, which record it and dismiss the composer.
 * Results of send() are read at once, those that come by way of the draft sheet are polled for
 * with QTRY_COMPARE.
 */
#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"
#include "kit/web/Outbox.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <memory>

using kit::MailComposeResult;
using kit::MailComposeViewController;
using kit::MessageComposeResult;
using kit::MessageComposeViewController;

namespace {

// Replaces the whole settings.json with one that holds just the composers group, so it must run
// before the canSendMail() or canSendText() call it is meant to steer. When the file can't be
// opened, QVERIFY leaves only this helper; the calling test runs on, already marked as failed.
void writeComposerSettings(const QJsonObject& group)
{
    QDir().mkpath(kit::Paths::preferencesDirectory());
    QFile f(QDir(kit::Paths::preferencesDirectory()).filePath(QStringLiteral("settings.json")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("composers"), group}}).toJson());
    // Closing flushes the buffered JSON to disk; a reload before it could read an empty or cut
    // file.
    f.close();
    kit::BuildSettings::reload();
}

// The presenting screen: dismisses the composer when it finishes, as every caller does.
struct Presenter : kit::ui::ViewController, kit::MailComposeViewControllerDelegate, kit::MessageComposeViewControllerDelegate {
    // Lists rather than the last value, so that comparing with a one-element list also fails when
    // a composer reports twice.
    QList<MailComposeResult> mailResults;
    QList<MessageComposeResult> messageResults;
    QString lastError;
    void mailComposeControllerDidFinishWithResultError(MailComposeViewController*, MailComposeResult r, const QString& e) override
    {
        mailResults.append(r);
        lastError = e;
        dismissModalViewControllerAnimated(true);
    }
    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController*, MessageComposeResult r) override
    {
        messageResults.append(r);
        dismissModalViewControllerAnimated(true);
    }
};

// Sorted file names without their folder. An outbox folder that does not exist gives an empty list
// too.
QStringList outbox()
{
    return QDir(kit::Outbox::directory()).entryList(QDir::Files, QDir::Name);
}

} // namespace

class tst_Composers : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first init(). The tests ask for animation when they present, yet look
    // at the modal stack without waiting.
    void initTestCase() { kit::ui::Animation::setAnimationsEnabled(false); }

    void init()
    {
        // The home comes first so that the window and what it shows live wholly inside it;
        // cleanup() takes them down in the reverse order.
        m_home = std::make_unique<testing::TestHome>();
        m_window = std::make_unique<kit::ui::Window>();
        m_presenter = new Presenter;
        m_window->setRootViewController(m_presenter);
        m_window->makeKeyAndVisible();
        m_launched.clear();
        m_launchResult = true;
        // The lambda reads m_launchResult when it is called, not when it is installed, so a test
        // can still set it to false before send().
        MailComposeViewController::setMailClientLauncher([this](const QString& path) {
            m_launched.append(path);
            return m_launchResult;
        });
    }
    void cleanup()
    {
        // The launcher is set through a static call and captures this, so it is taken out before
        // the objects of this test go.
        MailComposeViewController::setMailClientLauncher({});
        m_window.reset();
        m_home.reset();
    }

    // In the first three rows mailClient alone decides: /bin/true gives true, none or a missing
    // path gives false. canSendMail then overrides it both ways: none with canSendMail true
    // expects true, /bin/true with canSendMail false expects false. Text messaging has its own
    // switch, which the last row turns on while mail stays off.
    void availability_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("text");
        QTest::newRow("no mail program") << QJsonObject{{"mailClient", "none"}} << false << false;
        QTest::newRow("missing mail program") << QJsonObject{{"mailClient", "/nonexistent/mailer"}} << false << false;
        QTest::newRow("a mail program") << QJsonObject{{"mailClient", "/bin/true"}} << true << false;
        QTest::newRow("mail forced on") << QJsonObject{{"mailClient", "none"}, {"canSendMail", true}} << true << false;
        QTest::newRow("mail forced off") << QJsonObject{{"mailClient", "/bin/true"}, {"canSendMail", false}} << false << false;
        QTest::newRow("text messages on") << QJsonObject{{"mailClient", "none"}, {"canSendText", true}} << false << true;
    }
    void availability()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(bool, mail);
        QFETCH(bool, text);
        writeComposerSettings(settings);
        QCOMPARE(MailComposeViewController::canSendMail(), mail);
        QCOMPARE(MessageComposeViewController::canSendText(), text);
    }

    void textMessagesAreOffByDefault() { QVERIFY(!MessageComposeViewController::canSendText()); }

    void showsSubjectBodyAttachmentsAndNoRecipients()
    {
        auto* mail = composer();
        m_presenter->presentModalViewController(mail, true);
        QCOMPARE(m_window->modalStack().size(), 1);
        QVERIFY(mail->view()->isVisible());
        QCOMPARE(mail->view()->findChild<QLabel*>(QStringLiteral("mailSubject"))->text(), mail->subject());
        QLabel* to = mail->view()->findChild<QLabel*>(QStringLiteral("mailTo"));
        QCOMPARE(to->text(), QString());
        // The rows start below the bar, not under it.
        QVERIFY(to->mapTo(mail->view(), QPoint(0, 0)).y() >= 44);
        const QString attachments = mail->view()->findChild<QLabel*>(QStringLiteral("mailAttachments"))->text();
        QVERIFY(attachments.contains(QStringLiteral("sns_plenx.jpg")));
        // The HTML is rendered, not shown as markup.
        const QString shown = mail->view()->findChild<QTextBrowser*>(QStringLiteral("mailBody"))->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("下载地址http://app.plenx.example")));
        QVERIFY(!shown.contains(QStringLiteral("<p>")));
        mail->cancel();
        QVERIFY(mail->draftSheet());
        mail->draftSheet()->clickButtonAtIndex(MailComposeViewController::kDeleteDraftIndex);
        QTRY_COMPARE(m_presenter->mailResults.size(), 1);
    }

    void sendHandsTheMessageToTheMailProgram()
    {
        auto* mail = composer();
        // QPointer turns null by itself when the object is destroyed, so the last check can see
        // the deletion without touching a dead composer. The result and the empty modal stack are
        // expected right after send(); the deletion may need the event loop, hence QTRY_VERIFY.
        QPointer<MailComposeViewController> guard(mail);
        m_presenter->presentModalViewController(mail, true);
        mail->send();
        QCOMPARE(m_presenter->mailResults, QList<MailComposeResult>{MailComposeResult::Sent});
        QCOMPARE(m_launched.size(), 1);
        QCOMPARE(QFileInfo(m_launched.at(0)).absolutePath(), kit::Outbox::directory());
        QVERIFY(m_launched.at(0).endsWith(QStringLiteral(".eml")));
        QFile f(m_launched.at(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray eml = f.readAll();
        QVERIFY(eml.contains("Content-Type: multipart/mixed"));
        QVERIFY(eml.contains("filename=\"sns_plenx.jpg\""));
        QVERIFY(eml.contains("Subject: =?UTF-8?B?"));
        QVERIFY(m_window->modalStack().isEmpty());
        QTRY_VERIFY(guard.isNull()); // dismissed and let go
    }

    void withoutAMailProgramTheMessageStaysInTheOutbox()
    {
        m_launchResult = false;
        auto* mail = composer();
        m_presenter->presentModalViewController(mail, true);
        mail->send();
        QCOMPARE(m_presenter->mailResults, QList<MailComposeResult>{MailComposeResult::Saved});
        QCOMPARE(outbox().size(), 1);
        // A notice over the window says where.
        const auto notices = kit::ProgressHUD::allHUDsForView(m_window.get());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0)->detailsLabelText(), QDir(kit::Outbox::directory()).filePath(outbox().at(0)));
    }

    // Deleting the draft must leave nothing behind: no file and no launch. QTRY_COMPARE runs the
    // event loop, since the sheet's answer need not reach the presenter within the click.
    void cancelThenDeleteReportsCancelled()
    {
        auto* mail = composer();
        m_presenter->presentModalViewController(mail, true);
        mail->cancel();
        kit::ActionSheet* sheet = mail->draftSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->buttonTitleAtIndex(MailComposeViewController::kDeleteDraftIndex), QStringLiteral("删除草稿"));
        sheet->clickButtonAtIndex(MailComposeViewController::kDeleteDraftIndex);
        QTRY_COMPARE(m_presenter->mailResults, QList<MailComposeResult>{MailComposeResult::Cancelled});
        QVERIFY(outbox().isEmpty());
        QVERIFY(m_launched.isEmpty());
    }

    // Saved is also the result when the launcher fails, so the empty m_launched is what tells a
    // kept draft from a failed hand-over.
    void cancelThenKeepSavesTheDraft()
    {
        auto* mail = composer();
        m_presenter->presentModalViewController(mail, true);
        mail->cancel();
        mail->draftSheet()->clickButtonAtIndex(MailComposeViewController::kSaveDraftIndex);
        QTRY_COMPARE(m_presenter->mailResults, QList<MailComposeResult>{MailComposeResult::Saved});
        QCOMPARE(outbox().size(), 1);
        QVERIFY(m_launched.isEmpty()); // kept, not handed on
    }

    void cancelThenBackKeepsComposing()
    {
        auto* mail = composer();
        m_presenter->presentModalViewController(mail, true);
        mail->cancel();
        mail->draftSheet()->clickButtonAtIndex(2);
        // Absence can't be polled for, so the event loop gets 10 ms in which an unwanted result
        // would show up. The send() below then proves that the composer still works.
        QTest::qWait(10);
        QVERIFY(m_presenter->mailResults.isEmpty());
        QCOMPARE(m_window->modalStack().size(), 1);
        mail->send();
        QCOMPARE(m_presenter->mailResults, QList<MailComposeResult>{MailComposeResult::Sent});
    }

    void unwritableOutboxFails()
    {
        // Something that is not a folder stands where the outbox would be.
        QFile blocker(kit::Outbox::directory());
        // Opening for writing creates an empty file under the outbox's name, so no folder of that
        // name can be made and saving must fail before the launcher is called.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto* mail = composer();
        m_presenter->presentModalViewController(mail, true);
        mail->send();
        QCOMPARE(m_presenter->mailResults, QList<MailComposeResult>{MailComposeResult::Failed});
        QVERIFY(!m_presenter->lastError.isEmpty());
        QVERIFY(m_launched.isEmpty());
    }

    // Sending a text reports Saved, not Sent, because the body goes to a file in the outbox. That
    // file must hold exactly the UTF-8 bytes of the body, with no line break or header added.
    void messageComposerKeepsTheBody()
    {
        auto* sms = new MessageComposeViewController;
        sms->setMessageComposeDelegate(m_presenter);
        const QString body = QStringLiteral("找到一个非常棒的美国留学客户端软件，Plenx推出的，快去下载试试吧，让我们的美国留学一手掌控！下载地址http://app.plenx.example");
        sms->setBody(body);
        m_presenter->presentModalViewController(sms, true);
        QCOMPARE(sms->view()->findChild<QTextBrowser*>(QStringLiteral("messageBody"))->toPlainText(), body);
        sms->send();
        QCOMPARE(m_presenter->messageResults, QList<MessageComposeResult>{MessageComposeResult::Saved});
        const QStringList files = outbox();
        QCOMPARE(files.size(), 1);
        QVERIFY(files.at(0).startsWith(QStringLiteral("message-")) && files.at(0).endsWith(QStringLiteral(".txt")));
        QFile f(QDir(kit::Outbox::directory()).filePath(files.at(0)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), body);
        QVERIFY(m_window->modalStack().isEmpty());
    }

    void messageComposerCancel()
    {
        auto* sms = new MessageComposeViewController;
        sms->setMessageComposeDelegate(m_presenter);
        sms->setBody(QStringLiteral("x"));
        m_presenter->presentModalViewController(sms, true);
        sms->cancel();
        sms = nullptr; // dismissed and deleted by now
        QCOMPARE(m_presenter->messageResults, QList<MessageComposeResult>{MessageComposeResult::Cancelled});
        QVERIFY(outbox().isEmpty());
    }

private:
    // Returns a composer already tied to the presenter, with a subject outside ASCII, an HTML body
    // and a binary attachment. The caller has to present it and must not delete it, since
    // dismissal leads to that.
    MailComposeViewController* composer()
    {
        auto* mail = new MailComposeViewController;
        mail->setMailComposeDelegate(m_presenter);
        mail->setSubject(QStringLiteral("推荐你一个美国留学的必备手机客户端, Plenx推出的哦!"));
        mail->setMessageBodyIsHTML(QStringLiteral("<p>【美国留学必备】找到一个非常棒的美国留学客户端软件</p><p>下载地址http://app.plenx.example</p>"), true);
        mail->addAttachmentDataMimeTypeFileName(QByteArray(1000, '\xff'), QStringLiteral("image/jpeg"), QStringLiteral("sns_plenx.jpg"));
        return mail;
    }

    // Members are destroyed in reverse order, so even without cleanup() the window goes before the
    // home.
    std::unique_ptr<testing::TestHome> m_home;
    std::unique_ptr<kit::ui::Window> m_window;
    Presenter* m_presenter = nullptr;
    QStringList m_launched;
    bool m_launchResult = true;
};

QTEST_MAIN(tst_Composers)
#include "tst_Composers.moc"
