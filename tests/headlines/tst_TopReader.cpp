// The headline reader: pages and their one web view, read marks, the article page, links,
// collecting, the related-schools and share sheets with their texts, and a list that shrinks.
#include "HeadlinesFixture.h"
#include "support/NavigationWitness.h"
#include "support/WebEngineMain.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "headlines/ZYTopScrollViewController.h"
#include "kit/automation/Driver.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace kit::ui;

namespace {
constexpr int kLoad = 30000; // the engine's first start is slow on a loaded machine

// Ids run from 100 to 109 and dates from 2000 down to 1991, newest first as in a feed. Just index
// 4 can carry school ids, which is why the school tests open the reader there or page to it.
QList<ZYTop> tenTops(const QString& schoolsOf4 = QString())
{
    QList<ZYTop> tops;
    for (int i = 0; i < 10; ++i)
        tops << headlines_test::top(100 + i, 2000 - i, i == 4 ? schoolsOf4 : QString());
    return tops;
}
} // namespace

// Opens the reader on a small navigation stack and checks it against the user's store and the web
// engine. open() wraps a list in m_source, which the reader and the test share, so a test can
// change the list under an open reader. Tests that must see a page load take two steps: open()
// with show set to false creates the web view, spies and delegates are attached, and appear() then
// pushes the reader. Without that gap a load could end before anyone listened. The remaining tests
// push at once and read state directly.
class tst_TopReader : public QObject {
    Q_OBJECT

    // Set once the engine has reported the end of a main-frame load of `url` that the reader
    // refused: after that report the refused address can no longer replace the page.
    struct RefusalWatch {
        // Context object of the connection below. The lambda captures `this`, so the connection
        // must end with the watch, which may go before the page does. Being a QObject, it also
        // keeps the struct from being copied, which would leave the lambda pointing at the
        // original.
        QObject scope;
        bool ended = false;
        // Has to be built before the navigation is triggered, as a signal sent earlier is lost.
        RefusalWatch(kit::WebView* page, const QUrl& url)
        {
            QObject::connect(page->page(), &QWebEnginePage::loadingChanged, &scope, [this, url](const QWebEngineLoadingInfo& info) {
                // Whatever follows the start counts as the end, be it stopped, failed or
                // succeeded. The exact address is compared, so the article's own load does not set
                // the flag.
                if (info.url() == url && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                    ended = true;
            });
        }
    };

private slots:
    // Runs before each test and each data row, so marks and read states are looked up in a newly
    // started service environment. The two schools come from the catalogue itself, so the tests do
    // not depend on particular ids or names.
    void init()
    {
        QVERIFY(m_service.start());
        kit::OverlayTiming::setDelayScale(1);
        ZYDataController::sharedDataController().checkAndCreateDatabase();
        ZYAppDataController::dataController().checkAndCreateDatabase();
        m_root = new ViewController;
        QVERIFY(headlines_test::showInNavigation(m_window, m_root, m_nav));
        const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
        QVERIFY(schools.size() > 2);
        m_school = schools.at(0);
        m_school2 = schools.at(1);
    }
    // The openers are static and hold lambdas that capture local variables of a test by reference,
    // so they must go before another test could call them. The window and its screens are taken
    // down while the service is still running.
    void cleanup()
    {
        ZYScreenOpeners::reset();
        m_window.reset();
        m_source.reset();
        m_service.stop();
    }

    // A page is 320 wide, so index 3 rests at offset 960 and its web view sits at that x. Only the
    // opened page gets a web view and a read mark, although ten pages exist. A content height of 1
    // leaves nothing to scroll vertically.
    void opensAtItsIndexAndMarksItRead()
    {
        ZYTopScrollViewController* reader = open(tenTops(), 3);
        QCOMPARE(reader->title(), QStringLiteral("动态详情"));
        QCOMPARE(reader->pageCount(), 10);
        QCOMPARE(reader->activeIndex(), 3);
        QCOMPARE(reader->hScrollView()->contentOffset(), QPointF(3 * 320, 0));
        QCOMPARE(reader->hScrollView()->contentSize().width(), 10 * 320.0);
        QCOMPARE(reader->hScrollView()->contentSize().height(), 1.0);
        QVERIFY(reader->hScrollView()->isPagingEnabled());
        QVERIFY(reader->webViewAtIndex(3));
        QCOMPARE(reader->webViewAtIndex(3)->frame().x(), 3 * 320.0);
        QCOMPARE(reader->liveWebViewCount(), 1);
        QVERIFY(!reader->webViewAtIndex(3)->isJavaScriptEnabled());
        QVERIFY(!reader->webViewAtIndex(3)->isLocalFileAccessEnabled());
        ZYAppDataController& user = ZYAppDataController::dataController();
        QVERIFY(user.isTopRead(m_source->tops().at(3)));
        QVERIFY(!user.isTopRead(m_source->tops().at(2)));
        QVERIFY(!user.isTopRead(m_source->tops().at(0))); // the page under the first offset is not taken
        QVERIFY(!m_nav->isToolbarHidden());
        QVERIFY(!m_nav->isNavigationBarHidden());
    }

    // The active page changes once more than half of its neighbour is in view, and everything else
    // follows from that change: the one web view moves, the new page is marked read, and both the
    // collection picture and the schools button are set again. Page 4 is marked and given a school
    // beforehand, so each of these differs visibly from page 3.
    void pagingKeepsOneWebView()
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        const QList<ZYTop> tops = tenTops(QString::number(m_school.IndexID));
        user.setTopMarked(tops.at(4), true);
        ZYTopScrollViewController* reader = open(tops, 3);
        QVERIFY(reader->schoolsButton()->isHidden());
        QCOMPARE(reader->favoriteButton()->currentBackgroundImageName(), QStringLiteral("collection_no_icon.png"));

        // More than half of page 4 in view.
        reader->hScrollView()->setContentOffset(QPointF(3 * 320 + 161, 0));
        // The offset is 1121 and page 4 begins at 1280, so 161 of its 320 points are showing, one
        // more than half.
        QCOMPARE(reader->activeIndex(), 4);
        QVERIFY(reader->webViewAtIndex(4));
        QVERIFY(!reader->webViewAtIndex(3));
        QVERIFY(!reader->webViewAtIndex(5));
        QCOMPARE(reader->liveWebViewCount(), 1);
        QVERIFY(user.isTopRead(tops.at(4)));
        QVERIFY(!user.isTopRead(tops.at(5)));
        QCOMPARE(reader->favoriteButton()->currentBackgroundImageName(), QStringLiteral("collection_yes_icon.png"));
        QVERIFY(!reader->schoolsButton()->isHidden());
        QCOMPARE(reader->schoolIdentifiersForVisibleTop().size(), 1);

        // Less than half of page 3 back in view: still page 4.
        reader->hScrollView()->setContentOffset(QPointF(4 * 320 - 150, 0));
        // At offset 1130 page 3 shows 150 points and page 4 still 170, so nothing switches back.
        QCOMPARE(reader->activeIndex(), 4);
        // A bounce past the end is not taken.
        reader->hScrollView()->setContentOffset(QPointF(9 * 320, 0));
        QCOMPARE(reader->activeIndex(), 9);
        reader->hScrollView()->setContentOffset(QPointF(9 * 320 + 200, 0));
        // Offset 3080 lies 9.6 pages in and would round to a page 10 that does not exist; the
        // index must stay within 0 to 9.
        QCOMPARE(reader->activeIndex(), 9);
        QCOMPARE(reader->liveWebViewCount(), 1);
    }

    // A user's swipe, animations on: the pages glide and come to rest on a whole page, with the
    // toolbar following the page at rest, on both screens.
    void swipeComesToRestOnAWholePage_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::newRow("480") << false;
        QTest::newRow("568") << true;
    }
    // The screen size has to be set before the window is built, so the window from init() is
    // dropped and the navigation made anew. Animations are switched on after the reader is open,
    // so just the swipes glide.
    void swipeComesToRestOnAWholePage()
    {
        QFETCH(bool, tall);
        m_window.reset();
        Screen::setTall(tall);
        m_root = new ViewController;
        QVERIFY(headlines_test::showInNavigation(m_window, m_root, m_nav));
        QCOMPARE(m_window->height(), tall ? 568 : 480);
        ZYAppDataController& user = ZYAppDataController::dataController();
        const QList<ZYTop> tops = tenTops(QString::number(m_school.IndexID));
        user.setTopMarked(tops.at(4), true);
        ZYTopScrollViewController* reader = open(tops, 3);
        QVERIFY(reader->webViewAtIndex(3));
        kit::ui::Animation::setAnimationsEnabled(true);
        kit::automation::Driver driver(m_window.get());
        ScrollView* pages = reader->hScrollView();
        const double width = pages->bounds().width();
        // Tracking covers the finger on the glass and decelerating the glide after it. Both must
        // be over, or the offset would be read in mid-movement.
        auto atRest = [&] { return !pages->isDecelerating() && !pages->isTracking(); };

        struct Step {
            kit::automation::SwipeDirection direction;
            int page;
        };
        // From page 3 the swipes lead to 4, 5 and back to 4. Page 4 is thus entered from both
        // sides, and the picture and the schools button have to change in both directions.
        for (const Step& step : {Step{kit::automation::SwipeDirection::Left, 4}, Step{kit::automation::SwipeDirection::Left, 5},
                                 Step{kit::automation::SwipeDirection::Right, 4}}) {
            QVERIFY2(driver.swipe(step.direction, pages), qPrintable(driver.lastError()));
            QTRY_VERIFY2_WITH_TIMEOUT(atRest(), qPrintable(QStringLiteral("offset %1, tracking %2, decelerating %3")
                                                               .arg(pages->contentOffset().x())
                                                               .arg(pages->isTracking())
                                                               .arg(pages->isDecelerating())),
                                      5000);
            QCOMPARE(pages->contentOffset(), QPointF(step.page * width, 0));
            QCOMPARE(reader->activeIndex(), step.page);
            QVERIFY(reader->webViewAtIndex(step.page));
            QCOMPARE(reader->liveWebViewCount(), 1);
            QVERIFY(user.isTopRead(tops.at(step.page)));
            const bool page4 = step.page == 4;
            QCOMPARE(reader->favoriteButton()->currentBackgroundImageName(),
                     page4 ? QStringLiteral("collection_yes_icon.png") : QStringLiteral("collection_no_icon.png"));
            QCOMPARE(reader->schoolsButton()->isHidden(), !page4);
            // The page at rest fills the screen: its web view is where the pages show.
            kit::WebView* page = reader->webViewAtIndex(step.page);
            QCOMPARE(page->mapTo(pages, QPoint(0, 0)), QPoint(0, 0));
            QCOMPARE(page->size(), pages->size());
        }
        // Both settings are static and would carry over to the next test, which expects jumps
        // without animation on the short screen.
        kit::ui::Animation::setAnimationsEnabled(false);
        Screen::setTall(false);
    }

    // The title is plain text and gets escaped, while the content is already HTML and goes in
    // untouched. The date is the local day in China, eight hours ahead of UTC: noon UTC on the
    // 30th is 20:00 the same day, but 20:00 UTC is 04:00 on the 31st. This relies on the time zone
    // set in main().
    void articlePageIsTheFilledTemplate()
    {
        ZYTop top = headlines_test::top(7, qint32(QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
        top.title = QStringLiteral("耶鲁<大学>&录取");
        top.content = QStringLiteral("<p id=\"x\">正文<b>加粗</b></p>");
        const QString html = ZYTopScrollViewController::handledHTMLContent(top);
        QVERIFY(html.contains(QStringLiteral("耶鲁&lt;大学&gt;&amp;录取")));
        QVERIFY(!html.contains(QStringLiteral("<大学>")));
        QVERIFY(html.contains(QStringLiteral("<p id=\"x\">正文<b>加粗</b></p>")));
        QVERIFY(html.contains(QStringLiteral("2013-12-30")));
        QVERIFY(html.contains(QStringLiteral("class=\"body\"")));
        QVERIFY(html.contains(QStringLiteral("max-width: 100%")));
        top.publishDate = qint32(QDateTime(QDate(2013, 12, 30), QTime(20, 0), Qt::UTC).toSecsSinceEpoch());
        QVERIFY(ZYTopScrollViewController::handledHTMLContent(top).contains(QStringLiteral("2013-12-31")));
    }

    // Asks the reader twice: first by calling its delegate method directly, then through a real
    // click in the engine. The direct calls fix the rule for the two navigation types, and the
    // click shows that the engine's question arrives as LinkClicked.
    void pageRendersAndRefusesLinks()
    {
        QList<ZYTop> tops = tenTops();
        tops[2].title = QStringLiteral("斯坦福大学新闻");
        // A link as large as the page, so a touch anywhere below the heading lands on it.
        const QUrl target(m_service.server->baseURL() + QStringLiteral("/elsewhere"));
        tops[2].content = QStringLiteral("<a href=\"%1\" style=\"display:block;height:1200px\">链接</a>").arg(target.toString());
        ZYTopScrollViewController* reader = open(tops, 2, false);
        kit::WebView* page = reader->webViewAtIndex(2);
        QVERIFY(page);
        QSignalSpy done(page, &kit::WebView::didFinishLoad);
        appear(reader);
        // The load may already have ended inside appear(); wait() looks just for a further signal
        // and would then run into its timeout. Counting first covers that case.
        QVERIFY(done.count() > 0 || done.wait(kLoad));
        QTRY_COMPARE_WITH_TIMEOUT(page->pageTitle(), QStringLiteral("斯坦福大学新闻"), 5000);
        QCOMPARE(page->url().scheme(), kit::WebEngine::resourceScheme());
        // A touched link goes nowhere; loads made by program do.
        QVERIFY(!reader->webViewShouldStartLoadWithRequestNavigationType(page, target, kit::WebViewNavigationType::LinkClicked));
        QVERIFY(reader->webViewShouldStartLoadWithRequestNavigationType(page, target, kit::WebViewNavigationType::Other));
        QVERIFY(page->delegate() == reader);

        // A real touch on the link: the reader is asked about a link click and refuses it.
        struct Witness : kit::WebViewDelegate {
            kit::WebViewDelegate* reader = nullptr;
            QList<std::pair<QUrl, kit::WebViewNavigationType>> asked;
            bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView* v, const QUrl& url,
                                                                  kit::WebViewNavigationType type) override
            {
                asked.append({url, type});
                return reader->webViewShouldStartLoadWithRequestNavigationType(v, url, type);
            }
        } witness;
        witness.reader = reader;
        page->setDelegate(&witness);
        const QUrl shown = page->url();
        // The engine view takes its input through an inner widget, which it names as its focus
        // proxy. A click sent to the outer view would not reach the page.
        QWidget* surface = page->engineView()->focusProxy();
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(surface->isVisible(), 5000);
        // Set up before the click so that the end of the refused load cannot slip by.
        RefusalWatch refusal(page, target);
        // The engine tells no one when its first frame is up; a touch before it is lost.
        QTest::qWait(300);
        // The middle of a 320-wide page, 300 down, well inside the link block of 1200 pixels.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(160, 300));
        QTRY_VERIFY_WITH_TIMEOUT(!witness.asked.isEmpty(), 10000);
        QCOMPARE(witness.asked.constLast().first, target);
        QCOMPARE(witness.asked.constLast().second, kit::WebViewNavigationType::LinkClicked);
        // The address is compared after the engine is done with the refused load. Compared right
        // after the click, it would still be the old one even if the link were about to open.
        QTRY_VERIFY_WITH_TIMEOUT(refusal.ended, 10000);
        QCOMPARE(page->url(), shown);
        QCOMPARE(page->pageTitle(), QStringLiteral("斯坦福大学新闻"));
        // The witness is a local and dies with this function, while the page lives on until
        // cleanup().
        page->setDelegate(reader);
    }

    // Hostile or large articles: a page of any size renders; nothing the article starts itself
    // replaces it.
    void hugeArticleRenders()
    {
        // QWebEngineView::setHtml() does not display content above 2 MB, so an article of 3 MiB
        // has to reach the engine by another way. The check on the scheme at the end shows that it
        // is served through the resource scheme.
        QList<ZYTop> tops = tenTops();
        tops[1].title = QStringLiteral("三兆字节的文章");
        const QString paragraph = QStringLiteral("<p>美国大学申请季的长篇报道，段落重复以撑大篇幅。</p>");
        // The length counts in UTF-8 bytes, as a Chinese character takes three. The paragraph has
        // 76 bytes and 3145728 / 76 rounds down to 41391, which falls 12 bytes short; the added 1
        // carries the text over the limit.
        const qsizetype copies = 3 * 1024 * 1024 / paragraph.toUtf8().size() + 1;
        tops[1].content = paragraph.repeated(copies) + QStringLiteral("<p id=\"end\">完</p>");
        QVERIFY(tops[1].content.toUtf8().size() > 3 * 1024 * 1024);
        ZYTopScrollViewController* reader = open(tops, 1, false);
        kit::WebView* page = reader->webViewAtIndex(1);
        QVERIFY(page);
        QSignalSpy done(page, &kit::WebView::didFinishLoad);
        QSignalSpy failed(page, &kit::WebView::didFailLoad);
        appear(reader);
        QVERIFY(done.count() > 0 || done.wait(kLoad));
        QCOMPARE(failed.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(page->pageTitle(), QStringLiteral("三兆字节的文章"), 10000);
        QCOMPARE(page->url().scheme(), kit::WebEngine::resourceScheme());
    }

    // Nobody touches anything here: the article itself asks to leave, with a delay of 0 seconds.
    // Witness and watch are therefore in place before appear(), because the refresh can follow
    // directly on the load.
    void metaRefreshIsRefused()
    {
        QList<ZYTop> tops = tenTops();
        tops[2].title = QStringLiteral("原文");
        const QUrl target(m_service.server->baseURL() + QStringLiteral("/refreshed"));
        tops[2].content = QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\"><p>正文</p>").arg(target.toString());
        ZYTopScrollViewController* reader = open(tops, 2, false);
        kit::WebView* page = reader->webViewAtIndex(2);
        QVERIFY(page);
        testing::NavigationWitness witness(reader);
        page->setDelegate(&witness);
        RefusalWatch refusal(page, target);
        QSignalSpy done(page, &kit::WebView::didFinishLoad);
        appear(reader);
        QVERIFY(done.count() > 0 || done.wait(kLoad));
        // The refresh is asked about and refused; the article stays.
        QTRY_VERIFY_WITH_TIMEOUT(witness.wasAsked(target), 10000);
        // The second value is the reader's answer. The refresh target must have been refused and
        // whatever else was asked, such as the article's own page, allowed.
        for (const auto& a : std::as_const(witness.asked))
            QCOMPARE(a.second, a.first != target);
        // Being asked is not enough: the title and scheme prove something once the refused load is
        // over and can no longer replace the article.
        QTRY_VERIFY_WITH_TIMEOUT(refusal.ended, 10000);
        QCOMPARE(page->pageTitle(), QStringLiteral("原文"));
        QCOMPARE(page->url().scheme(), kit::WebEngine::resourceScheme());
        page->setDelegate(reader);
    }

    // The same action toggles: the first call, through the button, adds the mark, and the second,
    // made directly, takes it away. Store, notice and picture are checked after both, since they
    // have to agree.
    void collectingTwice()
    {
        ZYTopScrollViewController* reader = open(tenTops(), 0);
        const ZYTop top = m_source->tops().at(0);
        reader->favoriteButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QVERIFY(ZYAppDataController::dataController().isTopMarked(top));
        expectNotice(QStringLiteral("收藏成功"));
        QCOMPARE(reader->favoriteButton()->currentBackgroundImageName(), QStringLiteral("collection_yes_icon.png"));
        // expectNotice() accepts exactly one overlay, so the first notice is cleared before the
        // second action. Its removal may need the event loop, hence the waiting check that
        // follows.
        for (kit::ProgressHUD* hud : kit::ProgressHUD::allHUDsForView(m_nav->view()))
            hud->hide(false);
        QTRY_VERIFY(kit::ProgressHUD::allHUDsForView(m_nav->view()).isEmpty());
        reader->favorite();
        QVERIFY(!ZYAppDataController::dataController().isTopMarked(top));
        expectNotice(QStringLiteral("取消收藏成功"));
        QCOMPARE(reader->favoriteButton()->currentBackgroundImageName(), QStringLiteral("collection_no_icon.png"));
    }

    // The unknown id stands between two known ones on purpose. It is dropped, so button 1 must
    // open the second known school; taking the button number as a position in the raw id list
    // would hit 99999999 instead.
    void relatedSchoolsSheet()
    {
        const QString ids = QStringLiteral("%1,99999999,%2").arg(m_school.IndexID).arg(m_school2.IndexID);
        ZYTopScrollViewController* reader = open(tenTops(ids), 4);
        QCOMPARE(reader->schoolIdentifiersForVisibleTop().size(), 2);
        QCOMPARE(reader->schoolIdentifiersForVisibleTop().at(0).SchoolID, m_school.IndexID);
        QCOMPARE(reader->schoolIdentifiersForVisibleTop().at(0).SchoolName, m_school.S_Name);
        QVERIFY(!reader->schoolsButton()->isHidden());

        qint32 opened = 0;
        // A missing navigation controller is recorded as -1, so the later comparison with the
        // school's id also proves that one was passed.
        ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32 id, NavigationController* nav) {
            opened = nav ? id : -1;
            return true;
        });
        reader->schoolsButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        kit::ActionSheet* sheet = reader->visibleSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString());
        QCOMPARE(sheet->numberOfButtons(), 3);
        QCOMPARE(sheet->buttonTitleAtIndex(0), m_school.S_Name);
        QCOMPARE(sheet->buttonTitleAtIndex(1), m_school2.S_Name);
        QCOMPARE(sheet->buttonTitleAtIndex(2), QStringLiteral("取消"));
        QCOMPARE(sheet->cancelButtonIndex(), 2);
        sheet->clickButtonAtIndex(1);
        QTRY_COMPARE(opened, m_school2.IndexID);

        // Cancel opens nothing.
        opened = 0;
        reader->showInvolvedSchoolsSheet();
        QTRY_VERIFY(reader->visibleSheet());
        reader->visibleSheet()->clickButtonAtIndex(2);
        // Waits until the sheet is gone before looking at `opened`; checked straight after the
        // click, the 0 could merely mean that nothing had happened yet.
        QTRY_VERIFY(!reader->visibleSheet());
        QCOMPARE(opened, 0);
    }

    // Qt Test calls the data function before init(), when m_school is not filled yet. The rows
    // therefore carry the word KNOWN, and the test puts the real id in its place.
    void relatedSchoolsButtonRules_data()
    {
        QTest::addColumn<QString>("schoolIDs");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("shown");
        QTest::newRow("known school") << "KNOWN" << true << true;
        QTest::newRow("school headlines screen") << "KNOWN" << false << false;
        QTest::newRow("only unknown schools") << "99999999,88888888" << true << false;
        QTest::newRow("no schools") << "" << true << false;
    }
    // Builds the reader by hand because open() always makes the schools available. The button
    // needs both conditions: the screen allows it, and at least one id is found in the catalogue.
    void relatedSchoolsButtonRules()
    {
        QFETCH(QString, schoolIDs);
        QFETCH(bool, available);
        QFETCH(bool, shown);
        schoolIDs.replace(QStringLiteral("KNOWN"), QString::number(m_school.IndexID) + QStringLiteral(",99999999"));
        auto source = std::make_shared<ZYTopListDataSource>(tenTops(schoolIDs));
        auto* reader = new ZYTopScrollViewController(source, 4);
        reader->setInvolvedSchoolsAvailable(available);
        m_nav->pushViewController(reader, false);
        m_nav->finishTransition();
        QCOMPARE(!reader->schoolsButton()->isHidden(), shown);
        if (shown)
            QCOMPARE(reader->schoolIdentifiersForVisibleTop().size(), 1); // 99999999 is not in the catalogue
    }

    // The four buttons lead to social networks, mail, text message and cancel, in this order; the
    // two composers have tests of their own below. Here button 0 has to deliver the complete
    // request, with the same text as shared text and as the start of the summary.
    void shareSheetDispatch()
    {
        QList<ZYTop> tops = tenTops();
        tops[1].title = QStringLiteral("哥伦比亚大学");
        tops[1].url = QStringLiteral("http://www.plenx.example/top/101");
        ZYTopScrollViewController* reader = open(tops, 1);

        std::optional<ZYShareEditorRequest> shared;
        // The request is stored just when a navigation controller comes with it, so has_value()
        // covers both.
        ZYScreenOpeners::setShareEditorOpener([&shared](const ZYShareEditorRequest& r, NavigationController* nav) {
            if (nav)
                shared = r;
            return true;
        });
        kit::ActionSheet* sheet = showShareSheet(reader);
        QCOMPARE(sheet->tag(), 200);
        QCOMPARE(sheet->numberOfButtons(), 4);
        QCOMPARE(sheet->buttonTitleAtIndex(0), QStringLiteral("通过社交网络"));
        QCOMPARE(sheet->buttonTitleAtIndex(1), QStringLiteral("通过电子邮件"));
        QCOMPARE(sheet->buttonTitleAtIndex(2), QStringLiteral("通过短信"));
        QCOMPARE(sheet->buttonTitleAtIndex(3), QStringLiteral("取消"));
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        // Taken before the click so that exactly one transition can be counted. The editor then
        // slides in from the top in 0.4 s at constant speed.
        const int transitionsBefore = m_nav->view()->transitionCount();
        sheet->clickButtonAtIndex(0);
        QTRY_VERIFY(shared.has_value());
        const QString text = QStringLiteral("【分享Plenx#美国留学#最头条】 哥伦比亚大学 http://www.plenx.example/top/101 (分享自PlenxiPhone客户端)");
        QCOMPARE(shared->sourceType, 5u);
        QCOMPARE(shared->sharedText, text);
        QVERIFY(shared->sharedImageName.isEmpty());
        QVERIFY(shared->sharedImage.isNull());
        QCOMPARE(shared->sharedDictionary.value("summary").toString(), text + QStringLiteral(" http://app.plenx.example"));
        QCOMPARE(shared->sharedDictionary.value("title").toString(), QStringLiteral("哥伦比亚大学"));
        QCOMPARE(shared->sharedDictionary.value("url").toString(), QStringLiteral("http://www.plenx.example/top/101"));
        QCOMPARE(m_nav->view()->transitionCount(), transitionsBefore + 1);
        QCOMPARE(*m_nav->view()->lastTransition(),
                 Transition::moveIn(0.4, Transition::Subtype::FromTop, AnimationCurve::Linear));

        // Cancel does nothing.
        shared.reset();
        // Opened a second time after `shared` was emptied, so a request left over from the first
        // round cannot hide or fake a result.
        sheet = showShareSheet(reader);
        sheet->clickButtonAtIndex(3);
        QTRY_VERIFY(!reader->visibleSheet());
        QVERIFY(!shared);
        QVERIFY(m_window->modalStack().isEmpty());
    }

    // The subject is plain text and keeps its angle brackets, while the body is HTML, so the
    // brackets in the title and the ampersand in the address are escaped there.
    void mailComposer()
    {
        QList<ZYTop> tops = tenTops();
        tops[0].title = QStringLiteral("普林斯顿<新闻>");
        tops[0].url = QStringLiteral("http://www.plenx.example/top/100?a=1&b=2");
        m_service.home->writeUserSettings(QJsonObject{{"composers", QJsonObject{{"canSendMail", true}}}});
        // Stands in for the mail program, so send() starts nothing on the machine and reports
        // success. The launcher is static, which is why the last line of the test takes it out
        // again.
        kit::MailComposeViewController::setMailClientLauncher([](const QString&) { return true; });
        ZYTopScrollViewController* reader = open(tops, 0);
        showShareSheet(reader)->clickButtonAtIndex(1);
        QTRY_VERIFY(reader->modalViewController());
        auto* mail = qobject_cast<kit::MailComposeViewController*>(reader->modalViewController());
        QVERIFY(mail);
        QCOMPARE(mail->subject(), QStringLiteral("推荐留学新闻: 普林斯顿<新闻> - 来自Plenx plenx.example"));
        QVERIFY(mail->isBodyHTML());
        QCOMPARE(mail->messageBody(),
                 QStringLiteral("<p>在Plenx(http://www.plenx.example)发现一篇对你有用的文章，推荐给你。</p>"
                                "<p>普林斯顿&lt;新闻&gt; http://www.plenx.example/top/100?a=1&amp;b=2 (分享自PlenxiPhone客户端)</p>"
                                "<p>你也可以下载客户端，让美国留学一手掌控！http://app.plenx.example</p>"));
        QVERIFY(mail->toRecipients().isEmpty());
        mail->send();
        QTRY_VERIFY(!reader->modalViewController());
        kit::MailComposeViewController::setMailClientLauncher({});
    }

    // Without a mail account the user gets an alert in place of the composer. Waiting for its text
    // first makes the last check meaningful, as by then the choice has been made.
    void mailNotConfigured()
    {
        m_service.home->writeUserSettings(QJsonObject{{"composers", QJsonObject{{"canSendMail", false}}}});
        ZYTopScrollViewController* reader = open(tenTops(), 0);
        showShareSheet(reader)->clickButtonAtIndex(1);
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.waitForText(QStringLiteral("请先设置邮件账户"), 3000));
        QVERIFY(driver.hasText(QStringLiteral("确定")));
        QVERIFY(!reader->modalViewController());
    }

    void messageComposer_data()
    {
        QTest::addColumn<bool>("canSend");
        QTest::newRow("can send") << true;
        QTest::newRow("cannot send") << false;
    }
    // When texts cannot be sent, choosing the button closes the sheet and nothing else follows,
    // unlike mail, which shows an alert. When they can, the body keeps both blanks around the
    // empty address, so two stand before the bracket.
    void messageComposer()
    {
        QFETCH(bool, canSend);
        m_service.home->writeUserSettings(QJsonObject{{"composers", QJsonObject{{"canSendText", canSend}}}});
        QList<ZYTop> tops = tenTops();
        tops[0].url.clear(); // a headline without address leaves its place empty
        ZYTopScrollViewController* reader = open(tops, 0);
        showShareSheet(reader)->clickButtonAtIndex(2);
        QTRY_VERIFY(!reader->visibleSheet());
        if (!canSend) {
            // There is no event to wait for when nothing should happen; the 50 ms let the event
            // loop run so that a composer on its way would show up.
            QTest::qWait(50);
            QVERIFY(!reader->modalViewController());
            return;
        }
        QTRY_VERIFY(reader->modalViewController());
        auto* sms = qobject_cast<kit::MessageComposeViewController*>(reader->modalViewController());
        QVERIFY(sms);
        QCOMPARE(sms->body(), QStringLiteral("在Plenx发现一篇对你有用的文章，推荐给你! 头条100  (分享自PlenxiPhone客户端)"));
        sms->cancel();
        QTRY_VERIFY(!reader->modalViewController());
    }

    // The list drops from ten to five headlines while page 8 is open. The number of pages stays as
    // it was, so the reader stands on a page without a headline, and collecting and sharing must
    // do nothing: no mark, no notice, no sheet.
    void shrunkenListOffersNothing()
    {
        ZYTopScrollViewController* reader = open(tenTops(QString::number(m_school.IndexID)), 8);
        QVERIFY(reader->visibleTop());
        m_source->setTops(m_source->tops().mid(0, 5));
        // The list does not announce its change, so the test asks for both toolbar updates itself;
        // the disabled buttons checked below depend on them.
        reader->updateToolbarItem_Schools();
        reader->updateToolbarItem_Favorite();
        QVERIFY(!reader->visibleTop());
        reader->favorite();
        QVERIFY(ZYAppDataController::dataController().allTopsMarked().isEmpty());
        QVERIFY(kit::ProgressHUD::allHUDsForView(m_nav->view()).isEmpty());
        reader->showSocialSharingSheet();
        QVERIFY(!reader->visibleSheet());
        QVERIFY(!reader->shareButton()->isEnabled());
        QVERIFY(!reader->favoriteButton()->isEnabled());

        // Paging into the part that is gone shows a blank page, marks nothing, keeps one web view.
        reader->hScrollView()->setContentOffset(QPointF(9 * 320, 0));
        QCOMPARE(reader->activeIndex(), 9);
        QVERIFY(reader->webViewAtIndex(9));
        QVERIFY(!reader->webViewAtIndex(8));
        QCOMPARE(reader->liveWebViewCount(), 1);
        QVERIFY(reader->schoolsButton()->isHidden());
        // And back into what is still there.
        reader->hScrollView()->setContentOffset(QPointF(4 * 320, 0));
        QCOMPARE(reader->activeIndex(), 4);
        QVERIFY(reader->shareButton()->isEnabled());
        QVERIFY(ZYAppDataController::dataController().isTopRead(m_source->tops().at(4)));
    }

    // Here the reader gets a bare pointer to a source that is also a QObject and that somebody
    // else deletes. Afterwards visibleTop() must come back empty instead of reading freed memory,
    // and paging still moves the index.
    void goneQObjectSourceReadsEmpty()
    {
        struct Source : QObject, ZYTopListDataSource {
            using ZYTopListDataSource::ZYTopListDataSource;
        };
        auto* source = new Source(tenTops());
        auto* reader = new ZYTopScrollViewController(source, 2);
        m_nav->pushViewController(reader, false);
        m_nav->finishTransition();
        QVERIFY(reader->visibleTop());
        delete source;
        QVERIFY(!reader->visibleTop());
        reader->favorite();
        reader->hScrollView()->setContentOffset(QPointF(3 * 320, 0));
        QCOMPARE(reader->activeIndex(), 3);
    }

    // The toolbar belongs to the navigation controller and outlives a single reader, so what one
    // reader puts on it is still there when the next one opens.
    void toolbarAndBack()
    {
        ZYTopScrollViewController* reader = open(tenTops(), 0);
        Toolbar* toolbar = m_nav->toolbar();
        QCOMPARE(toolbar->items().size(), 5);
        QCOMPARE(reader->shareButton()->frame().size(), QSizeF(70, 19));
        QCOMPARE(reader->schoolsButton()->frame().size(), QSizeF(85, 19));
        QCOMPARE(reader->favoriteButton()->frame().size(), QSizeF(70, 19));
        QCOMPARE(reader->shareButton()->currentBackgroundImageName(), QStringLiteral("share_no_icon.png"));
        QCOMPARE(reader->schoolsButton()->currentBackgroundImageName(), QStringLiteral("related_school.png"));
        QVERIFY(toolbar->findChild<View*>(QStringLiteral("toolbarBackgroundImage")));
        // A second reader does not stack a second picture on the shared toolbar.
        reader->backAction();
        m_nav->finishTransition();
        QCOMPARE(m_nav->viewControllers().size(), 1);
        open(tenTops(), 0);
        // The search is limited to direct children, so it counts pictures lying on the toolbar
        // itself and none nested inside its items.
        QCOMPARE(toolbar->findChildren<View*>(QStringLiteral("toolbarBackgroundImage"), Qt::FindDirectChildrenOnly).size(), 1);
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.findByPicture(QStringLiteral("back_button.png")));
        QVERIFY(driver.back());
        m_nav->finishTransition();
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }

private:
    // Replaces m_source, so a test that opens a second reader no longer reaches the first one's
    // list through it. Schools are made available before the view loads, since the toolbar depends
    // on it.
    ZYTopScrollViewController* open(const QList<ZYTop>& tops, int index, bool show = true)
    {
        m_source = std::make_shared<ZYTopListDataSource>(tops);
        auto* reader = new ZYTopScrollViewController(m_source, index);
        reader->setInvolvedSchoolsAvailable(true);
        if (show) {
            m_nav->pushViewController(reader, false);
            m_nav->finishTransition();
        } else {
            m_pending = reader;
            // Asking for the view is what builds it. Callers need this to get at the web view
            // through webViewAtIndex() before the reader is pushed.
            reader->view(); // loaded, not yet on screen
        }
        return reader;
    }
    // Second half of open() with show set to false. Spies, witnesses and watches belong between
    // the two calls. Ending the transition here lets the caller check a settled stack.
    void appear(ZYTopScrollViewController* reader)
    {
        m_nav->pushViewController(reader, false);
        m_nav->finishTransition();
    }
    // Reports a missing sheet by a warning, because QVERIFY returns without a value and cannot
    // stand in a function that returns one.
    kit::ActionSheet* showShareSheet(ZYTopScrollViewController* reader)
    {
        reader->shareButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        kit::ActionSheet* sheet = reader->visibleSheet();
        if (!sheet)
            qWarning("no share sheet");
        return sheet;
    }
    // A picture notice (the overlay falls back to text alone when its picture is missing).
    void expectNotice(const QString& text)
    {
        // The reader's notices hang on the navigation controller's view. Exactly one is accepted,
        // so a test that causes several has to clear the earlier ones first.
        const auto huds = kit::ProgressHUD::allHUDsForView(m_nav->view());
        QCOMPARE(huds.size(), 1);
        QCOMPARE(huds.first()->labelText(), text);
        QCOMPARE(huds.first()->mode(), kit::ProgressHUD::Mode::CustomView);
        QCOMPARE(huds.first()->pendingHideDelay().value_or(0), 1.0);
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.hasText(text));
    }

    headlines_test::Service m_service;
    // Owns the window of the current test. init() and the swipe test build it together with m_root
    // and m_nav, so pointers taken from the old window must not be used after a reset().
    std::unique_ptr<Window> m_window;
    ViewController* m_root = nullptr;
    NavigationController* m_nav = nullptr;
    // Shared with the reader: setTops() on it changes what an open reader finds.
    std::shared_ptr<ZYTopListDataSource> m_source;
    QPointer<ZYTopScrollViewController> m_pending;
    ZYSchool m_school;
    ZYSchool m_school2;
};

// The date expected by articlePageIsTheFilledTemplate() holds in Chinese time alone, so the zone
// is set first. The start goes through the web engine helper instead of a plain QApplication
// because these tests load real pages.
int main(int argc, char** argv)
{
    headlines_test::useChinaTimeZone();
    return testing::runWithWebEngine<tst_TopReader>(argc, argv);
}

#include "tst_TopReader.moc"
