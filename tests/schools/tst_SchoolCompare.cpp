// The comparison screen and its entries: adding from the overview and the fifth's question,
// removing a column by a swipe or in the manage mode without reading the catalogue again, a
// touch on a name, and what is shared.
#include "SchoolsFixture.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYSqlite.h"
#include "kit/automation/Driver.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/web/MailComposeViewController.h"
#include "kit/web/MessageComposeViewController.h"
#include "schools/ZYAddToCompare.h"
#include "schools/ZYSchoolCompareTableView.h"
#include "schools/ZYSchoolCompareViewController.h"
#include "schools/ZYSchoolDetailViewController.h"
#include "schools/ZYSchoolOverviewViewController.h"
#include "support/ShareEditorCatch.h"
#include "support/TestHome.h"
#include "support/TourRun.h"
#include "schools/ZYSchoolsInstall.h"
#include "kit/core/UserDefaults.h"

#include <QJsonObject>
#include <cmath>
#include <QMutex>
#include <QtTest>

using namespace kit::ui;
using namespace schools_test;

namespace {

constexpr qint32 kStanford = 243744;
constexpr qint32 kOhioState = 204796;
// The order matters: the question about a fifth school must list its buttons in this order, and
// the expected lists below are this one with a school taken out. Stanford is left out so that it
// can be the fifth.
const QList<qint32> kFour{kHarvard, kMIT, kOhioState, kPrinceton};

// Statements run while it lives, on any store.
struct Trace {
    // The callback captures this object, so it may run no longer than the object lives. The
    // destructor takes it off before the lock and the list go.
    Trace()
    {
        zydata::setStatementTrace([this](const QString& sql) {
            // The lock lets a statement be noted on one thread while the test reads the list on
            // another.
            QMutexLocker l(&lock);
            ran << sql;
        });
    }
    ~Trace() { zydata::setStatementTrace(nullptr); }
    // Picks statements by substring, so one that mentions any of the three names counts, whether
    // it reads or writes. An empty answer means the catalogue was left alone since the trace
    // began.
    QStringList catalogueReads()
    {
        QMutexLocker l(&lock);
        QStringList out;
        for (const QString& sql : std::as_const(ran))
            if (sql.contains(QStringLiteral("cmsware_publish_9")) || sql.contains(QStringLiteral("school_figures"))
                || sql.contains(QStringLiteral("usnews_rank_history")))
                out << sql;
        return out;
    }
    QMutex lock;
    QStringList ran;
};

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each. The show helpers sit
// in the plain private section so that they aren't taken for tests.
class tst_SchoolCompare : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and, in the data-driven one, before each row, so a row doesn't start
    // with the list the row before it left on screen.
    void init()
    {
        QVERIFY(m_service.start());
        ZYScreenOpeners::reset();
    }
    void cleanup()
    {
        zydata::setStatementTrace(nullptr);
        // The window goes before the service stops, so the screens in it are torn down while what
        // they read from is still running.
        m_window.reset();
        m_service.stop();
        // An opener set by a test may hold references to that test's locals, as the one in
        // touchOnANameOpensTheDetail does, so it must not outlive the test.
        ZYScreenOpeners::reset();
    }

    void overviewAddsThenOpens();
    void fifthAsksWhichToDrop_data();
    void fifthAsksWhichToDrop();
    void aSchoolTheCatalogueLostLeavesItsPlace();
    void swipeTakesTheColumnAway();
    void fourColumnsBreakNoWordInside();
    void manageModeRemovesToTheEmptyState();
    void touchOnANameOpensTheDetail();
    void sharesPictureAndText();
    void pictureHoldsTheWholeLegend();
    void tourStepsShootAndPutTheComparisonBack();

private:
    // Stores the ids first, then builds the screen that shows them and pushes it over a plain root
    // controller. Answers null if the window could not be shown; callers check that, as QVERIFY
    // can't be used in a function that returns a value.
    ZYSchoolCompareViewController* showCompare(const QList<qint32>& ids)
    {
        ZYAppDataController::dataController().synchronizeWithComparedSchools(ids);
        auto* screen = new ZYSchoolCompareViewController;
        NavigationController* nav = nullptr;
        if (!showInNavigation(m_window, new ViewController, nav))
            return nullptr;
        nav->pushViewController(screen, false);
        // The driver needs its window before it can settle, and the layout must have settled
        // before a test asks for cell rectangles or taps.
        m_driver.setWindow(m_window.get());
        m_driver.settle();
        return screen;
    }
    // Shows the detail screen as the root and hands back the overview inside it. It leaves the
    // comparison as it is, so a test that needs a certain list must store it before calling this.
    ZYSchoolOverviewViewController* showOverview(qint32 id)
    {
        auto* detail = new ZYSchoolDetailViewController(ZYDataController::sharedDataController().getSchoolWithIndexID(id));
        NavigationController* nav = nullptr;
        if (!showInNavigation(m_window, detail, nav))
            return nullptr;
        m_driver.setWindow(m_window.get());
        m_driver.settle();
        return detail->overviewViewController();
    }
    // The table answers in its own coordinates while the driver drags and taps in the window's; a
    // null target view stands for the window.
    QPointF inWindow(ZYSchoolCompareTableView* table, const QPointF& p) const
    {
        return table->convertPointToView(p, nullptr);
    }

    Service m_service;
    std::unique_ptr<Window> m_window;
    kit::automation::Driver m_driver;
};

void tst_SchoolCompare::overviewAddsThenOpens()
{
    ZYSchoolOverviewViewController* overview = showOverview(kStanford);
    QVERIFY(overview);
    QCOMPARE(overview->compareButton()->currentTitle(), QStringLiteral("加入对比"));
    // One button does both jobs: the first tap adds the school and changes the title, the second
    // opens the comparison.
    QVERIFY(m_driver.tap(overview->compareButton()));
    QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>{kStanford});
    QCOMPARE(overview->compareButton()->currentTitle(), QStringLiteral("查看对比"));
    QTRY_VERIFY(kit::ProgressHUD::allHUDsForView(m_window.get()).isEmpty()); // the notice "已加入对比" goes
    QVERIFY(m_driver.tap(overview->compareButton()));
    NavigationController* nav = m_driver.frontNavigationController();
    QVERIFY(nav);
    // Retried, as the pushed screen need not be on top the moment the tap returns.
    QTRY_VERIFY(qobject_cast<ZYSchoolCompareViewController*>(nav->topViewController()));
    QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>{kStanford}); // opening adds nothing
}

void tst_SchoolCompare::fifthAsksWhichToDrop_data()
{
    // The button is the title to tap in the question; expected is the whole stored list
    // afterwards, order included. Dropping the second from Harvard, MIT, Ohio State, Princeton
    // closes the gap and puts Stanford at the end.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<qint32>>("expected");
    QTest::newRow("cancel keeps the four") << QStringLiteral("取消") << kFour;
    QTest::newRow("the second goes, the fifth comes last")
        << QStringLiteral("麻省理工学院") << QList<qint32>{kHarvard, kOhioState, kPrinceton, kStanford};
    QTest::newRow("the first goes") << QStringLiteral("哈佛大学")
                                    << QList<qint32>{kMIT, kOhioState, kPrinceton, kStanford};
}

void tst_SchoolCompare::fifthAsksWhichToDrop()
{
    QFETCH(QString, button);
    QFETCH(QList<qint32>, expected);
    ZYAppDataController::dataController().synchronizeWithComparedSchools(kFour);
    ZYSchoolOverviewViewController* overview = showOverview(kStanford);
    QVERIFY(overview);
    QVERIFY(m_driver.tap(overview->compareButton()));
    kit::ActionSheet* sheet = overview->compareAdder()->sheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->title(), ZYAddToCompare::fullTitle());
    QStringList titles;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        titles << sheet->buttonTitleAtIndex(i);
    // The four schools come in their stored order, with cancel last.
    QCOMPARE(titles, (QStringList{"哈佛大学", "麻省理工学院", "俄亥俄州立大学", "普林斯顿大学", "取消"}));
    QCOMPARE(ZYComparedSchools::indexIDs(), kFour); // nothing changes while it asks
    QVERIFY(m_driver.tap(button));
    // The adder lets go of its sheet once answered, so the sheet pointer above must not be used
    // from here on.
    QTRY_VERIFY(!overview->compareAdder()->sheet());
    QCOMPARE(ZYComparedSchools::indexIDs(), expected);
    // The title follows the list: after cancel Stanford is still outside, so the button goes on
    // offering to add it.
    QCOMPARE(overview->compareButton()->currentTitle(),
             expected.contains(kStanford) ? QStringLiteral("查看对比") : QStringLiteral("加入对比"));
}

// A school the installed catalogue no longer has (a newer one dropped it) is no fifth's rival:
// the comparison shows the others, and the place is free.
void tst_SchoolCompare::aSchoolTheCatalogueLostLeavesItsPlace()
{
    constexpr qint32 kLost = 999999;
    QVERIFY(ZYDataController::sharedDataController().getSchoolWithIndexID(kLost).IndexID == 0);
    // Four ids are stored but the catalogue knows three of them, so Stanford makes four and no
    // question is due.
    ZYAppDataController::dataController().synchronizeWithComparedSchools({kHarvard, kLost, kOhioState, kPrinceton});
    ZYSchoolOverviewViewController* overview = showOverview(kStanford);
    QVERIFY(overview);
    QVERIFY(m_driver.tap(overview->compareButton()));
    QVERIFY(!overview->compareAdder()->sheet()); // no question naming "学校编号 999999"
    QCOMPARE(ZYComparedSchools::indexIDs(), (QList<qint32>{kHarvard, kOhioState, kPrinceton, kStanford}));

    // Read by the comparison itself, the lost one goes as well.
    m_window.reset();
    // The lost id stands first here, so the two that remain must each move up one column and keep
    // their order.
    ZYSchoolCompareViewController* screen = showCompare({kLost, kHarvard, kMIT});
    QVERIFY(screen);
    QCOMPARE(screen->table()->schools().size(), 2);
    QCOMPARE(ZYAppDataController::dataController().allSchoolsCompared(), (QList<qint32>{kHarvard, kMIT}));
}

void tst_SchoolCompare::swipeTakesTheColumnAway()
{
    ZYSchoolCompareViewController* screen = showCompare({kHarvard, kPrinceton, kMIT});
    QVERIFY(screen);
    ZYSchoolCompareTableView* table = screen->table();
    QCOMPARE(table->columnCount(), 3);
    // Princeton has the best rank of the three.
    QCOMPARE(table->rows().first().cells.at(1).best, true);
    QCOMPARE(table->rows().first().cells.at(2).best, false);
    // Kept from the three-column layout, to be compared once a column has gone.
    const double rankRowWidth = table->cellRect(0, 1).width();

    // Started after the screen has loaded, so the reads of that first load don't count against the
    // swipe.
    Trace trace;
    const QRectF princeton = table->cellRect(1, 1);
    // Runs 80 points to the right and 4 down, from 30 left of the centre to 50 right of it:
    // sideways enough to be a swipe despite the slight slant.
    QVERIFY(m_driver.drag(inWindow(table, princeton.center() + QPointF(-30, 0)),
                          inWindow(table, princeton.center() + QPointF(50, 4))));
    QCOMPARE(table->columnCount(), 2);
    // MIT moves from column 2 to column 1, which is why its cells are asked for at 1 from here on.
    QCOMPARE(table->schools().at(1).school.IndexID, kMIT);
    // Laid out again from what the table holds: wider columns, the mark on the best of the two left.
    QVERIFY(table->cellRect(0, 1).width() > rankRowWidth);
    QCOMPARE(table->rows().first().cells.size(), 2);
    QCOMPARE(table->rows().first().cells.at(1).best, true);
    QCOMPARE(table->valueLabel(0, 1)->textColor(), table->valueLabel(1, 0)->textColor()); // both marked: MIT's rank, Harvard's rate
    QCOMPARE(trace.catalogueReads(), QStringList());
    QCOMPARE(ZYComparedSchools::indexIDs(), (QList<qint32>{kHarvard, kMIT}));

    // An upward drag scrolls and takes nothing away.
    const QRectF cell = table->cellRect(2, 0);
    // Goes 120 points up and 10 sideways, so the sideways part must not be taken for a swipe.
    QVERIFY(m_driver.drag(inWindow(table, cell.center()), inWindow(table, cell.center() + QPointF(10, -120))));
    QCOMPARE(table->columnCount(), 2);
}

// Four narrow columns: an English word ("Cambridge", "Massachusetts") shrinks to its column
// rather than breaking inside itself.
void tst_SchoolCompare::fourColumnsBreakNoWordInside()
{
    ZYSchoolCompareViewController* screen = showCompare({kHarvard, kPrinceton, kMIT, kOhioState});
    QVERIFY(screen);
    ZYSchoolCompareTableView* table = screen->table();
    QCOMPARE(table->columnCount(), 4);
    // Matches words made wholly of Latin letters. Chinese text, figures and words with punctuation
    // attached are skipped, since those may break or are not words.
    static const QRegularExpression latinWord(QStringLiteral("^[A-Za-z]+$"));
    int checked = 0;
    for (Label* label : table->findChildren<Label*>()) {
        if (!label->isVisibleTo(table) || label->text().isEmpty())
            continue;
        // Measured in the font the label has now, so a label that shrank its text is judged at the
        // smaller size.
        const QFontMetricsF metrics(label->font());
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!latinWord.match(word).hasMatch())
                continue;
            ++checked;
            // The half point allows for rounding between the text's measure and the laid-out
            // frame.
            QVERIFY2(metrics.horizontalAdvance(word) <= label->frame().width() + 0.5,
                     qPrintable(QStringLiteral("%1 in %2 points").arg(word).arg(label->frame().width())));
        }
    }
    // Without this the test would pass on a table with no English words at all.
    QVERIFY(checked > 0);
}

void tst_SchoolCompare::manageModeRemovesToTheEmptyState()
{
    ZYSchoolCompareViewController* screen = showCompare({kHarvard, kMIT});
    QVERIFY(screen);
    ZYSchoolCompareTableView* table = screen->table();
    // The remove button exists outside the manage mode too, but hidden, so its visibility is
    // checked and not its presence.
    QVERIFY(!m_driver.isVisibleInWindow(table->removeButton(0)));
    QVERIFY(m_driver.tap(QStringLiteral("@管理")));
    QVERIFY(screen->isManaging());
    QVERIFY(m_driver.isVisibleInWindow(table->removeButton(0)));
    QVERIFY(m_driver.tap(table->removeButton(0)));
    QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>{kMIT});
    QVERIFY(m_driver.tap(QStringLiteral("@完成")));
    QVERIFY(!screen->isManaging());
    QVERIFY(!m_driver.isVisibleInWindow(table->removeButton(0)));

    QVERIFY(m_driver.tap(QStringLiteral("@管理")));
    // MIT took column 0 when Harvard went, so the same index now removes the last school. That
    // ends the manage mode by itself, with no tap on the done button.
    QVERIFY(m_driver.tap(table->removeButton(0)));
    QVERIFY(screen->isEmpty());
    QVERIFY(!screen->isManaging());
    QVERIFY(m_driver.isVisibleInWindow(screen->emptyView()));
    QVERIFY(m_driver.hasText(ZYSchoolCompareViewController::emptyText()));
    QVERIFY(!m_driver.find(QStringLiteral("@管理")));
    QVERIFY(!m_driver.isVisibleInWindow(screen->shareButton()));
    QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>());
}

void tst_SchoolCompare::touchOnANameOpensTheDetail()
{
    // Zero means nothing opened, -1 that the opener was called without a navigation controller,
    // and anything else is the school asked for.
    qint32 opened = 0;
    ZYScreenOpeners::setSchoolDetailOpener([&](qint32 id, NavigationController* nav) {
        opened = nav ? id : -1;
        return true;
    });
    ZYSchoolCompareViewController* screen = showCompare({kHarvard, kMIT});
    QVERIFY(screen);
    QVERIFY(m_driver.tap(screen->table()->chineseNameLabel(1)));
    QCOMPARE(opened, kMIT);
    opened = 0;
    QVERIFY(m_driver.tapAt(inWindow(screen->table(), screen->table()->cellRect(3, 0).center())));
    QCOMPARE(opened, 0); // a figure is no link
}

void tst_SchoolCompare::sharesPictureAndText()
{
    // Written before the screen is built, as the message and mail choices are both used below.
    m_service.serving->home()->writeUserSettings(
        QJsonObject{{"composers", QJsonObject{{"canSendMail", true}, {"canSendText", true}}}});
    testing::ShareEditorCatch editor;
    // A reference, so the request caught after the tap is seen here without fetching it again.
    std::optional<ZYShareEditorRequest>& opened = editor.request;
    ZYSchoolCompareViewController* screen = showCompare({kHarvard, kMIT});
    QVERIFY(screen);
    const QImage picture = screen->sharePicture();
    // The whole table, not the part in view, at two pixels a point.
    QCOMPARE(picture.width(), int(screen->table()->bounds().width() * 2));
    // Strictly taller than the table, since the picture also carries the note under it.
    QVERIFY(picture.height() > screen->table()->contentHeight() * 2);

    QVERIFY(m_driver.tap(screen->shareButton()));
    QVERIFY(m_driver.tap(QStringLiteral("通过社交网络")));
    QVERIFY(opened);
    QCOMPARE(opened->sourceType, 4u);
    QCOMPARE(opened->sharedImage.size(), picture.size());
    QCOMPARE(opened->sharedText,
             QStringLiteral("【分享Plenx#美国留学#学校对比】哈佛大学、麻省理工学院 (分享自PlenxiPhone客户端)"));

    QVERIFY(m_driver.tap(screen->shareButton()));
    QVERIFY(m_driver.tap(QStringLiteral("通过短信")));
    QTRY_VERIFY(screen->modalViewController());
    auto* message = qobject_cast<kit::MessageComposeViewController*>(screen->modalViewController());
    QVERIFY(message);
    // Each dated figure with its year.
    QVERIFY2(message->body().contains(QStringLiteral("U.S.News排名：第3名（2025） / 第2名（2025）")),
             qPrintable(message->body()));
    QVERIFY(message->body().startsWith(QStringLiteral("学校对比：哈佛大学 / 麻省理工学院")));
    // Each composer is closed before the next share begins, so the check for a modal screen can't
    // be met by the one before.
    message->cancel();
    QTRY_VERIFY(!screen->modalViewController());

    QVERIFY(m_driver.tap(screen->shareButton()));
    QVERIFY(m_driver.tap(QStringLiteral("通过电子邮件")));
    QTRY_VERIFY(screen->modalViewController());
    auto* mail = qobject_cast<kit::MailComposeViewController*>(screen->modalViewController());
    QVERIFY(mail);
    QCOMPARE(mail->attachments().size(), 1);
    QCOMPARE(mail->attachments().first().mimeType, QStringLiteral("image/jpeg"));
    // FF D8 opens every JPEG stream, so the bytes are checked as well as the declared type.
    QVERIFY(mail->attachments().first().data.startsWith("\xFF\xD8"));
    QVERIFY(mail->messageBody().contains(QStringLiteral("哈佛大学、麻省理工学院")));

}

// The note under the table in the picture takes the lines its text needs: its last line ends
// above the picture's bottom margin instead of running into it or past the picture's edge.
void tst_SchoolCompare::pictureHoldsTheWholeLegend()
{
    ZYSchoolCompareViewController* screen = showCompare({kHarvard, kMIT});
    QVERIFY(screen);
    const QImage picture = screen->sharePicture();
    // Points become pixels at two to one, rounded up so that a part-covered row counts as table:
    // 300.3 points give 600.6, so 601.
    const int tableBottom = int(std::ceil(screen->table()->contentHeight() * 2));
    const QColor background(0xf2, 0xf2, 0xf2);
    // A row is inked if one pixel differs from the background by more than 60 over the three
    // channels together. A grey of 0xd0 differs by 34 in each, 102 in all, and counts; 0xe6
    // differs by 36 in all and doesn't.
    auto inked = [&](int y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue()) > 60)
                return true;
        }
        return false;
    };
    int lines = 0;
    int lastInk = -1;
    // Starts two pixels below the table so that its lower edge isn't counted as a line of the
    // note.
    for (int y = tableBottom + 2; y < picture.height(); ++y) {
        if (!inked(y))
            continue;
        // A blank row between inked ones starts a new line: ink on rows 700 to 710 and again from
        // 716 makes two. With lastInk at -1 the first inked row counts as a line as well.
        if (y > lastInk + 1)
            ++lines;
        lastInk = y;
    }
    QVERIFY2(lines >= 2, qPrintable(QString::number(lines))); // the note wraps at this width
    // Ten points of margin below the note, of which glyphs may take at most two.
    QVERIFY2(lastInk < picture.height() - 16,
             qPrintable(QStringLiteral("ink down to %1 of %2").arg(lastInk).arg(picture.height())));
}

void tst_SchoolCompare::tourStepsShootAndPutTheComparisonBack()
{
    using kit::automation::Tour;
    // The step list is shared by the whole process, so it is emptied first and holds just the
    // comparison's steps when the checks below read it.
    Tour::clear();
    registerSchoolCompareTourSteps();
    QVERIFY(!Tour::steps().isEmpty());
    const QStringList outside = testing::tourStepsOutside(455, 465);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
    // As if the launch's checks had answered, which the steps wait for.
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    defaults.setDate(QStringLiteral("TimeOfCheckingDatabase"), QDateTime::currentDateTimeUtc());
    defaults.setDate(QStringLiteral("TimeOfCheckingAppVersion"), QDateTime::currentDateTimeUtc());
    // One school that the steps must put back: they show an empty, a two-school and a four-school
    // comparison in between.
    ZYAppDataController::dataController().synchronizeWithComparedSchools({kMIT});
    NavigationController* nav = nullptr;
    QVERIFY(showInNavigation(m_window, new ViewController, nav));

    QTemporaryDir out;
    // Six names at two heights make twelve entries, such as "455-school-compare-empty-480".
    QStringList expected;
    for (const char* name : {"455-school-compare-empty", "456-school-compare-two", "457-school-compare-four",
                             "459-school-compare-managing", "460-school-compare-fifth-question",
                             "461-school-compare-share-sheet"})
        for (const char* height : {"-480", "-568"})
            expected << QString::fromLatin1(name) + QString::fromLatin1(height);
    const QStringList problems = testing::runTour(m_window.get(), out.path(), expected);
    // Cleared before the result is checked, because a failing QVERIFY returns at once and would
    // leave the steps registered.
    Tour::clear();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // The share picture isn't among the expected names, so its files are looked for here, one for
    // each height.
    for (int height : {480, 568})
        QVERIFY(QImageReader(QDir(out.path()).filePath(QStringLiteral("462-school-compare-share-picture-%1.png").arg(height)))
                    .canRead());
    QCOMPARE(ZYComparedSchools::indexIDs(), QList<qint32>{kMIT});
}

// Supplies main for this one test class. The moc file has to be included below, as a Q_OBJECT
// class declared in a .cpp file gets its meta-object code that way.
QTEST_MAIN(tst_SchoolCompare)
#include "tst_SchoolCompare.moc"
