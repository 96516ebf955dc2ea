// The home screen: button layout on both heights, the two badges, the sniffer's update alerts
// and their answers, the announced headline, the screens its buttons open, and the
// recommend-to-friends sheet with its composers.
#include "AppFixture.h"
#include "support/WebEngineMain.h"

#include "app/ZYGuideViewController.h"
#include "headlines/ZYTopGlobalTableViewController.h"
#include "headlines/ZYTopScrollViewController.h"
#include "headlines/ZYTopSubscribedTableViewController.h"
#include "headlines/ZYTopTabViewController.h"
#include "kit/automation/Driver.h"
#include "kit/core/BuildSettings.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Switch.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using namespace app_test;
using kit::ui::ViewController;

namespace {

// A screen a maker hands out, remembering what it was asked.
class MadeScreen : public ViewController {
public:
    // The flag is kept so that a case can read from the pushed screen what the maker was asked
    // for. The class has no Q_OBJECT, so cases reach it with dynamic_cast or static_cast;
    // qobject_cast would not accept it.
    explicit MadeScreen(bool updateDatabaseAutomatically) : updateDatabaseAutomatically(updateDatabaseAutomatically) {}
    bool updateDatabaseAutomatically;
};

// How many requests the queue holds as the window starts its first frame.
class FirstPaintWatch : public QObject {
public:
    // -1 means that no paint has been seen yet. Zero cannot say that, being the very count the
    // launch test hopes to find.
    int requestsAtFirstPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A filter sees the event before the window does, so the count is taken before anything is
        // drawn. Later paints leave the first value alone. Queued and running requests are added
        // together, since a request that has left the queue's waiting part has still been asked.
        if (event->type() == QEvent::Paint && requestsAtFirstPaint < 0) {
            kit::HttpQueue* queue = kit::HttpQueue::shared();
            requestsAtFirstPaint = queue->queuedCount() + queue->runningCount();
        }
        // False passes the event on; returning true would swallow the window's painting.
        return false;
    }
};

} // namespace

// Each case prepares the settings, the service and the screen makers first and launches the app
// itself afterwards, because the first appearance of the home screen already reads and asks. Most
// cases call markGuideSeen before the launch; without it the guide lies on top of the home screen.
// A case then works either by calling the home screen's methods directly or by touching it through
// a Driver, which takes "#" with a tag, "@" with a name, or a visible title.
class TestRootViewController : public QObject {
    Q_OBJECT

private slots:
    // Both composers are available by default, which the e-mail and text message rows of the
    // recommend sheet need. The cases about a missing account overwrite these settings before they
    // launch.
    void init() { QVERIFY(m_app.start(QJsonObject{{"composers", QJsonObject{{"canSendMail", true}, {"canSendText", true}}}})); }
    void cleanup()
    {
        // Nothing a case asked for may start or answer in the next one.
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 15000);
        m_app.stop();
    }

    void buttonFrames_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QString>("image");
        // yTall is the top edge on the 568 point screen and yOther the one on the 480 point
        // screen; x, width and height are shared. Tag 106, for example, spans 450 to 509 on the
        // tall screen and 390 to 449 on the other.
        const struct {
            int tag;
            double x, yTall, yOther, w, h;
            const char* image;
        } rows[] = {
            {100, 38, 106, 78, 110, 85, "home_top"},
            {101, 178, 106, 78, 110, 85, "home_school_center"},
            {102, 38, 225, 185, 110, 85, "home_estimation"},
            {103, 178, 225, 185, 110, 85, "home_ranking_center"},
            {104, 38, 346, 295, 110, 85, "home_subscription"},
            {105, 178, 346, 295, 110, 85, "home_collection"},
            {106, 250, 450, 390, 54, 59, "home_more_setting"},
            {107, 200, 450, 390, 54, 59, "home_recommend_friends"},
        };
        for (bool tall : {false, true}) {
            for (const auto& r : rows) {
                // Eight buttons on two heights give sixteen rows, named by tag and height, such as
                // "106 568", so a failing one can be run alone.
                QTest::addRow("%d %s", r.tag, tall ? "568" : "480")
                    << tall << r.tag << QRectF(r.x, tall ? r.yTall : r.yOther, r.w, r.h) << QString::fromLatin1(r.image);
            }
        }
    }
    void buttonFrames()
    {
        QFETCH(bool, tall);
        QFETCH(int, tag);
        QFETCH(QRectF, frame);
        QFETCH(QString, image);
        // Set before the launch, because the home screen chooses its frames and its background
        // picture for the height it finds then.
        kit::ui::Screen::setTall(tall);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        // Put back ahead of the checks on the buttons: a failing QVERIFY or QCOMPARE leaves the
        // function at once, and the tall screen would carry over into the next case.
        kit::ui::Screen::setTall(false);
        ZYRootViewController* root = m_app.root();
        kit::ui::Button* b = root->button(tag);
        QVERIFY(b);
        QCOMPARE(b->frame(), frame);
        QCOMPARE(b->tag(), tag);
        // The table holds the common stem of two file names: "home_top" stands for
        // home_top_normal.png and home_top_highlighted.png.
        QCOMPARE(b->imageForState(kit::ui::ControlStateNormal).name(), image + QStringLiteral("_normal.png"));
        QCOMPARE(b->imageForState(kit::ui::ControlStateHighlighted).name(), image + QStringLiteral("_highlighted.png"));
        // The right name does not prove that the picture was found, so the image itself is checked
        // too.
        QVERIFY(!b->imageForState(kit::ui::ControlStateNormal).isNull());
        QCOMPARE(root->backgroundView()->imageName(),
                 tall ? QStringLiteral("home_background_iphone5.png") : QStringLiteral("home_background.png"));
        QVERIFY(!root->backgroundView()->image().isNull());
        QCOMPARE(root->view()->backgroundColor(), QColor(Qt::white));
        QVERIFY(m_app.nav()->isNavigationBarHidden());
        QVERIFY(m_app.nav()->isToolbarHidden());
        // The frame is where a finger finds it.
        kit::automation::Driver driver(m_app.delegate->window());
        QCOMPARE(driver.find(QStringLiteral("#%1").arg(tag)), b);
    }

    void topBadgeText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // An empty text stands for no badge at all, not for a badge without text. The rows sit on
        // both sides of each limit: 0 has none and 1 shows "1", 99 is the last count shown as a
        // number and 100 the first shown as "N".
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("negative") << -3 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("99") << 99 << QStringLiteral("99");
        QTest::newRow("100 is N") << 100 << QStringLiteral("N");
        QTest::newRow("more") << 4321 << QStringLiteral("N");
    }
    void topBadgeText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        // From a badge already shown, so a zero count has one to remove.
        ZYDataSniffer::dataSniffer()->setFreshTopCount(7);
        root->updateTopCenterButton();
        QVERIFY(root->topBadge());
        // The count is only stored here; the call after it turns the count into a badge, and with
        // zero or less has to take away the one showing 7.
        ZYDataSniffer::dataSniffer()->setFreshTopCount(count);
        root->updateTopCenterButton();
        m_app.settle();
        if (text.isEmpty()) {
            QVERIFY(!root->topBadge());
            return;
        }
        QVERIFY(root->topBadge());
        QCOMPARE(root->topBadge()->badgeText(), text);
        QCOMPARE(root->topBadge()->tag(), ZYRootViewController::kTopBadgeTag);
        QCOMPARE(root->topBadge()->positionOffset(), QPointF(-20, 11));
        // As a child of the headlines button the badge moves and disappears with it, and its
        // offset is relative to that button.
        QCOMPARE(root->topBadge()->parentWidget(), root->button(100));
    }

    void settingBadge_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("app");
        QTest::addColumn<QString>("text");
        // The number counts the kinds of update that are waiting: one for a newer catalogue, one
        // for a newer program, two for both.
        QTest::newRow("none") << false << false << QString();
        QTest::newRow("catalogue") << true << false << QStringLiteral("1");
        QTest::newRow("program") << false << true << QStringLiteral("1");
        QTest::newRow("both") << true << true << QStringLiteral("2");
    }
    void settingBadge()
    {
        QFETCH(bool, database);
        QFETCH(bool, app);
        QFETCH(QString, text);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        kit::UserDefaults& d = kit::UserDefaults::standard();
        const QString local = d.stringForKey(QStringLiteral("LocalDatabaseVersion"));
        // The rows build the remote version from this one, so an empty local version would make
        // the comparison meaningless.
        QVERIFY(!local.isEmpty());
        // A suffix makes the remote version newer whatever the local one is: "1.1" would become
        // "1.1.1". Without an update the two are equal. Both remote values are written in every
        // row and read back with no settle between, so that a late answer to the launch's own
        // checks does not replace them first.
        d.setString(QStringLiteral("RemoteDatabaseVersion"), database ? local + QStringLiteral(".1") : local);
        d.setString(QStringLiteral("RemoteAppVersion"), app ? QStringLiteral("99.0") : kit::AppInfo::bundleVersion());
        ZYRootViewController* root = m_app.root();
        root->updateSettingButton();
        if (text.isEmpty()) {
            QVERIFY(!root->settingBadge());
            return;
        }
        QCOMPARE(root->settingBadge()->badgeText(), text);
        QCOMPARE(root->settingBadge()->positionOffset(), QPointF(-10, 10));
        QCOMPARE(root->settingBadge()->parentWidget(), root->button(106));
    }

    // The sniffer asked on appearance against the service that offers both updates.
    void bothUpdatesFromTheService()
    {
        m_app.server->offerCatalogue(QStringLiteral("99.0"), QString());
        m_app.server->offerAppVersion(QStringLiteral("99.0.0"));
        m_app.markGuideSeen();
        // Created before the launch, because the requests to be counted go out during it.
        RequestLog log;
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        // One alert is in front and the other waits, so the two lists are added: 1 + 1. The wait
        // is needed because each alert comes with its own answer from the service.
        QTRY_COMPARE(root->visibleAlerts().size() + root->waitingAlerts().size(), 2);
        QCOMPARE(root->settingBadge()->badgeText(), QStringLiteral("2"));
        QCOMPARE(log.count(QStringLiteral("getDBVersion")), 1);
        QCOMPARE(log.count(QStringLiteral("getIPhoneVersion")), 1);

        // One alert in front at a time; answering it brings the other.
        QStringList titles;
        // In the first round one alert is still waiting, in the second none: 1 - 0, then 1 - 1.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(root->visibleAlerts().size(), 1);
            kit::AlertView* front = root->visibleAlerts().first();
            titles << front->title();
            QCOMPARE(root->waitingAlerts().size(), 1 - i);
            // Button 0 is the "later" answer, so neither the settings nor the store opens and the
            // second alert can come forward on the home screen.
            front->clickButtonAtIndex(0);
            m_app.settle();
        }
        // Which answer arrives first is not fixed, so the titles are sorted before they are
        // compared. They differ first in their third character, 数 (U+6570) or 软 (U+8F6F), which
        // puts the catalogue's title first.
        titles.sort();
        QCOMPARE(titles, (QStringList{"发现数据库新版本", "发现软件新版本"}));
        QVERIFY(root->visibleAlerts().isEmpty());

        // Coming back the same day asks nothing again and raises no alert.
        m_app.nav()->pushViewController(new ViewController, false);
        // Popping the blank screen makes the home screen appear again without another launch,
        // which is what starts its checks.
        m_app.nav()->popViewControllerAnimated(false);
        m_app.settle();
        QCOMPARE(log.count(QStringLiteral("getDBVersion")), 1);
        QVERIFY(root->visibleAlerts().isEmpty());
        // Answering "later" dismisses the alerts but not the updates: the badge still counts both.
        QCOMPARE(root->settingBadge()->badgeText(), QStringLiteral("2"));
    }

    // Each appearance takes the sniffer's answers and asks in order: catalogue, program, headlines.
    void snifferAskedOnEveryAppearance()
    {
        m_app.markGuideSeen();
        // Subscribed before the launch, since the headline request goes out with the first
        // appearance.
        ZYAppDataController::dataController().setSchoolSubscribed(12, true);
        RequestLog log;
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        const QString fresh = QStringLiteral("getNewsCountByPublishDateRangeForSchools");
        QTRY_COMPARE(log.count(fresh), 1);
        // The whole list is compared, so an extra request or another order fails as well as a
        // missing one.
        QCOMPARE(log.verbs(), (QStringList{"getDBVersion", "getIPhoneVersion", fresh}));
        QCOMPARE(ZYDataSniffer::dataSniffer()->delegate(), static_cast<ZYDataSnifferDelegate*>(root));
        // The day's throttle starts with each answer, not with the request.
        kit::UserDefaults& d = kit::UserDefaults::standard();
        QTRY_VERIFY(d.contains(QStringLiteral("TimeOfCheckingDatabase")));
        QTRY_VERIFY(d.contains(QStringLiteral("TimeOfCheckingAppVersion")));

        // Another screen took the sniffer meanwhile; coming back takes it again.
        struct Other : ZYDataSnifferDelegate {
        } other;
        m_app.nav()->pushViewController(new ViewController, false);
        ZYDataSniffer::dataSniffer()->setDelegate(&other);
        m_app.nav()->popViewControllerAnimated(false);
        m_app.settle();
        // Besides being the point of the test, this shows that the sniffer has let go of the local
        // delegate, which is gone once the function returns.
        QCOMPARE(ZYDataSniffer::dataSniffer()->delegate(), static_cast<ZYDataSnifferDelegate*>(root));
        // Not immediately: the catalogue and the program were asked today already.
        QTRY_COMPARE(log.count(fresh), 2);
        QCOMPARE(log.count(QStringLiteral("getDBVersion")), 1);
        QCOMPARE(log.count(QStringLiteral("getIPhoneVersion")), 1);
    }

    // At launch the checks wait for the home screen's first frame: none is asked before the
    // window draws, all of them right after.
    void launchChecksWaitForTheFirstFrame()
    {
        m_app.markGuideSeen();
        ZYAppDataController::dataController().setSchoolSubscribed(12, true);
        RequestLog log;
        // Launched by hand instead of through m_app.launch(), so that the paint watch can be
        // installed on the window before its first frame.
        m_app.delegate = std::make_unique<ZYAppDelegate>(std::make_unique<RecordingPush>());
        QVERIFY(m_app.delegate->applicationDidFinishLaunchingWithOptions({}));
        FirstPaintWatch watch;
        // No removal is needed: Qt drops an event filter when the filter object is destroyed, and
        // the watch ends with this function.
        m_app.delegate->window()->installEventFilter(&watch);
        // The wait runs the event loop, which delivers the paint event. The value leaves -1 at
        // that moment, whatever count was found.
        QTRY_VERIFY(watch.requestsAtFirstPaint >= 0);
        QCOMPARE(watch.requestsAtFirstPaint, 0);
        QTRY_COMPARE(log.count(QStringLiteral("getNewsCountByPublishDateRangeForSchools")), 1);
        // Together with the zero above, this shows that the checks were held back and not dropped:
        // the same three go out, in the usual order.
        QCOMPARE(log.verbs(), (QStringList{"getDBVersion", "getIPhoneVersion", "getNewsCountByPublishDateRangeForSchools"}));
    }

    void freshHeadlinesFromTheService()
    {
        m_app.markGuideSeen();
        ZYAppDataController::dataController().setSchoolSubscribed(12, true);
        // The headlines belong to school 12, the one subscribed above, so the badge should count
        // all three.
        for (int i = 0; i < 3; ++i)
            m_app.server->publishHeadline({{"topTitle", QStringLiteral("新头条%1").arg(i)}, {"SchoolID", "12"}});
        RequestLog log;
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        // The badge depends on the service's answer and does not exist right after the launch.
        QTRY_VERIFY(root->topBadge());
        QCOMPARE(root->topBadge()->badgeText(), QStringLiteral("3"));
        QCOMPARE(log.count(QStringLiteral("getNewsCountByPublishDateRangeForSchools")), 1);
        // Every appearance counts again.
        m_app.nav()->pushViewController(new ViewController, false);
        m_app.nav()->popViewControllerAnimated(false);
        QTRY_COMPARE(log.count(QStringLiteral("getNewsCountByPublishDateRangeForSchools")), 2);
    }

    // Two kinds of update, each with and without a newer version. The rows without one show that a
    // finished check alone raises neither an alert nor a badge.
    void updateAlerts_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("available");
        QTest::newRow("catalogue") << true << true;
        QTest::newRow("catalogue, none") << true << false;
        QTest::newRow("program") << false << true;
        QTest::newRow("program, none") << false << false;
    }
    void updateAlerts()
    {
        QFETCH(bool, database);
        QFETCH(bool, available);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        // The launch's own checks answer first, or the service's versions would replace ours.
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000);
        kit::UserDefaults& d = kit::UserDefaults::standard();
        // Without an available update nothing is written, and the callback works with the versions
        // that the launch's checks have left.
        if (available) {
            d.setString(database ? QStringLiteral("RemoteDatabaseVersion") : QStringLiteral("RemoteAppVersion"),
                        QStringLiteral("99.0"));
        }
        ZYDataSniffer* sniffer = ZYDataSniffer::dataSniffer();
        // The callbacks are called as the sniffer would call them, so each kind of alert can be
        // tested without the other one queueing in front of it.
        if (database)
            root->dataSnifferDidFinishCheckingNewDatabase(sniffer);
        else
            root->dataSnifferDidFinishCheckingNewAppVersion(sniffer);
        m_app.settle();
        // The same callback that raises the alert also refreshes the settings badge; nothing else
        // here asks for it.
        QCOMPARE(root->settingBadge() != nullptr, available);
        if (!available) {
            QVERIFY(root->visibleAlerts().isEmpty());
            return;
        }
        kit::AlertView* alert = root->lastAlert();
        QVERIFY(alert);
        // The tag is how the answer is later traced to its alert. These values also occur as
        // button tags on the home screen, where 100 is the headlines button and 101 the school
        // center, but the two sets are unrelated.
        QCOMPARE(alert->tag(), database ? 100 : 101);
        QCOMPARE(alert->title(), database ? QStringLiteral("发现数据库新版本") : QStringLiteral("发现软件新版本"));
        QCOMPARE(alert->message(), database ? QStringLiteral("下载新版本, 可以得到最新的学校及专业信息哦!")
                                            : QStringLiteral("下载新版本, 可以得到更好的体验哦!"));
        QCOMPARE(alert->numberOfButtons(), 2);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("稍后再看"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("立即更新"));
        // The cancel button is "later", so dismissing the alert that way starts no update.
        QCOMPARE(alert->cancelButtonIndex(), 0);
    }

    void alertAnswers_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("settingsPushed");
        QTest::addColumn<bool>("storeOpened");
        // "Later" does nothing for either alert. "Update now" goes two ways: the catalogue is
        // updated inside the app, through the settings screen, while a newer program is fetched
        // from the store's page.
        QTest::newRow("catalogue: later") << 100 << 0 << false << false;
        QTest::newRow("catalogue: update now") << 100 << 1 << true << false;
        QTest::newRow("program: later") << 101 << 0 << false << false;
        QTest::newRow("program: update now") << 101 << 1 << false << true;
    }
    void alertAnswers()
    {
        QFETCH(int, tag);
        QFETCH(int, button);
        QFETCH(bool, settingsPushed);
        QFETCH(bool, storeOpened);
        QList<bool> asked;
        // The maker writes to a local list by reference, so it must not be called once this case
        // has returned.
        ZYScreenRegistry::setMaker(ZYScreenRegistry::Screen::Setting, [&asked](const ZYScreenRegistry::Options& o) {
            asked << o.updateDatabaseAutomatically;
            return new MadeScreen(o.updateDatabaseAutomatically);
        });
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        // The newer version is stored first, because the callback raises its alert by looking at
        // the stored versions.
        kit::UserDefaults::standard().setString(tag == 100 ? QStringLiteral("RemoteDatabaseVersion")
                                                           : QStringLiteral("RemoteAppVersion"),
                                                QStringLiteral("99.0"));
        if (tag == 100)
            root->dataSnifferDidFinishCheckingNewDatabase(ZYDataSniffer::dataSniffer());
        else
            root->dataSnifferDidFinishCheckingNewAppVersion(ZYDataSniffer::dataSniffer());
        // Taken before the tap, so that the push can be shown to have added no transition of its
        // own.
        const int transitions = m_app.nav()->view()->transitionCount();
        // The answer through the alert's own button, as a finger gives it.
        kit::automation::Driver driver(m_app.delegate->window());
        QVERIFY(driver.tap(root->lastAlert()->buttonTitleAtIndex(button)));
        m_app.settle();
        // One list checks two things: the maker was called exactly once, and the flag it received
        // was true. For the other answers it must not have been called at all.
        QCOMPARE(asked, settingsPushed ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(m_app.nav()->viewControllers().size(), settingsPushed ? 2 : 1);
        if (settingsPushed) {
            // The static_cast relies on the checks above: the maker ran once and the stack holds a
            // second screen, which is the one it made.
            QVERIFY(static_cast<MadeScreen*>(m_app.top())->updateDatabaseAutomatically);
            // The platform's push animation, not the home screen's fade.
            QCOMPARE(m_app.nav()->view()->transitionCount(), transitions);
        }
        // The application object keeps the opened addresses, so the store visit can be checked
        // without a browser.
        const QList<QUrl> opened = kit::Application::shared()->openedURLs();
        QCOMPARE(opened.size(), storeOpened ? 1 : 0);
        if (storeOpened)
            QCOMPARE(opened.first(), QUrl(kit::BuildSettings::shared().string(QStringLiteral("appStoreURL"))));
    }

    void headlinesButtonSelectsTab_data()
    {
        // With at least one fresh headline the subscribed tab opens, otherwise the global one. The
        // row with a single headline holds the lower limit.
        QTest::addColumn<int>("fresh");
        QTest::addColumn<bool>("subscribed");
        QTest::newRow("fresh headlines") << 3 << true;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("none") << 0 << false;
    }
    void headlinesButtonSelectsTab()
    {
        QFETCH(int, fresh);
        QFETCH(bool, subscribed);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        ZYDataSniffer::dataSniffer()->setFreshTopCount(fresh);
        root->updateTopCenterButton();
        // Makes sure that the case starts from the state its row describes, before the tap changes
        // it.
        QCOMPARE(root->topBadge() != nullptr, fresh > 0);
        kit::automation::Driver driver(m_app.delegate->window());
        QVERIFY(driver.tap(QStringLiteral("@homeTopCenterButton")));
        m_app.settle();
        auto* tab = qobject_cast<ZYTopTabViewController*>(m_app.top());
        QVERIFY(tab);
        if (subscribed)
            QCOMPARE(tab->selectedViewController(), static_cast<ViewController*>(tab->subscribedViewController()));
        else
            QCOMPARE(tab->selectedViewController(), static_cast<ViewController*>(tab->globalViewController()));
        // Opening the headlines uses up the count. If it stayed, the next visit would choose the
        // subscribed tab again for headlines already seen.
        QCOMPARE(ZYDataSniffer::dataSniffer()->freshTopCount(), 0);
        const auto t = m_app.nav()->view()->lastTransition();
        // The transition is optional and is dereferenced next, so its presence is checked first.
        QVERIFY(t);
        QCOMPARE(*t, kit::ui::Transition::fade(0.4, kit::ui::Transition::Subtype::FromTop, kit::ui::AnimationCurve::Linear));
        // Back home, the badge is gone.
        m_app.nav()->popViewControllerAnimated(false);
        m_app.settle();
        // This case does not call updateTopCenterButton after the tap, so the home screen has to
        // take the badge off by itself.
        QVERIFY(!root->topBadge());
    }

    // Tags 101 to 106 share one path, from the tag to a registered screen. Tag 100 picks a tab and
    // tag 107 opens a sheet, so both have tests of their own.
    void otherButtons_data()
    {
        QTest::addColumn<int>("tag");
        // The screen travels through the table as an int and is cast back where the maker is set.
        QTest::addColumn<int>("screen");
        QTest::newRow("school center") << 101 << int(ZYScreenRegistry::Screen::SchoolCenter);
        QTest::newRow("free estimate") << 102 << int(ZYScreenRegistry::Screen::FreeEstimation);
        QTest::newRow("ranking center") << 103 << int(ZYScreenRegistry::Screen::RankingCenter);
        QTest::newRow("subscription") << 104 << int(ZYScreenRegistry::Screen::SchoolSubscription);
        QTest::newRow("collection") << 105 << int(ZYScreenRegistry::Screen::MyCollection);
        QTest::newRow("settings") << 106 << int(ZYScreenRegistry::Screen::Setting);
    }
    void otherButtons()
    {
        QFETCH(int, tag);
        QFETCH(int, screen);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        kit::automation::Driver driver(m_app.delegate->window());

        // Nothing installed yet: the touch does nothing.
        const int before = m_app.nav()->view()->transitionCount();
        // The tap itself succeeds, since the button is there and takes touches; without a maker
        // there is simply no screen to push. The transition count proves that no animation was
        // started for nothing.
        QVERIFY(driver.tapTag(tag));
        QCOMPARE(m_app.nav()->viewControllers().size(), 1);
        QCOMPARE(m_app.nav()->view()->transitionCount(), before);

        QList<bool> asked;
        // Set after the first tap, so the same button is tried without and with a maker. The maker
        // is looked up at each touch, not kept from the launch.
        ZYScreenRegistry::setMaker(ZYScreenRegistry::Screen(screen), [&asked](const ZYScreenRegistry::Options& o) {
            asked << o.updateDatabaseAutomatically;
            return new MadeScreen(o.updateDatabaseAutomatically);
        });
        QVERIFY(driver.tapTag(tag));
        // A touch on a button passes false even for the settings; the catalogue alert is what
        // opens them with true.
        QCOMPARE(asked, QList<bool>{false});
        QVERIFY(dynamic_cast<MadeScreen*>(m_app.top()));
        QCOMPARE(*m_app.nav()->view()->lastTransition(),
                 kit::ui::Transition::fade(0.4, kit::ui::Transition::Subtype::FromTop, kit::ui::AnimationCurve::Linear));
    }

    void tagsOutsideTheTableDoNothing()
    {
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        // With a real maker installed, a stray tag that was mistaken for the school center would
        // push a screen and be noticed.
        ZYScreenRegistry::setMaker(ZYScreenRegistry::Screen::SchoolCenter, [](const ZYScreenRegistry::Options&) {
            return new MadeScreen(false);
        });
        // 99 and 108 lie just outside the valid tags 100 to 107; 0 and -1 would show an index
        // taken from the tag without a range check.
        for (int tag : {99, 108, 0, -1}) {
            // No button on the home screen has these tags, so a loose one is handed to the handler
            // as the sender.
            kit::ui::Button b;
            b.setTag(tag);
            m_app.root()->buttonPressed(&b);
        }
        m_app.settle();
        QCOMPARE(m_app.nav()->viewControllers().size(), 1);
        // The recommend button is the last in the table, and a tag past it must not open its
        // sheet.
        QVERIFY(!m_app.root()->actionSheet());
    }

    // --- the announced headline ---

    void pushedHeadline_data()
    {
        QTest::addColumn<int>("indexID");
        QTest::addColumn<QString>("answer"); // empty: the service's own
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QString>("failureAlert"); // its message; empty: none
        const QString network = QStringLiteral("请检查您的网络是否正常");
        QTest::newRow("published") << 12 << QString() << false << true << QString();
        // An ID of 0 is not filtered out before asking: the request goes out, nothing is found,
        // and the user is told nothing.
        QTest::newRow("0 asks, none") << 0 << QString() << false << false << QString();
        // The item itself is valid here, so it is the count that keeps the reader closed: it has
        // to be 1.
        QTest::newRow("count 2") << 12 << R"({"count":2,"top":{"topIndexID":12,"topTitle":"t","topContent":"c"}})" << false
                                 << false << QString();
        QTest::newRow("count as text") << 12 << R"({"count":"1","top":{"topIndexID":12,"topTitle":"t","topContent":"c"}})"
                                       << false << true << QString();
        // The count is right but the title and the content are missing, which makes the item
        // unusable. Like the other odd answers it passes silently, because the connection did
        // work.
        QTest::newRow("invalid item") << 12 << R"({"count":1,"top":{"topIndexID":12}})" << false << false << QString();
        QTest::newRow("not JSON") << 12 << "<html>busy</html>" << false << false << QString();
        // The connection is cut instead of answered. This is the row that blames the user's
        // network.
        QTest::newRow("no answer") << 12 << QString() << true << false << network;
        // Past the answer limit (8 MiB) the network is not to blame.
        QTest::newRow("over the answer limit")
            << 12 << QStringLiteral("{\"count\":1,\"top\":{\"topIndexID\":12,\"topTitle\":\"t\",\"topContent\":\"")
                         + QString(9 << 20, QLatin1Char('x')) + QStringLiteral("\"}}")
            << false << false << QStringLiteral("内容过大，无法显示");
    }
    void pushedHeadline()
    {
        QFETCH(int, indexID);
        QFETCH(QString, answer);
        QFETCH(bool, drop);
        QFETCH(bool, reader);
        QFETCH(QString, failureAlert);
        QJsonObject item{{"topIndexID", 12}, {"topTitle", QStringLiteral("推送的头条")}, {"topContent", "<p>正文</p>"},
                         {"SchoolID", "7"}};
        // The service keeps the ID it is given, so the 12 in the notification and in the checks
        // below means this item.
        QCOMPARE(m_app.server->publishHeadline(item), 12);
        plenx::service::Fault f;
        f.delayMs = 200; // long enough to see the overlay
        f.dropConnection = drop;
        // An empty answer leaves the service's own reply in place, so the rows for ID 0 and for
        // the published headline go through its real lookup.
        if (!answer.isEmpty()) {
            f.replaceBody = true;
            // In the oversized row the text alone is 9 << 20 = 9,437,184 bytes in UTF-8, past the
            // 8 MiB limit of 8,388,608.
            f.body = answer.toUtf8();
        }
        // Bound to this one request, so the launch's version checks are answered as usual.
        m_app.server->setFault(QStringLiteral("getNewsByIndexID"), f);
        m_app.markGuideSeen();
        RequestLog log;
        // The overlay as it is when the request goes out (the queue may start it only after the
        // launch's other requests, and its answer may come at any time after).
        struct {
            bool seen = false, shown = false, noLabel = false;
            kit::ProgressHUD::Mode mode {};
            QWidget* parent = nullptr;
        } hud;
        // The connection ends with this object. It is declared after hud and so destroyed before
        // it, and the lambda cannot write to a hud that is gone.
        QObject watching;
        connect(kit::HttpQueue::shared(), &kit::HttpQueue::requestStarted, &watching, [&](const QUrl& url) {
            ZYRootViewController* root = m_app.root();
            // Every request of the launch raises this signal, and some may start before there is a
            // home screen or an overlay. The first matching request fixes the values, and later
            // ones leave them alone.
            if (hud.seen || !url.query().contains(QStringLiteral("ssact=getNewsByIndexID")) || !root || !root->progressHUD())
                return;
            // The values follow the order of the struct's fields: seen, shown, noLabel, mode,
            // parent.
            hud = {true, root->progressHUD()->isShown(), root->progressHUD()->labelText().isEmpty(),
                   root->progressHUD()->mode(), root->progressHUD()->view()->parentWidget()};
        });
        QVERIFY(m_app.launch(App::notification({{"IndexID", indexID}})));
        ZYRootViewController* root = m_app.root();
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("getNewsByIndexID")), 1, 10000);
        // False here means that the request went out with no overlay present, and the values below
        // would be mere defaults.
        QVERIFY(hud.seen);
        QVERIFY(hud.shown);
        QCOMPARE(hud.mode, kit::ProgressHUD::Mode::Indeterminate);
        QVERIFY(hud.noLabel);
        // The overlay hangs on the window and not on the home screen's own view.
        QCOMPARE(hud.parent, m_app.delegate->window());

        // The overlay object has to outlive its showing: it is asked here whether it is shown, so
        // it must not be null after hiding. The time covers the 200 ms delay and, in one row, a
        // body of 9 MiB.
        QTRY_VERIFY_WITH_TIMEOUT(!root->progressHUD()->isShown(), 5000);
        m_app.settle();
        // The cast yields null when another screen is on top, so one comparison serves the rows
        // with and without a reader.
        auto* r = qobject_cast<ZYTopScrollViewController*>(m_app.top());
        QCOMPARE(r != nullptr, reader);
        if (reader) {
            // The home screen itself supplies the reader with its headlines: exactly one, at index
            // 0, and null for an index past the end.
            QCOMPARE(root->numberOfTops(), 1);
            QCOMPARE(root->topAtIndex(0)->indexID, 12);
            QVERIFY(!root->topAtIndex(1));
            QVERIFY(r->involvedSchoolsAvailable());
            QCOMPARE(r->activeIndex(), 0);
        } else {
            QCOMPARE(m_app.nav()->viewControllers().size(), 1);
        }
        kit::AlertView* alert = root->lastAlert();
        // An empty expected message means no alert at all, so a silent failure that raised an
        // empty alert would be caught.
        QCOMPARE(alert != nullptr, !failureAlert.isEmpty());
        if (alert) {
            QVERIFY(alert->title().isEmpty());
            QCOMPARE(alert->message(), failureAlert);
            QCOMPARE(alert->numberOfButtons(), 1);
            QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
        }
        // Asked once: later appearances do not ask again.
        m_app.nav()->popToRootViewControllerAnimated(false);
        m_app.settle();
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 10000); // whatever the appearance asked has gone out
        QCOMPARE(log.count(QStringLiteral("getNewsByIndexID")), 1);
    }

    void pushedHeadlineWaitsForTheGuide()
    {
        m_app.server->publishHeadline({{"topIndexID", 12}, {"topTitle", "t"}, {"topContent", "c"}});
        RequestLog log;
        // The guide has not been marked as seen, so it opens over the home screen although a
        // notification is waiting.
        QVERIFY(m_app.launch(App::notification({{"IndexID", 12}})));
        QVERIFY(qobject_cast<ZYGuideViewController*>(m_app.top()));
        // Nothing may be asked yet: the reader would otherwise be pushed over a guide the user has
        // not finished.
        QCOMPARE(log.count(QStringLiteral("getNewsByIndexID")), 0);
        auto* guide = static_cast<ZYGuideViewController*>(m_app.top());
        // Skipping the guide brings the home screen to the front, and that appearance sends the
        // postponed request.
        guide->backAction(guide->skipButton());
        m_app.settle();
        QTRY_COMPARE(log.count(QStringLiteral("getNewsByIndexID")), 1);
        QTRY_VERIFY(qobject_cast<ZYTopScrollViewController*>(m_app.top()));
    }

    // --- the guide, once per build ---

    void guideOncePerBuild()
    {
        QVERIFY(m_app.launch());
        QVERIFY(qobject_cast<ZYGuideViewController*>(m_app.top()));
        // The home screen is already in place beneath the guide, so closing the guide uncovers it.
        QCOMPARE(m_app.nav()->viewControllers().size(), 2);
        // The version is stored while the guide is still open. A user who quits halfway through is
        // therefore not shown it again at the next launch.
        QCOMPARE(kit::UserDefaults::standard().stringForKey(QStringLiteral("LastInstalledAppVersion")),
                 kit::AppInfo::bundleVersion());
        // Destroying the delegate plays the end of the first run; the stored settings are all that
        // carries over to the next launch.
        m_app.delegate.reset();
        kit::UserDefaults::standard().reload(); // as a new process reads it

        // The second launch of the same build.
        QVERIFY(m_app.launch());
        // A single screen on the stack is the home screen without the guide.
        QCOMPARE(m_app.nav()->viewControllers().size(), 1);
        m_app.delegate.reset();

        // The first launch after an update.
        kit::UserDefaults::standard().setString(QStringLiteral("LastInstalledAppVersion"), QStringLiteral("0.9"));
        QVERIFY(m_app.launch());
        QVERIFY(qobject_cast<ZYGuideViewController*>(m_app.top()));
        QCOMPARE(kit::UserDefaults::standard().stringForKey(QStringLiteral("LastInstalledAppVersion")),
                 kit::AppInfo::bundleVersion());
    }

    void guideCoversTheHomeScreen()
    {
        QVERIFY(m_app.launch());
        auto* guide = qobject_cast<ZYGuideViewController*>(m_app.top());
        QVERIFY(guide);
        kit::automation::Driver driver(m_app.delegate->window());
        // What a finger finds is the guide's, not the home screen's buttons beneath.
        QCOMPARE(driver.find(QStringLiteral("#100")), guide->skipButton());
        QVERIFY(driver.tap(QStringLiteral("@guideSkipButton")));
        QCOMPARE(m_app.top(), static_cast<ViewController*>(m_app.root()));
        // The guide's skip button and the headlines button share tag 100. The same search gives
        // one or the other depending on which is in front, so a tap by tag is meaningful only when
        // the screen on top is known.
        QCOMPARE(driver.find(QStringLiteral("#100")), m_app.root()->button(100));
    }

    // --- recommend to friends ---

    void recommendSheet_data()
    {
        // The index is the button's place in the sheet, and the outcome names what must open. Each
        // row also checks that the other outcomes did not happen.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("social networks") << 0 << "share editor";
        QTest::newRow("e-mail") << 1 << "mail";
        QTest::newRow("text message") << 2 << "message";
        QTest::newRow("cancel") << 3 << "nothing";
    }
    void recommendSheet()
    {
        QFETCH(int, index);
        QFETCH(QString, outcome);
        QList<ZYShareEditorRequest> requests;
        // The opener records the request and pushes a blank screen where the editor would be, so
        // the request's contents can be checked without the editor.
        ZYScreenOpeners::setShareEditorOpener([&requests](const ZYShareEditorRequest& r, kit::ui::NavigationController* nav) {
            requests << r;
            nav->pushViewController(new ViewController, false);
            return true;
        });
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        kit::automation::Driver driver(m_app.delegate->window());
        QVERIFY(driver.tap(QStringLiteral("@homeRecommendFriendsButton")));
        kit::ActionSheet* sheet = root->actionSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->title().isEmpty());
        QCOMPARE(sheet->numberOfButtons(), 4);
        const QStringList titles{"通过社交网络", "通过电子邮件", "通过短信", "取消"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(sheet->buttonTitleAtIndex(i), titles[i]);
        // Cancel is the last of the four buttons, at index 3, and picking it must leave no trace.
        QCOMPARE(sheet->cancelButtonIndex(), 3);

        QVERIFY(driver.tap(titles[index]));
        m_app.settle();
        // The two composers are presented modally, while the share editor is pushed onto the
        // navigation stack and so does not show up here.
        ViewController* modal = root->modalViewController();
        QCOMPARE(requests.size(), outcome == "share editor" ? 1 : 0);
        QCOMPARE(qobject_cast<kit::MailComposeViewController*>(modal) != nullptr, outcome == "mail");
        QCOMPARE(qobject_cast<kit::MessageComposeViewController*>(modal) != nullptr, outcome == "message");
        if (outcome == "nothing")
            QVERIFY(!modal);
        if (outcome == "share editor") {
            // The reference into the list is valid because the size was checked above and nothing
            // is added after it.
            const ZYShareEditorRequest& r = requests.first();
            QCOMPARE(r.sharedImageName, QStringLiteral("sns_plenx.gif"));
            QVERIFY(!r.sharedImage.isNull());
            QCOMPARE(r.sourceType, 4u);
            QCOMPARE(r.sharedURL, QStringLiteral("http://app.plenx.example/sns_plenx.gif"));
            QCOMPARE(r.sharedText, ZYRootViewController::composeSNSTextContent());
            // The dictionary repeats the shared text as its summary, so the two have to be changed
            // together.
            QCOMPARE(r.sharedDictionary.value("summary").toString(), r.sharedText);
            QCOMPARE(r.sharedDictionary.value("title").toString(),
                     QStringLiteral("美国留学必备移动客户端-Plenxplenx.example出品!"));
            QCOMPARE(r.sharedDictionary.value("url").toString(), QStringLiteral("http://app.plenx.example"));
            // The editor moves in, unlike the screens behind the home buttons, which fade.
            QCOMPARE(*m_app.nav()->view()->lastTransition(),
                     kit::ui::Transition::moveIn(0.4, kit::ui::Transition::Subtype::FromTop, kit::ui::AnimationCurve::Linear));
        }
    }

    void texts()
    {
        // The address in force when the user's settings name no other; the next case replaces it.
        const QString site = QStringLiteral("http://app.plenx.example");
        QCOMPARE(ZYRootViewController::composeSNSTextContent(),
                 QStringLiteral("【美国留学必备】找到一个非常棒的美国留学客户端软件，Plenx推出的，它有最新的留学资讯，还有完整的美国大学及专业数据，"
                                "还能查看历年的U.S.News排名，快去下载试试吧，让我们的美国留学一手掌控！下载地址")
                     + site);
        // The e-mail carries the same words as the social text, set in two HTML paragraphs with
        // the address inside the second. The text message has a shorter wording of its own.
        QCOMPARE(ZYRootViewController::composeEmailTextContent(),
                 QStringLiteral("<p>【美国留学必备】找到一个非常棒的美国留学客户端软件，Plenx推出的，它有最新的留学资讯，还有完整的美国大学及专业数据，"
                                "还能查看历年的U.S.News排名，快去下载试试吧，让我们的美国留学一手掌控！</p><p>下载地址")
                     + site + QStringLiteral("</p>"));
        QCOMPARE(ZYRootViewController::composeSMSTextContent(),
                 QStringLiteral("找到一个非常棒的美国留学客户端软件，Plenx推出的，快去下载试试吧，让我们的美国留学一手掌控！下载地址") + site);
        QCOMPARE(ZYRootViewController::emailSubject(), QStringLiteral("推荐你一个美国留学的必备手机客户端, Plenx推出的哦!"));
    }

    // An address from the settings cannot break out of its paragraph in the e-mail.
    void emailTextEscapesTheAddress()
    {
        // No launch is needed: the text functions are static and look the address up when they are
        // called.
        m_app.home->writeUserSettings({{"portalAppDownloadSite", "http://x.example/?a=1&b=<2>"}});
        QCOMPARE(ZYRootViewController::composeEmailTextContent().right(40),
                 QStringLiteral("下载地址http://x.example/?a=1&amp;b=&lt;2&gt;</p>").right(40));
        // A text message is plain text, where escaping would show up as garbage and break the
        // link, so the address stays as it is.
        QVERIFY(ZYRootViewController::composeSMSTextContent().endsWith(QStringLiteral("http://x.example/?a=1&b=<2>")));
    }

    void emailComposer()
    {
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        // True means that the composer was presented; without a mail account the same call returns
        // false and raises an alert.
        QVERIFY(root->showEmailPicker());
        m_app.settle();
        auto* mail = qobject_cast<kit::MailComposeViewController*>(root->modalViewController());
        QVERIFY(mail);
        QCOMPARE(mail->subject(), ZYRootViewController::emailSubject());
        QCOMPARE(mail->messageBody(), ZYRootViewController::composeEmailTextContent());
        // The body holds paragraph tags and an escaped address, which a plain text message would
        // show literally.
        QVERIFY(mail->isBodyHTML());
        QCOMPARE(mail->attachments().size(), 1);
        const kit::MailAttachment a = mail->attachments().first();
        QCOMPARE(a.mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(a.fileName, QStringLiteral("sns_plenx.jpg"));
        QImage decoded;
        // Decoding the bytes as JPEG proves that they match the declared type and the file name.
        // The size is compared but not the pixels, since JPEG does not keep them exactly.
        QVERIFY(decoded.loadFromData(a.data, "JPEG"));
        QCOMPARE(decoded.size(), ZYRootViewController::recommendPicture().size());
        // Dismissed when the composer finishes, whatever the result.
        mail->cancel();
        // Cancelling does not close the composer yet: it first asks what to do with the draft, and
        // the composer goes once that is answered.
        QVERIFY(mail->draftSheet());
        mail->draftSheet()->clickButtonAtIndex(kit::MailComposeViewController::kDeleteDraftIndex);
        m_app.settle();
        QVERIFY(!root->modalViewController());
    }

    void noMailAccount()
    {
        // Written before the launch, in place of the settings from init, which allow mail.
        m_app.home->writeUserSettings({{"composers", QJsonObject{{"canSendMail", false}}}});
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        QVERIFY(!root->showEmailPicker());
        m_app.settle();
        QVERIFY(!root->modalViewController());
        kit::AlertView* alert = root->lastAlert();
        QVERIFY(alert);
        // The tag sets this notice apart from the update alerts 100 and 101, whose answers open
        // something.
        QCOMPARE(alert->tag(), 999);
        QVERIFY(alert->title().isEmpty());
        QCOMPARE(alert->message(), QStringLiteral("请先设置邮件账户"));
        QCOMPARE(alert->numberOfButtons(), 1);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
        alert->clickButtonAtIndex(0);
        m_app.settle();
        // Confirming the notice leads nowhere: the user stays on the home screen.
        QCOMPARE(m_app.nav()->viewControllers().size(), 1);
    }

    void messageComposer_data()
    {
        QTest::addColumn<bool>("canSendText");
        QTest::newRow("can send") << true;
        QTest::newRow("cannot") << false;
    }
    void messageComposer()
    {
        QFETCH(bool, canSendText);
        // Mail stays allowed, so the outcome depends on text messages alone.
        m_app.home->writeUserSettings({{"composers", QJsonObject{{"canSendMail", true}, {"canSendText", canSendText}}}});
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        ZYRootViewController* root = m_app.root();
        root->showSMSPicker();
        m_app.settle();
        auto* sms = qobject_cast<kit::MessageComposeViewController*>(root->modalViewController());
        QCOMPARE(sms != nullptr, canSendText);
        // This holds for both rows. Where texts cannot be sent, the call does nothing and says
        // nothing, unlike the e-mail case with its alert.
        QVERIFY(root->visibleAlerts().isEmpty());
        if (!sms)
            return;
        QCOMPARE(sms->body(), ZYRootViewController::composeSMSTextContent());
        // Unlike the mail composer, this one closes at once and has no draft to ask about.
        sms->cancel();
        m_app.settle();
        QVERIFY(!root->modalViewController());
    }

private:
    App m_app;
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<TestRootViewController>(argc, argv);
}

#include "tst_RootViewController.moc"
