// The school center against the shipped catalogue: sort tabs and their remembered choice,
// search mode from the filter screen, the filter panels' marks, logos and the picker.
#include "SchoolsFixture.h"
#include "data/DataFixtures.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYSortButton.h"
#include "kit/core/UserDefaults.h"
#include "data/ZYDataController.h"
#include "data/ZYSqlite.h"
#include "support/CatalogueReads.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/RemoteImageView.h"
#include "kit/ui/RowHeightCache.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Text.h"
#include "kit/ui/TextField.h"
#include "schools/ZYSchoolCell.h"
#include "schools/ZYSchoolCenterViewController.h"
#include "schools/ZYSchoolFilterByKeyWordViewController.h"
#include "schools/ZYSchoolFilterListViewController.h"
#include "schools/ZYSchoolFilterViewController.h"
#include "schools/ZYSchoolSearchField.h"
#include "schools/ZYSchoolSelectedViewController.h"
#include "schools/search/ZYSchoolOrder.h"
#include "schools/search/ZYSchoolSearchDataSource.h"

#include <QSet>
#include <algorithm>
#include <memory>
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace kit::ui;
using namespace schools_test;

namespace {

// Lists the marked rows from top to bottom. Row 0 is "全部", so a result of {0} means that no
// particular item is chosen.
QList<int> markedRows(ZYSchoolFilterListViewController* panel)
{
    QList<int> out;
    for (int i = 0; i < panel->rows().size(); ++i)
        if (panel->isRowMarked(i))
            out << i;
    return out;
}

// Finds the row by its text and calls the table's selection handler directly, so the row need not
// be on screen. An unknown text fails before the tap.
void tapItem(ZYSchoolFilterListViewController* panel, const QString& item)
{
    const int row = int(panel->rows().indexOf(item));
    QVERIFY2(row >= 0, qPrintable(item));
    panel->tableViewDidSelectRowAtIndexPath(panel->tableView(), IndexPath{0, row});
}

// Records the picked schools in order. The tests keep it on the stack, so they take it off the
// picker before it goes out of scope.
class Picked : public ZYSchoolSelectedDelegate {
public:
    QList<qint32> ids;
    void schoolSelectedViewControllerSelectedSchool(ZYSchoolSelectedViewController*, const ZYSchool& s) override
    {
        ids << s.IndexID;
    }
};

} // namespace

class tst_SchoolCenter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstVisitInRankOrder();
    void tabTouches_data();
    void tabTouches();
    void letterZtoASurvivesRestart();
    void stateSearchShowsResultLine();
    void wildcardsGiveEmptyResult_data();
    void wildcardsGiveEmptyResult();
    void keywordSearchBestMatchFirst();
    void backFromFilterListsEverySchool();
    void filterMarksFollowCriteria();
    void touchOpensDetailAndSearchModeSurvivesReturn();
    void logosPlaceholderFirstFetchedOnce();
    void logoOfAnotherFormatKeepsThePlaceholder_data();
    void logoOfAnotherFormatKeepsThePlaceholder();
    void rowHeightsMeasuredOnce();
    void aListLongerThanTheHeightCacheMeasuresEachRowOnce();
    void listScreensShareOneCatalogueRead();
    void anInstalledCatalogueShowsOnReturn();
    void aCatalogueInstalledWhileShownKeepsTheRowsShown();
    void pickerOpensInRankOrderAndTellsDelegate();
    void pickerSearchesAsTheSchoolCenterDoes();
    void lastRowScrollsFullyIntoViewOnFirstVisit_data();
    void lastRowScrollsFullyIntoViewOnFirstVisit();

private:
    // Pushes a new center and returns it, or returns null if the window could not be shown. A
    // second call in the same test reuses the window.
    ZYSchoolCenterViewController* showCenter();
    ZYSchoolFilterViewController* openFilter();
    void confirm(ZYSchoolFilterViewController* filter);

    // Serves the logos and holds the data folder that some tests write into. It is started anew
    // for each test.
    Service m_service;
    std::unique_ptr<Window> m_window;
    // Plain pointers to screens that belong to the window's tree. They are cleared as soon as the
    // window is gone.
    NavigationController* m_nav = nullptr;
    ZYSchoolCenterViewController* m_center = nullptr;
};

void tst_SchoolCenter::init()
{
    QVERIFY(m_service.start());
    // The filter criteria live in a shared object, so a keyword or state left by one test would
    // otherwise put the next one in search mode.
    ZYSchoolSearchDataSource::dataSource().reset();
    ZYScreenOpeners::reset();
}

void tst_SchoolCenter::cleanup()
{
    // The window goes first, while the service is still running, so no screen is left to ask a
    // stopped service for a logo.
    m_window.reset();
    // Undoes the tall screen that the last-row test may have set, whether that test passed or not.
    kit::ui::Screen::setTall(false);
    m_nav = nullptr;
    m_center = nullptr;
    // The openers set by tests hold references to local variables of those tests, so they must not
    // outlive them.
    ZYScreenOpeners::reset();
    m_service.stop();
}

// Over a plain home screen, as the home screen pushes it.
ZYSchoolCenterViewController* tst_SchoolCenter::showCenter()
{
    // The window is created on the first call only. That lets a test leave the center and open it
    // again over the same home screen.
    if (!m_window && !showInNavigation(m_window, new ViewController, m_nav))
        return nullptr;
    m_center = new ZYSchoolCenterViewController;
    m_nav->pushViewController(m_center, false);
    m_nav->finishTransition();
    return m_center;
}

ZYSchoolFilterViewController* tst_SchoolCenter::openFilter()
{
    m_center->openFilter();
    m_nav->finishTransition();
    // The cast gives null when another screen is on top, and callers check for that before they
    // use the filter.
    return qobject_cast<ZYSchoolFilterViewController*>(m_nav->topViewController());
}

// Leaves the filter by its confirming way, which applies the criteria, and checks that the same
// center is on top again.
void tst_SchoolCenter::confirm(ZYSchoolFilterViewController* filter)
{
    filter->finish();
    m_nav->finishTransition();
    QCOMPARE(m_nav->topViewController(), m_center);
}

void tst_SchoolCenter::firstVisitInRankOrder()
{
    ZYSchoolCenterViewController* center = showCenter();
    QVERIFY(center);
    // The tabs are 0 for hits, 1 for rank and 2 for letter. Direction 2 is descending and 1
    // ascending, and a first visit starts on rank, best first.
    QCOMPARE(center->lastSelectTabIndex(), 1);
    QCOMPARE(center->lastSortDirection(), 2);
    const QList<ZYSortButton*>& buttons = center->buttonContainerView()->buttons();
    // The selected tab shows just the arrow of its direction, while a tab that is not selected
    // shows both.
    QVERIFY(buttons[1]->isDescendingArrowShown() && !buttons[1]->isAscendingArrowShown());
    QVERIFY(buttons[0]->isDescendingArrowShown() && buttons[0]->isAscendingArrowShown());
    const ZYSchoolListRows& schools = center->schools();
    QCOMPARE(schools.size(), 1504);
    QCOMPARE(schools.first().IndexID, kPrinceton);
    QCOMPARE(schools.first().S_Name, QStringLiteral("普林斯顿大学"));
    QCOMPARE(ZYSchoolOrder::rankText(schools.last().USnews_Pm), QStringLiteral("无"));
    // Ranked rows come first, then only "无".
    bool unranked = false;
    // Once an unranked row has been seen, a ranked one after it fails, which proves a single
    // border between the two groups.
    for (const ZYSchool& s : schools) {
        const bool ranked = ZYSchoolOrder::isRanked(s.USnews_Pm);
        QVERIFY(!(unranked && ranked));
        unranked = unranked || !ranked;
    }
    auto* first = qobject_cast<ZYSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    QVERIFY(first);
    QCOMPARE(first->sRankingLabel()->text(), QStringLiteral("排名:"));
    QCOMPARE(first->sRankingValueLabel()->text(), QStringLiteral("1"));
    QCOMPARE(first->sAreaLabel()->text(), QStringLiteral("所在州:"));
    QCOMPARE(first->sAreaValueLabel()->text(), QStringLiteral("新泽西州"));
    // The line with the number of results belongs to search mode, so it stays hidden on a plain
    // visit.
    QVERIFY(center->resultContainerView()->isHidden());
}

void tst_SchoolCenter::tabTouches_data()
{
    QTest::addColumn<QList<int>>("touches");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("check"); // which order the list must be in
    // Rank is already selected on a first visit, so a single touch reverses it, whereas the other
    // tabs need two touches to get there.
    QTest::newRow("rank again: reversed") << QList<int>{1} << 1 << "rank-reversed";
    QTest::newRow("hits: most first") << QList<int>{0} << 2 << "hits";
    QTest::newRow("hits again: fewest first") << QList<int>{0, 0} << 1 << "hits-reversed";
    // Moving to another tab starts in direction 2 again. For letters that means A to Z, although
    // the direction is called descending.
    QTest::newRow("letter: A to Z") << QList<int>{0, 2} << 2 << "letter";
}

void tst_SchoolCenter::tabTouches()
{
    QFETCH(QList<int>, touches);
    QFETCH(int, direction);
    QFETCH(QString, check);
    ZYSchoolCenterViewController* center = showCenter();
    QVERIFY(center);
    ZYSlidingTabsControl* tabs = center->buttonContainerView();
    for (int t : touches)
        tabs->touchUpInsideAction(tabs->buttons().at(t));
    QCOMPARE(center->lastSortDirection(), direction);
    const ZYSchoolListRows& s = center->schools();
    // Comparing neighbours is enough to prove the order of the whole list. The comparisons allow
    // equal values, since schools can share a rank, a letter or a hit count.
    for (qsizetype i = 1; i < s.size(); ++i) {
        const ZYSchool& a = s[i - 1];
        const ZYSchool& b = s[i];
        if (check == "hits")
            QVERIFY(a.Hits_Total >= b.Hits_Total);
        else if (check == "hits-reversed")
            QVERIFY(a.Hits_Total <= b.Hits_Total);
        else if (check == "letter")
            QVERIFY(a.E_letter.compare(b.E_letter, Qt::CaseInsensitive) <= 0);
        else
            QVERIFY(*ZYSchoolOrder::rankValue(a.USnews_Pm) >= *ZYSchoolOrder::rankValue(b.USnews_Pm));
    }
    // Reversed rank order puts the unranked schools first, so they sort as if their rank were
    // worse than the others.
    if (check == "rank-reversed")
        QCOMPARE(ZYSchoolOrder::rankText(s.first().USnews_Pm), QStringLiteral("无"));
}

void tst_SchoolCenter::letterZtoASurvivesRestart()
{
    ZYSchoolCenterViewController* center = showCenter();
    QVERIFY(center);
    ZYSlidingTabsControl* tabs = center->buttonContainerView();
    // The first touch selects the letter tab from A to Z, the second turns it round. That reversed
    // choice is the one that has to be remembered.
    tabs->touchUpInsideAction(tabs->buttons().at(2));
    tabs->touchUpInsideAction(tabs->buttons().at(2));
    center->back();
    m_nav->finishTransition();
    // The center is gone and just the home screen is left, so the next one cannot take the choice
    // from the old object.
    QCOMPARE(m_nav->viewControllers().size(), 1);
    kit::UserDefaults::resetStandard(); // a new process reads the file
    center = showCenter();
    QVERIFY(center);
    QCOMPARE(center->lastSelectTabIndex(), 2);
    QCOMPARE(center->lastSortDirection(), 1);
    QVERIFY(center->buttonContainerView()->buttons().at(2)->isAscendingArrowShown());
    const ZYSchoolListRows& s = center->schools();
    for (qsizetype i = 1; i < s.size(); ++i)
        QVERIFY(s[i - 1].E_letter.compare(s[i].E_letter, Qt::CaseInsensitive) >= 0);
    // The loop above would also accept a list in which every letter is the same, so the first
    // letter has to lie beyond A.
    QVERIFY(s.first().E_letter.compare(QStringLiteral("A"), Qt::CaseInsensitive) > 0);
}

void tst_SchoolCenter::stateSearchShowsResultLine()
{
    QVERIFY(showCenter());
    ZYSchoolFilterViewController* filter = openFilter();
    QVERIFY(filter);
    filter->filterByCountry();
    tapItem(filter->countryViewController(), QStringLiteral("俄亥俄州"));
    confirm(filter);
    QVERIFY(m_center->inSearchMode());
    const ZYSchoolListRows& s = m_center->schools();
    // Makes sure the loop below has a real result to check, as an empty list would pass it.
    QVERIFY(s.size() > 20);
    for (const ZYSchool& school : s)
        QCOMPARE(school.state, QStringLiteral("俄亥俄州"));
    QVERIFY(!m_center->resultContainerView()->isHidden());
    const QString count = QString::number(s.size());
    QCOMPARE(m_center->resultLabel()->text(), QStringLiteral("结果: 共有%1所符合条件的学校").arg(count));
    // Exactly the digits are yellow.
    const AttributedString text = m_center->resultLabel()->attributedText();
    // The label's text is made of coloured runs. Joining the yellow ones has to give the number
    // and nothing else around it.
    QString yellow;
    for (const AttributedString::Run& r : text.runs())
        if (r.color && *r.color == QColor(Qt::yellow))
            yellow += r.text;
    QCOMPARE(yellow, count);
    // The result line takes 30 points: the table starts at 76 in search mode and at 46 without the
    // line.
    QCOMPARE(m_center->tableView()->frame().top(), 76.0);
}

void tst_SchoolCenter::wildcardsGiveEmptyResult_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("_") << "_";
    QTest::newRow("%") << "%";
}

void tst_SchoolCenter::wildcardsGiveEmptyResult()
{
    QFETCH(QString, keyword);
    QVERIFY(showCenter());
    ZYSchoolFilterViewController* filter = openFilter();
    QVERIFY(filter);
    // The keyword is entered through the filter's own field, so the test covers the way from the
    // field to the search.
    filter->keywordViewController()->searchField()->setKeyword(keyword);
    confirm(filter);
    QVERIFY(m_center->schools().isEmpty());
    QCOMPARE(m_center->resultLabel()->text(), QStringLiteral("结果: 共有0所符合条件的学校"));
    TableView* table = m_center->tableView();
    // An empty result still has one row, which carries the message. The number of rows in the
    // table is therefore not the number of schools.
    QCOMPARE(table->numberOfRowsInSection(0), 1);
    TableViewCell* row = table->cellForRowAtIndexPath(IndexPath{0, 0});
    QVERIFY(row);
    QCOMPARE(row->textLabel()->text(), QStringLiteral("没有匹配内容，建议减少筛选条件"));
    QCOMPARE(table->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 60.0);
    bool opened = false;
    // The assignment is also the return value: it records the call and reports the screen as
    // opened.
    ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32, NavigationController*) { return opened = true; });
    // The message row stands for no school, so a tap on it must not reach the opener.
    table->tapRowAtIndexPath(IndexPath{0, 0});
    QVERIFY(!opened);
}

void tst_SchoolCenter::keywordSearchBestMatchFirst()
{
    QVERIFY(showCenter());
    // The same school by initials, Chinese name, pinyin and English name. Each round opens the
    // filter again from the center and replaces the last keyword.
    for (const QString& keyword : {QStringLiteral("hf"), QStringLiteral("哈佛"), QStringLiteral("hafo"), QStringLiteral("harvard")}) {
        ZYSchoolFilterViewController* filter = openFilter();
        QVERIFY(filter);
        filter->keywordViewController()->searchField()->setKeyword(keyword);
        confirm(filter);
        QVERIFY2(!m_center->schools().isEmpty(), qPrintable(keyword));
        QCOMPARE(m_center->schools().first().IndexID, kHarvard);
    }
    // Best match first whatever the tab: "热门" reorders within each match quality only.
    ZYSlidingTabsControl* tabs = m_center->buttonContainerView();
    // Tab 0 sorts by hits. If hits outweighed match quality, a popular school with a weaker match
    // could move above this one.
    tabs->touchUpInsideAction(tabs->buttons().at(0));
    QCOMPARE(m_center->schools().first().IndexID, kHarvard);
}

void tst_SchoolCenter::backFromFilterListsEverySchool()
{
    QVERIFY(showCenter());
    ZYSchoolFilterViewController* filter = openFilter();
    QVERIFY(filter);
    filter->filterByCountry();
    tapItem(filter->countryViewController(), QStringLiteral("俄亥俄州"));
    // Leaves the filter without confirming. The state just tapped must then have no effect, and
    // the center lists the full catalogue.
    filter->pushNav();
    m_nav->finishTransition();
    QVERIFY(!m_center->inSearchMode());
    QCOMPARE(m_center->schools().size(), 1504);
    QVERIFY(m_center->resultContainerView()->isHidden());
    QCOMPARE(m_center->tableView()->frame().top(), 46.0);
}

void tst_SchoolCenter::filterMarksFollowCriteria()
{
    QVERIFY(showCenter());
    ZYSchoolFilterViewController* filter = openFilter();
    QVERIFY(filter);
    QCOMPARE(filter->visiblePanel(), filter->keywordViewController());
    ZYSchoolFilterListViewController* areas = filter->countryViewController();
    ZYSchoolFilterListViewController* cities = filter->cityViewController();
    ZYSchoolFilterListViewController* bands = filter->rankingViewController();
    // Row 0 is "全部", so this is the state of a panel with nothing chosen.
    const QList<int> onlyAll{0};

    // A state, then "全部".
    filter->filterByCountry();
    tapItem(areas, QStringLiteral("俄亥俄州"));
    QCOMPARE(markedRows(areas).size(), 1);
    QVERIFY(!areas->isRowMarked(0));
    tapItem(areas, QStringLiteral("全部"));
    QCOMPARE(markedRows(areas), onlyAll);
    tapItem(areas, QStringLiteral("全部")); // the only marked "全部" stays marked
    QCOMPARE(markedRows(areas), onlyAll);

    // The city panel offers the chosen state's cities, each once; two chosen then un-chosen.
    tapItem(areas, QStringLiteral("俄亥俄州"));
    filter->filterByCity();
    // Skips "全部" in row 0, so offered.at(0) is row 1 of the panel and offered.at(1) is row 2.
    const QStringList offered = cities->rows().mid(1);
    QVERIFY(offered.size() > 2);
    // A set drops repeated entries, so equal sizes mean that no city is offered twice.
    QCOMPARE(QSet<QString>(offered.cbegin(), offered.cend()).size(), offered.size());
    const QStringList ohio = ZYDataController::sharedDataController().getCitiesByArea(QStringLiteral("俄亥俄州"));
    // Compared as sets because the order of the cities is not what this test is about.
    QCOMPARE(QSet<QString>(offered.cbegin(), offered.cend()), QSet<QString>(ohio.cbegin(), ohio.cend()));
    tapItem(cities, offered.at(0));
    tapItem(cities, offered.at(1));
    QCOMPARE(markedRows(cities), (QList<int>{1, 2}));
    tapItem(cities, offered.at(0));
    tapItem(cities, offered.at(1));
    // Taking the mark off the last chosen city brings the mark back to "全部", so a panel is not
    // left without one.
    QCOMPARE(markedRows(cities), onlyAll);

    // "重置" after choices everywhere.
    tapItem(cities, offered.at(0));
    // At this point a state and a city are chosen. A ranking band and a keyword are added, so the
    // reset has something to clear in all four panels.
    filter->filterByRanking();
    tapItem(bands, bands->rows().at(1));
    filter->keywordViewController()->searchField()->setKeyword(QStringLiteral("ohio"));
    filter->reset();
    QCOMPARE(markedRows(areas), onlyAll);
    QCOMPARE(markedRows(cities), onlyAll);
    QCOMPARE(markedRows(bands), onlyAll);
    QVERIFY(filter->keywordViewController()->searchField()->keyword().isEmpty());
    // The reset has to reach the shared criteria as well as the field, or the next search would
    // still use the old keyword.
    QVERIFY(ZYSchoolSearchDataSource::dataSource().keyWord().isEmpty());
}

void tst_SchoolCenter::touchOpensDetailAndSearchModeSurvivesReturn()
{
    QVERIFY(showCenter());
    QList<qint32> opened;
    // Stands in for the detail screen: it notes the id, pushes an empty screen and returns true to
    // say that it opened one.
    ZYScreenOpeners::setSchoolDetailOpener([&opened, this](qint32 id, NavigationController* nav) {
        opened << id;
        nav->pushViewController(new ViewController, false);
        return true;
    });
    ZYSchoolFilterViewController* filter = openFilter();
    QVERIFY(filter);
    filter->keywordViewController()->searchField()->setKeyword(QStringLiteral("麻省理工"));
    confirm(filter);
    QCOMPARE(m_center->schools().first().IndexID, kMIT);
    m_center->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
    m_nav->finishTransition();
    QCOMPARE(opened, QList<qint32>{kMIT});
    // Coming back makes the center appear again, which computes its list anew. The keyword must
    // still be in the criteria for the same school to come first.
    m_nav->popViewControllerAnimated(false);
    // Back from the detail: the same criteria and sort, computed again.
    QVERIFY(m_center->inSearchMode());
    QCOMPARE(m_center->schools().first().IndexID, kMIT);
    QVERIFY(!m_center->resultContainerView()->isHidden());
}

void tst_SchoolCenter::logosPlaceholderFirstFetchedOnce()
{
    ZYSchoolCenterViewController* center = showCenter();
    QVERIFY(center);
    auto* cell = qobject_cast<ZYSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    QVERIFY(cell);
    RemoteImageView* logo = cell->sIconView();
    // The address follows the service in use, not the catalogue's port.
    QCOMPARE(logo->imageURL().port(), m_service.port());
    QCOMPARE(logo->imageURL().path(), QStringLiteral("/static/logos/%1.png").arg(kPrinceton));
    // No event has been processed since the cell was fetched, so the placeholder has to be set
    // without waiting for the download.
    QCOMPARE(logo->imageName(), QStringLiteral("school_logo_placeholder.png"));
    // Runs the event loop until the logo arrives, for at most ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(logo->isShowingRemoteImage(), 10000);
    // A school whose logo the service lacks keeps the placeholder.
    QTRY_COMPARE_WITH_TIMEOUT(kit::ImageDownloader::shared()->pendingCount(), 0, 10000);
    for (TableViewCell* c : center->tableView()->visibleCells()) {
        auto* row = qobject_cast<ZYSchoolCell*>(c);
        // The service has logos for these three schools only. The check goes both ways: they show
        // their logo, and the other visible rows keep the placeholder.
        const bool served = QList<qint32>{kPrinceton, kMIT, kHarvard}.contains(row->school().IndexID);
        QCOMPARE(row->sIconView()->isShowingRemoteImage(), served);
    }
    // Scrolled away and back, and reloaded: the logo is there at once, with no new download.
    center->tableView()->scrollToRowAtIndexPath(IndexPath{0, 600}, TableViewScrollPosition::Top, false);
    center->tableView()->scrollToRowAtIndexPath(IndexPath{0, 0}, TableViewScrollPosition::Top, false);
    center->tableView()->reloadData();
    // Fetched again because the table may have reused the earlier cell for another row while it
    // scrolled.
    cell = qobject_cast<ZYSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    QVERIFY(cell->sIconView()->isShowingRemoteImage()); // from the memory cache, before any event
}

// A logo that is no PNG, JPEG or GIF keeps the placeholder, whatever plugins could read it: an
// SVG may draw a file of this machine.
void tst_SchoolCenter::logoOfAnotherFormatKeepsThePlaceholder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("svg drawing a local file") << "svg";
    QTest::newRow("bmp") << "bmp";
}

void tst_SchoolCenter::logoOfAnotherFormatKeepsThePlaceholder()
{
    QFETCH(QString, kind);
    QTemporaryDir local;
    // A valid picture that Qt could read by itself, so a kept placeholder comes from the refused
    // format and not from broken data.
    QImage secret(40, 40, QImage::Format_RGB32);
    secret.fill(Qt::magenta);
    const QString secretPath = local.filePath(QStringLiteral("local.png"));
    QVERIFY(secret.save(secretPath));
    QByteArray bytes;
    // The SVG names the local picture by both "href" and "xlink:href", so it covers readers of
    // either form. A single arg() call fills both places marked %1.
    if (kind == QLatin1String("svg")) {
        bytes = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                               "width=\"40\" height=\"40\"><image width=\"40\" height=\"40\" href=\"%1\" "
                               "xlink:href=\"%1\"/></svg>")
                    .arg(secretPath)
                    .toUtf8();
    } else {
        // The BMP is written into memory and later stored under a ".png" name, so the format has
        // to be judged by the content and not by the ending.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(secret.save(&buffer, "BMP"));
    }
    // Replaces the logo of the school in the first row before the center is shown, so the first
    // download already gets the new bytes. Truncating leaves no rest of the old file behind them.
    QFile logo(m_service.data.path() + QStringLiteral("/static/logos/%1.png").arg(kPrinceton));
    QVERIFY(logo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(logo.write(bytes), bytes.size());
    // Closing writes out what is still buffered, so the service reads the complete file.
    logo.close();

    ZYSchoolCenterViewController* center = showCenter();
    QVERIFY(center);
    auto* cell = qobject_cast<ZYSchoolCell*>(center->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->school().IndexID, kPrinceton);
    // Waits for the downloads to end. Checked earlier, the placeholder would prove nothing,
    // because it is also shown while a logo is loading.
    QTRY_COMPARE_WITH_TIMEOUT(kit::ImageDownloader::shared()->pendingCount(), 0, 10000);
    QVERIFY(!cell->sIconView()->isShowingRemoteImage());
    QCOMPARE(cell->sIconView()->imageName(), QStringLiteral("school_logo_placeholder.png"));
    // The other logos, served as PNG, show.
    bool another = false;
    for (TableViewCell* c : center->tableView()->visibleCells()) {
        auto* row = qobject_cast<ZYSchoolCell*>(c);
        if (row != cell && QList<qint32>{kMIT, kHarvard}.contains(row->school().IndexID)) {
            QVERIFY(row->sIconView()->isShowingRemoteImage());
            another = true;
        }
    }
    QVERIFY(another);
}

void tst_SchoolCenter::rowHeightsMeasuredOnce()
{
    ZYSchool s;
    s.E_Name = QStringLiteral("Massachusetts Institute of Technology");
    s.S_Name = QStringLiteral("麻省理工学院");
    // The names wrap at a width of 200 points, and the height of 0 sets no limit. The long English
    // name therefore takes more lines than the short Chinese one.
    const double e = sizeWithFontConstrainedToSize(s.E_Name, Font::systemFontOfSize(16), QSizeF(200, 0)).height();
    const double c = sizeWithFontConstrainedToSize(s.S_Name, Font::systemFontOfSize(16), QSizeF(200, 0)).height();
    QVERIFY(e > c); // two lines of English
    QCOMPARE(ZYSchoolCell::cellHeightWithSchool(s), 10 + e + 6 + c + 6 + 14 + 10);
    ZYSchool nameless;
    // Without names both text heights are 0, which leaves the fixed parts: 10 + 6 + 6 + 14 + 10 =
    // 46.
    QCOMPARE(ZYSchoolCell::cellHeightWithSchool(nameless), 46.0);

    ZYSchoolCenterViewController* center = showCenter();
    QVERIFY(center);
    // Taken after the first display has measured its rows. A reload and a new sort order show the
    // same schools, so the count must not grow.
    const int measured = ZYSchoolCell::heightCache().measurements();
    center->tableView()->reloadData();
    ZYSlidingTabsControl* tabs = center->buttonContainerView();
    tabs->touchUpInsideAction(tabs->buttons().at(0));
    QCOMPARE(ZYSchoolCell::heightCache().measurements(), measured);
}

// The picker over a made-up list of more schools than the height cache first keeps.
class LongPicker : public ZYSchoolSelectedViewController {
public:
    explicit LongPicker(int n)
    {
        QList<ZYSchool> schools;
        // Each school gets its own id and names, so no two rows are the same school to the cache.
        for (int i = 0; i < n; ++i) {
            ZYSchool s;
            s.IndexID = i + 1;
            s.E_Name = QStringLiteral("School %1 of Somewhere").arg(i);
            s.S_Name = QStringLiteral("学校%1").arg(i);
            schools << s;
        }
        m_many = ZYSchoolListRows::ofSchools(schools);
    }
    void viewWillAppear(bool animated) override
    {
        // The base class loads the catalogue's rows when it appears, so the made-up list has to be
        // set after that call or it would be overwritten.
        ZYSchoolSelectedViewController::viewWillAppear(animated);
        setSchools(m_many);
        tableView()->reloadData();
    }
    ZYSchoolListRows m_many;
};

void tst_SchoolCenter::aListLongerThanTheHeightCacheMeasuresEachRowOnce()
{
    // With room for just 8,192 heights, at least 9000 - 8192 = 808 rows would have to be measured
    // again on a reload.
    constexpr int kRows = 9000; // past the cache's first limit of 8,192
    auto* picker = new LongPicker(kRows);
    QVERIFY(showInNavigation(m_window, picker, m_nav));
    QCOMPARE(picker->tableView()->numberOfRowsInSection(0), kRows);
    // The first display has asked for the height of each row by now, so the reload should find
    // them all in the cache.
    const int measured = ZYSchoolCell::heightCache().measurements();
    picker->tableView()->reloadData();
    QCOMPARE(ZYSchoolCell::heightCache().measurements(), measured);
}

// The school center, a detail and back, then the picker: one read of the list between them.
void tst_SchoolCenter::listScreensShareOneCatalogueRead()
{
    // Makes the controller give up a list that an earlier test may have had read, so the first
    // read falls within the count started next.
    ZYDataController::sharedDataController().catalogueInstalled(); // nothing read yet
    testing::CatalogueReads reads;
    QVERIFY(showCenter());
    QCOMPARE(reads.count(), 1);
    const qsizetype all = m_center->schools().size();
    // A small or empty list would make the comparisons of size below meaningless.
    QVERIFY(all > 1000);
    ZYScreenOpeners::setSchoolDetailOpener([](qint32, NavigationController* nav) {
        nav->pushViewController(new ViewController, false);
        return true;
    });
    m_center->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
    m_nav->finishTransition();
    m_nav->popViewControllerAnimated(false);
    m_nav->finishTransition();
    QCOMPARE(m_nav->topViewController(), m_center);
    QCOMPARE(m_center->schools().size(), all);
    auto* picker = new ZYSchoolSelectedViewController;
    m_nav->pushViewController(picker, false);
    m_nav->finishTransition();
    QCOMPARE(picker->tableView()->numberOfRowsInSection(0), int(all));
    // Still one: neither the return from the detail nor the picker has read the catalogue again.
    QCOMPARE(reads.count(), 1);
    // Both hold rows of the one shared list, not copies of its records.
    const ZYSchoolListSnapshot shared = ZYDataController::sharedDataController().schoolList();
    for (const ZYSchoolListRows* rows : {&m_center->schools(), &picker->schools()}) {
        // Compares the address of the list, so an equal copy would fail.
        QCOMPARE(rows->list().get(), shared.get());
        QCOMPARE(rows->size(), all);
        // The rows are pointers, and each one has to point to a record inside the shared list.
        QVERIFY(std::all_of(rows->rows().cbegin(), rows->rows().cend(), [&](const ZYSchool* s) { return rows->holds(s); }));
    }
}

// A catalogue installed while the list is covered is the one it shows when it comes back.
void tst_SchoolCenter::anInstalledCatalogueShowsOnReturn()
{
    QVERIFY(showCenter());
    const qsizetype all = m_center->schools().size();
    // Covers the center with an empty screen, so the installation happens while the center is out
    // of sight.
    m_nav->pushViewController(new ViewController, false);
    m_nav->finishTransition();

    const QString smaller = QDir(m_service.data.path()).filePath(QStringLiteral("smaller.db"));
    // The change is made on a copy, which then replaces the catalogue in one step, as an installed
    // download does.
    QVERIFY(QFile::copy(ZYDataController::databasePath(), smaller));
    fixtures::exec(smaller, QStringLiteral("DELETE FROM cmsware_publish_9 WHERE IndexID <> %1").arg(kMIT));
    QVERIFY(zydata::installFile(smaller, ZYDataController::databasePath()));
    // Tells the controller that the file has changed, so the next request for the list reads the
    // new one.
    ZYDataController::sharedDataController().catalogueInstalled();

    m_nav->popViewControllerAnimated(false);
    m_nav->finishTransition();
    QVERIFY(all > 1);
    // One school is left in the new file. Any larger number would mean that the center came back
    // with its old rows.
    QCOMPARE(m_center->schools().size(), 1);
    QCOMPARE(m_center->schools().first().IndexID, kMIT);
    QCOMPARE(m_center->tableView()->numberOfRowsInSection(0), 1);
}

// The rows on screen point into the list they were made from: a catalogue installed meanwhile
// keeps that list alive until the screen takes the new one.
void tst_SchoolCenter::aCatalogueInstalledWhileShownKeepsTheRowsShown()
{
    QVERIFY(showCenter());
    const qsizetype all = m_center->schools().size();
    // A weak pointer, so the test can watch the old list without keeping it alive itself.
    const std::weak_ptr<const ZYSchoolList> shown = m_center->schools().list();
    const QString lastName = m_center->schools().last().E_Name;

    const QString smaller = QDir(m_service.data.path()).filePath(QStringLiteral("oneSchool.db"));
    QVERIFY(QFile::copy(ZYDataController::databasePath(), smaller));
    fixtures::exec(smaller, QStringLiteral("DELETE FROM cmsware_publish_9 WHERE IndexID <> %1").arg(kMIT));
    QVERIFY(zydata::installFile(smaller, ZYDataController::databasePath()));
    ZYDataController::sharedDataController().catalogueInstalled();
    // The controller has already moved on to the new list, so from here on it is the screen's rows
    // that hold the old one.
    QCOMPARE(ZYDataController::sharedDataController().schoolList()->size(), 1);

    // Still the old rows, whole: scrolled to the end, sorted again, touched.
    QVERIFY(!shown.expired());
    QCOMPARE(m_center->schools().size(), all);
    TableView* table = m_center->tableView();
    const int last = int(all) - 1;
    // The last row has not been on screen yet, so its cell is filled from the old list after the
    // new catalogue was installed.
    table->scrollToRowAtIndexPath(IndexPath{0, last}, TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    auto* cell = qobject_cast<ZYSchoolCell*>(table->cellForRowAtIndexPath(IndexPath{0, last}));
    QVERIFY(cell);
    QCOMPARE(cell->sEnglishNameLabel()->text(), lastName);
    ZYSlidingTabsControl* tabs = m_center->buttonContainerView();
    // Sorting reorders the rows the screen already holds. It must not fetch the new list, so the
    // number stays the same.
    tabs->touchUpInsideAction(tabs->buttons().at(2));
    QCOMPARE(m_center->schools().size(), all);
    QList<qint32> opened;
    ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32 id, NavigationController*) {
        opened << id;
        return true;
    });
    const qint32 first = m_center->schools().first().IndexID;
    // Back to the top, so that the row tapped next is the first one of the new order.
    table->setContentOffset(QPointF(0, 0));
    table->tapRowAtIndexPath(IndexPath{0, 0});
    QCOMPARE(opened, QList<qint32>{first});
    // The opener refers to the local list `opened`, so it is removed as soon as it has served.
    ZYScreenOpeners::reset();

    // Shown again: the new catalogue, and the old list goes.
    m_center->viewWillAppear(false);
    QCOMPARE(m_center->schools().size(), 1);
    QCOMPARE(m_center->schools().first().IndexID, kMIT);
    // The last holder of the old list may let go a little later, so the check waits for it.
    QTRY_VERIFY(shown.expired());
}

void tst_SchoolCenter::pickerOpensInRankOrderAndTellsDelegate()
{
    auto* picker = new ZYSchoolSelectedViewController;
    Picked picked;
    // Set before the picker is shown. The picker is given a plain pointer to this local object.
    picker->setDelegate(&picked);
    QVERIFY(showInNavigation(m_window, picker, m_nav));
    QCOMPARE(picker->title(), QStringLiteral("评估的学校"));
    QCOMPARE(picker->schools().first().IndexID, kPrinceton);
    ZYSlidingTabsControl* tabs = picker->buttonContainerView();
    tabs->touchUpInsideAction(tabs->buttons().at(2));
    // Proves that the letter tab really changed the order; otherwise the check after the second
    // opening would mean nothing.
    QVERIFY(picker->schools().first().IndexID != kPrinceton);
    // Opened again: U.S.News order, best first.
    picker->viewWillAppear(false);
    QCOMPARE(picker->schools().first().IndexID, kPrinceton);
    QCOMPARE(picker->lastSelectTabIndex(), 1);
    // Row 1 is the second school in rank order, so this also checks that a tap follows the order
    // shown after the reset.
    picker->tableView()->tapRowAtIndexPath(IndexPath{0, 1});
    QCOMPARE(picked.ids, QList<qint32>{kMIT});
    QCOMPARE(m_nav->topViewController(), picker); // it does not close itself
    // `picked` is destroyed when this function ends, but the picker lives until cleanup() drops
    // the window.
    picker->setDelegate(nullptr);
}

void tst_SchoolCenter::pickerSearchesAsTheSchoolCenterDoes()
{
    auto* picker = new ZYSchoolSelectedViewController;
    Picked picked;
    picker->setDelegate(&picked);
    QVERIFY(showInNavigation(m_window, picker, m_nav));
    // The size of the full list, kept to show that a keyword narrows it and that clearing the
    // keyword restores it.
    const qsizetype all = picker->schools().size();
    ZYSchoolSearchField* field = picker->searchField();
    QVERIFY(field);
    // Above the tabs, inside the screen's edges.
    QVERIFY(field->frame().left() >= 8);
    QVERIFY(field->frame().right() <= picker->view()->bounds().width() - 8);
    QVERIFY(picker->buttonContainerView()->frame().top() >= field->frame().bottom());
    // There is no confirming step in the picker: setting the keyword in its field searches at
    // once.
    field->setKeyword(QStringLiteral("mit"));
    QCOMPARE(picker->schools().first().IndexID, kMIT);
    QVERIFY(picker->schools().size() < all);
    picker->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
    QCOMPARE(picked.ids, QList<qint32>{kMIT});
    // Nothing found: the no-content row, which picks nothing.
    field->setKeyword(QStringLiteral("zzqxj"));
    QVERIFY(picker->schools().isEmpty());
    QCOMPARE(picker->tableView()->numberOfRowsInSection(0), 1);
    picker->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
    // Still the one pick from before, so the tap on the message row told the delegate nothing.
    QCOMPARE(picked.ids.size(), 1);
    // An empty keyword ends the search: the full list is back, in rank order.
    field->setKeyword(QString());
    QCOMPARE(picker->schools().size(), all);
    QCOMPARE(picker->schools().first().IndexID, kPrinceton);
    picker->setDelegate(nullptr);
}

void tst_SchoolCenter::lastRowScrollsFullyIntoViewOnFirstVisit_data()
{
    QTest::addColumn<bool>("picker");
    QTest::addColumn<bool>("tall");
    // The numbers are the heights of the short and the tall screen, and both screens that show the
    // list are tried on each.
    QTest::newRow("center 480") << false << false;
    QTest::newRow("center 568") << false << true;
    QTest::newRow("picker 480") << true << false;
    QTest::newRow("picker 568") << true << true;
}

// Pushed for the first time, the list is exactly as tall as the area it shows in.
void tst_SchoolCenter::lastRowScrollsFullyIntoViewOnFirstVisit()
{
    QFETCH(bool, picker);
    QFETCH(bool, tall);
    // Set before the window is made, so the first layout already uses this height. cleanup() sets
    // it back.
    kit::ui::Screen::setTall(tall);
    QVERIFY(showInNavigation(m_window, new ViewController, m_nav));
    ZYSchoolListViewController* list = nullptr;
    if (picker)
        list = new ZYSchoolSelectedViewController;
    else
        list = m_center = new ZYSchoolCenterViewController;
    m_nav->pushViewController(list, false);
    m_nav->finishTransition();
    // Lets pending layout work run, so the frames below are the ones a user would see.
    QCoreApplication::processEvents();

    TableView* table = list->tableView();
    View* area = m_nav->contentView();
    // With nullptr as the target, the rectangle is converted to window coordinates, so views from
    // different parents can be compared.
    const QRectF shown = area->convertRectToView(area->bounds(), nullptr);
    QCOMPARE(list->view()->frame().size(), area->bounds().size());
    // A table reaching below the visible area would still scroll to its own end, but its last row
    // would stay hidden under the edge.
    QCOMPARE(table->convertRectToView(table->bounds(), nullptr).bottom(), shown.bottom());
    // Scrolls as far as the table allows. The last row then has to end at or above the bottom of
    // the visible area.
    table->setContentOffset(table->maximumContentOffset());
    const int last = table->numberOfRowsInSection(0) - 1;
    TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, last});
    QVERIFY(cell);
    QVERIFY2(cell->convertRectToView(cell->bounds(), nullptr).bottom() <= shown.bottom(),
             qPrintable(QStringLiteral("last row ends at %1, the screen at %2")
                            .arg(cell->convertRectToView(cell->bounds(), nullptr).bottom()).arg(shown.bottom())));
}

// These tests create windows and measure fonts, so they need the full application object and not
// just an event loop.
QTEST_MAIN(tst_SchoolCenter)
#include "tst_SchoolCenter.moc"
