/*
 * Checks a strip of sort tabs and the button each tab is made of. A touch or a call from code
 * picks a tab and a direction, where 0 is none, 1 ascending and 2 descending; the control then
 * sets the buttons, moves the highlight under the chosen one and reports the pair to its delegate.
 * Recorder acts as that delegate and keeps the reports, while verifyOnlySelected compares the
 * whole control with an expected tab and direction. The closing tests look at the button alone.
 */
#include "app/chrome/ZYSlidingTabsControl.h"
#include "app/chrome/ZYSortButton.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "support/TestHome.h"

#include <QTest>

using kit::ui::Animation;

namespace {

// An index past the end of titles gives an empty string. Reports are kept in order as pairs of
// index and direction, so a test can compare the full history.
struct Recorder : ZYSlidingTabsControlDelegate {
    QStringList titles{QStringLiteral("热门"), QStringLiteral("U.S.News排名"), QStringLiteral("首字母")};
    QList<QPair<int, int>> reports;
    int titleQueries = 0;
    int touchDowns = 0;
    QString titleForAtIndex(ZYSlidingTabsControl*, int index) override
    {
        ++titleQueries;
        return titles.value(index);
    }
    void touchUpInsideTabIndexWithDirection(int index, int direction) override { reports.append({index, direction}); }
    // Touch-downs are only counted, to show that a click on a tab does not report one.
    void touchDownAtTabIndexWithDirection(int, int) override { ++touchDowns; }
};

using Reports = QList<QPair<int, int>>;

} // namespace

class tst_ZYSlidingTabsControl : public QObject {
    Q_OBJECT
private:
    testing::TestHome m_home;

    // Every tab but `selected` is at rest: direction 0, the neutral pair of arrows.
    static void verifyOnlySelected(const ZYSlidingTabsControl& control, int selected, int direction)
    {
        // Buttons, highlight and index are checked together, since a selection changes all three.
        // A button at rest shows both arrows, the selected one just the arrow of its direction.
        for (int i = 0; i < control.tabCount(); ++i) {
            ZYSortButton* b = control.buttons().at(i);
            if (i == selected) {
                QCOMPARE(b->currentDirection(), direction);
                QCOMPARE(b->isAscendingArrowShown(), direction == 1);
                QCOMPARE(b->isDescendingArrowShown(), direction == 2);
            } else {
                QCOMPARE(b->currentDirection(), 0);
                QVERIFY(b->isAscendingArrowShown() && b->isDescendingArrowShown());
            }
        }
        const double w = 320.0 / control.tabCount();
        // The highlight reaches 1 beyond its tab on either side. With three tabs and the second
        // selected, the tab starts at 106.67, so the highlight starts at 105.67 and is 108.67
        // wide.
        QCOMPARE(control.tab()->frame(), QRectF(selected * w - 1, 0, w + 2, 46));
        QCOMPARE(control.selectedIndex(), selected);
    }

    static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

private slots:
    void initTestCase() { Animation::setAnimationsEnabled(false); }

    void constructionLaysOutTabsAndStartsOnTheFirst_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("seven") << 7;
    }
    void constructionLaysOutTabsAndStartsOnTheFirst()
    {
        QFETCH(int, count);
        Recorder rec;
        rec.titles.clear();
        for (int i = 0; i < count; ++i)
            rec.titles << QStringLiteral("T%1").arg(i);
        QWidget host;
        ZYSlidingTabsControl control(count, &rec, &host);
        control.setFrame(QRectF(10, 20, 100, 10)); // callers do not choose the size
        QCOMPARE(control.frame().size(), QSizeF(320, 46));
        QCOMPARE(rec.titleQueries, count);
        QCOMPARE(control.tabCount(), count);
        const double w = 320.0 / count;
        for (int i = 0; i < count; ++i) {
            ZYSortButton* b = control.buttons().at(i);
            QCOMPARE(b->frame(), QRectF(i * w, 0, w, 46));
            QCOMPARE(b->title(), rec.titles.at(i));
            QCOMPARE(b->sortTitleLabel()->text(), rec.titles.at(i));
            QCOMPARE(b->superview(), &control);
        }
        // The highlight lies under every button.
        QCOMPARE(control.subviews().first(), control.tab());
        // Either a transparent colour or an unset one will do. An unset QColor is invalid but
        // reports full alpha, so testing alpha alone would reject it.
        QCOMPARE(control.tab()->backgroundColor().alpha() == 0 || !control.tab()->backgroundColor().isValid(), true);
        QVERIFY(!kit::ui::Image::named(ZYSlidingTabsTab::imageName()).isNull());
        verifyOnlySelected(control, 0, 2);
        // The starting selection must not reach the delegate; only later selections are reported.
        QVERIFY(rec.reports.isEmpty());
    }

    void touchesSelectDescendingThenReverse_data()
    {
        QTest::addColumn<QList<int>>("touches");
        // Each expected pair is the report after one touch. For 1 1 2 2 2, tab 1 is new and starts
        // at 2, the second touch turns it to 1, then tab 2 starts at 2 and goes on to 1 and 2.
        QTest::addColumn<Reports>("expected");
        QTest::newRow("1 1 2 2 2") << QList<int>{1, 1, 2, 2, 2}
                                   << Reports{{1, 2}, {1, 1}, {2, 2}, {2, 1}, {2, 2}};
        // The first tab starts descending, so touching it reverses at once.
        QTest::newRow("first tab reverses") << QList<int>{0, 0} << Reports{{0, 1}, {0, 2}};
        // An ascending tab left and touched again starts descending.
        QTest::newRow("back to an ascending tab") << QList<int>{1, 1, 0, 1} << Reports{{1, 2}, {1, 1}, {0, 2}, {1, 2}};
    }
    void touchesSelectDescendingThenReverse()
    {
        QFETCH(QList<int>, touches);
        // The alias is needed here: the pair type written out has a comma, which the macro would
        // take as the end of its first argument.
        QFETCH(Reports, expected);
        Recorder rec;
        QWidget host;
        host.resize(320, 46);
        ZYSlidingTabsControl control(3, &rec, &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (int i = 0; i < touches.size(); ++i) {
            tap(control.buttons().at(touches[i]));
            QCOMPARE(rec.reports.size(), i + 1);
            QCOMPARE(rec.reports.last(), expected.at(i));
            verifyOnlySelected(control, expected[i].first, expected[i].second);
        }
        QCOMPARE(rec.touchDowns, 0);
    }

    void selectionFromCodeTakesTheDirectionAsGiven_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("reported");
        QTest::newRow("unselected tab ascending") << 1 << 1 << 1;
        QTest::newRow("unselected tab descending") << 2 << 2 << 2;
        // Unlike a touch, a call from code does not reverse the direction of the selected tab, but
        // it is reported even when nothing changes.
        QTest::newRow("selected tab, same direction: no toggle") << 0 << 2 << 2;
        QTest::newRow("selected tab ascending") << 0 << 1 << 1;
        // Values other than 1 and 2 are turned into 2 before they reach the button or the report,
        // as 0 and 9 show.
        QTest::newRow("no direction counts as descending") << 1 << 0 << 2;
        QTest::newRow("unknown direction counts as descending") << 2 << 9 << 2;
    }
    void selectionFromCodeTakesTheDirectionAsGiven()
    {
        QFETCH(int, index);
        QFETCH(int, direction);
        QFETCH(int, reported);
        Recorder rec;
        ZYSlidingTabsControl control(3, &rec);
        control.selectTabIndexAndSortDirection(index, direction);
        QCOMPARE(rec.reports, (Reports{{index, reported}}));
        verifyOnlySelected(control, index, reported);
        // Selecting again from code still does not toggle.
        control.selectTabIndexAndSortDirection(index, reported);
        QCOMPARE(rec.reports.last(), qMakePair(index, reported));
        verifyOnlySelected(control, index, reported);
    }

    void selectionOutOfRangeDoesNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("count") << 3;
        QTest::newRow("far") << 1000;
        QTest::newRow("negative") << -1;
    }
    void selectionOutOfRangeDoesNothing()
    {
        QFETCH(int, index);
        Recorder rec;
        ZYSlidingTabsControl control(3, &rec);
        // Tab 1 ascending differs from the starting state, tab 0 descending, so a control that
        // fell back to its start would be caught.
        control.selectTabIndexAndSortDirection(1, 1);
        rec.reports.clear();
        control.selectTabIndexAndSortDirection(index, 2);
        QVERIFY(rec.reports.isEmpty());
        verifyOnlySelected(control, 1, 1);
    }

    void aForeignButtonIsIgnored()
    {
        Recorder rec;
        ZYSlidingTabsControl control(3, &rec);
        ZYSortButton stranger(QRectF(0, 0, 50, 46), QStringLiteral("x"));
        // A sender that is not one of the control's own buttons, or is null, belongs to no tab, so
        // neither a selection nor a report may follow.
        control.touchUpInsideAction(&stranger);
        control.touchUpInsideAction(nullptr);
        QVERIFY(rec.reports.isEmpty());
        verifyOnlySelected(control, 0, 2);
    }

    void worksWithoutDelegateOrTabs()
    {
        ZYSlidingTabsControl bare(2, nullptr);
        QCOMPARE(bare.buttons().at(1)->title(), QString());
        bare.touchUpInsideAction(bare.buttons().at(1));
        verifyOnlySelected(bare, 1, 2);

        ZYSlidingTabsControl none(0, nullptr);
        QCOMPARE(none.tabCount(), 0);
        none.selectTabIndexAndSortDirection(0, 2);
        // With no tabs the index is -1, meaning no selection. verifyOnlySelected is not used here
        // because it divides the width by the number of tabs.
        QCOMPARE(none.selectedIndex(), -1);
    }

    void highlightSlidesInAnAnimation()
    {
        Animation::setAnimationsEnabled(true);
        Recorder rec;
        QWidget host;
        ZYSlidingTabsControl control(3, &rec, &host);
        host.show();
        control.touchUpInsideAction(control.buttons().at(2));
        // The model value is the destination at once; the delegate does not wait for the slide.
        QCOMPARE(control.tab()->frame().x(), 2 * 320.0 / 3 - 1);
        QCOMPARE(rec.reports.size(), 1);
        Animation::finishAll();
        QCOMPARE(control.tab()->frame().x(), 2 * 320.0 / 3 - 1);
        // Turned off again because the setting is static and would carry over into the tests that
        // follow.
        Animation::setAnimationsEnabled(false);
    }

    // The sort button itself.
    void sortButtonArrowsFollowTheDirection_data()
    {
        // directions is the series of values set on a fresh button, and last is the value held
        // before the newest one. up and down are the arrows expected at the end.
        QTest::addColumn<QList<int>>("directions");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("last");
        QTest::newRow("new") << QList<int>{} << true << true << 0;
        QTest::newRow("ascending") << QList<int>{1} << true << false << 0;
        QTest::newRow("descending") << QList<int>{1, 2} << false << true << 1;
        QTest::newRow("back to none") << QList<int>{2, 0} << true << true << 2;
        // An unknown value is stored but moves no arrow: after 1 and 7 the direction is 7, the
        // previous one is 1, and the ascending arrow still stands alone.
        QTest::newRow("unknown keeps the arrows") << QList<int>{1, 7} << true << false << 1;
        QTest::newRow("unknown twice") << QList<int>{2, 7, -3} << false << true << 7;
    }
    void sortButtonArrowsFollowTheDirection()
    {
        QFETCH(QList<int>, directions);
        QFETCH(bool, up);
        QFETCH(bool, down);
        QFETCH(int, last);
        ZYSortButton b(QRectF(0, 0, 106, 46), QStringLiteral("热门"));
        for (int d : directions)
            b.setCurrentDirection(d);
        QCOMPARE(b.currentDirection(), directions.isEmpty() ? 0 : directions.last());
        QCOMPARE(b.lastDirection(), last);
        QCOMPARE(b.isAscendingArrowShown(), up);
        QCOMPARE(b.isDescendingArrowShown(), down);
    }

    void sortButtonLaysOutTitleAndArrows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QStringLiteral("热门");
        QTest::newRow("U.S.News") << QStringLiteral("U.S.News排名");
    }
    void sortButtonLaysOutTitleAndArrows()
    {
        QFETCH(QString, title);
        const QSizeF size(320.0 / 3, 46);
        ZYSortButton b(QRectF(QPointF(0, 0), size), title);
        kit::ui::Label* label = b.sortTitleLabel();
        QCOMPARE(label->textColor(), QColor(Qt::white));
        const QRectF t = label->frame();
        QVERIFY(t.width() > 0);
        // Text, a gap of 1 and an arrow 9 wide are centred as one group, hence the 10. With a
        // width of 106.67 and text 30 wide, the text starts at 33.33 and the arrows at 64.33; they
        // end at 73.33, again 33.33 from the edge.
        QCOMPARE(t.x(), (size.width() - t.width() - 10) / 2);
        QCOMPARE(t.center().y(), size.height() / 2);
        // The arrows are stacked and meet at half height: the upper one covers y 18 to 23, the
        // lower one 23 to 28.
        QCOMPARE(b.ascendingArrow()->frame(), QRectF(t.right() + 1, (size.height() - 10) / 2, 9, 5));
        QCOMPARE(b.descendingArrow()->frame(), QRectF(t.right() + 1, size.height() / 2, 9, 5));
        QCOMPARE(b.ascendingArrow()->imageName(), QStringLiteral("school_center_sort_ascending.png"));
        QCOMPARE(b.descendingArrow()->imageName(), QStringLiteral("school_center_sort_descending.png"));
        QVERIFY(!b.ascendingArrow()->image().isNull());
        QVERIFY(!b.descendingArrow()->image().isNull());

        const auto runs = label->attributedText().runs();
        // This title is split into two runs, the Latin part at 12 and the rest at 15, while the
        // plain title stays in one run at 15.
        if (title == QStringLiteral("U.S.News排名")) {
            QCOMPARE(runs.size(), 2);
            QCOMPARE(runs[0].text, QStringLiteral("U.S.News"));
            QCOMPARE(runs[0].font->pixelSize(), 12);
            QCOMPARE(runs[1].text, QStringLiteral("排名"));
            QCOMPARE(runs[1].font->pixelSize(), 15);
        } else {
            QCOMPARE(runs.size(), 1);
            QCOMPARE(runs[0].font->pixelSize(), 15);
        }
    }
};

QTEST_MAIN(tst_ZYSlidingTabsControl)
#include "tst_ZYSlidingTabsControl.moc"
