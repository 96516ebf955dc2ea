// The settings: rows and versions, the catalogue and program checks, the catalogue download
// (by hand and opened from the home screen's alert), the notification switch with the push
// service, and the about page.
#include "SettingsFixture.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYDataController.h"
#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/Application.h"
#include "kit/platform/PushClient.h"
#include "kit/ui/Label.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "settings/ZYSettingAboutUSViewController.h"
#include "settings/ZYSettingNotificationViewController.h"
#include "settings/ZYSettingTableViewController.h"
#include "settings/ZYSettingUpdateVersionCell.h"
#include "settings/ZYSettingsInstall.h"
#include "support/Files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

using namespace settings_test;
using namespace kit::ui;

namespace {

kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

// Catalogue downloads the queue starts.
class DownloadLog : public QObject {
public:
    // The queue is shared by the whole process; with this object as the connection's context, Qt
    // drops the connection when the log goes out of scope at the test's end. Requests for other
    // paths are not counted.
    DownloadLog()
    {
        connect(kit::HttpQueue::shared(), &kit::HttpQueue::requestStarted, this, [this](const QUrl& url) {
            if (url.path().startsWith(QStringLiteral("/catalogue/")))
                ++count;
        });
    }
    int count = 0;
};

// The progress overlay of the window with the text, shown now.
kit::ProgressHUD* shownHUD(QWidget* window, const QString& text)
{
    for (kit::ProgressHUD* h : kit::ProgressHUD::allHUDsForView(window)) {
        if (h->isShown() && h->labelText() == text)
            return h;
    }
    return nullptr;
}


// The frames of every view inside the cell, depth first.
QList<QRectF> framesInside(const QWidget* root)
{
    // A hidden view is left out with all it contains. Each frame is followed by those inside it,
    // so two lists of the same cell can be compared entry by entry.
    QList<QRectF> frames;
    for (QObject* o : root->children()) {
        if (auto* v = qobject_cast<View*>(o); v && !v->isHidden()) {
            frames << v->frame();
            frames << framesInside(v);
        }
    }
    return frames;
}

// Whether the cell shows what a fresh layout for its row would: laying it out again moves nothing.
bool laidOutForItsRow(TableViewCell* cell)
{
    // The frames are taken before the forced layout, since the comparison is between what was on
    // screen and what a new layout gives. The call leaves the cell newly laid out, so a stale
    // layout shows up once and not on a second call.
    const QList<QRectF> shown = framesInside(cell);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    return framesInside(cell) == shown;
}

} // namespace

// The tests reach the settings through m_settings, which showSettings() sets; versionCell() and
// waitForAlert() work on it, so showSettings() has to come first. init() and cleanup() start and
// stop the service around each data row.
class tst_Settings : public QObject {
    Q_OBJECT
    Service m_service;
    settings_test::Screen m_screen;
    QPointer<ZYSettingTableViewController> m_settings;

    ZYSettingTableViewController* showSettings(bool automatically = false)
    {
        // With automatically set, the screen is expected to begin the catalogue download as soon
        // as it is shown, the way the home screen's alert opens it.
        auto* settings = qobject_cast<ZYSettingTableViewController*>(makeSettingScreen(automatically));
        m_settings = settings;
        m_screen.show(settings);
        return settings;
    }
    ZYSettingUpdateVersionCell* versionCell(int row)
    {
        // Null when the row has no cell on screen or its cell is not of the version kind; of the
        // eight rows just 2 and 3 are.
        return qobject_cast<ZYSettingUpdateVersionCell*>(m_settings->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // A version after the shipped one, whatever the build ships.
    static QString newerCatalogueVersion() { return kit::AppInfo::databaseVersion() + QStringLiteral(".1"); }
    // The shipped catalogue again as the newer one the service offers.
    void offerNewerCatalogue()
    {
        ZYDataController::sharedDataController().getAllSchools(); // installs the working copy
        const QString update = m_service.data.filePath(QStringLiteral("plenx-update.db"));
        // QFile::copy() refuses to overwrite, so a copy left by an earlier call goes first.
        QFile::remove(update);
        QVERIFY(QFile::copy(ZYDataController::databasePath(), update));
        // The file has the same contents as the installed one; the version text alone makes it
        // newer, with ".1" added, so 2.0 would be offered as 2.0.1.
        m_service.server->offerCatalogue(newerCatalogueVersion(), update);
    }
    kit::AlertView* waitForAlert(int tag)
    {
        // The wait also ends when the settings screen is destroyed; the guarded pointer then reads
        // null and so does the result. The tag is compared, so an alert of another kind does not
        // end the wait.
        QPointer<ZYSettingTableViewController> s(m_settings);
        const bool shown = QTest::qWaitFor([s, tag] { return !s || (s->lastAlert() && s->lastAlert()->tag() == tag); }, 15000);
        return shown && s && s->lastAlert() && s->lastAlert()->tag() == tag ? s->lastAlert() : nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        ZYScreenOpeners::reset();
        kit::Application::shared()->setCapturesOpenedURLs(true);
    }
    void cleanup()
    {
        if (m_settings && m_settings->lastAlert())
            m_settings->lastAlert()->dismissWithClickedButtonIndex(-1, false);
        m_screen.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::Application::shared()->clearOpenedURLs();
        ZYScreenOpeners::reset();
        // notificationSwitch() gives the shared push client a key, a server address and a token.
        // The client outlives the test, so it is reloaded here, before the service it was pointed
        // at stops.
        kit::PushClient::shared()->reload();
        m_service.stop();
    }

    void rowsAndVersions()
    {
        ZYSettingTableViewController* settings = showSettings();
        QCOMPARE(settings->title(), QStringLiteral("更多设置"));
        TableView* table = settings->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), 8);
        const QStringList titles{"通知提醒设置", "分享绑定", "数据更新", "软件更新", "给个好评", "用户反馈", "新手引导", "关于我们"};
        for (int row = 0; row < 8; ++row) {
            table->scrollToRowAtIndexPath({0, row}, TableViewScrollPosition::None, false);
            TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
            QVERIFY(cell);
            QCOMPARE(cell->textLabel()->text(), titles[row]);
            QCOMPARE(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
            QVERIFY(cell->imageView()->image().name().startsWith(QStringLiteral("more_setting_")));
            const bool version = row == 2 || row == 3;
            // The two rows with a version and a badge share one reuse identifier, the six others
            // another, so a recycled cell has the right kind.
            QCOMPARE(cell->reuseIdentifier(), version ? QStringLiteral("SettingBadgeCell") : QStringLiteral("SettingNormalCell"));
        }
        // The loop ended at the last row; versionCell() needs rows 2 and 3 in view again.
        table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
        QCOMPARE(versionCell(2)->detailTextLabel()->text(), QStringLiteral("版本: ") + kit::AppInfo::databaseVersion());
        QCOMPARE(versionCell(3)->detailTextLabel()->text(), QStringLiteral("版本: ") + kit::AppInfo::bundleVersion());
        QVERIFY(!versionCell(2)->badge());
        QVERIFY(!versionCell(3)->badge());
        // The version follows its title, the badge stands 20 points in from the right.
        ZYSettingUpdateVersionCell* cell = versionCell(2);
        QCOMPARE(cell->detailTextLabel()->frame().left(), cell->textLabel()->frame().right() + 14);
        QVERIFY(m_screen.nav->isToolbarHidden());
        QVERIFY(!m_screen.nav->isNavigationBarHidden());
    }

    void offeredCatalogueDownloadsOnRequest()
    {
        offerNewerCatalogue();
        ZYSettingTableViewController* settings = showSettings();
        TableView* table = settings->tableView();
        table->tapRowAtIndexPath({0, ZYSettingTableViewController::DatabaseRow});
        kit::AlertView* alert = waitForAlert(ZYSettingTableViewController::kDatabaseAlertTag);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("发现数据库新版本"));
        QCOMPARE(alert->message(), QStringLiteral("下载新版本, 可以得到最新的学校及专业信息哦!"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("稍后再看"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("立即更新"));
        // Finding the new version badges the row but leaves the installed version in its text;
        // after the download the text has the new version and the badge is gone.
        QVERIFY(versionCell(2)->badge());
        QCOMPARE(versionCell(2)->badge()->badgeText(), QStringLiteral("1"));
        QCOMPARE(versionCell(2)->detailTextLabel()->text(), QStringLiteral("版本: ") + kit::AppInfo::databaseVersion());

        QList<float> progress;
        alert->clickButtonAtIndex(1);
        // The same overlay serves the whole download: the pointer taken here is asked again
        // afterwards for 下载成功 and progress 1. It hangs on the window and not on the screen's view,
        // so it can outlast the screen.
        kit::ProgressHUD* hud = settings->progressHUD();
        QVERIFY(hud && hud->isShown());
        QCOMPARE(hud->mode(), kit::ProgressHUD::Mode::Determinate);
        QCOMPARE(hud->labelText(), QStringLiteral("下载中..."));
        QCOMPARE(hud->view()->parentWidget(), m_screen.window.get());
        QTRY_VERIFY_WITH_TIMEOUT(!settings->isDownloading(), 30000);
        QCOMPARE(hud->labelText(), QStringLiteral("下载成功"));
        QCOMPARE(hud->progress(), 1.0f);
        QCOMPARE(*hud->pendingHideDelay(), 1.0);
        QCOMPARE(versionCell(2)->detailTextLabel()->text(), QStringLiteral("版本: ") + newerCatalogueVersion());
        QVERIFY(!versionCell(2)->badge());
        QCOMPARE(m_screen.top(), settings); // opened by hand, it stays
    }

    void checksThatFindNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("title");
        QTest::newRow("catalogue") << int(ZYSettingTableViewController::DatabaseRow)
                                   << int(ZYSettingTableViewController::kDatabaseUpToDateAlertTag) << QStringLiteral("数据更新");
        QTest::newRow("program") << int(ZYSettingTableViewController::SoftwareRow)
                                 << int(ZYSettingTableViewController::kAppUpToDateAlertTag) << QStringLiteral("软件更新");
    }
    void checksThatFindNothing()
    {
        QFETCH(int, row);
        QFETCH(int, tag);
        QFETCH(QString, title);
        // The service offers the version that is running, so the program check finds nothing
        // newer. For the catalogue row no offer is made at all.
        m_service.server->offerAppVersion(kit::AppInfo::bundleVersion());
        showSettings()->tableView()->tapRowAtIndexPath({0, row});
        kit::AlertView* alert = waitForAlert(tag);
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->message(), QStringLiteral("您安装的已经是最新版本,无需更新!"));
        QCOMPARE(alert->numberOfButtons(), 1);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
    }

    // A failed check gives no alert, only a notice that names the cause.
    void failedCheckNamesTheCause_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("notice");
        const QString network = QStringLiteral("请检查您的网络是否正常");
        QTest::newRow("dropped connection") << Failure::Dropped << network;
        QTest::newRow("over the answer limit") << Failure::TooLarge << QStringLiteral("内容过大，无法显示");
        QTest::newRow("local service not running") << Failure::ServiceDown << network;
    }
    void failedCheckNamesTheCause()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, notice);
        // The fault sits on the version request, so the check itself fails. The first line of the
        // notice comes from the data row, the second is the detail that makeFail() returns.
        const QString detail = makeFail(m_service, QStringLiteral("getDBVersion"), failure);
        ZYSettingTableViewController* settings = showSettings();
        settings->tableView()->tapRowAtIndexPath({0, ZYSettingTableViewController::DatabaseRow});
        QTRY_VERIFY_WITH_TIMEOUT(shownHUD(m_screen.window.get(), notice), 15000);
        kit::ProgressHUD* hud = shownHUD(m_screen.window.get(), notice);
        QCOMPARE(hud->detailsLabelText(), detail);
        // An overlay with no hide planned gives 0 here and fails the comparison, where reading the
        // empty optional directly would be undefined.
        QCOMPARE(hud->pendingHideDelay().value_or(0), ZYSettingTableViewController::kNoticeSeconds);
        QVERIFY(!settings->lastAlert());
    }

    void newProgramOpensTheStore()
    {
        defaults().setString(QStringLiteral("LastInstalledAppVersion"), kit::AppInfo::bundleVersion()); // as the home screen leaves it
        m_service.server->offerAppVersion(QStringLiteral("99.0"));
        ZYSettingTableViewController* settings = showSettings();
        settings->tableView()->tapRowAtIndexPath({0, ZYSettingTableViewController::SoftwareRow});
        kit::AlertView* alert = waitForAlert(ZYSettingTableViewController::kAppVersionAlertTag);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("发现软件新版本"));
        QCOMPARE(alert->message(), QStringLiteral("下载新版本, 可以得到更好的体验哦!"));
        QVERIFY(versionCell(3)->badge());
        alert->clickButtonAtIndex(1);
        QCOMPARE(kit::Application::shared()->openedURLs(),
                 QList<QUrl>{QUrl(kit::BuildSettings::shared().string(QStringLiteral("appStoreURL")))});
    }

    void openedFromTheHomeAlertDownloadsAndCloses()
    {
        offerNewerCatalogue();
        // The check is made before the screen opens, so that the automatic download starts from a
        // version already known to be newer, as it would be after the home screen's alert.
        ZYDataSniffer::dataSniffer()->sniffNewDatabaseImmediately(true);
        QTRY_VERIFY_WITH_TIMEOUT(ZYDataSniffer::dataSniffer()->hasNewDatabase(), 15000);
        // Made before the screen, as the download starts while the screen is shown and its request
        // would otherwise be missed.
        DownloadLog downloads;
        ZYSettingTableViewController* settings = showSettings(true);
        QVERIFY(settings->isDownloading());
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.top() == m_screen.root, 30000);
        QCOMPARE(downloads.count, 1);
        // The screen is already gone from the top, yet the success overlay is still there, because
        // it belongs to the window.
        QVERIFY(shownHUD(m_screen.window.get(), QStringLiteral("下载成功")));
        QCOMPARE(m_screen.nav->view()->lastTransition()->type, Transition::Type::Fade);
        QCOMPARE(m_screen.nav->view()->lastTransition()->duration, 0.4);
        QCOMPARE(defaults().stringForKey(QStringLiteral("LocalDatabaseVersion")), newerCatalogueVersion());
        // The notice finishes over the screen below and then goes.
        QTRY_VERIFY_WITH_TIMEOUT(!shownHUD(m_screen.window.get(), QStringLiteral("下载成功")), 5000);
    }

    void failedDownloadStaysAndDoesNotRestart()
    {
        offerNewerCatalogue();
        ZYDataSniffer::dataSniffer()->sniffNewDatabaseImmediately(true);
        QTRY_VERIFY_WITH_TIMEOUT(ZYDataSniffer::dataSniffer()->hasNewDatabase(), 15000);
        plenx::service::Fault fault;
        fault.status = 500;
        // The fault is set after the check has succeeded and is put on the catalogue file, so it
        // is the download that fails and not the search for a new version.
        m_service.fault(QStringLiteral("catalogue"), fault);
        DownloadLog downloads;
        ZYSettingTableViewController* settings = showSettings(true);
        QTRY_VERIFY_WITH_TIMEOUT(!settings->isDownloading(), 30000);
        QVERIFY(shownHUD(m_screen.window.get(), QStringLiteral("下载失败")));
        QCOMPARE(m_screen.top(), settings);
        QCOMPARE(downloads.count, 1);
        // Away to a row's screen and back: no second download.
        settings->tableView()->tapRowAtIndexPath({0, ZYSettingTableViewController::NotificationRow});
        QVERIFY(qobject_cast<ZYSettingNotificationViewController*>(m_screen.top()));
        // Coming back makes the settings appear a second time on a screen that was opened for an
        // automatic download; that must not count as a new request for one.
        m_screen.nav->popViewControllerAnimated(false);
        QCOMPARE(m_screen.top(), settings);
        QVERIFY(!settings->isDownloading());
        // Waits until the queue has nothing left to do, so a second download that started late
        // would be in the count.
        QTRY_VERIFY(testing::httpQueueIdle());
        QCOMPARE(downloads.count, 1);
        QVERIFY(ZYDataSniffer::dataSniffer()->hasNewDatabase()); // still offered, for a try by hand
    }

    // Which cell serves which row changes from one reload to the next (and, with hashing, from
    // one process to the next); every row keeps the layout of its own texts.
    void rowsKeepTheirLayoutAcrossReloads()
    {
        ZYSettingTableViewController* settings = showSettings();
        TableView* table = settings->tableView();
        // Collects the cells that served the database row over the passes. The two version rows
        // share a reuse identifier, so a reload can swap their cells.
        QSet<TableViewCell*> servedTheDatabaseRow;
        for (int reload = 0; reload < 4; ++reload) {
            if (reload > 0)
                table->reloadData();
            for (TableViewCell* cell : table->visibleCells()) {
                const int row = table->indexPathForCell(cell)->row;
                // This check comes first because it lays the cell out again; the truncation checks
                // after it see that new layout.
                QVERIFY2(laidOutForItsRow(cell), qPrintable(QStringLiteral("reload %1, row %2").arg(reload).arg(row)));
                QVERIFY2(!cell->textLabel()->isTruncated(), qPrintable(cell->textLabel()->displayedLines().join(QLatin1Char('|'))));
                if (Label* detail = cell->detailTextLabel())
                    QVERIFY2(!detail->isTruncated(), qPrintable(detail->displayedLines().join(QLatin1Char('|'))));
            }
            servedTheDatabaseRow << versionCell(ZYSettingTableViewController::DatabaseRow);
            // Both version rows start their titles where the other rows do.
            for (int row : {ZYSettingTableViewController::DatabaseRow, ZYSettingTableViewController::SoftwareRow})
                QCOMPARE(versionCell(row)->textLabel()->frame().left(),
                         table->cellForRowAtIndexPath({0, ZYSettingTableViewController::NotificationRow})->textLabel()->frame().left());
        }
        // Two different cells must have been seen; if the same one came back each time, the layout
        // checks above would pass without testing a cell that had served another row.
        QCOMPARE(servedTheDatabaseRow.size(), 2); // the case did see the cells change rows
    }

    // The same in processes of ten other hash seeds, which order whatever the screen hashes.
    void rowsKeepTheirLayoutUnderOtherHashSeeds()
    {
        // The child gets this variable and runs the other test by name. If it ever ran the whole
        // program, the skip would keep it from starting ten more processes.
        if (qEnvironmentVariableIsSet("PLENX_TEST_HASH_SEED_CHILD"))
            QSKIP("run by the parent process");
        for (int seed = 1; seed <= 10; ++seed) {
            QProcess child;
            // Qt settles its hash seed once per process, so each seed needs a process of its own;
            // the rest of the environment is passed on so that the child runs under the parent's
            // conditions.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_HASH_SEED"), QString::number(seed));
            env.insert(QStringLiteral("PLENX_TEST_HASH_SEED_CHILD"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("rowsKeepTheirLayoutAcrossReloads")});
            QVERIFY(child.waitForFinished(60000));
            // A crash and a failed check are both caught: Qt Test's exit code is the number of
            // failures. The child's merged output goes into the message, with the seed that shows
            // which run it was.
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QStringLiteral("seed %1:\n").arg(seed) + QString::fromUtf8(child.readAll())));
        }
    }

    void rowsOpenTheirScreens()
    {
        int bindings = 0;
        ZYScreenOpeners::setShareBindingOpener([&bindings](NavigationController*) {
            ++bindings;
            return true;
        });
        // The maker gives out this one controller, so the top of the stack can be compared by
        // pointer. The guide row is touched once, so the one object is enough.
        auto* guide = new ViewController;
        QPointer<ViewController> guideGuard(guide);
        ZYScreenOpeners::setGuideMaker([guide] { return guide; });
        ZYSettingTableViewController* settings = showSettings();
        TableView* table = settings->tableView();
        table->tapRowAtIndexPath({0, ZYSettingTableViewController::ShareBindingRow});
        QCOMPARE(bindings, 1);
        table->tapRowAtIndexPath({0, ZYSettingTableViewController::RatingRow});
        QCOMPARE(kit::Application::shared()->openedURLs().value(0),
                 QUrl(kit::BuildSettings::shared().string(QStringLiteral("appStoreReviewURL"))));
        table->scrollToRowAtIndexPath({0, 7}, TableViewScrollPosition::Bottom, false);
        table->tapRowAtIndexPath({0, ZYSettingTableViewController::GuideRow});
        QCOMPARE(m_screen.top(), guide);
        // The guide is popped first, since the next touch goes to the settings' table and the
        // about page has to be pushed from there.
        m_screen.nav->popViewControllerAnimated(false);
        table->tapRowAtIndexPath({0, ZYSettingTableViewController::AboutRow});
        QVERIFY(qobject_cast<ZYSettingAboutUSViewController*>(m_screen.top()));
        QCOMPARE(m_screen.top()->title(), QStringLiteral("关于我们"));
        QVERIFY(!table->indexPathForSelectedRow()); // every touch deselects
        QCOMPARE(ZYSettingTableViewController::feedbackURL(),
                 kit::BuildSettings::shared().contentServiceBaseURL()
                     + QStringLiteral("/app/appfeedback/appfeedback_plenx_iphone.html"));
    }

    void notificationSwitch()
    {
        kit::PushClient* push = kit::PushClient::shared();
        push->setApplicationIdClientKey(QStringLiteral("plenx-local-app"), QStringLiteral("test-key"));
        push->setServerURL(QUrl(m_service.server->baseURL() + QStringLiteral("/parse")));
        push->storeDeviceToken(QByteArray::fromHex("0a0b0c0d"));
        // The device token registers this installation with the service in the background; the id
        // marks the end of that, and the channel checks below look at the record it made.
        QTRY_VERIFY_WITH_TIMEOUT(!push->installationObjectId().isEmpty(), 15000);
        // Reads the channels as the service has stored them, not as the client believes them; the
        // array is empty while nothing is registered yet. Waiting checks call it again on each
        // turn.
        auto channels = [this]() {
            const QList<QJsonObject> all = m_service.server->installations();
            return all.isEmpty() ? QJsonArray() : all.first().value(QStringLiteral("channels")).toArray();
        };
        // The test follows a first opening, so the key must still be absent; a value left from
        // before would hide whether the screen stores its own true.
        QVERIFY(!defaults().contains(QStringLiteral("Channel_Public")));

        auto* screen = new ZYSettingNotificationViewController;
        m_screen.show(screen);
        QCOMPARE(screen->title(), QStringLiteral("通知提醒设置"));
        // The first opening stores true and takes the broadcast channel.
        QCOMPARE(defaults().boolValue(QStringLiteral("Channel_Public")), std::optional<bool>(true));
        QVERIFY(!defaults().hasUnsynchronizedChanges());
        QTRY_VERIFY_WITH_TIMEOUT(channels().contains(QString()), 15000);
        Switch* control = screen->channelSwitch();
        QVERIFY(control && control->isOn());
        QCOMPARE(control->tag(), ZYSettingNotificationViewController::kSwitchTag);
        QCOMPARE(screen->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), QStringLiteral("Plenx推送通知"));

        // Off asks first; "取消" keeps it on.
        control->setOn(false);
        // setOn() stands for the moved knob and switched() is called by hand as the action of the
        // touch. The stored value stays true until the alert is answered.
        screen->switched(control);
        kit::AlertView* alert = screen->lastAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), QStringLiteral("取消通知后将无法收到美国留学的重大消息，确定取消吗?"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
        alert->clickButtonAtIndex(0);
        QCOMPARE(defaults().boolValue(QStringLiteral("Channel_Public")), std::optional<bool>(true));
        // The switch is asked for again through the screen, which also covers a row rebuilt after
        // the answer with a new control.
        QVERIFY(screen->channelSwitch()->isOn());
        QVERIFY(channels().contains(QString()));

        // "确定" stores false and leaves the channel.
        screen->channelSwitch()->setOn(false);
        screen->switched(screen->channelSwitch());
        screen->lastAlert()->clickButtonAtIndex(1);
        QCOMPARE(defaults().boolValue(QStringLiteral("Channel_Public")), std::optional<bool>(false));
        QVERIFY(!screen->channelSwitch()->isOn());
        // The stored value changes at once but the service hears of it over the network, so the
        // channel list is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!channels().contains(QString()), 15000);

        // On again takes it back at once.
        screen->channelSwitch()->setOn(true);
        // Turning on asks nothing: true is stored before switched() returns.
        screen->switched(screen->channelSwitch());
        QCOMPARE(defaults().boolValue(QStringLiteral("Channel_Public")), std::optional<bool>(true));
        QTRY_VERIFY_WITH_TIMEOUT(channels().contains(QString()), 15000);
    }

    // Two lengths of address, because the pair is centred by the width of both texts.
    void aboutPage_data()
    {
        QTest::addColumn<QString>("site");
        QTest::newRow("short") << QStringLiteral("http://a.cn");
        QTest::newRow("the portal") << QStringLiteral("http://www.plenx.example");
    }
    void aboutPage()
    {
        QFETCH(QString, site);
        m_service.serving->home()->writeUserSettings(QJsonObject{{"portalMainSite", site}});
        auto* about = new ZYSettingAboutUSViewController;
        m_screen.show(about);
        QCOMPARE(about->title(), QStringLiteral("关于我们"));
        TableView* table = about->tableView();
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}).height(), 260.0);
        QCOMPARE(table->rectForRowAtIndexPath({1, 0}).height(), 36.0);
        TableViewCell* url = table->cellForRowAtIndexPath({1, 0});
        QVERIFY(qobject_cast<ZYSettingAboutUSURLCell*>(url));
        QCOMPARE(url->reuseIdentifier(), QStringLiteral("ButtonCell"));
        QCOMPARE(url->textLabel()->text(), QStringLiteral("访问我们"));
        QCOMPARE(url->detailTextLabel()->text(), site);
        // Side by side, 10 apart, centred as a pair.
        const QRectF t = url->textLabel()->frame(), d = url->detailTextLabel()->frame();
        QCOMPARE(d.left(), t.right() + 10);
        const double w = url->contentView()->bounds().width();
        // The left margin must equal the right one within a point: with w 320, a title starting at
        // 60 and an address ending at 260, both margins are 60.
        QVERIFY(qAbs(t.left() - (w - d.right())) <= 1.0);
        // The picture takes no touch; the address row opens the site.
        table->tapRowAtIndexPath({0, 0});
        QVERIFY(kit::Application::shared()->openedURLs().isEmpty());
        QVERIFY(!table->indexPathForSelectedRow());
        table->tapRowAtIndexPath({1, 0});
        QCOMPARE(kit::Application::shared()->openedURLs(), QList<QUrl>{QUrl(site)});
        QVERIFY(!table->indexPathForSelectedRow());
    }
};

QTEST_MAIN(tst_Settings)
#include "tst_Settings.moc"
