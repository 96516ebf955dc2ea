// The subscription list and the add screen over the shipped catalogue: the empty state on both
// heights, adding and removing schools, the confirmation keyed by school, schools the catalogue
// lost, manage mode, and the subscribed feed's way into the add screen.
#include "SubscriptionFixture.h"
#include "support/CatalogueReads.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "collection/ZYAddSubscriptionViewController.h"
#include "collection/ZYCollectionInstall.h"
#include "collection/ZYSubscriptionTableViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "schools/ZYECNameCell.h"
#include "schools/ZYSchoolSearchField.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

#include <QApplication>
#include <QtTest>

using namespace kit::ui;
using Subscription = ZYSubscriptionTableViewController::Subscription;

// Drives the subscription list and the add screen through their own buttons, rows and alerts, and
// compares what the rows show with what the subscription store holds. Each test gets a freshly
// started home window. A test usually fills the store first and pushes the screen second, because
// a list already on screen needs a reload or another viewWillAppear to notice changes made
// elsewhere. Unsubscribing from the list passes through a confirmation alert, where button 0
// removes the school and button 1 keeps it.
class tst_Subscriptions : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_home.start());
        m_yale = subscription_test::schoolNamed(QStringLiteral("Yale University"));
        m_brown = subscription_test::schoolNamed(QStringLiteral("Brown University"));
        // An id of 0 counts as not found. Stopping here keeps the tests from subscribing and
        // searching for a school that does not exist.
        QVERIFY(m_yale && m_brown);
    }
    void cleanup()
    {
        // Some tests install openers that capture a local variable by reference. They have to be
        // gone before the next test, or a touch there would write to a variable that no longer
        // exists.
        ZYScreenOpeners::reset();
        ZYTopSubscribedTableViewController::setAddSubscriptionScreenFactory({});
        m_home.stop();
    }

    void emptyListShowsThePictureOfTheScreenHeight_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::addColumn<QString>("picture");
        QTest::newRow("480") << false << "subscription_no_content.png";
        QTest::newRow("568") << true << "subscription_no_content_iphone5.png";
    }
    void emptyListShowsThePictureOfTheScreenHeight()
    {
        QFETCH(bool, tall);
        QFETCH(QString, picture);
        // init() has already started a home of the default height, so it is stopped and started
        // again with the height this data row asks for.
        m_home.stop();
        QVERIFY(m_home.start(tall));
        ZYSubscriptionTableViewController* list = pushList();
        QCOMPARE(list->title(), QStringLiteral("学校动态订阅"));
        QVERIFY(list->subscriptions().isEmpty());
        QVERIFY(list->tableView()->isHidden());
        QCOMPARE(list->imageView()->imageName(), picture);
        // The name alone would also match a picture that could not be loaded, so the image itself
        // is checked too.
        QVERIFY(!list->imageView()->image().isNull());
        QVERIFY(list->imageView()->isVisible());
        QCOMPARE(list->topView()->frame(), QRectF(0, 0, 320, 52.5));
        // The button is centred across the 320 wide view: 78 on the left, 164 for the button, 78
        // on the right.
        QCOMPARE(list->addButton()->frame(), QRectF(78, 8, 164, 35));
        QVERIFY(list->addButton()->isVisible());
        // The table is hidden here but still laid out: it begins where the top view ends, at 52.5,
        // and reaches the bottom of the view, so it needs no new frame once there are rows.
        QCOMPARE(list->tableView()->frame().top(), 52.5);
        QCOMPARE(list->tableView()->frame().bottom(), list->view()->bounds().bottom());
    }

    void addingYaleAndBrownListsThemByInitialAndEmptiesTheCache()
    {
        ZYSubscriptionTableViewController* list = pushList();
        list->addButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The push has to be over before the navigation stack is asked for its top screen.
        m_home.nav->finishTransition();
        auto* add = qobject_cast<ZYAddSubscriptionViewController*>(m_home.nav->topViewController());
        QVERIFY(add);
        QCOMPARE(add->title(), QStringLiteral("添加学校订阅"));
        QVERIFY(add->navigationItem()->hidesBackButton());
        // Nothing is subscribed yet, so the whole catalogue is on offer. A school subscribed
        // before the screen opens would be left out of this count.
        QCOMPARE(add->schools().size(), ZYDataController::sharedDataController().getAllSchools().size());

        subscription_test::cacheSubscribedHeadline();
        toggle(add, m_yale);
        QCOMPARE(subscription_test::cachedSubscribedHeadlines(), 0);
        // The first toggle has already emptied the cache, so a headline is stored again. Without
        // it the second count of 0 would hold whether or not subscribing Brown clears anything.
        subscription_test::cacheSubscribedHeadline();
        toggle(add, m_brown);
        QCOMPARE(subscription_test::cachedSubscribedHeadlines(), 0);
        // Both stay offered, now checked, until the screen is left.
        QVERIFY(rowOf(add, m_yale) >= 0 && rowOf(add, m_brown) >= 0);
        // checked is an optional, and comparing it with a filled one makes an entry without any
        // check state fail as well as an unchecked one.
        QCOMPARE(add->schools().at(rowOf(add, m_yale)).checked, std::optional<bool>(true));

        // The back button is hidden, so the screen is left through the button inside the right bar
        // item.
        qobject_cast<Button*>(add->navigationItem()->rightBarButtonItem()->customView())
            ->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_home.nav->finishTransition();
        QCOMPARE(m_home.nav->topViewController(), list);
        QVERIFY(!list->tableView()->isHidden());
        // Yale was subscribed first and Brown second, yet Brown is listed first: the rows follow
        // the initial, not the order of subscribing.
        QCOMPARE(indexIDs(list), (QList<qint32>{m_brown, m_yale}));
        auto* cell = list->tableView()->cellForRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(cell);
        auto* names = qobject_cast<ZYECNameCell*>(cell);
        QVERIFY(names);
        QCOMPARE(names->topName(), QStringLiteral("Brown University"));
        QCOMPARE(names->bottomName(), QStringLiteral("布朗大学"));
        QCOMPARE(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
    }

    // The catalogue's longest English name wraps short of the row's accessory, and the row is as
    // tall as the wrapped names.
    void longNamesWrapShortOfTheAccessory_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("add screen, check button") << "add";
        QTest::newRow("list, disclosure indicator") << "list";
        QTest::newRow("list in manage mode") << "manage";
    }
    void longNamesWrapShortOfTheAccessory()
    {
        QFETCH(QString, screen);
        ZYSchool longest;
        // Schools with an empty S_Name are passed over because both name labels are measured
        // below. The strict comparison keeps the first of several equally long names.
        for (const ZYSchool& s : ZYDataController::sharedDataController().getAllSchools())
            if (!s.S_Name.isEmpty() && s.E_Name.size() > longest.E_Name.size())
                longest = s;
        // Makes sure the name is long enough to put wrapping to the test. An empty catalogue also
        // ends here, since longest then still has an empty name.
        QVERIFY(longest.E_Name.size() > 60);
        TableView* table = nullptr;
        int row = 0;
        if (screen == QLatin1String("add")) {
            auto* add = pushAdd();
            row = rowOf(add, longest.IndexID);
            QVERIFY(row >= 0);
            // The add screen lists the whole catalogue, so the row may lie far below the visible
            // part and is scrolled into view before its cell is asked for. The list in the other
            // branch holds just one row and needs no scrolling.
            showRow(add, row);
            table = add->tableView();
        } else {
            subscribe({longest.IndexID});
            ZYSubscriptionTableViewController* list = pushList();
            if (screen == QLatin1String("manage"))
                list->setEditing(true, false);
            table = list->tableView();
            table->layoutIfNeeded();
        }
        auto* cell = qobject_cast<ZYECNameCell*>(table->cellForRowAtIndexPath(IndexPath{0, row}));
        QVERIFY(cell);
        QCOMPARE(cell->topName(), longest.E_Name);
        cell->layoutIfNeeded();
        // Label frames are relative to the content view, while the accessory's frame is relative
        // to the cell. Shifting the labels by the content view's origin puts both in the same
        // coordinates: a label at 10 in a content view at 40 starts at 50 in the cell.
        const QRectF content = cell->contentView()->frame();
        const QRectF english = cell->sEnglishNameLabel()->frame().translated(content.topLeft());
        const QRectF chinese = cell->sChineseNameLabel()->frame().translated(content.topLeft());
        double limit = content.right();
        // The content view's right edge is the limit for every row. A visible accessory view can
        // only pull it further left.
        if (cell->accessoryView() && cell->accessoryView()->isVisible())
            limit = qMin(limit, cell->accessoryView()->frame().left());
        QVERIFY2(english.right() <= limit && chinese.right() <= limit,
                 qPrintable(QStringLiteral("names end at %1, the accessory's room at %2").arg(english.right()).arg(limit)));
        // More than two font lines of height shows that the name really wrapped. A name cut off on
        // one line would pass the width check above but fail here.
        QVERIFY(english.height() > 2 * QFontMetricsF(cell->sEnglishNameLabel()->font()).height());
        QVERIFY2(chinese.bottom() <= cell->frame().height(),
                 qPrintable(QStringLiteral("names end at %1 in a row %2 high").arg(chinese.bottom()).arg(cell->frame().height())));
    }

    void typingFindsASchoolAndItsCheckStays()
    {
        auto* add = pushAdd();
        add->searchField()->setKeyword(QStringLiteral("Yale"));
        QVERIFY(add->tableView()->numberOfRowsInSection(0) >= 1);
        // Row 0 is now the first match and no longer the first school of the catalogue, so the tap
        // below lands on Yale.
        QCOMPARE(add->entryAtRow(0)->school->IndexID, m_yale);
        add->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(ZYAppDataController::dataController().isSchoolSubscribed(m_yale));
        // Back to every school; Yale still checked.
        add->searchField()->setKeyword(QString());
        QCOMPARE(add->tableView()->numberOfRowsInSection(0), add->schools().size());
        // Yale's row is looked up again because clearing the keyword has moved it away from row 0.
        QCOMPARE(add->entryAtRow(rowOf(add, m_yale))->checked, std::optional<bool>(true));
    }

    void aSearchWithoutMatchSaysSo_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("finds");
        QTest::newRow("no school of that name") << "Qzxqzx" << false;
        QTest::newRow("blanks only: every school") << "   " << true;
        QTest::newRow("a name") << "Yale" << true;
    }
    void aSearchWithoutMatchSaysSo()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, finds);
        auto* add = pushAdd();
        // The field keeps the school center's margins, its hint clear of the screen's edge.
        const QRectF field = add->searchField()->frame();
        // Left and right margins are measured separately, so a field of the right width that is
        // shifted sideways still fails.
        QCOMPARE(field.left(), ZYSchoolSearchField::kInset);
        QCOMPARE(add->view()->bounds().width() - field.right(), ZYSchoolSearchField::kInset);
        QVERIFY(add->tableView()->frame().top() >= field.bottom());

        add->searchField()->setKeyword(keyword);
        TableView* table = add->tableView();
        table->layoutIfNeeded();
        // The row count cannot tell a match from none, because the message takes up a row of its
        // own. This flag is what separates the two.
        QCOMPARE(add->showsNoContentRow(), !finds);
        if (finds) {
            QVERIFY(table->numberOfRowsInSection(0) >= 1);
            QVERIFY(add->entryAtRow(0));
            return;
        }
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(cell);
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("没有匹配内容，建议减少筛选条件"));
        // A cell without an accessory and a cell with a hidden one are both fine: either way no
        // check button shows beside the message.
        QVERIFY(!cell->accessoryView() || cell->accessoryView()->isHidden());
        // Touching it subscribes nothing.
        table->tapRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(ZYAppDataController::dataController().allSchoolSubscribed().isEmpty());
    }

    void checkingAndUncheckingLeavesTheSchoolUnsubscribed()
    {
        auto* add = pushAdd();
        const int row = rowOf(add, m_yale);
        showRow(add, row);
        TableViewCell* cell = add->tableView()->cellForRowAtIndexPath(IndexPath{0, row});
        QVERIFY(cell);
        auto* check = qobject_cast<Button*>(cell->accessoryView());
        QVERIFY(check);
        QCOMPARE(check->currentImage().name(), QStringLiteral("search_unselected.png"));
        QVERIFY(!check->currentImage().isNull());
        // The button is exactly as large as its picture, so the picture is neither stretched nor
        // cropped.
        QCOMPARE(check->frame().size(), check->currentImage().size());

        // Through its check button, then through the row.
        check->sendActionsForControlEvents(ControlEventTouchUpInside);
        // The same button object is read after both toggles, so the new picture has to appear on
        // the cell already on screen.
        QCOMPARE(check->currentImage().name(), QStringLiteral("search_selected.png"));
        QVERIFY(ZYAppDataController::dataController().isSchoolSubscribed(m_yale));
        subscription_test::cacheSubscribedHeadline();
        add->tableView()->tapRowAtIndexPath(IndexPath{0, row});
        QCOMPARE(check->currentImage().name(), QStringLiteral("search_unselected.png"));
        QVERIFY(!ZYAppDataController::dataController().isSchoolSubscribed(m_yale));
        // The list of ids has to be empty as well. The store must not keep an entry for a school
        // that was checked and then unchecked.
        QVERIFY(ZYAppDataController::dataController().allSchoolSubscribed().isEmpty());
        QCOMPARE(subscription_test::cachedSubscribedHeadlines(), 0);
        QVERIFY(!add->tableView()->indexPathForSelectedRow());
    }

    void swipeAsksAndTheAnswerDecides_data()
    {
        // The answer is the index of the alert button that gets pressed.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("返回") << 1 << true;
        QTest::newRow("确定取消") << 0 << false;
    }
    void swipeAsksAndTheAnswerDecides()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        subscribe({m_yale, m_brown});
        ZYSubscriptionTableViewController* list = pushList();
        TableView* table = list->tableView();
        // The rows are Brown, then Yale, although Yale was subscribed first, so row 1 is Yale. The
        // swipe only uncovers the delete button; the question comes when that button is touched.
        QVERIFY(table->swipeToDeleteRowAtIndexPath(IndexPath{0, 1}));
        TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, 1});
        QCOMPARE(cell->deleteConfirmationButton()->currentTitle(), QStringLiteral("取消订阅"));
        cell->deleteConfirmationButton()->sendActionsForControlEvents(ControlEventTouchUpInside);

        kit::AlertView* alert = list->confirmationAlert();
        QVERIFY(alert);
        QCOMPARE(alert->message(), QStringLiteral("取消订阅后，将不能收到该校最新动态，您确定取消吗？"));
        QCOMPARE(alert->numberOfButtons(), 2);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("确定取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("返回"));
        // Nothing changes before the answer.
        QCOMPARE(list->subscriptions().size(), 2);

        // The stored headline shows what the answer set off: it survives when the school is kept
        // (count 1) and is cleared when the school goes (count 0).
        subscription_test::cacheSubscribedHeadline();
        alert->clickButtonAtIndex(answer);
        // The alert may need the event loop to go away, so the check is repeated for a while
        // instead of made once.
        QTRY_VERIFY(!list->confirmationAlert());
        QCOMPARE(ZYAppDataController::dataController().isSchoolSubscribed(m_yale), kept);
        QVERIFY(ZYAppDataController::dataController().isSchoolSubscribed(m_brown));
        QCOMPARE(subscription_test::cachedSubscribedHeadlines(), kept ? 1 : 0);
        QCOMPARE(indexIDs(list), kept ? (QList<qint32>{m_brown, m_yale}) : QList<qint32>{m_brown});
        QCOMPARE(table->numberOfRowsInSection(0), kept ? 2 : 1);
    }

    void theAnswerRemovesTheSchoolItWasAskedFor()
    {
        subscribe({m_yale, m_brown});
        ZYSubscriptionTableViewController* list = pushList();
        // Goes straight to the question, without the swipe and the touch on the delete button.
        list->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 1}); // Yale
        kit::AlertView* alert = list->confirmationAlert();
        QVERIFY(alert);
        // Meanwhile the rows move: a school subscribed elsewhere comes first, Yale is row 2.
        const qint32 amherst = subscription_test::schoolNamed(QStringLiteral("Amherst College"));
        QVERIFY(amherst);
        ZYAppDataController::dataController().setSchoolSubscribed(amherst, true);
        // The alert is still open while the rows change. Yale was row 1 when the question was
        // asked and is row 2 when it is answered; an answer that remembered the row would now
        // remove Brown.
        list->reloadSubscriptions();
        list->updateView();
        QCOMPARE(indexIDs(list), (QList<qint32>{amherst, m_brown, m_yale}));

        alert->clickButtonAtIndex(0);
        QCOMPARE(indexIDs(list), (QList<qint32>{amherst, m_brown}));
        QVERIFY(!ZYAppDataController::dataController().isSchoolSubscribed(m_yale));
    }

    // Coming back to unchanged subscriptions keeps the rows as they were; a school unsubscribed
    // here and subscribed again elsewhere is listed again, though the store reads as before.
    void aSchoolUnsubscribedHereAndSubscribedAgainComesBack()
    {
        subscribe({m_brown, m_yale});
        ZYSubscriptionTableViewController* list = pushList();
        QCOMPARE(indexIDs(list), (QList<qint32>{m_brown, m_yale}));
        list->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 1}); // Yale
        QVERIFY(list->confirmationAlert());
        list->confirmationAlert()->clickButtonAtIndex(0);
        QCOMPARE(indexIDs(list), QList<qint32>{m_brown});
        // The store goes from Brown and Yale to Brown alone and back to Brown and Yale. A list
        // that compared the store only with what it read at first would find no difference and go
        // on showing Brown alone.
        ZYAppDataController::dataController().setSchoolSubscribed(m_yale, true);
        QCOMPARE(ZYAppDataController::dataController().allSchoolSubscribed(), (QList<qint32>{m_brown, m_yale}));
        // Called by hand in place of covering the list with another screen and returning to it.
        list->viewWillAppear(false);
        QCOMPARE(indexIDs(list), (QList<qint32>{m_brown, m_yale}));
        QCOMPARE(list->tableView()->numberOfRowsInSection(0), 2);
    }

    // However many schools are subscribed, the list reads the catalogue once, and not at all
    // when it comes back.
    void theListReadsTheCatalogueOnce_data()
    {
        QTest::addColumn<int>("subscribed");
        QTest::newRow("one") << 1;
        QTest::newRow("five") << 5;
        QTest::newRow("two hundred") << 200;
    }
    void theListReadsTheCatalogueOnce()
    {
        QFETCH(int, subscribed);
        const QList<ZYSchool> all = ZYDataController::sharedDataController().getAllSchools();
        QList<qint32> ids;
        // Takes every seventh school so that the ids are spread over the catalogue: five schools
        // use indexes 0, 7, 14, 21 and 28. For 200 schools the last index is 199 * 7 = 1393, so
        // the catalogue must hold at least 1394.
        for (int i = 0; i < subscribed; ++i)
            ids << all.at(i * 7).IndexID;
        subscribe(ids);
        // The test itself has just read the catalogue. Without this call the list could be served
        // from that read, and the count of 1 below would not hold.
        ZYDataController::sharedDataController().catalogueInstalled(); // nothing read yet
        testing::CatalogueReads reads;
        ZYSubscriptionTableViewController* list = pushList();
        QCOMPARE(list->subscriptions().size(), subscribed);
        // The count stays at 1 for one school and for two hundred, which rules out a separate read
        // for each subscribed school.
        QCOMPARE(reads.count(), 1);
        for (const Subscription& s : list->subscriptions()) {
            QVERIFY(s.school);
            QCOMPARE(s.school->IndexID, s.indexID);
            QVERIFY(!s.school->E_Name.isEmpty());
        }
        // Another screen covers the list and is popped again, so the list appears a second time
        // with the store unchanged. The count must not move.
        m_home.push(new ViewController);
        m_home.nav->popViewControllerAnimated(false);
        m_home.nav->finishTransition();
        QCOMPARE(m_home.nav->topViewController(), list);
        QCOMPARE(list->subscriptions().size(), subscribed);
        QCOMPARE(reads.count(), 1);
    }

    void aSchoolTheCatalogueLostStaysListedAndCanGo_data()
    {
        QTest::addColumn<bool>("byTouch"); // else by the swipe's delete button
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("touch, 确定取消") << true << 0 << false;
        QTest::newRow("touch, 返回") << true << 1 << true;
        QTest::newRow("swipe, 确定取消") << false << 0 << false;
    }
    void aSchoolTheCatalogueLostStaysListedAndCanGo()
    {
        QFETCH(bool, byTouch);
        QFETCH(int, answer);
        QFETCH(bool, kept);
        // The test depends on the catalogue having no school with this id; the check for a missing
        // school below confirms it.
        constexpr qint32 lost = 424242;
        subscribe({lost, m_yale});
        ZYSubscriptionTableViewController* list = pushList();
        // Known schools by initial, the lost one after them.
        QCOMPARE(indexIDs(list), (QList<qint32>{m_yale, lost}));
        // A missing school is what marks a lost entry. Code that walks the subscriptions has to
        // test for it before reading a name.
        QVERIFY(!list->subscriptions().at(1).school);
        TableViewCell* cell = list->tableView()->cellForRowAtIndexPath(IndexPath{0, 1});
        // There is no name to show, so the id has to appear in the row for the user to tell which
        // entry it is.
        QVERIFY(qobject_cast<ZYECNameCell*>(cell)->topName().contains(QStringLiteral("424242")));
        QCOMPARE(list->tableView()->rectForRowAtIndexPath(IndexPath{0, 1}).height(), 50.0);
        // Nothing to open behind it, so no arrow; the known school keeps its own.
        QCOMPARE(cell->accessoryType(), TableViewCellAccessoryType::None);
        QCOMPARE(list->tableView()->cellForRowAtIndexPath(IndexPath{0, 0})->accessoryType(),
                 TableViewCellAccessoryType::DisclosureIndicator);

        // Touching it opens nothing but offers to unsubscribe, as the swipe does.
        int opened = 0;
        // The opener counts its calls and reports success, as the count is at least 1 after the
        // increment. A count of 0 afterwards therefore means it was not called at all.
        ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32, NavigationController*) { return ++opened > 0; });
        if (byTouch)
            list->tableView()->tapRowAtIndexPath(IndexPath{0, 1});
        else
            list->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 1});
        QCOMPARE(opened, 0);
        QVERIFY(!list->tableView()->indexPathForSelectedRow());
        kit::AlertView* alert = list->confirmationAlert();
        QVERIFY(alert);
        QCOMPARE(alert->message(), QStringLiteral("取消订阅后，将不能收到该校最新动态，您确定取消吗？"));
        alert->clickButtonAtIndex(answer);
        QTRY_VERIFY(!list->confirmationAlert());
        // The store keeps the lost id in front, as it was subscribed, while the rows put Yale
        // first. Sorting for display must not rewrite the stored order.
        QCOMPARE(ZYAppDataController::dataController().allSchoolSubscribed(),
                 kept ? (QList<qint32>{lost, m_yale}) : QList<qint32>{m_yale});
        QCOMPARE(indexIDs(list), kept ? (QList<qint32>{m_yale, lost}) : QList<qint32>{m_yale});
    }

    void touchingASchoolOpensItsDetail()
    {
        subscribe({m_yale});
        QList<qint32> opened;
        // Ids are collected in a list, so a second call fails the comparison just as a wrong id
        // does. The opener reports success only if it was handed a navigation controller.
        ZYScreenOpeners::setSchoolDetailOpener([&opened](qint32 id, NavigationController* nav) {
            opened << id;
            return nav != nullptr;
        });
        ZYSubscriptionTableViewController* list = pushList();
        list->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QCOMPARE(opened, QList<qint32>{m_yale});
        QVERIFY(!list->tableView()->indexPathForSelectedRow());
    }

    void manageModeSwapsTheButtonsAndTheTitle()
    {
        subscribe({m_yale, m_brown});
        ZYSubscriptionTableViewController* list = pushList();
        NavigationItem* item = list->navigationItem();
        QCOMPARE(item->rightBarButtonItem(), list->adminBarButton());
        QCOMPARE(item->leftBarButtonItem(), list->backBarButton());

        // Despite its name this removes no school: it switches the list to manage mode, and
        // doneAction() switches it back.
        list->removeAction();
        QCOMPARE(list->title(), QStringLiteral("管理学校订阅"));
        QVERIFY(list->tableView()->isEditing());
        QCOMPARE(item->rightBarButtonItem(), list->doneBarButton());
        // With the back button gone, the done button is the one bar button left, so manage mode is
        // ended before the screen is left.
        QVERIFY(!item->leftBarButtonItem());
        // The delete control leads to the same question.
        TableViewCell* cell = list->tableView()->cellForRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(cell->deleteControl());
        list->tableView()->commitDeletionOfRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(list->confirmationAlert());
        // Button 1 keeps the school, which is why both subscriptions are still there at the end.
        list->confirmationAlert()->clickButtonAtIndex(1);
        QTRY_VERIFY(!list->confirmationAlert());

        list->doneAction();
        QCOMPARE(list->title(), QStringLiteral("学校动态订阅"));
        QVERIFY(!list->tableView()->isEditing());
        QCOMPARE(item->rightBarButtonItem(), list->adminBarButton());
        QCOMPARE(item->leftBarButtonItem(), list->backBarButton());
        QCOMPARE(list->subscriptions().size(), 2);
    }

    void backFadesToTheScreenBelow()
    {
        ZYSubscriptionTableViewController* list = pushList();
        // The guard turns null when the list is deleted. After the pop, list itself may dangle, so
        // only the guard is looked at.
        QPointer<ZYSubscriptionTableViewController> guard(list);
        // Earlier pushes may have counted as transitions too, so the test compares with the count
        // just before the touch and expects exactly one more.
        const int before = m_home.nav->view()->transitionCount();
        qobject_cast<Button*>(list->backBarButton()->customView())->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_home.nav->finishTransition();
        QCOMPARE(m_home.nav->viewControllers().size(), 1);
        QCOMPARE(m_home.nav->view()->transitionCount(), before + 1);
        QCOMPARE(m_home.nav->view()->lastTransition()->type, Transition::Type::Fade);
        QCOMPARE(m_home.nav->view()->lastTransition()->duration, 0.4);
        // Deletion may wait for the event loop, hence the repeated check.
        QTRY_VERIFY(!guard);
    }

    void theFeedsEmptyStateOpensTheAddScreenWithoutSubscribedSchools()
    {
        // Installs the way from the feed to the add screen. cleanup() takes it away again.
        installSubscriptionOpeners();
        auto* host = new ViewController;
        m_home.push(host);
        auto* feed = new ZYTopSubscribedTableViewController(TableViewStyle::Plain, host);
        feed->setTopViewController(host);
        host->view()->addSubview(feed->view());
        // The feed is not pushed itself but sits in the host's view, so its appearance is
        // announced by hand.
        feed->viewWillAppear(false);
        // The empty state has to be up before Brown is subscribed. The feed is not told of that
        // change, so its button is still there to be touched.
        QVERIFY(feed->isShowingNoSubscriptionView());
        // Subscribed from a school's overview meanwhile: the store alone knows it.
        subscribe({m_brown});
        feed->addSubscriptionButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        m_home.nav->finishTransition();
        auto* add = qobject_cast<ZYAddSubscriptionViewController*>(m_home.nav->topViewController());
        QVERIFY(add);
        // A school subscribed before the screen opens is not offered at all, hence -1 and one
        // school fewer than the catalogue. A school checked on the open screen, by contrast, keeps
        // its row.
        QCOMPARE(rowOf(add, m_brown), -1);
        QVERIFY(rowOf(add, m_yale) >= 0);
        QCOMPARE(add->schools().size(), ZYDataController::sharedDataController().getAllSchools().size() - 1);
    }

    void theHomeScreenMakesTheList()
    {
        ViewController* screen = makeSubscriptionScreen();
        QVERIFY(qobject_cast<ZYSubscriptionTableViewController*>(screen));
        // The screen was never pushed, so nothing else owns it and the test deletes it.
        delete screen;
    }

private:
    // The list has read its subscriptions by the time this returns, so subscribe() has to come
    // first. The pointer is good only while the list stays on the navigation stack, as popping it
    // deletes it.
    ZYSubscriptionTableViewController* pushList()
    {
        auto* list = new ZYSubscriptionTableViewController;
        m_home.push(list);
        return list;
    }
    ZYAddSubscriptionViewController* pushAdd()
    {
        auto* add = new ZYAddSubscriptionViewController(TableViewStyle::Plain);
        m_home.push(add);
        return add;
    }
    // Writes straight to the store and tells no screen, just as a change made elsewhere in the app
    // would.
    static void subscribe(const QList<qint32>& ids)
    {
        for (qint32 id : ids)
            ZYAppDataController::dataController().setSchoolSubscribed(id, true);
    }
    // Gives the ids in row order, so comparing the result checks the sorting as well as the
    // content.
    static QList<qint32> indexIDs(ZYSubscriptionTableViewController* list)
    {
        QList<qint32> out;
        for (const Subscription& s : list->subscriptions())
            out << s.indexID;
        return out;
    }
    // Searches the rows shown at the moment, so a keyword in the search field narrows what can be
    // found; -1 means the school has no row. Each row must have an entry with a school, so this is
    // not for use while the no-match message is showing.
    static int rowOf(ZYAddSubscriptionViewController* add, qint32 indexID)
    {
        for (int row = 0; row < add->tableView()->numberOfRowsInSection(0); ++row) {
            if (add->entryAtRow(row)->school->IndexID == indexID)
                return row;
        }
        return -1;
    }
    static void showRow(ZYAddSubscriptionViewController* add, int row)
    {
        add->tableView()->scrollToRowAtIndexPath(IndexPath{0, row}, TableViewScrollPosition::Middle, false);
        // The scroll is not animated and the layout is forced, so the row's cell can be asked for
        // right after this returns.
        add->tableView()->layoutIfNeeded();
    }
    // As a touch on the school's row.
    static void toggle(ZYAddSubscriptionViewController* add, qint32 indexID)
    {
        const int row = rowOf(add, indexID);
        // A failed check leaves only this helper. The failure is recorded, but the calling test
        // carries on with its next line.
        QVERIFY(row >= 0);
        showRow(add, row);
        add->tableView()->tapRowAtIndexPath(IndexPath{0, row});
    }

    subscription_test::Home m_home;
    // Looked up again by init() for each test; 0 stands for not found.
    qint32 m_yale = 0;
    qint32 m_brown = 0;
};

QTEST_MAIN(tst_Subscriptions)
#include "tst_Subscriptions.moc"
