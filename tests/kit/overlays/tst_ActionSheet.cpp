/*
 * Shows action sheets over a small window with a toolbar and checks what the delegate hears, where
 * the panel lies and when the sheet goes away. A click leads to two calls, the click and then the
 * dismissal, while dismissing from code brings the dismissal alone. Window, content and toolbar
 * are built once and shared, so a test that shows a sheet also has to end it. Animation is
 * switched off for the run and turned on in one test that watches the slide.
 */
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/OverlayTiming.h"
#include "support/TestHome.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using kit::ActionSheet;

namespace {

// Writes down each call with its index and the sheet's tag while the sheet still exists, because
// it deletes itself after the dismissal.
struct Recorder : kit::ActionSheetDelegate {
    QStringList events;
    // Starts as true, so a dismissal that never arrives cannot be taken for a sheet that was
    // hidden in time.
    bool sheetVisibleAtDismissal = true;
    void actionSheetClickedButtonAtIndex(ActionSheet* s, int i) override
    {
        events.append(QStringLiteral("click %1 tag %2").arg(i).arg(s->tag()));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet* s, int i) override
    {
        // The sheet counts as visible only while both the panel and the layer behind it are.
        sheetVisibleAtDismissal = s->panel()->isVisible() && s->panel()->parentWidget()->isVisible();
        events.append(QStringLiteral("dismiss %1 tag %2").arg(i).arg(s->tag()));
    }
};

// Gives four buttons with indices 0 to 3. addButtonWithTitle returns the new index, so the last
// button, 3, becomes the cancel button. Once shown and dismissed the sheet frees itself, so
// callers do not delete it.
ActionSheet* shareSheet(kit::ActionSheetDelegate* d)
{
    auto* sheet = new ActionSheet(QString(), d);
    sheet->addButtonWithTitle(QStringLiteral("通过社交网络"));
    sheet->addButtonWithTitle(QStringLiteral("通过电子邮件"));
    sheet->addButtonWithTitle(QStringLiteral("通过短信"));
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(QStringLiteral("取消")));
    return sheet;
}

} // namespace

class tst_ActionSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        kit::OverlayTiming::setAnimationScale(0);
        m_window.resize(320, 480);
        auto* layout = new QVBoxLayout(&m_window);
        // Without margins the toolbar lies on the window's bottom edge and the content fills the
        // 436 points above it.
        layout->setContentsMargins(0, 0, 0, 0);
        m_content = new QWidget;
        m_toolbar = new QWidget;
        m_toolbar->setFixedHeight(44);
        layout->addWidget(m_content, 1);
        layout->addWidget(m_toolbar);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void dismissedIndexReachesDelegate_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("social") << 0;
        QTest::newRow("mail") << 1;
        QTest::newRow("sms") << 2;
        QTest::newRow("cancel") << 3;
    }
    void dismissedIndexReachesDelegate()
    {
        QFETCH(int, index);
        Recorder rec;
        ActionSheet* sheet = shareSheet(&rec);
        sheet->setTag(200);
        QCOMPARE(sheet->numberOfButtons(), 4);
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        sheet->showFromToolbar(m_toolbar);
        QPointer<ActionSheet> guard(sheet);
        QTest::mouseClick(sheet->buttonAtIndex(index), Qt::LeftButton);
        // The calls may come after the click has returned, so this waits for both before their
        // order is checked.
        QTRY_COMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(0), QStringLiteral("click %1 tag 200").arg(index));
        QCOMPARE(rec.events.at(1), QStringLiteral("dismiss %1 tag 200").arg(index));
        // The sheet is off the screen when the delegate hears of it, so it may present a composer.
        QVERIFY(!rec.sheetVisibleAtDismissal);
        QTRY_VERIFY(guard.isNull());
    }

    void constructorOrdersDestructiveOthersCancel()
    {
        // Lives on the stack because it is never shown and so never deletes itself. The arguments
        // name the cancel title first, but the buttons run destructive 0, other 1, cancel 2.
        ActionSheet sheet(QStringLiteral("title"), nullptr, QStringLiteral("取消"), QStringLiteral("删除草稿"),
                          {QStringLiteral("存储草稿")});
        QCOMPARE(sheet.destructiveButtonIndex(), 0);
        QCOMPARE(sheet.buttonTitleAtIndex(1), QStringLiteral("存储草稿"));
        QCOMPARE(sheet.cancelButtonIndex(), 2);
        QCOMPARE(sheet.firstOtherButtonIndex(), 1);
    }

    void fromToolbarCoversTheWindowAndSitsAtTheBottom()
    {
        Recorder rec;
        ActionSheet* sheet = shareSheet(&rec);
        sheet->showFromToolbar(m_toolbar);
        QWidget* panel = sheet->panel();
        // The panel sits in a layer and the layer in the window: although shown from the toolbar,
        // the sheet covers the whole window.
        QCOMPARE(panel->parentWidget()->parentWidget(), &m_window);
        QCOMPARE(panel->parentWidget()->geometry(), m_window.rect());
        QCOMPARE(panel->geometry().bottom(), m_window.rect().bottom());
        QCOMPARE(panel->width(), 320);
        for (int i = 1; i < 4; ++i)
            QVERIFY(sheet->buttonAtIndex(i - 1)->geometry().bottom() < sheet->buttonAtIndex(i)->geometry().top());
        // Not animated, so the dismissal has been told when the call returns and can be compared
        // at once.
        sheet->dismissWithClickedButtonIndex(3, false);
        QCOMPARE(rec.events, QStringList{QStringLiteral("dismiss 3 tag 0")});
    }

    void inViewStaysInThatView()
    {
        Recorder rec;
        ActionSheet* sheet = shareSheet(&rec);
        sheet->showInView(m_content);
        QCOMPARE(sheet->panel()->parentWidget()->parentWidget(), m_content);
        // The sheet ends at the bottom of the content, above the toolbar, and not at the bottom of
        // the window.
        QCOMPARE(sheet->panel()->geometry().bottom(), m_content->rect().bottom());
        // Counts as a user's click, so the delegate hears of the click and then of the dismissal.
        sheet->clickButtonAtIndex(1);
        QTRY_COMPARE(rec.events.size(), 2);
        QCOMPARE(rec.events.at(1), QStringLiteral("dismiss 1 tag 0"));
    }

    void slidesUpWhenAnimated()
    {
        // The scale is shared by all overlays. It is set before the sheet is shown and put back to
        // 0 below, so the dismissal and the later tests run without delay.
        kit::OverlayTiming::setAnimationScale(1);
        ActionSheet* sheet = shareSheet(nullptr);
        sheet->showInView(&m_window);
        // Starts below the bottom edge and ends on it.
        QVERIFY(sheet->panel()->geometry().top() > m_window.height() - sheet->panel()->height());
        QTRY_COMPARE(sheet->panel()->geometry().bottom(), m_window.rect().bottom());
        kit::OverlayTiming::setAnimationScale(0);
        sheet->dismissWithClickedButtonIndex(3, false);
    }

    void touchesOutsideTheButtonsDoNothing()
    {
        Recorder rec;
        ActionSheet* sheet = shareSheet(&rec);
        sheet->showFromToolbar(m_toolbar);
        // The point is near the top of the layer, well above the panel.
        QTest::mouseClick(sheet->panel()->parentWidget(), Qt::LeftButton, {}, QPoint(160, 20));
        // Leaves time for a dismissal that was merely queued to show itself.
        QTest::qWait(10);
        QVERIFY(rec.events.isEmpty());
        QVERIFY(sheet->isVisible());
        sheet->dismissWithClickedButtonIndex(3, false);
    }

private:
    // Declared first, so it is set up before the window and outlives it.
    testing::TestHome m_home;
    QWidget m_window;
    QWidget* m_content = nullptr;
    QWidget* m_toolbar = nullptr;
};

QTEST_MAIN(tst_ActionSheet)
#include "tst_ActionSheet.moc"
