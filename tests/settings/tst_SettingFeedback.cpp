// The feedback page: loaded afresh from the service under the loading panel, and a page that
// fails to load keeps the panel, gives the network notice and never the engine's error page.
#include "SettingsFixture.h"

#include "app/chrome/LoadingView.h"
#include "kit/ui/Label.h"
#include "settings/ZYSettingFeedbackViewController.h"
#include "settings/ZYSettingTableViewController.h"
#include "support/WebEngineMain.h"

#include <QSignalSpy>

using namespace settings_test;

class tst_SettingFeedback : public QObject {
    Q_OBJECT
    Service m_service;
    settings_test::Screen m_screen;

    // The address is set before the screen is shown, so that showing it can start the load of the
    // service's page.
    ZYSettingFeedbackViewController* open()
    {
        auto* feedback = new ZYSettingFeedbackViewController;
        feedback->setFeedbackURL(ZYSettingTableViewController::feedbackURL());
        m_screen.show(feedback);
        return feedback;
    }
    // Matches both lines on an overlay shown now. Here the network text is the first line and the
    // cause the second; with no cause given, the second line has to be empty.
    static bool failureNoticeShown(QWidget* window, const QString& detail)
    {
        for (kit::ProgressHUD* h : kit::ProgressHUD::allHUDsForView(window)) {
            if (h->isShown() && h->labelText() == QStringLiteral("请检查您的网络是否正常") && h->detailsLabelText() == detail)
                return true;
        }
        return false;
    }

private slots:
    void init() { QVERIFY(m_service.start()); }
    void cleanup()
    {
        m_screen.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_service.stop();
    }

    void loadsThePortalsPage()
    {
        ZYSettingFeedbackViewController* feedback = open();
        QCOMPARE(feedback->title(), QStringLiteral("用户反馈"));
        QSignalSpy finished(feedback->webView(), &kit::WebView::didFinishLoad);
        // A fast load may be over before the first look, so either the panel or the finished
        // signal ends the wait; the panel's checks run just when it is still up.
        QTRY_VERIFY_WITH_TIMEOUT(feedback->isLoadingShown() || finished.count() > 0, 15000);
        if (feedback->isLoadingShown()) {
            QVERIFY(!feedback->webView()->isUserInteractionEnabled());
            QCOMPARE(feedback->loadingView()->frame().size(), QSizeF(130, 100));
            QCOMPARE(feedback->loadingView()->title(), QStringLiteral("加载中"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 20000);
        // The panel and the block on touches go together: both are lifted once the page has
        // finished, and failedLoadKeepsThePanel expects both to stay after a failure.
        QVERIFY(!feedback->isLoadingShown());
        QVERIFY(feedback->webView()->isUserInteractionEnabled());
        QCOMPARE(feedback->webView()->url().path(), QStringLiteral("/app/appfeedback/appfeedback_plenx_iphone.html"));
        QCOMPARE(feedback->webView()->pageTitle(), QStringLiteral("用户反馈"));
        QVERIFY(m_screen.nav->isToolbarHidden());
    }

    void failedLoadKeepsThePanel_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("serviceDown"); // then the notice's second line says so
        QTest::newRow("connection dropped") << true << 0 << false;
        QTest::newRow("server error, empty body") << false << 500 << false;
        QTest::newRow("local service not running") << false << 0 << true;
    }
    void failedLoadKeepsThePanel()
    {
        QFETCH(bool, drop);
        QFETCH(int, status);
        QFETCH(bool, serviceDown);
        // Stays empty for a dropped connection and a 500, whose notice has no second line; just
        // for a stopped service does makeFail() supply one.
        QString detail;
        if (serviceDown) {
            detail = makeFail(m_service, QStringLiteral("feedback"), Failure::ServiceDown);
        } else {
            plenx::service::Fault fault;
            // The data row sets one of the two: a drop with status 0, or status 500 without a
            // drop.
            fault.dropConnection = drop;
            fault.status = status;
            m_service.fault(QStringLiteral("feedback"), fault);
        }
        ZYSettingFeedbackViewController* feedback = open();
        // Waiting for the notice first makes sure the load has failed; the panel checked next
        // would also be up during a load.
        QTRY_VERIFY_WITH_TIMEOUT(failureNoticeShown(m_screen.window.get(), detail), 20000);
        QVERIFY(feedback->isLoadingShown());
        QVERIFY(!feedback->webView()->isUserInteractionEnabled());
        // Nothing of the engine's own error page ("ERR_EMPTY_RESPONSE", "重新加载") behind the panel.
        const QString shown = feedback->webView()->stringByEvaluatingJavaScriptFromString(
            QStringLiteral("location.href + '|' + (document.body ? document.body.innerText : '')"));
        // The address is read along with the body's text, so an error page shows itself by its
        // chrome-error address even when its text is empty. A failure prints what was there.
        QVERIFY2(!shown.contains(QStringLiteral("chrome-error")) && !shown.contains(QStringLiteral("ERR_")),
                 qPrintable(shown));
        // The back button still leads away.
        feedback->backAction();
        QTRY_COMPARE(m_screen.top(), m_screen.root);
    }
};

int main(int argc, char** argv) { return testing::runWithWebEngine<tst_SettingFeedback>(argc, argv); }
#include "tst_SettingFeedback.moc"
