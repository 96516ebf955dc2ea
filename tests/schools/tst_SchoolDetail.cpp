// The school detail as a user reaches it: from the reader's related-schools sheet, its tabs, the
// hotline and the call prompt, the ranking history with its chart, and the map screen.
#include "headlines/HeadlinesFixture.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYSqlite.h"
#include "headlines/ZYTopScrollViewController.h"
#include "kit/automation/Driver.h"
#include "kit/overlays/CallPrompt.h"
#include "kit/platform/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/RemoteImageView.h"
#include "schools/ZYSchoolCenterViewController.h"
#include "schools/ZYSchoolDetailViewController.h"
#include "schools/ZYSchoolGoogleMapViewController.h"
#include "schools/ZYSchoolIntroViewController.h"
#include "schools/ZYSchoolOverviewViewController.h"
#include "schools/ZYSchoolTimesPmViewController.h"
#include "schools/ZYSchoolsInstall.h"
#include "kit/web/WebEngine.h"
#include "support/NavigationWitness.h"
#include "support/WebEngineMain.h"

#include <QtTest>
#include <cmath>

using namespace kit::ui;

namespace {
// Upper limit in milliseconds for the polled waits below. They go on as soon as their condition
// holds, so only a failing check costs the full ten seconds.
constexpr int kWait = 10000;
// This id also comes first in the list that Reader returns, so the related-schools test finds its
// name in the sheet. Change both together.
constexpr qint32 kHarvard = 166027;

// Supplies the reader screen with a single article, whatever index is asked for. Its two school
// ids are the ones the tests below look up as Harvard and Princeton.
class Reader : public ZYTopDetailViewDataSource {
public:
    int numberOfTops() override { return 1; }
    std::optional<ZYTop> topAtIndex(int) override { return headlines_test::top(9, 100, QStringLiteral("166027,186131")); }
};
} // namespace

// Each test shows a screen in m_window, or builds a controller or chart on its own, acts on it and
// compares what it shows with the catalogue. QtTest calls init() and cleanup() around each test
// function and each data row, so openers, captured addresses and the window do not carry over.
// Tests that start from an open school detail go through showDetail(), which also fills m_nav.
class SchoolDetailTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Comes first because the tests read the catalogue and load pages from this service. When
        // it fails to start, QtTest skips the test function.
        QVERIFY(m_service.start());
        ZYScreenOpeners::reset();
        kit::Application::shared()->reset();
        // Opened addresses are then read back through openedURLs(), which the hotline and map
        // tests compare. Set after reset(), so that the reset cannot undo it.
        kit::Application::shared()->setCapturesOpenedURLs(true);
        installSchoolDetailOpeners();
    }
    void cleanup()
    {
        // The window goes first, while the application state, the openers and the service its
        // screens may use are still there.
        m_window.reset();
        kit::Application::shared()->reset();
        ZYScreenOpeners::reset();
        m_service.stop();
    }

    void relatedSchoolsSheetOpensTheOverview()
    {
        Reader source;
        auto* reader = new ZYTopScrollViewController(&source, 0);
        reader->setInvolvedSchoolsAvailable(true);
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, reader, nav));
        kit::automation::Driver driver(m_window.get());
        // The button may not exist yet when the screen appears, so the pointer is tested before
        // isHidden() in the same polled condition.
        QTRY_VERIFY_WITH_TIMEOUT(reader->schoolsButton() && !reader->schoolsButton()->isHidden(), kWait);
        QVERIFY(driver.tap(reader->schoolsButton()));
        // The row is found by its text, so the name is taken from the catalogue rather than
        // written here. A renamed school does not break the tap.
        const QString harvard = ZYDataController::sharedDataController().getSchoolNameWithSchoolID(kHarvard);
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(harvard), kWait);
        QVERIFY(driver.tap(harvard));
        // The push follows some time after the tap. The cast is null for any other screen, so the
        // wait ends only when a school detail is on top; the next line repeats it to get the
        // pointer.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZYSchoolDetailViewController*>(nav->topViewController()), kWait);
        auto* detail = qobject_cast<ZYSchoolDetailViewController*>(nav->topViewController());
        QCOMPARE(detail->title(), QStringLiteral("学校详情"));
        QCOMPARE(detail->school().IndexID, kHarvard);
        QCOMPARE(detail->selectedIndex(), 0);
        QCOMPARE(detail->selectedViewController()->title(), QStringLiteral("综述"));
        QStringList tabs;
        for (ViewController* c : detail->viewControllers())
            tabs << c->title();
        // Order matters as well as content: index 0, checked above, has to be the overview.
        QCOMPARE(tabs, QStringList({"综述", "最头条", "照片", "历年排名"}));
        // The title and tabs could be right on an otherwise blank screen. This text shows that the
        // overview has drawn the school's own data.
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(QStringLiteral("Harvard University")), kWait);
    }

    void schoolListTouchOpensTheOverview()
    {
        auto* center = new ZYSchoolCenterViewController;
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, center, nav));
        QTRY_VERIFY_WITH_TIMEOUT(!center->schools().isEmpty(), kWait);
        // Read before the tap, so the test follows whichever school the catalogue lists first and
        // needs no fixed id.
        const qint32 first = center->schools().first().IndexID;
        center->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZYSchoolDetailViewController*>(nav->topViewController()), kWait);
        auto* detail = qobject_cast<ZYSchoolDetailViewController*>(nav->topViewController());
        QCOMPARE(detail->title(), QStringLiteral("学校详情"));
        QCOMPARE(detail->school().IndexID, first);
        QCOMPARE(detail->selectedViewController()->title(), QStringLiteral("综述"));
        // The logo asks the content service in use, with the placeholder until it comes.
        QVERIFY(detail->overviewViewController()->schoolLogo());
        // Only the host is compared, so the port and path of the logo's address are free to vary.
        QCOMPARE(detail->overviewViewController()->schoolLogo()->imageURL().host(), QStringLiteral("127.0.0.1"));
    }

    void unknownSchoolOpensNothing()
    {
        auto* root = new ViewController;
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, root, nav));
        // The return value and the stack are both checked: an opener that pushed a screen and then
        // returned false would pass the first check and fail the second.
        QVERIFY(!ZYScreenOpeners::openSchoolDetail(424242, nav));
        QCOMPARE(nav->viewControllers().size(), 1);
    }

    void photosTabShowsTheInstalledScreen()
    {
        // Two details are built from the same school, one before and one after a photos maker is
        // registered. The tab has to exist either way.
        const ZYSchool s = ZYDataController::sharedDataController().getSchoolWithIndexID(kHarvard);
        ZYSchoolDetailViewController empty(s);
        QVERIFY(empty.photosViewController());
        QCOMPARE(empty.photosViewController()->title(), QStringLiteral("照片"));
        qint32 asked = 0;
        // The maker returns a controller without a title. The title checked below therefore has to
        // come from the detail itself.
        ZYScreenOpeners::setSchoolPhotosMaker([&](qint32 id) {
            asked = id;
            return new ViewController;
        });
        ZYSchoolDetailViewController installed(s);
        // Already set here, although no view was requested: the maker is called while the detail
        // is being constructed.
        QCOMPARE(asked, kHarvard);
        QCOMPARE(installed.photosViewController()->title(), QStringLiteral("照片"));
    }

    // Each row names the button tapped in the second prompt and says whether a dial address must
    // follow.
    void hotlineAsksTwiceBeforeDialling_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("dialled");
        QTest::newRow("yes") << "拨打 4008006580" << true;
        QTest::newRow("no") << "取消" << false;
    }
    void hotlineAsksTwiceBeforeDialling()
    {
        QFETCH(QString, answer);
        QFETCH(bool, dialled);
        ZYSchoolDetailViewController* detail = showDetail(kHarvard);
        QVERIFY(detail);
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.tap(QStringLiteral("@hotlineButton")));
        // The two prompts write the number differently, 400-800-6580 in the first and 4008006580
        // in the second. Waiting for the undashed text therefore cannot be satisfied by the first
        // prompt.
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(QStringLiteral("拨打Plenx免费电话\n咨询留学问题")), kWait);
        QVERIFY(driver.tap(QStringLiteral("拨打 400-800-6580")));
        // The system's own question, through the kit's call prompt.
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(QStringLiteral("拨打 4008006580")), kWait);
        // Agreeing to the first prompt must not dial by itself.
        QVERIFY(kit::Application::shared()->openedURLs().isEmpty());
        QVERIFY(driver.tap(answer));
        // The comparison waits until the prompt has gone. Otherwise the "no" row could find the
        // list empty merely because its answer had not been handled yet.
        QTRY_VERIFY_WITH_TIMEOUT(!driver.hasText(QStringLiteral("拨打 4008006580")), kWait);
        QCOMPARE(kit::Application::shared()->openedURLs(),
                 dialled ? QList<QUrl>{QUrl(QStringLiteral("tel:4008006580"))} : QList<QUrl>{});
    }

    void historyRows_data()
    {
        QTest::addColumn<QStringList>("ranks"); // latest, 2015 ... 2011
        QTest::addColumn<QStringList>("rows");
        // Of the six values only 12 and 15 give rows. The "0" for 2015 and the three blanks are
        // left out, so 2014 directly follows the latest ranking.
        QTest::newRow("gaps") << QStringList{"12", "0", "15", "", "", ""} << QStringList{"最新排名|第12名", "2014年度|第15名"};
        // 99999999 counts as no ranking, even in the latest slot, so nothing is left to list.
        QTest::newRow("unranked") << QStringList{"99999999", "", "", "", "", ""} << QStringList{};
        // The same value in the last slot drops only 2011, which leaves five rows from six values.
        QTest::newRow("all years") << QStringList{"1", "2", "3", "4", "5", "99999999"}
                                   << QStringList{"最新排名|第1名", "2015年度|第2名", "2014年度|第3名", "2013年度|第4名",
                                                  "2012年度|第5名"};
    }
    void historyRows()
    {
        QFETCH(QStringList, ranks);
        QFETCH(QStringList, rows);
        ZYSchool s;
        s.IndexID = 1;
        s.USnews_Pm = ranks[0];
        s.USnews_Pm_2015 = ranks[1];
        s.USnews_Pm_2014 = ranks[2];
        s.USnews_Pm_2013 = ranks[3];
        s.USnews_Pm_2012 = ranks[4];
        s.USnews_Pm_2011 = ranks[5];
        ZYSchoolTimesPmViewController history(s);
        // Called for its effect: the view is loaded before the content and the table are read.
        history.view();
        QStringList got;
        for (const ZYSchoolRankRow& r : history.content())
            got << r.year + '|' + r.ranking;
        QCOMPARE(got, rows);
        TableView* table = history.tableView();
        // This controller is in no window, so nothing else gives the table a size. Without a frame
        // and a layout pass there would be no cells to fetch below.
        table->setFrame(QRectF(0, 0, 320, 380));
        table->layoutIfNeeded();
        // An empty history still has one row, which carries the notice: qMax(1, 0) is 1.
        QCOMPARE(table->numberOfRowsInSection(0), qMax(1, int(rows.size())));
        TableViewCell* first = table->cellForRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(first);
        if (rows.isEmpty()) {
            QCOMPARE(first->textLabel()->text(), QStringLiteral("该学校暂时没有排名"));
            // The notice has its own reuse identifier, which keeps its cell apart from those of
            // the year rows.
            QCOMPARE(first->reuseIdentifier(), QStringLiteral("SchoolTimesPmCell-No"));
            return;
        }
        // The latest ranking is red and the row after it blue. The second check needs at least two
        // rows.
        QCOMPARE(first->textLabel()->textColor(), QColor(0xc8, 0x1e, 0x1e));
        if (rows.size() > 1)
            QCOMPARE(table->cellForRowAtIndexPath(IndexPath{0, 1})->textLabel()->textColor(), QColor(0x1f, 0x5f, 0xb4));
    }

    void historyChartFromTheCatalogue()
    {
        // Princeton: on every list of the sources, first in 2025.
        const ZYSchool princeton = ZYDataController::sharedDataController().getSchoolWithIndexID(186131);
        ZYSchoolTimesPmViewController history(princeton);
        history.view();
        QVERIFY(history.chartView());
        // The history runs from the oldest edition to the newest.
        QCOMPARE(history.history().first().edition, 1984);
        QCOMPARE(history.history().last().edition, 2025);
        QCOMPARE(history.chartView()->latest().rank, 1);
        QCOMPARE(history.chartView()->latest().edition, 2025);
        // Rank 1 at the top, worse ranks further down.
        ZYSchoolTimesPmChartView* chart = history.chartView();
        QCOMPARE(chart->pointFor(2025, 1).y(), chart->plotRect().top());
        QVERIFY(chart->pointFor(2000, 4).y() > chart->pointFor(2025, 1).y());
    }

    void historyChartBreaksWhereUnranked()
    {
        ZYSchoolTimesPmChartView chart(QRectF(0, 0, 320, 165));
        // A rank of 0 ends a run. 2010–2011 and 2014–2015 form the two segments, and 2016 starts
        // none. The latest ranked edition is therefore 2015, although the list goes on to 2016,
        // and the axis reaches 30, the worst rank given.
        chart.setHistory({{2010, 20}, {2011, 18}, {2012, 0}, {2013, 0}, {2014, 30}, {2015, 25}, {2016, 0}});
        QCOMPARE(chart.segments().size(), 2);
        QCOMPARE(chart.segments().at(1).first().edition, 2014);
        QCOMPARE(chart.latest().edition, 2015);
        QCOMPARE(chart.axisMaxRank(), 30);
        // A history made only of zeros counts as having no ranks at all.
        QVERIFY(!ZYSchoolTimesPmChartView::hasRanks({{2010, 0}}));
    }

    // Each row is a curve shape that brings the line or the newest point to a different part of
    // the chart, where the label has to find free room.
    void latestLabelLeavesTheLineVisible_data()
    {
        // Ranks newest first, one per edition of the list (none in 1985 and 1987); blank: off it.
        QTest::addColumn<QString>("ranks");
        QTest::newRow("UCLA: a climb to its best in the last years")
            << "15,15,20,20,20,20,19,21,24,23,23,23,24,25,25,24,25,25,26,25,25,26,25,26,25,25,25,28,31,28,,22,23,23,17,16,21,,,";
        QTest::newRow("UConn: back on the list, newest at its worst")
            << "70,58,67,63,,,,,,,58,57,63,58,69,66,66,64,,,,,,,,,,,,,,,,,,,,,,";
        QTest::newRow("first every year: the line along the top")
            << "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
        // Rank 3 in 2024 and 40 in 2025 make the last stretch steep and put the newest point
        // lowest of all.
        QTest::newRow("a fall to the bottom in the newest edition")
            << "40,3,3,4,3,3,4,3,3,4,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,";
        // A single point has no line, so only the point itself is checked against the label.
        QTest::newRow("only the newest edition") << "12,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,";
    }
    void latestLabelLeavesTheLineVisible()
    {
        QFETCH(QString, ranks);
        QList<int> editions;
        // 2025 down to 1988 gives 38 editions, and the two added below make 40, the number of
        // values each row must hold.
        for (int y = 2025; y >= 1988; --y)
            editions << y;
        editions << 1986 << 1984;
        const QStringList values = ranks.split(',');
        // A miscounted row stops here, before the loop could index past the end of the editions or
        // pair a rank with the wrong year.
        QCOMPARE(values.size(), editions.size());
        QList<ZYRankEdition> history;
        // toInt() turns a blank into 0, which the chart takes as unranked. The list is newest
        // first here and oldest first in historyChartBreaksWhereUnranked(), so both orders are
        // exercised.
        for (qsizetype i = 0; i < values.size(); ++i)
            history.append({editions.at(i), values.at(i).toInt()});

        ZYSchoolTimesPmChartView chart(QRectF(0, 0, 320, ZYSchoolTimesPmChartView::kHeight));
        chart.setHistory(history);
        const QRectF label = chart.latestLabelRect();
        QVERIFY(!label.isEmpty());
        QVERIFY2(chart.bounds().contains(label), qPrintable(QStringLiteral("label outside the chart")));
        QVERIFY2(label.top() >= 26, "label over the title");

        // Every point drawn (radius 2.5, the newest 4) and every stretch of line (2 wide) stays uncovered.
        auto clearOf = [&](const QPointF& c, double radius) {
            const double dx = std::max({label.left() - c.x(), 0.0, c.x() - label.right()});
            const double dy = std::max({label.top() - c.y(), 0.0, c.y() - label.bottom()});
            return std::hypot(dx, dy) > radius;
        };
        const ZYRankEdition newest = chart.latest();
        // Only points within one run are joined. The gap between two runs has no line, and the
        // label may lie there.
        for (const QList<ZYRankEdition>& run : chart.segments()) {
            for (qsizetype i = 0; i < run.size(); ++i) {
                const QPointF c = chart.pointFor(run.at(i).edition, run.at(i).rank);
                const double radius = run.at(i).edition == newest.edition ? 4 : 2.5;
                QVERIFY2(clearOf(c, radius), qPrintable(QStringLiteral("covers the point of %1").arg(run.at(i).edition)));
                if (i == 0)
                    continue;
                const QPointF from = chart.pointFor(run.at(i - 1).edition, run.at(i - 1).rank);
                // Walks the stretch in hundredths, both ends included. The radius of 1 passed
                // below is half the width of the line.
                for (int step = 0; step <= 100; ++step) {
                    const QPointF on = from + (c - from) * (step / 100.0);
                    QVERIFY2(clearOf(on, 1), qPrintable(QStringLiteral("covers the line %1–%2")
                                                           .arg(run.at(i - 1).edition)
                                                           .arg(run.at(i).edition)));
                }
            }
        }
    }

    // Rows that leave the view in a drag and come back take whichever cell is free: each shows
    // its own year whole.
    void historyTitlesStayWholeAfterADrag()
    {
        const ZYSchool princeton = ZYDataController::sharedDataController().getSchoolWithIndexID(186131);
        auto* history = new ZYSchoolTimesPmViewController(princeton);
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, history, nav));
        TableView* table = history->tableView();
        // Needs enough rows for some to leave the view and come back.
        QVERIFY(table->numberOfRowsInSection(0) > 3);
        // Both drags start at y 200. The first moves up by 160 and pushes the top rows out, the
        // second moves down by 180 and brings them back.
        for (const double to : {40.0, 380.0}) {
            table->dragFromTo(QPointF(160, 200), QPointF(160, to), 12, 120);
            // Waits until the table has stopped and its offset is back within its limits. During a
            // bounce past either end the visible rows would still be changing.
            QTRY_VERIFY_WITH_TIMEOUT(!table->isDecelerating() && !table->isDragging()
                                         && table->contentOffset().y() >= table->minimumContentOffset().y()
                                         && table->contentOffset().y() <= table->maximumContentOffset().y(),
                                     kWait);
            QCoreApplication::processEvents();
            for (TableViewCell* cell : table->visibleCells()) {
                // The row is asked of the table for each cell, since a reused cell can stand for a
                // different year than before the drag.
                const int row = table->indexPathForCell(cell)->row;
                QCOMPARE(cell->textLabel()->text(), history->content().at(row).year);
                QVERIFY2(!cell->textLabel()->isTruncated(), qPrintable(cell->textLabel()->displayedLines().join(QLatin1Char('|'))));
                QVERIFY2(!cell->detailTextLabel()->isTruncated(), qPrintable(cell->detailTextLabel()->displayedLines().join(QLatin1Char('|'))));
                // The frame is measured as well as the truncation flag: a label narrower than its
                // text fails even if it does not report itself cut.
                const QSizeF whole = cell->textLabel()->sizeThatFits(QSizeF());
                QVERIFY(cell->textLabel()->frame().width() >= whole.width());
            }
        }
    }

    void olderCatalogueShowsTheRowsAlone()
    {
        // An older download: the school table without the history beside it.
        ZYDataController::sharedDataController().checkAndCreateDatabase();
        zydata::unitOfWork(m_queue, ZYDataController::databasePath(), zydata::OpenMode::ReadWrite,
                           [](SQLite::Database& db) { db.exec("drop table usnews_rank_history"); });
        const ZYSchool princeton = ZYDataController::sharedDataController().getSchoolWithIndexID(186131);
        // The rank is a column of the school table and survives the drop. The rows are built from
        // such columns and the chart from the dropped table, which is why one stays and the other
        // goes.
        QCOMPARE(princeton.USnews_Pm, QStringLiteral("1"));
        ZYSchoolTimesPmViewController history(princeton);
        history.view();
        QVERIFY(history.history().isEmpty());
        // With no history the chart view is not created at all, so callers have to test it for
        // null.
        QVERIFY(!history.chartView());
        QVERIFY(!history.content().isEmpty());
    }

    void mapButtonCarriesTheCoordinates()
    {
        // Coordinates are written with six decimals, padded with zeros: 42.3601 becomes 42.360100
        // and -71.0942 becomes -71.094200.
        QCOMPARE(ZYSchoolGoogleMapViewController::googleMapsURL({42.3601, -71.0942}),
                 QUrl(QStringLiteral("https://maps.google.com/maps?q=42.360100,-71.094200")));
        const ZYSchool harvard = ZYDataController::sharedDataController().getSchoolWithIndexID(kHarvard);
        const std::optional<ZYDisplayMap> pin = ZYDisplayMap::forSchool(harvard);
        // The pin is optional and is dereferenced from here on.
        QVERIFY(pin);
        QCOMPARE(pin->title(), QStringLiteral("%1(%2)").arg(harvard.E_Name_s, harvard.S_Name));
        auto* map = new ZYSchoolGoogleMapViewController;
        map->setSchoolDisplayMap(*pin);
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, map, nav));
        QCOMPARE(map->title(), QStringLiteral("学校地图"));
        QCOMPARE(map->mapView()->userLocationTitle(), QStringLiteral("我在这儿"));
        QCOMPARE(map->mapView()->annotations().size(), 1);
        // Centred on the school, close in.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(map->mapView()->centerCoordinate().latitude - pin->coordinate().latitude) < 1e-6,
                                 kWait);
        // A hundredth of a degree of latitude is about 1.1 km, so the whole view is no taller than
        // that.
        QVERIFY(map->mapView()->region().span.latitudeDelta < 0.01);
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.tap(QStringLiteral("@googleButton")));
        // The expected address is built from the pin with the same six decimals, which ties the
        // button to the school on show rather than to fixed numbers.
        QCOMPARE(kit::Application::shared()->openedURLs(),
                 QList<QUrl>{QUrl(QStringLiteral("https://maps.google.com/maps?q=%1,%2")
                                      .arg(pin->coordinate().latitude, 0, 'f', 6)
                                      .arg(pin->coordinate().longitude, 0, 'f', 6))});
    }

    void introductionRendersWithoutScriptsOrLinks()
    {
        auto* intro = new ZYSchoolIntroViewController;
        intro->setIntroText(QStringLiteral("<p>简介</p><script>document.title='x'</script><a href='http://evil.example'>链接</a>"));
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, intro, nav));
        QVERIFY(intro->webView());
        QVERIFY(!intro->webView()->isJavaScriptEnabled());
        // A tapped link is refused, while the empty address below, which comes from no tap, is let
        // through. The delegate therefore tells the two apart instead of refusing everything.
        QVERIFY(!intro->webViewShouldStartLoadWithRequestNavigationType(intro->webView(), QUrl("http://evil.example"),
                                                                         kit::WebViewNavigationType::LinkClicked));
        QVERIFY(intro->webViewShouldStartLoadWithRequestNavigationType(intro->webView(), QUrl(),
                                                                        kit::WebViewNavigationType::Other));
    }

    // The introduction stays itself whatever its text: a refresh it asks for is refused, and a
    // text of any size renders (a text handed to the engine directly is capped at 2 MB).
    void introductionStaysItself_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title"); // at the text's end: set once all of it is read
        QTest::addColumn<bool>("refreshes");
        // TARGET: an address of the content service, known once it runs.
        QTest::newRow("meta refresh")
            << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=TARGET\"><p>简介</p><title>学校简介页</title>")
            << QStringLiteral("学校简介页") << true;
        const QString paragraph = QStringLiteral("<p>这所大学的简介很长，段落重复以撑大篇幅。</p>");
        // Counts UTF-8 bytes, since the size limit is one of bytes. The paragraph has 67, so
        // 3145728 / 67 gives 46951, and the added 1 makes up for the rounding: 46952 copies are
        // 3145784 bytes, just over 3 MB.
        const QString huge = paragraph.repeated(3 * 1024 * 1024 / paragraph.toUtf8().size() + 1);
        QTest::newRow("3 MB") << huge + QStringLiteral("<title>三兆字节的简介</title>") << QStringLiteral("三兆字节的简介") << false;
    }
    void introductionStaysItself()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, refreshes);
        // Built here and not in the data function, because QtTest collects the rows before init()
        // starts the service.
        const QUrl target(m_service.server->baseURL() + QStringLiteral("/refreshed"));
        auto* intro = new ZYSchoolIntroViewController;
        intro->setIntroText(QString(text).replace(QLatin1String("TARGET"), target.toString()));
        // Loads the view early, so that the web view exists and the witness can be put in place
        // before the screen is shown.
        intro->view();
        QVERIFY(intro->webView());
        // Stands between the page and the screen: it is built on intro, and its record pairs each
        // requested address with the answer given.
        testing::NavigationWitness witness(intro);
        kit::WebView* page = intro->webView();
        page->setDelegate(&witness);
        NavigationController* nav = nullptr;
        QVERIFY(headlines_test::showInNavigation(m_window, intro, nav));
        QTRY_COMPARE_WITH_TIMEOUT(page->pageTitle(), title, kWait);
        if (refreshes) {
            // The title can appear before the refresh is requested. Without this wait the loop
            // below could pass with the refused address never asked for.
            QTRY_VERIFY_WITH_TIMEOUT(witness.wasAsked(target), kWait);
        }
        // Goes through all recorded requests: the refresh target must have been refused and every
        // other address allowed.
        for (const auto& a : std::as_const(witness.asked))
            QCOMPARE(a.second, a.first != target);
        QCOMPARE(page->pageTitle(), title);
        // Still the engine's own resource scheme, so the page has not moved to the service's
        // address.
        QCOMPARE(page->url().scheme(), kit::WebEngine::resourceScheme());
        // The witness is local to this function. The page is handed back to the screen and the
        // window destroyed here, so that neither can call the witness after it has gone.
        page->setDelegate(intro);
        m_window.reset(); // the witness goes with this frame
    }

    void mapRowsOpenTheMapScreen()
    {
        ZYSchoolDetailViewController* detail = showDetail(kHarvard);
        QVERIFY(detail);
        ZYSchoolOverviewViewController* overview = detail->overviewViewController();
        // The position of the map section is looked up rather than fixed. indexOf() gives -1 when
        // it is absent, and the check below also rejects 0, so another section has to come before
        // it.
        const int mapSection = int(overview->sections().indexOf(ZYSchoolOverviewViewController::SectionMap));
        QVERIFY(mapSection > 0);
        // Scrolled without animation, so the row is already in view when it is tapped.
        overview->schoolTableView()->scrollToRowAtIndexPath(IndexPath{mapSection, 1}, TableViewScrollPosition::Middle, false);
        overview->schoolTableView()->tapRowAtIndexPath(IndexPath{mapSection, 1});
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZYSchoolGoogleMapViewController*>(m_nav->topViewController()), kWait);
    }

private:
    // Opens a school through the same opener the app uses, on top of a plain root screen, and
    // leaves the navigation controller in m_nav. It returns null when any step fails or another
    // kind of screen comes up, so callers check the result with QVERIFY. That macro cannot be used
    // in here, because it returns without a value.
    ZYSchoolDetailViewController* showDetail(qint32 id)
    {
        auto* root = new ViewController;
        if (!headlines_test::showInNavigation(m_window, root, m_nav))
            return nullptr;
        if (!ZYScreenOpeners::openSchoolDetail(id, m_nav))
            return nullptr;
        // Being on top of the stack is not enough: the driver taps what is on screen, so the new
        // view has to be visible too.
        if (!QTest::qWaitFor([&] { return m_nav->topViewController() != root && m_nav->topViewController()->isViewVisible(); },
                             kWait))
            return nullptr;
        return qobject_cast<ZYSchoolDetailViewController*>(m_nav->topViewController());
    }

    headlines_test::Service m_service;
    std::unique_ptr<Window> m_window;
    // Not owned. It is filled by showDetail() and is usable only until cleanup() destroys the
    // window.
    NavigationController* m_nav = nullptr;
    // Runs the write that removes the history table in olderCatalogueShowsTheRowsAlone().
    kit::SerialExecutor m_queue;
};

// A runner of its own takes the place of the usual QtTest main, because the introduction tests
// render pages in the web engine.
int main(int argc, char** argv) { return testing::runWithWebEngine<SchoolDetailTest>(argc, argv); }
#include "tst_SchoolDetail.moc"
