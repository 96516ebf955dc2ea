// The ranking criteria and the filter screens: the all-flag invariant, the panel's marks with
// "全部" and "重置", every visit starting from "全部", and the pictures of both screen heights.
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingFilterByRankingViewController.h"
#include "ranking/ZYRankingFilterViewController.h"
#include "ranking/ZYRankingSearchDataSource.h"
#include "schools/search/ZYSchoolRankingMapping.h"
#include "support/NavigationHome.h"

#include <QApplication>
#include <QThreadPool>
#include <QtTest>

using namespace kit::ui;

// The criteria live in one shared object, ZYRankingSearchDataSource::dataSource(), which outlives
// every screen made here. A choice left by one test would therefore show up in the next, so init()
// and cleanup() both reset it. The first two tests ask that object directly; the later ones go
// through the screens and compare what the cells show with what it holds.
class tst_RankingFilter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, and skips the function when
    // the QVERIFY fails.
    void init()
    {
        QVERIFY(m_home.start());
        ZYRankingSearchDataSource::dataSource().reset();
    }
    void cleanup()
    {
        ZYRankingSearchDataSource::dataSource().reset();
        // A search the test left behind still reads the catalogue: not under a store reset.
        QThreadPool::globalInstance()->waitForDone();
        // Comes last: the searches still running in the thread pool have to end before the home
        // and its stores go away.
        m_home.stop();
    }

    // Operations as "s:A" select, "d:A" deselect, "all:1"/"all:0", "reset".
    void criteriaKeepTheAllFlagTrueExactlyWhenNothingIsChosen_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("fresh") << QStringList{} << QStringList{};
        QTest::newRow("select") << QStringList{"s:A", "s:B"} << QStringList{"A", "B"};
        // Selecting a band twice must not need two deselects: after s:A, s:A, s:B, d:A only B is
        // left.
        QTest::newRow("select twice, deselect once removes both") << QStringList{"s:A", "s:A", "s:B", "d:A"} << QStringList{"B"};
        QTest::newRow("deselect the last") << QStringList{"s:A", "d:A"} << QStringList{};
        // Switching "all" off with nothing chosen has no effect, because an empty choice means
        // all; the flag is expected to stay true.
        QTest::newRow("all false with nothing chosen") << QStringList{"all:0"} << QStringList{};
        QTest::newRow("all false keeps the chosen") << QStringList{"s:A", "all:0"} << QStringList{"A"};
        QTest::newRow("all true clears") << QStringList{"s:A", "s:B", "all:1"} << QStringList{};
        QTest::newRow("reset") << QStringList{"s:A", "reset"} << QStringList{};
        // Deselecting B must neither touch A nor turn the flag back to true.
        QTest::newRow("deselect what was never chosen") << QStringList{"s:A", "d:B"} << QStringList{"A"};
    }
    void criteriaKeepTheAllFlagTrueExactlyWhenNothingIsChosen()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, selected);
        ZYRankingSearchDataSource& c = ZYRankingSearchDataSource::dataSource();
        for (const QString& step : steps) {
            // Everything after the first colon: "A" for "s:A", "1" for "all:1", and an empty text
            // for "reset", which falls through to the last branch.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("s:")))
                c.selectRankingDescription(arg);
            else if (step.startsWith(QLatin1String("d:")))
                c.deSelectRankingDescription(arg);
            else if (step.startsWith(QLatin1String("all:")))
                c.setAllRankingDescriptionsSelected(arg == QLatin1String("1"));
            else
                c.reset();
        }
        const QStringList chosen = c.selected();
        // Compared as sets, so the order of the chosen bands does not matter here.
        QCOMPARE(QSet<QString>(chosen.begin(), chosen.end()), QSet<QString>(selected.begin(), selected.end()));
        // The invariant itself, checked after the last step of every row: the flag is true exactly
        // when the expected choice is empty.
        QCOMPARE(c.isAllRankingDescriptionsSelected(), selected.isEmpty());
        for (const QString& band : selected)
            QVERIFY(c.isRankingDescriptionSelected(band));
    }

    // With no band chosen the query must return the whole catalogue, in the catalogue's own order
    // and with no school dropped.
    void everySchoolWithoutBandsCityOrNot()
    {
        const QList<ZYSchool> all = ZYDataController::sharedDataController().getAllSchools();
        const ZYSchoolListRows shown = ZYRankingSearchDataSource::dataSource().schoolsWithOptions();
        QCOMPARE(shown.size(), all.size());
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(shown.at(i).IndexID, all.at(i).IndexID);
        QVERIFY(ZYRankingSearchDataSource::isSchoolContainedInArray(all.last(), all));
        ZYSchool stranger;
        // No school of the catalogue has this ContentID, so the search through the array has to
        // run to its end and answer false.
        stranger.ContentID = -5;
        QVERIFY(!ZYRankingSearchDataSource::isSchoolContainedInArray(stranger, all));
    }

    // Walks through one visit to the panel, checking after each tap that the marks agree with the
    // criteria. The steps build on each other, so a new one has to start from the marks the
    // previous one left.
    void panelMarksFollowTheCriteria()
    {
        ZYRankingFilterViewController* filter = openFilter();
        ZYRankingFilterByRankingViewController* panel = filter->rankingViewController();
        const QStringList bands = ZYSchoolRankingMapping::mapping().getAllPmDescriptions();
        // "全部" takes row 0, so the band at index i is on row i + 1; the taps below rely on this
        // shift.
        QCOMPARE(panel->rankings(), QStringList{QStringLiteral("全部")} + bands);
        QCOMPARE(panel->tableView()->numberOfRowsInSection(0), bands.size() + 1);
        QCOMPARE(marks(panel), marked(bands.size() + 1, {0}));
        TableViewCell* cell = panel->tableView()->cellForRowAtIndexPath(IndexPath{0, 1});
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("kSchoolRankingCell"));
        QCOMPARE(cell->textLabel()->text(), bands.first());
        QCOMPARE(cell->textLabel()->font().pixelSize(), 16);

        tap(panel, 1);
        tap(panel, 2);
        QCOMPARE(marks(panel), marked(bands.size() + 1, {1, 2}));
        // Rows 1 and 2 are bands 0 and 1. This comparison is by list, so the order counts too.
        QCOMPARE(ZYRankingSearchDataSource::dataSource().selected(), (QStringList{bands.at(0), bands.at(1)}));
        tap(panel, 2); // un-choose
        QCOMPARE(marks(panel), marked(bands.size() + 1, {1}));
        tap(panel, 0); // "全部" un-chooses every band
        QCOMPARE(marks(panel), marked(bands.size() + 1, {0}));
        QVERIFY(ZYRankingSearchDataSource::dataSource().selected().isEmpty());
        tap(panel, 0); // marked "全部" again: stays so with nothing chosen
        QCOMPARE(marks(panel), marked(bands.size() + 1, {0}));

        tap(panel, 1);
        // Row 3 needs a table of at least three bands.
        tap(panel, 3);
        // Sends the button's action directly, without a mouse event.
        filter->resetButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(marks(panel), marked(bands.size() + 1, {0}));
        QVERIFY(ZYRankingSearchDataSource::dataSource().isAllRankingDescriptionsSelected());
    }

    void everyVisitStartsFromAll()
    {
        // The choice is made before the screen exists, so only opening the screen can clear it.
        ZYRankingSearchDataSource::dataSource().selectRankingDescription(
            ZYSchoolRankingMapping::mapping().getAllPmDescriptions().first());
        ZYRankingFilterViewController* filter = openFilter();
        QVERIFY(ZYRankingSearchDataSource::dataSource().isAllRankingDescriptionsSelected());
        QCOMPARE(marks(filter->rankingViewController()).first(), true);
        QVERIFY(m_home.nav->isToolbarHidden());
    }

    void leavingTellsTheCenter_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("finish") << true;
        QTest::newRow("back") << false;
    }
    // Leaves the filter by either button and checks what the center was told. Only the finish
    // button may put it into search mode.
    void leavingTellsTheCenter()
    {
        QFETCH(bool, confirm);
        auto* center = new ZYRankingCenterViewController;
        m_home.push(center);
        // Lets the center's own first search end before the filter covers it. The macro keeps the
        // event loop running while it polls, for up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!center->isSearching() && !center->progressHUD(), 15000);
        auto* filter = new ZYRankingFilterViewController;
        // Set before the push, so the filter knows whom to answer when a button is pressed.
        filter->setCenterViewController(center);
        m_home.push(filter);
        const QString button = confirm ? QStringLiteral("navigation_finish_button.png") : QStringLiteral("back_button.png");
        BarButtonItem* item = confirm ? filter->navigationItem()->rightBarButtonItem() : filter->navigationItem()->leftBarButtonItem();
        auto* b = qobject_cast<Button*>(item->customView());
        QCOMPARE(b->currentBackgroundImageName(), button);
        QCOMPARE(b->frame().size(), QSizeF(48, 29));
        b->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The center hears the answer before it appears again.
        QCOMPARE(center->inSearchMode(), confirm);
        // Completes the way back, so that the center is on top for the next check.
        m_home.nav->finishTransition();
        QCOMPARE(m_home.nav->topViewController(), center);
        // Waits for any search begun by the return, so that none is still under way when the test
        // ends.
        QTRY_VERIFY_WITH_TIMEOUT(!center->isSearching() && !center->progressHUD(), 15000);
    }

    void picturesOfTheScreenHeight_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::addColumn<QString>("leftPane");
        QTest::addColumn<QString>("panelGround");
        QTest::newRow("480") << false << "ranking_center_search_left_pane.png" << "school_search_right_panel_background.png";
        QTest::newRow("568") << true << "ranking_center_search_left_pane_iphone5.png"
                             << "school_search_right_panel_background_iphone5.png";
    }
    void picturesOfTheScreenHeight()
    {
        QFETCH(bool, tall);
        QFETCH(QString, leftPane);
        QFETCH(QString, panelGround);
        // init() has already started a home without choosing a height, so it is stopped and
        // started again with the height of this row.
        m_home.stop();
        QVERIFY(m_home.start(tall));
        ZYRankingFilterViewController* filter = openFilter();
        QCOMPARE(filter->title(), QStringLiteral("排名筛选"));
        QCOMPARE(filter->leftImageView()->imageName(), leftPane);
        QVERIFY(!filter->leftImageView()->image().isNull());
        QCOMPARE(filter->container()->backgroundPatternImage().name(), panelGround);
        QCOMPARE(filter->rankingButton()->currentBackgroundImageName(), QStringLiteral("school_search_ranking_selected.png"));
        QCOMPARE(filter->resetButton()->currentTitle(), QStringLiteral("重置"));
        QCOMPARE(filter->resetButton()->currentTitleColor(), QColor(Qt::white));
        QCOMPARE(filter->resetButton()->currentBackgroundImageName(), QStringLiteral("search_reset_button_normal.png"));
        // Everything inside the screen.
        const QRectF screen = filter->view()->bounds();
        QVERIFY(screen.contains(filter->resetButton()->frame()));
        QVERIFY(screen.contains(filter->container()->frame()));
        // The panel's frame is in the container's coordinates, hence the comparison with the
        // container's bounds and not its frame: the panel fills it completely.
        QCOMPARE(filter->rankingViewController()->view()->frame(), filter->container()->bounds());
        QVERIFY(!filter->rankingViewController()->view()->isHidden());
    }

private:
    // Opens the filter with no center set, which is enough for tests that leave neither by
    // "finish" nor by "back".
    ZYRankingFilterViewController* openFilter()
    {
        auto* filter = new ZYRankingFilterViewController;
        m_home.push(filter);
        return filter;
    }
    static void tap(ZYRankingFilterByRankingViewController* panel, int row)
    {
        panel->tableView()->tapRowAtIndexPath(IndexPath{0, row});
    }
    // Each row's mark as the cells show it.
    static QList<bool> marks(ZYRankingFilterByRankingViewController* panel)
    {
        QList<bool> out;
        TableView* table = panel->tableView();
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // Brings the row into view first, without animation, and lays out again, so that rows
            // below the visible part have a cell to read.
            table->scrollToRowAtIndexPath(IndexPath{0, row}, TableViewScrollPosition::None, false);
            table->layoutIfNeeded();
            auto* mark = qobject_cast<ImageView*>(table->cellForRowAtIndexPath(IndexPath{0, row})->accessoryView());
            // A row without an accessory picture, or with a different one, counts as unmarked.
            out << (mark && mark->imageName() == QLatin1String("search_selected.png"));
        }
        return out;
    }
    // Builds the expected marks: marked(4, {1, 2}) is false, true, true, false. Each index in `on`
    // must be below `rows`.
    static QList<bool> marked(qsizetype rows, const QList<int>& on)
    {
        QList<bool> out(rows, false);
        for (int row : on)
            out[row] = true;
        return out;
    }

    testing::NavigationHome m_home;
};

QTEST_MAIN(tst_RankingFilter)
#include "tst_RankingFilter.moc"
