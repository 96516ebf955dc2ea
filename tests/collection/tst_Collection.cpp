// My collection: the three tabs with their lists, the empty states, the manage mode and what it
// writes back (only the deletions made), and the lists read again when the screen reappears.
#include "schools/PhotosFixture.h"
#include "support/CatalogueReads.h"
#include "support/WebEngineMain.h"

#include "collection/ZYCollectionInstall.h"
#include "collection/ZYCollectionViewController.h"
#include "headlines/ZYTopCell.h"
#include "headlines/ZYTopScrollViewController.h"
#include "kit/photos/ThumbView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "schools/ZYECNameCell.h"
#include "schools/ZYSchoolCompareViewController.h"
#include "schools/ZYSchoolThumbsBrowser.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYSqlite.h"
#include "kit/ui/TableViewCell.h"

using namespace kit::ui;

namespace {

// The id also sets the title, address and publish date, so headline(3) is dated 1003 and differs
// from its neighbours in each of those. Two calls with one id describe the same headline, which
// lets a test mark it and read it through separate calls. The dictionary must be one
// topFromDictionary accepts, as its result is dereferenced unchecked.
ZYTop headline(qint32 id)
{
    return *ZYTop::topFromDictionary(QJsonObject{{"topIndexID", id},
                                                 {"topTitle", QStringLiteral("头条%1").arg(id)},
                                                 {"topContent", "<p>正文</p>"},
                                                 {"topIntro", "简介"},
                                                 {"topPublishDate", 1000 + id},
                                                 {"topURL", QStringLiteral("http://www.plenx.example/top/%1").arg(id)}});
}

// The number i goes only into the image address, and that address tells the pictures of a test
// apart. Without a page the URL stays empty, which is the case where the share text has to fall
// back on the image's own address.
ZYImage picture(int i, qint32 school, const QString& page = QString())
{
    ZYImage image;
    image.schoolID = school;
    image.imageURL = QStringLiteral("http://127.0.0.1:1/c%1.jpg").arg(i);
    image.URL = page;
    return image;
}

} // namespace

class tst_Collection : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one, and
    // skips the test body if a check here fails. The size check matters because mid(0, 5) silently
    // returns fewer schools from a short catalogue, while the tests index m_schools up to 4.
    void init()
    {
        QVERIFY(m_service.start());
        m_schools = ZYDataController::sharedDataController().getAllSchools().mid(0, 5);
        QCOMPARE(m_schools.size(), 5);
    }
    // Runs after each test or data row, also when a check failed halfway, so the next init starts
    // the service from a stopped state.
    void cleanup() { m_service.stop(); }

    // Nothing is collected here. The headline and school tabs answer that by hiding their tables,
    // while the photo tab shows a label with a text. The first tab needs no select, since the
    // screen opens on index 0.
    void emptyStates()
    {
        ZYCollectionViewController* screen = open();
        QCOMPARE(screen->title(), QStringLiteral("我的收藏"));
        QCOMPARE(screen->selectedIndex(), 0);
        QVERIFY(screen->topsViewController()->tableView()->isHidden());
        select(screen, 1);
        QVERIFY(screen->schoolsViewController()->tableView()->isHidden());
        select(screen, 2);
        QVERIFY(screen->photosViewController()->showsEmptyLabel());
        QCOMPARE(screen->photosViewController()->emptyLabel()->text(), QStringLiteral("您还未收藏任何内容"));
    }

    void tabsAndButtons()
    {
        ZYCollectionViewController* screen = open();
        const QList<Button*> buttons = screen->tabButtons();
        QCOMPARE(buttons.size(), 3);
        const QStringList titles{"最头条", "学校", "照片"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(buttons.at(i)->currentTitle(), titles.at(i));
            // The three buttons share a width of 308 that starts at x = 6: they begin at 6, about
            // 108.67 and about 211.33, and the last ends at 314. The 308.0 keeps the division in
            // floating point; 308 / 3 in integers would give 102 and shift the later buttons.
            QCOMPARE(buttons.at(i)->frame(), QRectF(6 + i * (308.0 / 3), 0, 308.0 / 3, 35));
        }
        QCOMPARE(buttons.at(0)->currentBackgroundImageName(), QStringLiteral("collection_tab_button_background.png"));
        // Only the touch-down event is sent, so a button wired to touch-up would fail here. The
        // check after it runs the event loop until the index changes, so the selection may come at
        // once or a little later.
        buttons.at(2)->sendActionsForControlEvents(ControlEventTouchDown); // on touch-down
        QTRY_COMPARE(screen->selectedIndex(), 2);
    }

    // The headline is marked as read before the screen opens, so its row is built with that state
    // already stored. The cell must still report itself unread and use the unread colour, because
    // this list does not show what was read.
    void headlinesShowBlackEvenWhenRead()
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        user.setTopMarked(headline(1), true);
        user.setTopRead(headline(1));
        ZYCollectionViewController* screen = open();
        TableView* table = screen->topsViewController()->tableView();
        QVERIFY(!table->isHidden());
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        auto* cell = qobject_cast<ZYTopCell*>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
        QVERIFY(cell);
        QVERIFY(!cell->isRead());
        QCOMPARE(cell->titleLabel()->textColor(), ZYTopCell::unreadTitleColor());
    }

    // Three tabs times two ways of leaving the manage mode give six rows, each run between its own
    // init and cleanup.
    void managingWritesTheDeletionsBack_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("bySwitchingTab");
        for (int tab = 0; tab < 3; ++tab) {
            QTest::addRow("tab %d, done", tab) << tab << false;
            QTest::addRow("tab %d, switch", tab) << tab << true;
        }
    }
    // Deletions are held by the screen while managing and reach the store only on leaving the
    // mode. Five items are collected and two deleted: the store still counts 5 before leaving and
    // 3 after. Tapping done and switching tabs must end the same way, so the checks after the
    // branch are shared.
    void managingWritesTheDeletionsBack()
    {
        QFETCH(int, tab);
        QFETCH(bool, bySwitchingTab);
        collectFive();
        ZYCollectionViewController* screen = open();
        select(screen, tab);
        screen->removeAction();
        QVERIFY(screen->isEditing());
        QCOMPARE(screen->navigationItem()->rightBarButtonItem(), screen->doneBarButton());
        QVERIFY(!screen->navigationItem()->leftBarButtonItem()); // no back while managing
        QVERIFY(screen->navigationItem()->hidesBackButton());
        deleteTwo(screen, tab);
        QCOMPARE(storedCount(tab), 5); // nothing written while managing
        // The remainder wraps round, so tab 2 switches to tab 0; the target is a different tab for
        // each of the three.
        if (bySwitchingTab)
            select(screen, (tab + 1) % 3);
        else
            screen->doneAction();
        QVERIFY(!screen->isEditing());
        QCOMPARE(storedCount(tab), 3);
        QCOMPARE(screen->navigationItem()->rightBarButtonItem(), screen->removeBarButton());
        QCOMPARE(screen->navigationItem()->leftBarButtonItem(), screen->backBarButton());
    }

    // Leaving the manage mode with no schools left does not hide the table at once, although the
    // store is already empty. The table's visibility is settled when its tab is selected, hence
    // the detour over tab 0 before the last check.
    void emptiedSchoolsStayVisibleUntilSelectedAgain()
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        user.setSchoolMarked(m_schools.at(0).IndexID, true);
        ZYCollectionViewController* screen = open();
        select(screen, 1);
        TableView* table = screen->schoolsViewController()->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        screen->removeAction();
        table->commitDeletionOfRowAtIndexPath(IndexPath{0, 0});
        screen->doneAction();
        QVERIFY(user.allSchoolsMarked().isEmpty());
        QVERIFY(!table->isHidden());
        select(screen, 0);
        select(screen, 1);
        QVERIFY(table->isHidden());
    }

    // A collected school's names show whole, each on as many lines as it needs, in and out of
    // the manage mode.
    void schoolNamesShowWhole_data()
    {
        // One English name fits on a single line and the other has to wrap, so both row heights
        // are covered. The values of each row must follow the order in which the columns are
        // added.
        QTest::addColumn<qint32>("school");
        QTest::addColumn<int>("englishLines");
        QTest::newRow("one line") << qint32(166027) << 1;  // Harvard University
        QTest::newRow("two lines") << qint32(166683) << 2; // Massachusetts Institute of Technology
    }
    void schoolNamesShowWhole()
    {
        QFETCH(qint32, school);
        QFETCH(int, englishLines);
        ZYAppDataController::dataController().setSchoolMarked(school, true);
        ZYCollectionViewController* screen = open();
        select(screen, 1);
        TableView* table = screen->schoolsViewController()->tableView();
        auto* cell = qobject_cast<ZYECNameCell*>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
        QVERIFY(cell);
        const ZYSchool s = ZYDataController::sharedDataController().getSchoolWithIndexID(school);
        QCOMPARE(cell->topName(), s.E_Name);
        QCOMPARE(cell->bottomName(), s.S_Name);
        QCOMPARE(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        // The expected height is worked out from the cell's own label width. A row measured for a
        // wider label than it gets would come out too low for a wrapped name.
        QCOMPARE(cell->frame().height(), ZYECNameCell::preferredCellHeightWithEnglishNameWithChineseName(
                                             s.E_Name, s.S_Name, cell->labelWidth()));
        // The first pass checks the plain row, the second the same cell in the manage mode. The
        // layout is forced before the second pass because the label frames read below would
        // otherwise still be those of the plain row.
        for (bool managing : {false, true}) {
            if (managing) {
                screen->removeAction();
                cell->layoutIfNeeded();
            }
            QCOMPARE(cell->sEnglishNameLabel()->displayedLines().size(), englishLines);
            for (Label* name : {cell->sEnglishNameLabel(), cell->sChineseNameLabel()}) {
                QVERIFY2(name->showsWholeText(), qPrintable(name->wholeTextProblem()));
                QVERIFY(name->frame().bottom() <= cell->contentView()->bounds().bottom());
                // The label's frame is in the content view's coordinates, whereas the content
                // view's frame is in the cell's. The label is converted to the cell's first, so
                // that the two right edges can be compared.
                QVERIFY(cell->contentView()->convertRectToView(name->frame(), cell).right()
                        <= cell->contentView()->frame().right());
            }
        }
        screen->doneAction();
    }

    // Collected schools are looked up in the catalogue's shared list: one read for all of them.
    void collectedSchoolsReadTheCatalogueOnce()
    {
        // The step of 11 takes 60 different schools spread over the list, the last at index 59 *
        // 11 = 649, so the catalogue must hold at least 650.
        const QList<ZYSchool> all = ZYDataController::sharedDataController().getAllSchools();
        ZYAppDataController& user = ZYAppDataController::dataController();
        for (int i = 0; i < 60; ++i)
            user.setSchoolMarked(all.at(i * 11).IndexID, true);
        ZYCollectionViewController* screen = open();
        QVERIFY(screen);
        // Fetching all schools above has already read the catalogue. Announcing a new one makes
        // the next lookup read again; without this the count below could be 0 and say nothing
        // about the tab. The counter is created afterwards, so it sees only what selecting the tab
        // causes.
        ZYDataController::sharedDataController().catalogueInstalled(); // nothing read yet
        testing::CatalogueReads reads;
        select(screen, 1);
        QCOMPARE(screen->schoolsViewController()->tableView()->numberOfRowsInSection(0), 60);
        QCOMPARE(reads.count(), 1);
    }

    // Coming back: the compared schools read once, not per row, and no row measured again.
    void collectedSchoolsComingBackMeasureNothingAgain()
    {
        const QList<ZYSchool> all = ZYDataController::sharedDataController().getAllSchools();
        ZYAppDataController& user = ZYAppDataController::dataController();
        for (int i = 0; i < 60; ++i)
            user.setSchoolMarked(all.at(i * 11).IndexID, true);
        // Index 11 is the second school marked above (i = 1), so it is a collected one, and its
        // row is the one looked at in the last lines.
        QCOMPARE(ZYComparedSchools::add(all.at(11).IndexID), ZYComparedSchools::AddResult::Added);
        ZYCollectionViewController* screen = open();
        QVERIFY(screen);
        select(screen, 1);
        ZYCollectedSchoolsViewController* schools = screen->schoolsViewController();
        const int measured = schools->rowMeasurements();
        // The first showing has to measure each of the 60 rows at least once. Without this check,
        // an unchanged count later could merely mean that nothing is ever counted.
        QVERIFY(measured >= 60);

        // The trace holds its own share of the counter, so the counter outlives this function if
        // the trace does. It is atomic so that a statement run on another thread can be counted
        // too.
        auto compared = std::make_shared<std::atomic<int>>(0);
        // Only select statements that name the compared schools' table count; writes and reads of
        // other tables pass by.
        zydata::setStatementTrace([compared](const QString& sql) {
            if (sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
                && sql.contains(ZYAppDataController::comparedSchoolTableName()))
                ++*compared;
        });
        // Called directly to stand for the screen's return, so that no push or pop adds statements
        // of its own to the count.
        schools->viewWillAppear(false);
        // The trace is taken off before the first check, because a failing QCOMPARE returns from
        // the function and would leave it running in later tests.
        zydata::setStatementTrace({});
        QCOMPARE(compared->load(), 1);
        QCOMPARE(schools->tableView()->numberOfRowsInSection(0), 60);
        QCOMPARE(schools->rowMeasurements(), measured);
        auto* cell = schools->tableView()->cellForRowAtIndexPath(IndexPath{0, 1});
        QVERIFY(cell);
        QCOMPARE(qobject_cast<Button*>(cell->accessoryView())->currentTitle(), QStringLiteral("查看对比"));
    }

    void schoolRowsAddToTheComparison()
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        user.setSchoolMarked(m_schools.at(0).IndexID, true);
        user.setSchoolMarked(m_schools.at(1).IndexID, true);
        ZYCollectionViewController* screen = open();
        select(screen, 1);
        TableView* table = screen->schoolsViewController()->tableView();
        // Looks the cell and its button up afresh on each call, since a tap may lead to the row
        // being built again. It gives null when the row has no cell or its accessory is not a
        // button.
        auto compareButton = [&](int row) {
            TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, row});
            return cell ? qobject_cast<Button*>(cell->accessoryView()) : nullptr;
        };
        QVERIFY(compareButton(1));
        QCOMPARE(compareButton(1)->currentTitle(), QStringLiteral("加入对比"));
        compareButton(1)->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>{m_schools.at(1).IndexID});
        // The row says so at once; the other row still offers to add.
        QCOMPARE(compareButton(1)->currentTitle(), QStringLiteral("查看对比"));
        QCOMPARE(compareButton(0)->currentTitle(), QStringLiteral("加入对比"));
        // The same button now opens the comparison instead of adding. The id list checked
        // afterwards still holds one entry, so the second tap did not add the school twice.
        compareButton(1)->sendActionsForControlEvents(ControlEventTouchUpInside);
        QTRY_VERIFY(qobject_cast<ZYSchoolCompareViewController*>(m_service.nav->topViewController()));
        QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>{m_schools.at(1).IndexID});
    }

    // The store changes behind the screen while the reader is on top: five headlines become four
    // there, then one more is deleted in the manage mode, leaving three. Writing back the screen's
    // whole list, instead of just the deletions, could bring the first one back.
    void uncollectedInAPushedReaderStaysGone()
    {
        collectFive();
        ZYCollectionViewController* screen = open();
        TableView* table = screen->topsViewController()->tableView();
        table->tapRowAtIndexPath(IndexPath{0, 0});
        QTRY_VERIFY(qobject_cast<ZYTopScrollViewController*>(m_service.nav->topViewController()));
        auto* reader = qobject_cast<ZYTopScrollViewController*>(m_service.nav->topViewController());
        // A copy, because the reader it comes from is popped before the id is compared at the end.
        const ZYTop first = *reader->visibleTop();
        reader->favorite(); // un-collected in the reader
        m_service.nav->popViewControllerAnimated(false);
        QTRY_COMPARE(m_service.nav->topViewController(), screen);
        QCOMPARE(table->numberOfRowsInSection(0), 4); // read again on reappearing
        screen->removeAction();
        table->commitDeletionOfRowAtIndexPath(IndexPath{0, 0});
        screen->doneAction();
        const QList<ZYTop> left = ZYAppDataController::dataController().allTopsMarked();
        QCOMPARE(left.size(), 3);
        for (const ZYTop& t : left)
            QVERIFY(t.indexID != first.indexID);
    }

    void photosOpenTheBrowserAndShareWithoutAPage()
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        user.setImageMarked(picture(0, m_schools.at(0).IndexID), true);
        user.setImageMarked(picture(1, m_schools.at(1).IndexID, "http://school.plenx.example/x.html"), true);
        ZYCollectionViewController* screen = open();
        select(screen, 2);
        ZYCollectedPhotosViewController* photos = screen->photosViewController();
        QVERIFY(!photos->showsEmptyLabel());
        kit::ThumbGridView* grid = photos->thumbsView();
        QCOMPARE(grid->visibleThumbs().size(), 2);
        QCOMPARE(grid->thumbAtIndex(0)->frame(), QRectF(14, 14, 139, 139));
        // The order in which the store returns the pictures is not assumed. The first one is
        // recognised by its image address alone, so the school passed to picture does not matter
        // here, and the expected school and link follow from it.
        const int first = user.allImagesMarked().first().imageURL == picture(0, 0).imageURL ? 0 : 1;
        const ZYSchool& school = m_schools.at(first);
        // Picture 0 has no page, so its image address is shared; picture 1 shares its page.
        const QString link = first == 0 ? picture(0, 0).imageURL : QStringLiteral("http://school.plenx.example/x.html");
        QCOMPARE(photos->dataSource()->composeSNSTextContentAtIndex(0),
                 QStringLiteral("【分享Plenx#美国留学#大学美图】%1(%2) %3 (分享自PlenxiPhone客户端)")
                     .arg(school.E_Name, school.S_Name, link));
        // Index 5 lies beyond the two photos and must give an empty text.
        QCOMPARE(photos->dataSource()->composeSMSTextContentAtIndex(5), QString());
        grid->tapThumbAtIndex(1);
        QTRY_VERIFY(qobject_cast<ZYSchoolThumbsBrowser*>(m_service.nav->topViewController()));
        auto* browser = qobject_cast<ZYSchoolThumbsBrowser*>(m_service.nav->topViewController());
        QCOMPARE(browser->currentIndex(), 1);
        QCOMPARE(browser->numberOfPhotos(), 2);
    }

    // The school id is one the catalogue is not expected to hold. The text names the school, so
    // without one both the SNS and the email text stay empty.
    void photoOfAMissingSchoolHasNoTexts()
    {
        ZYAppDataController::dataController().setImageMarked(picture(0, 999999), true);
        ZYCollectionViewController* screen = open();
        select(screen, 2);
        QCOMPARE(screen->photosViewController()->dataSource()->composeSNSTextContentAtIndex(0), QString());
        QCOMPARE(screen->photosViewController()->dataSource()->composeEmailTextContentAtIndex(0), QString());
    }

    void managingPhotosShowsDeleteBadges()
    {
        collectFive();
        ZYCollectionViewController* screen = open();
        select(screen, 2);
        kit::ThumbGridView* grid = screen->photosViewController()->thumbsView();
        QVERIFY(!grid->thumbAtIndex(0)->deleteButton());
        screen->removeAction();
        QVERIFY(grid->thumbAtIndex(0)->deleteButton());
        QCOMPARE(grid->thumbAtIndex(3)->deleteButton()->tag(), 103);
        QCOMPARE(grid->thumbAtIndex(0)->deleteButton()->frame(), QRectF(0, 0, 30, 30));
        // A touch on a thumbnail while managing opens nothing.
        grid->tapThumbAtIndex(0);
        QCOMPARE(m_service.nav->topViewController(), screen);
        screen->doneAction();
        QVERIFY(!grid->thumbAtIndex(0)->deleteButton());
    }

    // Both screens are alive at the same time, so their addresses cannot match through reused
    // memory. The caller owns what makeCollectionScreen returns.
    void eachVisitMakesANewScreen()
    {
        std::unique_ptr<ViewController> a(makeCollectionScreen());
        std::unique_ptr<ViewController> b(makeCollectionScreen());
        QVERIFY(qobject_cast<ZYCollectionViewController*>(a.get()));
        QVERIFY(a.get() != b.get());
    }

private:
    // Pushes the collection above a plain root, so that there is a screen to go back to. It gives
    // null when the fixture cannot show the root; if the screen is not on top within five seconds
    // it only warns and still returns it, and the test's own checks decide.
    ZYCollectionViewController* open()
    {
        auto* root = new ViewController;
        if (!m_service.show(root))
            return nullptr;
        auto* screen = new ZYCollectionViewController;
        m_service.nav->pushViewController(screen, false);
        if (!QTest::qWaitFor([this, screen] { return m_service.nav->topViewController() == screen; }, 5000))
            qWarning("the collection did not come on top");
        return screen;
    }
    // Switches without animation, so that a test can look at the new tab on the next line.
    void select(ZYCollectionViewController* screen, int index)
    {
        screen->setSelectedIndexAnimated(index, false);
    }
    // Stores five headlines, schools and photos, photo i belonging to school i. Call it before
    // open() so that the lists find them when first read.
    void collectFive()
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        for (int i = 0; i < 5; ++i) {
            user.setTopMarked(headline(i + 1), true);
            user.setSchoolMarked(m_schools.at(i).IndexID, true);
            user.setImageMarked(picture(i, m_schools.at(i).IndexID), true);
        }
    }
    // Counts what is stored, not what the screen shows; the difference between the two is what the
    // manage mode test is about.
    int storedCount(int tab)
    {
        ZYAppDataController& user = ZYAppDataController::dataController();
        switch (tab) {
        case 0: return int(user.allTopsMarked().size());
        case 1: return int(user.allSchoolsMarked().size());
        default: return int(user.allImagesMarked().size());
        }
    }
    // Deletes position 1 twice. The items behind move up after the first deletion, so of positions
    // 0 to 4 the original 1 and 2 go. Photos are deleted through their badge, which exists only in
    // the manage mode, so removeAction must come first.
    void deleteTwo(ZYCollectionViewController* screen, int tab)
    {
        for (int n = 0; n < 2; ++n) {
            if (tab == 0)
                screen->topsViewController()->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 1});
            else if (tab == 1)
                screen->schoolsViewController()->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 1});
            else
                screen->photosViewController()->thumbsView()->thumbAtIndex(1)->deleteButton()->sendActionsForControlEvents(
                    ControlEventTouchUpInside);
        }
    }

    photos_test::Service m_service;
    QList<ZYSchool> m_schools;
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_Collection>(argc, argv);
}
#include "tst_Collection.moc"
