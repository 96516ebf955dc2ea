/*
 * Checks the progress overlay on one shared 320 × 480 window: its layout, its timed hiding, the
 * ready-made notices and the tasks it runs on a worker thread. Animations are switched off once
 * for the whole run, so most states can be read straight after a call. Tests that depend on a
 * delay shorten it through a global scale, which cleanup() puts back. A recording delegate tells
 * how often, on which thread and after what the overlay reported that it was hidden. Reports from
 * tasks and timers arrive through the event loop, so the tests have to keep it running while they
 * wait.
 */
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/ProgressHUD.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <atomic>

using kit::ProgressHUD;

namespace {

// Notes what is true at the moment of the callback, which could not be told afterwards. taskDone
// is optional; without it taskDoneBefore stays false. That flag is atomic because a worker sets it
// while the main thread reads it.
struct HiddenRecorder : kit::ProgressHUDDelegate {
    int calls = 0;
    bool onMainThread = false;
    bool taskDoneBefore = false;
    std::atomic<bool>* taskDone = nullptr;
    void hudWasHidden(ProgressHUD*) override
    {
        ++calls;
        onMainThread = QThread::currentThread() == qApp->thread();
        taskDoneBefore = taskDone && taskDone->load();
    }
};

} // namespace

class tst_ProgressHUD : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With a scale of 0 a show or hide ends at once, even when asked to animate, so visibility
        // and geometry can be read on the next line.
        kit::OverlayTiming::setAnimationScale(0);
        m_window.resize(320, 480);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }
    // Qt Test runs this after each test function and data row, including failed ones, so a
    // shortened delay cannot leak into the next test.
    void cleanup() { kit::OverlayTiming::setDelayScale(1); }

    // The mode travels as an int, which Qt Test can store without registering the enum; the test
    // casts it back.
    void modesShowTheirIndicator_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hasIndicator");
        QTest::newRow("spinner") << int(ProgressHUD::Mode::Indeterminate) << true;
        QTest::newRow("pie") << int(ProgressHUD::Mode::Determinate) << true;
        QTest::newRow("text") << int(ProgressHUD::Mode::Text) << false;
    }
    void modesShowTheirIndicator()
    {
        QFETCH(int, mode);
        QFETCH(bool, hasIndicator);
        ProgressHUD hud(&m_window);
        hud.setMode(ProgressHUD::Mode(mode));
        hud.setLabelText(QStringLiteral("正在提交..."));
        hud.show(false);
        QVERIFY(hud.isShown());
        QVERIFY(hud.view()->isVisible());
        // The view's geometry is in the window's coordinates, so equality with rect() means that
        // it covers the window completely.
        QCOMPARE(hud.view()->geometry(), m_window.rect());
        const QRect label = hud.label()->geometry();
        QVERIFY(hud.panel()->rect().contains(label));
        // Something other than the two labels sits above the label exactly when there is an indicator.
        bool above = false;
        // Looks at the panel's direct children alone, as parts inside an indicator have
        // coordinates of their own. QRect::bottom() is the last row inside the widget, so one that
        // ends right above the label still counts.
        for (QWidget* w : hud.panel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != hud.label() && w != hud.detailsLabel() && w->isVisible() && w->geometry().bottom() < label.top())
                above = true;
        QCOMPARE(above, hasIndicator);
        QCOMPARE(hud.panelGeometry().center(), m_window.rect().center());
        hud.hide(false);
        QVERIFY(!hud.view()->isVisible());
    }

    // Values outside 0 to 1 are pulled to the nearer end: 3 becomes 1 and -1 becomes 0.
    void determinateProgressIsClamped()
    {
        ProgressHUD hud(&m_window);
        hud.setMode(ProgressHUD::Mode::Determinate);
        hud.setProgress(0.25f);
        QCOMPARE(hud.progress(), 0.25f);
        hud.setProgress(3.0f);
        QCOMPARE(hud.progress(), 1.0f);
        hud.setProgress(-1.0f);
        QCOMPARE(hud.progress(), 0.0f);
    }

    void customPictureAndTexts()
    {
        ProgressHUD hud(&m_window);
        QPixmap pm(37, 37);
        pm.fill(Qt::red);
        // Setting a picture also switches the mode to CustomView, without a call to setMode().
        hud.setCustomImage(pm);
        QCOMPARE(hud.mode(), ProgressHUD::Mode::CustomView);
        hud.setLabelText(QStringLiteral("提交失败"));
        hud.setDetailsLabelText(QStringLiteral("请检查您的网络是否正常"));
        hud.show(false);
        QWidget* picture = hud.customView();
        QVERIFY(picture && picture->isVisible());
        QCOMPARE(picture->size(), QSize(37, 37));
        // The order from top to bottom is picture, label, details, with no overlap; the picture
        // keeps its 37 × 37 pixels.
        QVERIFY(picture->geometry().bottom() < hud.label()->geometry().top());
        QVERIFY(hud.label()->geometry().bottom() < hud.detailsLabel()->geometry().top());
        QVERIFY(hud.detailsLabel()->isVisible());
        // The texts are shown whole.
        QCOMPARE(hud.label()->text(), QStringLiteral("提交失败"));
        // One pixel is allowed for rounding between the measured text and the laid-out label.
        QVERIFY(hud.detailsLabel()->width() >= QFontMetrics(hud.detailsLabel()->font()).horizontalAdvance(hud.detailsLabelText()) - 1);
    }

    void squareAndMinimumSize()
    {
        ProgressHUD hud(&m_window);
        hud.setLabelText(QStringLiteral("正在为您查询,请等待!"));
        hud.show(false);
        const QRect plain = hud.panelGeometry();
        QVERIFY(plain.width() > plain.height());
        // Applied while the overlay is up, so the panel has to lay itself out again without
        // another show(). The shorter side grows to the longer one: the width stays as it was and
        // the height rises to meet it.
        hud.setSquare(true);
        QCOMPARE(hud.panelGeometry().width(), hud.panelGeometry().height());
        QCOMPARE(hud.panelGeometry().width(), plain.width());

        ProgressHUD small(&m_window);
        small.setMode(ProgressHUD::Mode::Text);
        small.setLabelText(QStringLiteral("好"));
        // One character needs far less than 100 × 100, so the minimum decides the size and the
        // panel stays centred.
        small.setMinSize(QSize(100, 100));
        small.show(false);
        QCOMPARE(small.panelGeometry().size(), QSize(100, 100));
        QCOMPARE(small.panelGeometry().center(), m_window.rect().center());
    }

    void hidesAfterTheDelay()
    {
        kit::OverlayTiming::setDelayScale(0.02); // 1.5 s become 30 ms
        ProgressHUD* hud = ProgressHUD::showNotice(&m_window, QStringLiteral("operation_fail.png"),
                                                   QStringLiteral("请检查您的网络是否正常"),
                                                   ProgressHUD::kNetworkFailureNoticeSeconds);
        QVERIFY(hud);
        // The notice deletes itself after hiding, so the code after the wait goes through this
        // guarded pointer, which turns null, and not through hud.
        QPointer<ProgressHUD> guard(hud);
        // The delay is reported as it was asked for, 1.5 s, not as the 30 ms it is scaled to.
        QCOMPARE(hud->pendingHideDelay(), std::optional<double>(1.5));
        QVERIFY(hud->isShown());
        QSignalSpy hidden(hud, &ProgressHUD::wasHidden);
        QVERIFY(hidden.wait(2000));
        QVERIFY(guard.isNull() || !guard->isShown());
        QTRY_VERIFY(guard.isNull()); // a notice removes itself
    }

    void showingAgainCancelsThePendingHide()
    {
        // A delay of 1 s becomes 10 ms. The 40 ms wait below is four times that, so a hide that
        // had not been cancelled would have run by then.
        kit::OverlayTiming::setDelayScale(0.01);
        ProgressHUD hud(&m_window);
        hud.show(false);
        hud.hideAfterDelay(true, 1.0);
        hud.show(false);
        QVERIFY(!hud.pendingHideDelay());
        QTest::qWait(40);
        QVERIFY(hud.isShown());
    }

    void networkFailureNoticeUsesItsPicture()
    {
        ProgressHUD* hud = ProgressHUD::showNetworkFailureNotice(&m_window);
        QCOMPARE(hud->labelText(), QStringLiteral("请检查您的网络是否正常"));
        QCOMPARE(hud->pendingHideDelay(), std::optional<double>(1.5));
        QCOMPARE(hud->mode(), ProgressHUD::Mode::CustomView); // the picture ships with the app
        auto* picture = qobject_cast<QLabel*>(hud->customView());
        QVERIFY(picture);
        QVERIFY(!picture->pixmap().isNull());
        // Ends the notice now, so that it does not lie over the shared window while the next tests
        // run.
        hud->hide(false);
    }

    // Launched from the menu with the packaged service not running, the notice says that rather
    // than blaming the network; a remote service is never probed.
    void networkFailureNoticeNamesALocalServiceThatIsDown_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("detail");
        QTest::newRow("local, down") << "127.0.0.1" << false << "本机内容服务（127.0.0.1:%1）未运行";
        QTest::newRow("localhost, down") << "localhost" << false << "本机内容服务（localhost:%1）未运行";
        QTest::newRow("local, answering") << "127.0.0.1" << true << "";
        // This host belongs to a range reserved for documentation, so no real service stands
        // behind it. No detail text is expected, although nothing answers there.
        QTest::newRow("remote") << "192.0.2.1" << false << "";
    }
    void networkFailureNoticeNamesALocalServiceThatIsDown()
    {
        QFETCH(QString, host);
        QFETCH(bool, listening);
        QFETCH(QString, detail);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Read before close(), because a QTcpServer that no longer listens reports port 0. Closing
        // it then leaves a port number that was free a moment ago and has nobody behind it.
        const quint16 port = server.serverPort();
        if (!listening)
            server.close();
        testing::TestHome home;
        // The address has to be in the settings before the notice is made, since the notice
        // decides its text from it.
        home.writeUserSettings(QJsonObject{{"contentServiceBaseURL", QStringLiteral("http://%1:%2").arg(host).arg(port)}});
        ProgressHUD* hud = ProgressHUD::showNetworkFailureNotice(&m_window);
        QCOMPARE(hud->labelText(), QStringLiteral("请检查您的网络是否正常"));
        // The port is filled in only where a detail is expected: arg() on a text without a place
        // marker would print a warning.
        QCOMPARE(hud->detailsLabelText(), detail.isEmpty() ? QString() : detail.arg(port));
        hud->hide(false);
    }

    // A picture that cannot be found must not cost the user the message: the notice drops to text
    // mode and keeps its delay of 1 s.
    void confirmationNoticeWithMissingPictureFallsBackToText()
    {
        ProgressHUD* hud = ProgressHUD::showNotice(&m_window, QStringLiteral("no_such_picture.png"),
                                                   QStringLiteral("收藏成功"), ProgressHUD::kConfirmationNoticeSeconds);
        QCOMPARE(hud->mode(), ProgressHUD::Mode::Text);
        QCOMPARE(hud->pendingHideDelay(), std::optional<double>(1.0));
        QVERIFY(hud->label()->isVisible());
        hud->hide(false);
    }

    // Two semaphores make the order certain without guessing at times. started shows that the
    // worker has entered the task, and release keeps it there while the main thread looks at the
    // overlay.
    void backgroundTaskThenHiddenOnMainThread()
    {
        ProgressHUD hud(&m_window);
        hud.setLabelText(QStringLiteral("正在为您查询,请等待!"));
        hud.setSquare(true);
        hud.setMinSize(QSize(100, 100));
        HiddenRecorder rec;
        std::atomic<bool> taskDone{false};
        rec.taskDone = &taskDone;
        hud.setDelegate(&rec);

        QSemaphore started, release;
        std::atomic<bool> onWorker{false};
        QThread* mainThread = QThread::currentThread();
        hud.showWhileExecuting([&] {
            onWorker = QThread::currentThread() != mainThread;
            started.release();
            release.acquire();
            // The last thing the task does, so a callback that finds it set came after the whole
            // task.
            taskDone = true;
        }, true);
        // Blocks the main thread for up to 5 s, which is harmless as the task runs on another
        // thread.
        QVERIFY(started.tryAcquire(1, 5000));
        // While the task runs the overlay stays up and keeps the event loop free.
        QTest::qWait(20);
        QVERIFY(hud.isShown());
        QVERIFY(hud.isTaskInProgress());
        QCOMPARE(rec.calls, 0);
        release.release();
        // The callback has to be delivered on the main thread, so its event loop must run here; a
        // plain comparison would come too early.
        QTRY_COMPARE(rec.calls, 1);
        QVERIFY(onWorker);
        QVERIFY(rec.onMainThread);
        QVERIFY(rec.taskDoneBefore);
        QVERIFY(!hud.isShown());
    }

    // A task over before the grace time ends never shows the overlay, yet its owner hears that
    // it was hidden; a task that outlasts it brings the overlay up.
    void graceTimeKeepsQuickTasksFromFlashing()
    {
        ProgressHUD quick(&m_window);
        HiddenRecorder quickRec;
        quick.setDelegate(&quickRec);
        // Thirty seconds, far longer than an empty task takes, so the overlay can have no reason
        // to appear before the task is over.
        quick.setGraceTime(30);
        quick.showWhileExecuting([] {}, true);
        QVERIFY(!quick.isShown());
        QTRY_COMPARE(quickRec.calls, 1);
        QVERIFY(!quick.isShown());
        QVERIFY(!quick.view()->isVisible());

        ProgressHUD slow(&m_window);
        HiddenRecorder slowRec;
        slow.setDelegate(&slowRec);
        slow.setGraceTime(0.05);
        QSemaphore release;
        // The task waits until the test releases it, so it surely outlasts the grace time of 0.05
        // s. The limit of 10 s lets the worker end if the release does not come.
        slow.showWhileExecuting([&] { release.tryAcquire(1, 10000); }, false);
        QVERIFY(!slow.isShown());
        QTRY_VERIFY(slow.isShown());
        QVERIFY(slow.view()->isVisible());
        release.release();
        QTRY_COMPARE(slowRec.calls, 1);
        QVERIFY(!slow.isShown());
    }

    void minimumShowTimeHoldsTheOverlay()
    {
        ProgressHUD hud(&m_window);
        HiddenRecorder rec;
        hud.setDelegate(&rec);
        hud.setMinShowTime(0.2);
        hud.show(false);
        // This hide comes long before 0.2 s have passed, so it is put off: the overlay stays up
        // and the delegate hears nothing yet.
        hud.hide(false);
        QVERIFY(hud.isShown()); // held until it has been up 0.2 s
        QCOMPARE(rec.calls, 0);
        QTRY_COMPARE(rec.calls, 1);
        QVERIFY(!hud.isShown());
        // Shown again while held: the pending hide is dropped.
        hud.show(false);
        hud.hide(false);
        hud.show(false);
        // Longer than the 0.2 s minimum, so the held hide would have taken effect by now if the
        // last show() had not dropped it. The call count stays at 1 for the same reason.
        QTest::qWait(300);
        QVERIFY(hud.isShown());
        QCOMPARE(rec.calls, 1);
        // Once it has been up long enough, a hide is at once.
        hud.hide(false);
        QVERIFY(!hud.isShown());
        QCOMPARE(rec.calls, 2);
    }

    void overAViewCoversOnlyThatView()
    {
        auto* view = new QWidget(&m_window);
        // The view starts 64 pixels down in the window, but the overlay is its child and uses its
        // coordinates. Its geometry is therefore 320 × 372 from (0, 0).
        view->setGeometry(0, 64, 320, 372);
        view->show();
        ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view, false);
        QCOMPARE(hud->view()->parentWidget(), view);
        QCOMPARE(hud->view()->geometry(), view->rect());
        QCOMPARE(hud->panelGeometry().center(), view->rect().center());
        QCOMPARE(ProgressHUD::allHUDsForView(view).size(), 1);
        QPointer<ProgressHUD> guard(hud);
        // Returns true because an overlay was found. It then removes itself, which needs the event
        // loop, and the second call finds none and returns false.
        QVERIFY(ProgressHUD::hideHUDForView(view, false));
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!ProgressHUD::hideHUDForView(view, false));
        delete view;
    }

    void reusedOverlayShowsAgain()
    {
        ProgressHUD hud(&m_window);
        HiddenRecorder rec;
        hud.setDelegate(&rec);
        // One overlay serves three rounds of show and hide, and each round must report exactly
        // once, which gives three calls.
        for (int i = 0; i < 3; ++i) {
            hud.show(true);
            QVERIFY(hud.view()->isVisible());
            hud.hide(true);
        }
        QCOMPARE(rec.calls, 3);
        hud.hide(true); // not shown: nothing to report
        QCOMPARE(rec.calls, 3);
    }

private:
    // Declared before the window, so it is set up first and torn down after the window is gone.
    testing::TestHome m_home;
    QWidget m_window;
};

QTEST_MAIN(tst_ProgressHUD)
#include "tst_ProgressHUD.moc"
