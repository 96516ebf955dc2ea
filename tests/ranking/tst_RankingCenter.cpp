// The ranking center over the shipped catalogue and band table: the overlay while the worker
// searches, rank order and badges, the bands through the filter screen, coming back without a
// new search, an empty result, a screen closed mid-search, and the share texts.
#include "app/chrome/ZYScreenOpeners.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/RowHeightCache.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Toolbar.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"
#include "ranking/ZYRankingCenterSchoolCell.h"
#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingFilterByRankingViewController.h"
#include "ranking/ZYRankingFilterViewController.h"
#include "ranking/ZYRankingInstall.h"
#include "ranking/ZYRankingSearchDataSource.h"
#include "schools/search/ZYSchoolRankingMapping.h"
#include "support/CatalogueReads.h"
#include "support/NavigationHome.h"

#include <QApplication>
#include <QThreadPool>
#include <QSemaphore>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace kit::ui;

namespace {
// Milliseconds, used both as the limit for waiting on a search and as the limit a gated search
// waits for its permit. A gate that is never released therefore gives up by itself, and the wait
// for the thread pool in cleanup() still ends.
constexpr int kWait = 15000;
// The rank text an unranked school carries. It is a valid number, larger than any real rank, so
// code that only compares numbers would accept it; the tests look for the text itself.
const QString kUnranked = QStringLiteral("99999999");
const QColor kRed = kit::ui::palette::badgeRed();
const QColor kBlue = kit::ui::palette::selectionBlue();

double rank(const ZYSchool& s) { return s.USnews_Pm.toDouble(); }

// Both ends belong to the band. The tests count the catalogue with this to get their expected
// sizes, independently of the search under test.
bool inBand(const ZYSchool& s, const QString& band)
{
    const ZYSchoolRankingMapping& m = ZYSchoolRankingMapping::mapping();
    return m.minValueForPmDescription(band) <= rank(s) && rank(s) <= m.maxValueForPmDescription(band);
}
} // namespace

// Drives the real ranking center inside a navigation stack that init() builds and cleanup() takes
// down around each test. Most tests go through openCenter(), which returns once the search and its
// overlay are gone; those that look at the search while it runs push the screen themselves, two of
// them holding the worker at a semaphore. The chosen bands live in a shared data source and not in
// the screen, so they outlast a center and have to be reset between tests.
class tst_RankingCenter : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_home.start(false, QJsonObject{{"composers", QJsonObject{{"canSendMail", true}, {"canSendText", true}}}}));
        // The shared criteria are cleared before a test opens a center, since bands chosen earlier
        // would narrow its list.
        ZYRankingSearchDataSource::dataSource().reset();
        m_bands = ZYRankingSearchDataSource::dataSource().getAvailableRankingDescription();
        // The tests index the bands up to at(2), so fewer than three would read past the end of
        // the list.
        QVERIFY(m_bands.size() >= 3);
    }
    void cleanup()
    {
        // A gate hook left in place would hold up the next test's search until its permit timed
        // out.
        ZYRankingCenterViewController::setSearchHookForTesting({});
        // The openers set by the tests capture local variables by reference. Those are gone once
        // the test function returns, so the openers must not be called after it.
        ZYScreenOpeners::reset();
        ZYRankingSearchDataSource::dataSource().reset();
        // A search the test left behind still reads the catalogue: not under a store reset.
        QThreadPool::globalInstance()->waitForDone();
        m_home.stop();
    }

    void firstOpeningShowsTheOverlayThenEverySchoolInRankOrder()
    {
        // Starts with no permits, so the search stops in the hook until release() and the overlay
        // can be examined without a race. The hook holds its own shared pointer: if a check fails
        // and the test returns early, the worker may still be waiting on the semaphore.
        auto gate = std::make_shared<QSemaphore>(0);
        ZYRankingCenterViewController::setSearchHookForTesting([gate] { gate->tryAcquire(1, kWait); });
        auto* center = qobject_cast<ZYRankingCenterViewController*>(makeRankingCenterScreen());
        QVERIFY(center);
        m_home.push(center);
        QCOMPARE(center->title(), QStringLiteral("排名中心"));
        kit::ProgressHUD* hud = center->progressHUD();
        QVERIFY(hud && hud->isShown());
        QCOMPARE(hud->labelText(), QStringLiteral("正在为您查询,请等待!"));
        QCOMPARE(hud->mode(), kit::ProgressHUD::Mode::Indeterminate);
        QVERIFY(hud->isSquare());
        QVERIFY(hud->minSize().width() >= 100 && hud->minSize().height() >= 100);
        QCOMPARE(center->tableView()->numberOfRowsInSection(0), 0); // not "no match" while it searches
        gate->release();

        // The overlay goes away later than the search ends, because it fades out after the rows
        // are in, so both conditions are awaited.
        QTRY_VERIFY_WITH_TIMEOUT(!center->progressHUD() && !center->isSearching(), kWait);
        QVERIFY(!center->inSearchMode());
        const QList<ZYSchool> all = ZYDataController::sharedDataController().getAllSchools();
        const ZYSchoolListRows& shown = center->schools();
        // No band is chosen, which means the whole catalogue and not an empty list.
        QCOMPARE(shown.size(), all.size());
        QCOMPARE(center->tableView()->numberOfRowsInSection(0), all.size());
        QCOMPARE(shown.first().USnews_Pm, QStringLiteral("1"));
        // Once an unranked school has been seen, only unranked ones may follow. Row 0 was just
        // found to be rank 1, so whenever the comparison below is reached, the row before is a
        // ranked one too.
        bool unrankedSeen = false;
        for (int i = 1; i < shown.size(); ++i) {
            if (shown.at(i).USnews_Pm == kUnranked) {
                unrankedSeen = true;
                continue;
            }
            QVERIFY2(!unrankedSeen, "a ranked school after an unranked one");
            QVERIFY(rank(shown.at(i - 1)) <= rank(shown.at(i)));
        }
        // The shipped catalogue must contain an unranked school, or the check of the last row's
        // badge further down would have nothing to test.
        QVERIFY(unrankedSeen);

        // Badges: red for the first three, blue after; "无" for the unranked.
        for (int row = 0; row < 5; ++row) {
            auto* cell = qobject_cast<ZYRankingCenterSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, row}));
            QVERIFY(cell);
            QCOMPARE(cell->index(), row + 1);
            // The colour goes by position in the list: rows 0, 1 and 2 are red, row 3 is the first
            // blue one. The text goes by the school's own rank, so with tied ranks the two need
            // not agree.
            QCOMPARE(cell->sBadgeLabel()->backgroundColor(), row < 3 ? kRed : kBlue);
            QCOMPARE(cell->sBadgeLabel()->text(), shown.at(row).USnews_Pm);
            QCOMPARE(cell->sRankingValueLabel()->text(), shown.at(row).USnews_Pm);
        }
        const int last = int(shown.size()) - 1;
        // Scrolled without animation and laid out at once, so that the last row is on screen when
        // its cell is asked for.
        center->tableView()->scrollToRowAtIndexPath(IndexPath{0, last}, TableViewScrollPosition::Bottom, false);
        center->tableView()->layoutIfNeeded();
        auto* lastCell = qobject_cast<ZYRankingCenterSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, last}));
        QVERIFY(lastCell);
        QCOMPARE(lastCell->sBadgeLabel()->text(), QStringLiteral("无"));
        QCOMPARE(lastCell->sRankingValueLabel()->text(), QStringLiteral("无"));
        QCOMPARE(lastCell->sAreaValueLabel()->text(), shown.at(last).state);
    }

    // With animations on, the rows are in the table while the overlay is still up, not after
    // its fade has ended.
    void theListIsInWhileTheOverlayStillFades()
    {
        kit::ui::Animation::setAnimationsEnabled(true);
        kit::OverlayTiming::setAnimationScale(1);
        auto* center = new ZYRankingCenterViewController;
        // -1 tells "the signal never came" from "the signal came while the table was empty", which
        // would record 0.
        int rowsAtFinish = -1;
        bool overlayUpAtFinish = false;
        QObject watching; // ends the connection with this frame, whichever way the test leaves it
        // The state has to be sampled inside the signal: by the time wait() returns to the test,
        // the fade may have moved on. The watcher is declared after the two variables it guards,
        // so it is destroyed first and the lambda can't write to them afterwards.
        connect(center, &ZYRankingCenterViewController::searchFinished, &watching, [&, center] {
            rowsAtFinish = center->tableView()->numberOfRowsInSection(0);
            overlayUpAtFinish = center->progressHUD() && center->progressHUD()->isShown();
        });
        QSignalSpy finished(center, &ZYRankingCenterViewController::searchFinished);
        m_home.push(center);
        // Becomes null when the overlay is deleted, which lets the test wait for its real end and
        // not merely for it to be hidden.
        QPointer<kit::ProgressHUD> hud = center->progressHUD();
        QVERIFY(hud);
        QVERIFY(finished.wait(kWait));
        disconnect(center, &ZYRankingCenterViewController::searchFinished, &watching, nullptr);
        QVERIFY(overlayUpAtFinish);
        QCOMPARE(rowsAtFinish, int(ZYDataController::sharedDataController().getAllSchools().size()));
        QTRY_VERIFY_WITH_TIMEOUT(!hud, kWait);
        QVERIFY(!center->progressHUD());
        QCOMPARE(center->tableView()->numberOfRowsInSection(0), rowsAtFinish);
        // One search gives one signal; the end of the fade must not announce a second result.
        QCOMPARE(finished.size(), 1);
    }

    // The list a search starts from is the one the catalogue's lists share and the heights are
    // kept by names: a second opening reads and measures nothing.
    void aSecondOpeningReadsNoCatalogue()
    {
        const qsizetype all = openCenter()->schools().size();
        // Created after the first opening, so the counter sees only what the second one reads. The
        // measurement count below is likewise taken between the two.
        testing::CatalogueReads reads;
        const int measured = ZYRankingCenterViewController::rowHeightCache().measurements();
        const ZYSchoolListRows& second = openCenter()->schools();
        QCOMPARE(second.size(), all);
        // Lets work still running in the pool finish first, so that a late read would be counted
        // as well.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(reads.count(), 0);
        QCOMPARE(ZYRankingCenterViewController::rowHeightCache().measurements(), measured); // nor measures
        // Its rows point into that shared list: the search copied no record.
        QCOMPARE(second.list().get(), ZYDataController::sharedDataController().schoolList().get());
        QVERIFY(std::all_of(second.rows().cbegin(), second.rows().cend(), [&](const ZYSchool* s) { return second.holds(s); }));
    }

    void rankOrderIsStrictAndPutsUnreadableRanksLast()
    {
        auto school = [](qint32 id, const QString& pm) {
            ZYSchool s;
            s.IndexID = s.ContentID = id;
            s.USnews_Pm = pm;
            return s;
        };
        QList<ZYSchool> list{school(1, kUnranked), school(2, QString()), school(3, QStringLiteral("12")),
                             school(4, QStringLiteral("abc")), school(5, QStringLiteral(" 3")),
                             school(6, QStringLiteral("12")), school(7, QStringLiteral("1"))};
        // Traced through the sort: 1, 3, 12 and 12 give ids 7, 5, 3, 6; the 99999999 of id 1 and
        // the "abc" of id 4 count as equal and stay in input order; id 2 has no rank at all and
        // comes last. The two schools with 12 show that the sort is stable.
        ZYSchoolListRows rows = ZYSchoolListRows::ofSchools(list);
        ZYRankingCenterViewController::sortByRank(rows);
        QList<qint32> ids;
        for (const ZYSchool& s : rows)
            ids << s.IndexID;
        // Ranked by number, then the unranked (a text that is no number too), then missing ranks;
        // ties keep their order.
        QCOMPARE(ids, (QList<qint32>{7, 5, 3, 6, 1, 4, 2}));
    }

    void oneBandShowsOnlyThatBandInRankOrder()
    {
        ZYRankingCenterViewController* center = openCenter();
        const QString band = m_bands.at(1);
        // Panel rows are one ahead of m_bands because of the leading "全部" row: row 2 is
        // m_bands.at(1).
        chooseAndConfirm(center, {2}); // row 0 is "全部"
        QTRY_VERIFY_WITH_TIMEOUT(!center->isSearching() && !center->inSearchMode(), kWait);
        const ZYSchoolListRows& shown = center->schools();
        QVERIFY(!shown.isEmpty());
        int expected = 0;
        for (const ZYSchool& s : ZYDataController::sharedDataController().getAllSchools())
            expected += inBand(s, band) ? 1 : 0;
        QCOMPARE(shown.size(), expected);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY2(inBand(shown.at(i), band), qPrintable(shown.at(i).E_Name));
            if (i > 0)
                QVERIFY(rank(shown.at(i - 1)) <= rank(shown.at(i)));
        }
        // The shorter list starts its red badges again.
        auto* cell = qobject_cast<ZYRankingCenterSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
        // Red again although these schools are further down the full ranking, since the colour
        // counts rows of the list being shown.
        QCOMPARE(cell->sBadgeLabel()->backgroundColor(), kRed);
        QCOMPARE(cell->school().IndexID, shown.first().IndexID);

        // The bands stay in force for the next ranking center.
        m_home.nav->popToRootViewControllerAnimated(false);
        // Opened without touching the filter; the narrowed list can only come from the shared
        // criteria. The size is compared with the count, as the earlier list was a reference into
        // the center just popped.
        ZYRankingCenterViewController* again = openCenter();
        QCOMPARE(again->schools().size(), expected);
    }

    void twoBandsListEachSchoolOnce()
    {
        ZYRankingSearchDataSource& criteria = ZYRankingSearchDataSource::dataSource();
        // The same band twice: the band table's matches come twice, the list holds them once.
        criteria.selectRankingDescription(m_bands.at(0));
        criteria.selectRankingDescription(m_bands.at(0));
        criteria.selectRankingDescription(m_bands.at(2));
        ZYRankingCenterViewController* center = openCenter();
        const ZYSchoolListRows& shown = center->schools();
        QSet<qint32> ids;
        // The "or" counts a school once even if it fits both bands, which is what the list has to
        // do as well.
        int expected = 0;
        for (const ZYSchool& s : ZYDataController::sharedDataController().getAllSchools())
            expected += inBand(s, m_bands.at(0)) || inBand(s, m_bands.at(2)) ? 1 : 0;
        for (const ZYSchool& s : shown) {
            QVERIFY2(!ids.contains(s.IndexID), qPrintable(s.E_Name));
            ids.insert(s.IndexID);
        }
        QCOMPARE(shown.size(), expected);
    }

    void backFromTheFilterOrADetailKeepsTheListWithoutAnOverlay()
    {
        ZYRankingCenterViewController* center = openCenter();
        // A copy and not a reference, so the comparisons after each return are made against the
        // list as it was at the start.
        const ZYSchoolListRows before = center->schools();
        center->filterAction();
        m_home.nav->finishTransition();
        auto* filter = qobject_cast<ZYRankingFilterViewController*>(m_home.nav->topViewController());
        QVERIFY(filter);
        QCOMPARE(filter->title(), QStringLiteral("排名筛选"));
        ZYRankingFilterByRankingViewController* panel = filter->rankingViewController();
        // Touches a band but then leaves through pushNav() and not through the finish button, so
        // no new search may start and the list keeps its size.
        panel->tableViewDidSelectRowAtIndexPath(panel->tableView(), IndexPath{0, 1});
        filter->pushNav();
        m_home.nav->finishTransition();
        QCOMPARE(m_home.nav->topViewController(), center);
        QVERIFY(!center->progressHUD());
        QVERIFY(!center->isSearching());
        QCOMPARE(center->schools().size(), before.size());

        // A touch opens the school; coming back searches nothing.
        QList<qint32> opened;
        // Stands in for the detail screen: it notes the id and pushes a plain controller, so the
        // pop below is a true return to the center.
        ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32 id, NavigationController* nav) {
            opened << id;
            nav->pushViewController(new ViewController, false);
            return true;
        });
        center->tableView()->tapRowAtIndexPath(IndexPath{0, 2});
        QCOMPARE(opened, QList<qint32>{before.at(2).IndexID});
        // The row must not stay highlighted once the touch has been handled.
        QVERIFY(!center->tableView()->indexPathForSelectedRow());
        m_home.nav->popViewControllerAnimated(false);
        QVERIFY(!center->progressHUD());
        QVERIFY(!center->isSearching());
        QCOMPARE(center->schools().first().IndexID, before.first().IndexID);
    }

    void bandsOfNoSchoolSayNothingMatches()
    {
        ZYRankingSearchDataSource::dataSource().selectRankingDescription(QStringLiteral("no such band"));
        ZYRankingCenterViewController* center = openCenter();
        QVERIFY(center->schools().isEmpty());
        // An empty result has one row, the message, while a running search has none. Code that
        // takes the row count for the number of schools is wrong by one here.
        QCOMPARE(center->tableView()->numberOfRowsInSection(0), 1);
        TableViewCell* cell = center->tableView()->cellForRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(cell && !qobject_cast<ZYRankingCenterSchoolCell*>(cell));
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("没有匹配内容，建议减少筛选条件"));
        int opened = 0;
        // Counts calls only. Tapping the message row must not reach the opener, as there is no
        // school behind it.
        ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32, NavigationController*) { return ++opened > 0; });
        center->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QCOMPARE(opened, 0);
    }

    void aScreenClosedWhileSearchingTakesItsOverlayAlong()
    {
        auto gate = std::make_shared<QSemaphore>(0);
        ZYRankingCenterViewController::setSearchHookForTesting([gate] { gate->tryAcquire(1, kWait); });
        // A guarded pointer, because the test deletes the screen itself while the search is held
        // at the gate.
        QPointer<ZYRankingCenterViewController> center = new ZYRankingCenterViewController;
        m_home.push(center);
        QPointer<kit::ProgressHUD> hud = center->progressHUD();
        QVERIFY(hud);
        delete center.data();
        QVERIFY(!hud || !hud->isShown());
        // Released only after the screen is gone, so the search is certain to finish without a
        // receiver.
        gate->release();
        // The worker's answer finds nobody; nothing is left over the window.
        QTRY_VERIFY(!hud);
        QVERIFY(kit::ProgressHUD::allHUDsForView(m_home.window.get()).isEmpty());
    }

    // Compared character by character, including the space at the end of the social text. The mail
    // text is HTML, so whoever shows it has to set the HTML flag; shareSheetLeadsToEachWay()
    // checks that.
    void shareTexts()
    {
        QCOMPARE(ZYRankingCenterViewController::emailSubject(),
                 QStringLiteral("推荐: 最新美国大学U.S.News排名信息, 查看历年的排名变化趋势 - 来自Plenxplenx.example"));
        QCOMPARE(ZYRankingCenterViewController::composeSNSTextContent(),
                 QStringLiteral("【分享Plenx#美国留学#最新U.S.News排名】了解最新美国大学U.S.News排名，查看历年的排名变化趋势，"
                                "就去Plenx排名中心 http://rank.plenx.example (分享自PlenxiPhone客户端) "));
        QCOMPARE(ZYRankingCenterViewController::composeSMSTextContent(),
                 QStringLiteral("在Plenx找到的美国大学排名信息，推荐给你。了解最新美国大学U.S.News排名，查看历年的排名变化趋势，"
                                "就去Plenx排名中心 http://rank.plenx.example"));
        QCOMPARE(ZYRankingCenterViewController::composeEmailTextContent(),
                 QStringLiteral("<p>在Plenx找到非常完整的美国大学排名信息，推荐给你。</p><p>了解最新美国大学U.S.News排名，"
                                "查看历年的排名变化趋势，就去Plenx排名中心 http://rank.plenx.example (分享自PlenxiPhone客户端)</p>"
                                "<p>你也可以下载客户端，让美国留学一手掌控！http://app.plenx.example</p>"));
    }

    void shareSheetLeadsToEachWay_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected"); // "editor", "mail", "message" or "" for nothing
        QTest::newRow("social") << "通过社交网络" << "editor";
        QTest::newRow("mail") << "通过电子邮件" << "mail";
        QTest::newRow("message") << "通过短信" << "message";
        QTest::newRow("cancel") << "取消" << "";
    }
    void shareSheetLeadsToEachWay()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        // Empty until the opener is called, so a request with blank fields can still be told from
        // no request.
        std::optional<ZYShareEditorRequest> request;
        ZYScreenOpeners::setShareEditorOpener([&request](const ZYShareEditorRequest& r, NavigationController*) {
            request = r;
            return true;
        });
        ZYRankingCenterViewController* center = openCenter();
        QVERIFY(m_home.nav->isToolbarShown());
        QCOMPARE(center->toolbarItems().size(), 2);
        QCOMPARE(center->toolbarItems().first()->customView(), center->shareButton());
        // Taken before the share button is pressed, so that the editor can be shown to add exactly
        // one transition.
        const int transitions = m_home.nav->view()->transitionCount();
        center->shareButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        kit::ActionSheet* sheet = center->actionSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString());
        QCOMPARE(sheet->numberOfButtons(), 4);
        QCOMPARE(sheet->buttonTitleAtIndex(3), QStringLiteral("取消"));
        // Found by title and not by position; -1 remains if the sheet has no such button.
        int index = -1;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            index = sheet->buttonTitleAtIndex(i) == button ? i : index;
        sheet->clickButtonAtIndex(index);
        QTRY_VERIFY(!center->actionSheet());

        // Each data row checks all three ways, so a button that opened its own screen and another
        // one besides would fail. For "取消" all three must be absent.
        QCOMPARE(request.has_value(), expected == QLatin1String("editor"));
        auto* mail = qobject_cast<kit::MailComposeViewController*>(center->modalViewController());
        auto* message = qobject_cast<kit::MessageComposeViewController*>(center->modalViewController());
        QCOMPARE(mail != nullptr, expected == QLatin1String("mail"));
        QCOMPARE(message != nullptr, expected == QLatin1String("message"));
        if (request) {
            QCOMPARE(request->sourceType, 3u);
            QVERIFY(request->sharedImageName.isEmpty() && request->sharedImage.isNull());
            QCOMPARE(request->sharedText, ZYRankingCenterViewController::composeSNSTextContent());
            QCOMPARE(request->sharedDictionary.value("summary").toString(),
                     ZYRankingCenterViewController::composeSNSTextContent() + QStringLiteral(" http://app.plenx.example"));
            QCOMPARE(request->sharedDictionary.value("title").toString(), QStringLiteral("查看美国大学最新TIMES综合排名和专业排名"));
            QCOMPARE(request->sharedDictionary.value("url").toString(),
                     QStringLiteral("http://www.timeshighereducation.co.uk/world-university-rankings/"));
            QCOMPARE(m_home.nav->view()->transitionCount(), transitions + 1);
            QCOMPARE(m_home.nav->view()->lastTransition()->type, Transition::Type::MoveIn);
            QCOMPARE(m_home.nav->view()->lastTransition()->subtype, Transition::Subtype::FromTop);
        }
        if (mail) {
            QCOMPARE(mail->subject(), ZYRankingCenterViewController::emailSubject());
            QVERIFY(mail->isBodyHTML());
            QCOMPARE(mail->messageBody(), ZYRankingCenterViewController::composeEmailTextContent());
        }
        if (message)
            QCOMPARE(message->body(), ZYRankingCenterViewController::composeSMSTextContent());
        if (expected.isEmpty())
            QVERIFY(!center->modalViewController());
    }

    void withoutAMailAccountItSaysSo()
    {
        // Overrides the settings init() started with, before the center is opened.
        m_home.home->writeUserSettings({{"composers", QJsonObject{{"canSendMail", false}}}});
        ZYRankingCenterViewController* center = openCenter();
        // The return value says whether the composer was put up; without an account the alert
        // takes its place and nothing is presented.
        QVERIFY(!center->showEmailPicker());
        QVERIFY(!center->modalViewController());
        kit::AlertView* alert = center->noMailAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->message(), QStringLiteral("请先设置邮件账户"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
        alert->clickButtonAtIndex(0);
        QTRY_VERIFY(!center->noMailAlert());
    }

    void barButtons()
    {
        ZYRankingCenterViewController* center = openCenter();
        auto* back = qobject_cast<Button*>(center->navigationItem()->leftBarButtonItem()->customView());
        QCOMPARE(back->currentBackgroundImageName(), QStringLiteral("back_button.png"));
        QCOMPARE(back->frame().size(), QSizeF(48, 29));
        QCOMPARE(center->searchButton()->currentBackgroundImageName(), QStringLiteral("navigation_search_button.png"));
        QCOMPARE(center->shareButton()->currentBackgroundImageName(), QStringLiteral("share_no_icon.png"));
        back->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_home.nav->finishTransition();
        // Only the root screen is left, so the back button removed the center itself.
        QCOMPARE(m_home.nav->viewControllers().size(), 1);
        QCOMPARE(m_home.nav->view()->lastTransition()->type, Transition::Type::Fade);
        QCOMPARE(m_home.nav->view()->lastTransition()->duration, 0.4);
    }

private:
    ZYRankingCenterViewController* openCenter()
    {
        auto* center = new ZYRankingCenterViewController;
        m_home.push(center);
        // The QtTest macros leave with a plain return, which a function returning a pointer can't
        // contain, hence the lambda. A timeout is recorded as a failure but ends only the lambda:
        // the center is returned regardless and the caller carries on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!center->isSearching() && !center->progressHUD(), kWait); }();
        return center;
    }
    // Through the filter screen: rows of the band panel touched, then the finish button.
    void chooseAndConfirm(ZYRankingCenterViewController* center, const QList<int>& rows)
    {
        // Ends with the center on top, but its new search may still be running, so the caller has
        // to wait before reading the list. A failed check here returns from this helper only, not
        // from the test.
        center->searchButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_home.nav->finishTransition();
        auto* filter = qobject_cast<ZYRankingFilterViewController*>(m_home.nav->topViewController());
        QVERIFY(filter);
        QCOMPARE(filter->centerViewController(), center);
        ZYRankingFilterByRankingViewController* panel = filter->rankingViewController();
        for (int row : rows)
            panel->tableView()->tapRowAtIndexPath(IndexPath{0, row});
        // The finish button is what applies the touched rows; leaving by another way keeps the old
        // list.
        qobject_cast<Button*>(filter->navigationItem()->rightBarButtonItem()->customView())
            ->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_home.nav->finishTransition();
        QCOMPARE(m_home.nav->topViewController(), center);
    }

    testing::NavigationHome m_home;
    // In the order of the filter panel, where m_bands.at(n) is row n + 1. Read again by init() for
    // each test.
    QStringList m_bands;
};

QTEST_MAIN(tst_RankingCenter)
#include "tst_RankingCenter.moc"
