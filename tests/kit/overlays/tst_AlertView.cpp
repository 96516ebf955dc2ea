/*
 * Puts alert views over one shared window and checks their button indices, layout, text fields,
 * modality and lifetime. The path of a click is the main thread: the button's index goes to the
 * delegate as a click, then as a dismissal, and the alert then deletes itself. An alert that was
 * never shown stays with its creator. Overlay animation is off for the whole run, so geometry and
 * dismissals can be checked without waiting for a transition. Tests that add widgets or resize the
 * window undo it, because the next test uses the same one.
 */
#include "kit/overlays/AlertView.h"
#include "kit/overlays/OverlayTiming.h"
#include "support/TestHome.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using kit::AlertView;

namespace {

// Copies tag, index and text at the moment of each call, since the alert is gone soon after the
// dismissal and could not be asked later.
struct Recorder : kit::AlertViewDelegate {
    struct Event {
        QString kind;
        int tag;
        int index;
        QString text;
    };
    QList<Event> events;
    void alertViewClickedButtonAtIndex(AlertView* a, int i) override { events.append({"click", a->tag(), i, a->text()}); }
    void alertViewDidDismissWithButtonIndex(AlertView* a, int i) override { events.append({"dismiss", a->tag(), i, a->text()}); }
};

} // namespace

class tst_AlertView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        kit::OverlayTiming::setAnimationScale(0);
        m_window.resize(320, 480);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // A cancel title takes index 0 and the others follow, so cancel with two others gives 0, 1 and
    // 2, and clicking 2 hits the second other. With a null cancel title the others start at 0 and
    // the cancel index is -1.
    void clickReachesDelegate_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("expectedCancelIndex");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("cancel of two") << "稍后再看" << QStringList{"立即更新"} << 0 << 0 << "稍后再看";
        QTest::newRow("other of two") << "稍后再看" << QStringList{"立即更新"} << 1 << 0 << "立即更新";
        QTest::newRow("single button") << "确定" << QStringList{} << 0 << 0 << "确定";
        QTest::newRow("no cancel") << QString() << QStringList{"拨打 400", "返回"} << 1 << -1 << "返回";
        QTest::newRow("third of three") << "取消" << QStringList{"一", "二"} << 2 << 0 << "二";
    }
    void clickReachesDelegate()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(int, clicked);
        QFETCH(int, expectedCancelIndex);
        QFETCH(QString, expectedTitle);

        Recorder rec;
        auto* alert = new AlertView(QString(), QStringLiteral("请检查您的网络是否正常"), &rec, cancel, others);
        alert->setTag(101);
        QCOMPARE(alert->cancelButtonIndex(), expectedCancelIndex);
        // A null cancel title adds no button, which is why isNull() decides whether one more is
        // counted.
        QCOMPARE(alert->numberOfButtons(), others.size() + (cancel.isNull() ? 0 : 1));
        alert->showInView(&m_window);
        QVERIFY(alert->isVisible());
        QPushButton* button = alert->buttonAtIndex(clicked);
        QVERIFY(button);
        QCOMPARE(button->text(), expectedTitle);
        QCOMPARE(alert->buttonTitleAtIndex(clicked), expectedTitle);

        // Becomes null when the alert is destroyed, so its end can be watched without touching a
        // dead object.
        QPointer<AlertView> guard(alert);
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits until both calls have arrived. The click must come first, and both must carry the
        // same index.
        QTRY_COMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(0).kind, QStringLiteral("click"));
        QCOMPARE(rec.events.at(0).index, clicked);
        QCOMPARE(rec.events.at(0).tag, 101);
        QCOMPARE(rec.events.at(1).kind, QStringLiteral("dismiss"));
        QCOMPARE(rec.events.at(1).index, clicked);
        // The alert goes away by itself once dismissed.
        QTRY_VERIFY(guard.isNull());
    }

    // Starts without a single button. Indices are given in the order of adding, and the cancel
    // role can be moved afterwards without renumbering anything.
    void buttonsAddedLaterTakeTheNextIndices()
    {
        Recorder rec;
        auto* alert = new AlertView(QString(), QStringLiteral("m"), &rec);
        QCOMPARE(alert->cancelButtonIndex(), -1);
        QCOMPARE(alert->addButtonWithTitle(QStringLiteral("甲")), 0);
        QCOMPARE(alert->addButtonWithTitle(QStringLiteral("乙")), 1);
        alert->setCancelButtonIndex(1);
        QCOMPARE(alert->cancelButtonIndex(), 1);
        // With index 1 as cancel, the first button that is not cancel is 0.
        QCOMPARE(alert->firstOtherButtonIndex(), 0);
        alert->setCancelButtonIndex(7); // out of range: no cancel button
        // The index out of range removed the earlier choice and did not leave 1 in place.
        QCOMPARE(alert->cancelButtonIndex(), -1);
        alert->setCancelButtonIndex(1);
        alert->showInView(&m_window);
        alert->clickButtonAtIndex(5); // no such button: nothing happens
        QVERIFY(alert->isVisible());
        QVERIFY(rec.events.isEmpty());
        // The earlier call with 5 left no trace, so the two events awaited here belong to this
        // click.
        alert->clickButtonAtIndex(1);
        QTRY_COMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(0).index, 1);
    }

    void twoButtonsSideBySideCancelLeft()
    {
        auto* alert = new AlertView(QStringLiteral("发现数据库新版本"), QStringLiteral("下载新版本, 可以得到最新的学校及专业信息哦!"),
                                    nullptr, QStringLiteral("稍后再看"), {QStringLiteral("立即更新")});
        // The positions are read after this call, as showing the alert is what lays it out.
        alert->showInView(&m_window);
        QCOMPARE(alert->panel()->width(), AlertView::kDefaultWidth);
        QVERIFY(!alert->buttonsStacked());
        const QRect cancel = alert->buttonAtIndex(0)->geometry();
        const QRect other = alert->buttonAtIndex(1)->geometry();
        // Same height and strictly one after the other: cancel is on the left and the two do not
        // touch.
        QCOMPARE(cancel.y(), other.y());
        QVERIFY(cancel.right() < other.left());
        // Centred in the window, and title above message above buttons.
        QVERIFY(qAbs(alert->panel()->geometry().center().x() - m_window.rect().center().x()) <= 1);
        QVERIFY(alert->titleLabel()->geometry().bottom() < alert->messageLabel()->geometry().top());
        QVERIFY(alert->messageLabel()->geometry().bottom() < cancel.top());
        // Tests the right-hand button, the one that would stick out if the pair were too wide for
        // the panel.
        QVERIFY(alert->panel()->rect().contains(other));
        alert->dismissWithClickedButtonIndex(0, false);
    }

    void stackedVariant250Wide()
    {
        Recorder rec;
        auto* alert = new AlertView(QStringLiteral("您的免费评估已正确提交\n我们会在1个工作日内给您反馈"),
                                    QStringLiteral("您也可以拨打免费电话快速获取结果"), &rec, QString(),
                                    {QStringLiteral("拨打 400-800-6580"), QStringLiteral("返回")});
        // Width and button layout are both chosen before the alert is shown.
        alert->setAlertWidth(250);
        // Needed here, because two buttons are otherwise placed side by side, as the test above
        // shows.
        alert->setButtonLayout(AlertView::ButtonLayout::Stacked);
        alert->showInView(&m_window);
        QVERIFY(alert->buttonsStacked());
        QCOMPARE(alert->panel()->width(), 250);
        const QRect first = alert->buttonAtIndex(0)->geometry();
        const QRect second = alert->buttonAtIndex(1)->geometry();
        QCOMPARE(first.x(), second.x());
        QCOMPARE(first.width(), second.width());
        QVERIFY(first.bottom() < second.top());
        // The buttons fill most of the 250 points yet leave a margin at the right edge.
        QVERIFY(first.width() > 200 && first.right() < 250);
        QVERIFY(alert->panel()->rect().contains(second));
        // The two-line title is not cut.
        QVERIFY(alert->titleLabel()->height() >= 2 * QFontMetrics(alert->titleLabel()->font()).height() - 2);
        alert->clickButtonAtIndex(1);
        QTRY_COMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(1).index, 1);
    }

    // A message built line by line ends in a line break: no empty line under its last one.
    void trailingLineBreakTakesNoLine()
    {
        const QString lines = QStringLiteral("新浪微博分享成功\n人人网分享成功");
        auto* plain = new AlertView(QString(), lines, nullptr, QStringLiteral("确定"));
        auto* built = new AlertView(QString(), lines + QStringLiteral("\n"), nullptr, QStringLiteral("确定"));
        plain->showInView(&m_window);
        built->showInView(&m_window);
        // The line break is left out of the display only, and message() still returns the text as
        // it was given.
        QCOMPARE(built->message(), lines + QStringLiteral("\n"));
        QCOMPARE(built->messageLabel()->height(), plain->messageLabel()->height());
        QCOMPARE(built->panel()->height(), plain->panel()->height());
        // The alert shown last lies on top and is the first to go.
        built->dismissWithClickedButtonIndex(0, false);
        plain->dismissWithClickedButtonIndex(0, false);
    }

    // Index and position differ: cancel keeps index 0 but is drawn below the others, so from top
    // to bottom the order is 1, 2, 0.
    void stackedPutsCancelLast()
    {
        auto* alert = new AlertView(QString(), QStringLiteral("m"), nullptr, QStringLiteral("取消"),
                                    {QStringLiteral("一"), QStringLiteral("二")});
        alert->showInView(&m_window);
        QVERIFY(alert->buttonsStacked()); // three buttons never fit side by side
        QVERIFY(alert->buttonAtIndex(1)->y() < alert->buttonAtIndex(2)->y());
        QVERIFY(alert->buttonAtIndex(2)->y() < alert->buttonAtIndex(0)->y());
        alert->dismissWithClickedButtonIndex(0, false);
    }

    void textFieldVariantReturnsItsText()
    {
        Recorder rec;
        auto* alert = new AlertView(QStringLiteral("名称"), QString(), &rec, QStringLiteral("取消"), {QStringLiteral("确定")});
        // There is no field until a style with text input is set, and asking for one gives null.
        QVERIFY(!alert->textFieldAtIndex(0));
        alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
        QLineEdit* field = alert->textFieldAtIndex(0);
        QVERIFY(field);
        alert->showInView(&m_window);
        QVERIFY(field->isVisible());
        // The field's corner is mapped to the window and the panel's geometry is relative to its
        // layer. The two can be compared because the layer covers the window from its origin.
        QVERIFY(alert->panel()->geometry().contains(field->mapTo(&m_window, QPoint(1, 1))));
        field->insert(QStringLiteral("张三")); // typed through an input method
        QTest::keyClicks(field, QStringLiteral(" abc"));
        // Index 0 is cancel here, so the return key has to arrive as a click on 1.
        QTest::keyClick(field, Qt::Key_Return); // return means the first other button
        QTRY_COMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(0).index, 1);
        // The text is still there at the dismissal as well as at the click, so a delegate may read
        // it in either call.
        QCOMPARE(rec.events.at(0).text, QStringLiteral("张三 abc"));
        QCOMPARE(rec.events.at(1).text, QStringLiteral("张三 abc"));
    }

    void secureTextFieldHidesItsText()
    {
        auto* alert = new AlertView(QString(), QString(), nullptr, QStringLiteral("确定"));
        alert->setAlertViewStyle(AlertView::Style::SecureTextInput);
        QCOMPARE(alert->textFieldAtIndex(0)->echoMode(), QLineEdit::Password);
        // The style brings a single field, so index 1 gives null.
        QVERIFY(!alert->textFieldAtIndex(1));
        delete alert; // never shown: the caller still owns it
    }

    // Puts one button under the alert before it is shown and another afterwards. Neither may come
    // above the layer or receive the click, and a click outside the panel does not close the
    // alert.
    void modalOverTheWindow()
    {
        auto* under = new QPushButton(QStringLiteral("under"), &m_window);
        under->setGeometry(0, 0, 320, 480);
        under->show();
        QSignalSpy underClicks(under, &QPushButton::clicked);
        auto* alert = new AlertView(QString(), QStringLiteral("m"), nullptr, QStringLiteral("确定"));
        alert->showInView(&m_window);
        QWidget* layer = alert->panel()->parentWidget();
        QCOMPARE(layer->geometry(), m_window.rect());
        // A button added to the window after the alert (a pushed screen) stays beneath it.
        auto* later = new QPushButton(QStringLiteral("later"), &m_window);
        later->setGeometry(0, 0, 320, 40);
        later->show();
        // Runs the pending events, so the layer has its chance to come back above the newly shown
        // button.
        QTest::qWait(0);
        // The point lies in both buttons and outside the panel, so finding the layer there proves
        // that it is above both.
        QCOMPARE(m_window.childAt(5, 5), layer);
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(underClicks.count(), 0);
        QVERIFY(alert->isVisible());
        m_window.resize(320, 568);
        // The layer follows the window's new size straight away, with no event loop in between.
        QCOMPARE(layer->geometry(), m_window.rect());
        // Half of 568 is 284. The panel may be up to 12 points away from it.
        QVERIFY(qAbs(alert->panel()->geometry().center().y() - 284) <= 12);
        alert->dismissWithClickedButtonIndex(0, false);
        // The window and its contents are shared, so the size is restored and the two buttons are
        // removed for the tests that follow.
        m_window.resize(320, 480);
        delete under;
        delete later;
    }

    // The panel is opaque: a bright label of the screen behind its centre leaves its pixels as
    // they were (the label is wider than the panel, so it does show through the dimming beside it).
    void panelHidesTheScreenBehind()
    {
        auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("请检查您的网络是否正常"), nullptr,
                                    QStringLiteral("确定"));
        alert->showInView(&m_window);
        const QRect panel = alert->panel()->geometry();
        // The reference picture, with the alert showing and nothing behind it yet.
        const QImage before = m_window.grab().toImage();

        auto* label = new QLabel(QStringLiteral("背后的标签 BEHIND"), &m_window);
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background: #ffff00; color: #ff00ff; font-size: 30px;"));
        // As wide as the window and centred on the panel's height, so it passes behind the panel
        // and comes out on both sides.
        label->setGeometry(0, panel.center().y() - 30, m_window.width(), 60);
        label->show();
        QTest::qWait(0);
        const QImage after = m_window.grab().toImage();
        QCOMPARE(after.size(), before.size());

        // A point midway between the window's edge and the panel. It must change, or the count of
        // 0 below would prove nothing but that the label was never drawn.
        const QPoint beside(panel.left() / 2, panel.center().y());
        QVERIFY2(after.pixel(beside) != before.pixel(beside), "the label is not drawn under the alert");
        // Inside the rim and the rounded corners.
        const QRect inside = panel.adjusted(10, 10, -10, -10);
        // Counts differing pixels over the whole inner area, so even one that shines through fails
        // the test.
        int changed = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        QCOMPARE(changed, 0);

        alert->dismissWithClickedButtonIndex(0, false);
        delete label;
    }

    void programmaticDismissTellsOnlyTheDismissal()
    {
        Recorder rec;
        auto* alert = new AlertView(QString(), QStringLiteral("m"), &rec, QStringLiteral("确定"));
        alert->showInView(&m_window);
        QSignalSpy dismissed(alert, &AlertView::didDismissWithButtonIndex);
        // Animation is asked for, but the scale of 0 makes it finish at once, so signal and
        // delegate are checked with no wait.
        alert->dismissWithClickedButtonIndex(0, true);
        QCOMPARE(dismissed.count(), 1);
        // One event and not two: nobody clicked, so there is no click to report.
        QCOMPARE(rec.events.size(), 1);
        QCOMPARE(rec.events.at(0).kind, QStringLiteral("dismiss"));
    }

    // An alert shown in a view must not outlive it. Here the view is deleted without dismissing
    // the alert first.
    void hostGoingAwayTakesTheAlert()
    {
        auto* host = new QWidget(&m_window);
        host->resize(100, 100);
        host->show();
        auto* alert = new AlertView(QString(), QStringLiteral("m"), nullptr, QStringLiteral("确定"));
        QPointer<AlertView> guard(alert);
        alert->showInView(host);
        delete host;
        // Waits, as the alert may be freed a little later than the view it was shown in.
        QTRY_VERIFY(guard.isNull());
    }

private:
    // Comes before the window, so it is created first and destroyed last.
    testing::TestHome m_home;
    QWidget m_window;
};

QTEST_MAIN(tst_AlertView)
#include "tst_AlertView.moc"
