/*
 * Runs the program from command line to exit code and carries the app's launch, lifecycle and push
 * handling. The process entry parses its arguments, may hand over to a running program and leave,
 * and otherwise builds the delegate, launches it and runs either the automation or the event loop.
 * Desktop state changes are filtered through two flags into phone-style lifecycle calls. Push
 * payloads arrive at launch, through the application's signal or from a later launch, and their
 * headline number is read by one tolerant integer parser. The launch must come before anything
 * that needs the window.
 */
#include "app/ZYAppDelegate.h"

#include "app/ZYAppTour.h"
#include "app/ZYPushService.h"
#include "app/ZYRootViewController.h"
#include "app/ZYScreenRegistry.h"
#include "app/chrome/SCNavigationBar.h"
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "headlines/ZYHeadlinesTour.h"
#include "kit/automation/KitDemo.h"
#include "kit/automation/Launch.h"
#include "kit/core/Analytics.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/core/ResidentMemory.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/Application.h"
#include "kit/platform/SingleInstance.h"
#include "kit/ui/FontWarmUp.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"
#include "kit/web/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

ZYAppDelegate* g_delegate = nullptr;

// For the start-up benchmark: ends the process once the window has drawn its first frame,
// printing the milliseconds since the entry. With PLENX_REPORT_MEMORY set it also prints the
// memory on the home screen, once a first web view has shown a page, and once that view has gone
// again: the process's resident memory, and the proportional memory of it and the web engine's
// processes together.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QElapsedTimer started, kit::ui::Window* window) : m_started(started), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // An event filter sees the paint before the window does, so the time is taken from a
            // zero timer, which runs after this paint event has been handled. m_done keeps later
            // paints from starting a second report.
            QTimer::singleShot(0, this, [this] {
                std::printf("first-paint-ms %lld\n", static_cast<long long>(m_started.elapsed()));
                // finish() does not return, so the code below runs only when memory is wanted and
                // the window still exists.
                if (qEnvironmentVariableIsEmpty("PLENX_REPORT_MEMORY") || !m_window)
                    finish();
                printMemory("home");
                std::fflush(stdout);
                auto* web = new kit::WebView(m_window->rect(), m_window);
                web->configureForArticle();
                connect(web, &kit::WebView::didFinishLoad, this, [this, web] {
                    printMemory("web");
                    // Back home: the last web view goes, and with it the engine's renderer.
                    web->deleteLater();
                    QTimer::singleShot(kBackHomeSettleMs, this, [] {
                        printMemory("back-home");
                        finish();
                    });
                });
                // A failed load ends the process too, with only the home figures printed, so a
                // benchmark run does not wait for a page that will not come.
                connect(web, &kit::WebView::didFailLoad, this, [] { finish(); });
                web->show();
                web->loadHTMLString(QStringLiteral("<html><body><p>最头条</p></body></html>"),
                                    kit::WebEngine::resourceBaseURL());
            });
        }
        // The base class returns false, so the paint still reaches the window.
        return QObject::eventFilter(watched, event);
    }

private:
    // Long enough for the engine to end a renderer no page uses any more.
    static constexpr int kBackHomeSettleMs = 1500;

    static void printMemory(const char* where)
    {
        int processes = 0;
        // Called in a statement of its own because it also fills in processes. Inside the printf
        // call the order of evaluating the arguments is unspecified, and the count could be read
        // before it was written.
        const long long pss = kit::proportionalKilobytesWithDescendants(&processes);
        std::printf("resident-%s-kb %lld\npss-%s-kb %lld\nprocesses-%s %d\n", where, kit::residentKilobytes(), where,
                    pss, where, processes);
    }

    // Leaves without running destructors or exit handlers, so the time of an orderly shutdown
    // plays no part. _Exit need not flush stdio buffers, hence the flush first; without it, output
    // sent to a pipe could be lost.
    [[noreturn]] static void finish()
    {
        std::fflush(stdout);
        std::_Exit(0);
    }
    QElapsedTimer m_started;
    // Becomes null if the window is destroyed before the timer fires.
    QPointer<kit::ui::Window> m_window;
    bool m_done = false;
};

} // namespace

// Takes ownership of the given service; with null it makes a ZYParsePushService, so m_push is set
// from here on. The newest delegate becomes the shared one.
ZYAppDelegate::ZYAppDelegate(std::unique_ptr<ZYPushService> push, QObject* parent)
    : QObject(parent), m_push(push ? std::move(push) : std::make_unique<ZYParsePushService>())
{
    g_delegate = this;
    // Payloads that arrive while the program runs.
    connect(kit::Application::shared(), &kit::Application::remoteNotificationReceived, this,
            &ZYAppDelegate::applicationDidReceiveRemoteNotification);
}

ZYAppDelegate::~ZYAppDelegate()
{
    // Clears the shared pointer only if it still points here, so a delegate made later stays
    // reachable.
    if (g_delegate == this)
        g_delegate = nullptr;
    // Both pointers are QPointers: if deleting the window has already destroyed the root
    // controller, m_viewController is null by then and the second delete does nothing.
    delete m_window.data(); // with it the navigation stack
    delete m_viewController.data();
}

ZYAppDelegate* ZYAppDelegate::sharedAppDelegate() { return g_delegate; }

// Runs the launch once; a repeated call returns true without building a second window. The push
// service is set up before its other calls, and the window gets its controller stack before it is
// shown.
bool ZYAppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    if (m_launched)
        return true;
    m_launched = true;

    umengTrack();
    baiduTrack();
    m_push->setUpFromBuildSettings();

    m_window = new kit::ui::Window;
    m_viewController = new ZYRootViewController(this);

    // A launch without a notification gives an empty map here, so the test below fails and the
    // home screen starts as usual. With one, the headline's number is on the controller before the
    // window appears.
    const QVariantMap notification = launchOptions.value(kit::Application::remoteNotificationKey()).toMap();
    if (notification.contains(QLatin1String(kPushIndexIDKey))) {
        m_viewController->setPushComing(true);
        m_viewController->setPushIndexID(integerValueOf(notification.value(QLatin1String(kPushIndexIDKey))));
    }

    m_navigationController = customizedNavigationController();
    m_navigationController->setViewControllers({m_viewController});

    m_push->enableAutomaticUser();
    m_push->setDefaultACLWithAccessForCurrentUser();

    m_window->setRootViewController(m_navigationController);
    m_window->makeKeyAndVisible();

    ZYDataController::sharedDataController().checkAndCreateDatabase();
    ZYAppDataController::dataController().checkAndCreateDatabase();
    ZYTopDataController::dataController().checkAndCreateDatabase();

    kit::Application::shared()->registerForRemoteNotifications(
        kit::Application::Badge | kit::Application::Sound | kit::Application::Alert, this,
        [this](const QByteArray& token) { applicationDidRegisterForRemoteNotificationsWithDeviceToken(token); },
        [this](const QString& error) { applicationDidFailToRegisterForRemoteNotificationsWithError(error); });
    return true;
}

kit::ui::NavigationController* ZYAppDelegate::customizedNavigationController()
{
    // The customized bar carries the app's tint and "navigation-bar-bg.png".
    return new kit::ui::NavigationController(nullptr, SCNavigationBar::customizedBar());
}

void ZYAppDelegate::umengTrack()
{
    kit::UmengAnalytics::startWithAppkeyReportPolicyChannelId(
        kit::BuildSettings::shared().string(QStringLiteral("umengAppKey")), 0, QString());
}

void ZYAppDelegate::baiduTrack()
{
    kit::BaiduAnalytics& stat = kit::BaiduAnalytics::defaultStat();
    stat.setEnableExceptionLog(false);
    stat.startWithAppId(kit::BuildSettings::shared().string(QStringLiteral("baiduAppId")));
}

void ZYAppDelegate::applicationWillEnterForeground()
{
    kit::Application::shared()->setApplicationIconBadgeNumber(0);
}

void ZYAppDelegate::applicationDidBecomeActive()
{
    kit::Application::shared()->setStatusBarHidden(false);
    resetInstallationBadge();
}

// The stored flag has three states. Absent means a first registration: it is set to true and the
// device subscribes. False means opted out, so each registration unsubscribes again. True means
// the service is asked what it knows before subscribing again.
void ZYAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    m_push->storeDeviceToken(deviceToken);
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const QString key = QLatin1String(kChannelPublicKey);
    const std::optional<bool> channelPublic = defaults.boolValue(key);
    if (!channelPublic) {
        defaults.setBool(key, true);
        // The flag is written out before the subscription is requested, so the next registration
        // takes the checking path below, whatever became of this request.
        defaults.synchronize();
        m_push->subscribeToChannel(broadcastChannel());
        return;
    }
    if (!*channelPublic) {
        m_push->unsubscribeFromChannel(broadcastChannel());
        return;
    }
    m_push->getSubscribedChannels(this, [this](std::optional<QSet<QString>> channels, const QString&) {
        if (!channels)
            return; // the query failed: the subscription stays as it was
        if (!channels->isEmpty()) {
            m_push->subscribeToChannel(broadcastChannel());
            return;
        }
        // The service knows no channel of this device: drop the stale local copy, then subscribe
        // again, so the device ends subscribed whatever the unsubscription answered.
        m_push->unsubscribeFromChannel(broadcastChannel(), this,
                                       [this](bool, const QString&) { m_push->subscribeToChannel(broadcastChannel()); });
    });
}

void ZYAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(const QString& error)
{
    kit::Log::line(QStringLiteral("application:didFailToRegisterForRemoteNotificationsWithError: %1").arg(error));
}

void ZYAppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap& userInfo)
{
    m_push->handlePush(userInfo);
    kit::Application::shared()->setStatusBarHidden(false);
    resetInstallationBadge();
}

// Brings the window forward even when the message holds no notification. With a payload, it is
// first delivered like any received push; then, if it carries a headline number and the home
// controller still exists, that headline opens.
void ZYAppDelegate::applicationDidReceiveLaterLaunch(const QJsonObject& message)
{
    if (m_window) {
        // Clears only the minimized bit, so a maximized window comes back maximized.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    const QVariantMap payload = message.value(QLatin1String("notification")).toObject().toVariantMap();
    if (payload.isEmpty())
        return;
    kit::Application::shared()->deliverRemoteNotification(payload);
    if (payload.contains(QLatin1String(kPushIndexIDKey)) && m_viewController)
        m_viewController->openAnnouncedHeadline(integerValueOf(payload.value(QLatin1String(kPushIndexIDKey))));
}

void ZYAppDelegate::resetInstallationBadge()
{
    // A badge already at zero needs no save, which spares a request on each activation. If the
    // save fails, it is passed to the service's eventual save.
    if (m_push->installationBadge() == 0)
        return;
    m_push->setInstallationBadge(0);
    m_push->saveInstallationInBackground(this, [this](bool succeeded, const QString&) {
        if (!succeeded)
            m_push->saveInstallationEventually();
    });
}

qint32 ZYAppDelegate::integerValueOf(const QVariant& value)
{
    constexpr qint64 lo = std::numeric_limits<qint32>::min();
    constexpr qint64 hi = std::numeric_limits<qint32>::max();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return qint32(std::clamp<qint64>(value.toLongLong(), lo, hi));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Only NaN differs from itself. It would pass through the clamp unchanged, and converting
        // it to an integer is undefined.
        if (d != d)
            return 0;
        // Clamped before the cast, since converting an out-of-range double is undefined too. The
        // cast cuts towards zero: 3.9 gives 3 and -3.9 gives -3.
        return qint32(std::clamp<double>(d, double(lo), double(hi)));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // " -12abc" gives -12, "3.9" gives 3, and "abc" gives 0 because no digit is read.
        const QString text = value.toString().trimmed();
        qsizetype i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            negative = text[i] == QLatin1Char('-');
            ++i;
        }
        qint64 n = 0;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give
        // nonsense, so only ASCII ones count.
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            n = n * 10 + (text[i].unicode() - '0');
            // Stops once the value is past both limits, so n cannot overflow however long the text
            // is. The one extra step lets "-2147483648" be read exactly, while "2147483648" is
            // clamped to 2147483647.
            if (n > hi + 1)
                break;
        }
        return qint32(std::clamp<qint64>(negative ? -n : n, lo, hi));
    }
    default:
        return 0;
    }
}

// Passes on changes only, so repeated reports of one state do nothing. Coming back from the
// background calls the foreground handler before the active one; after a mere loss of focus only
// the active one runs.
void ZYAppDelegate::setActiveState(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    kit::Application::shared()->setActive(active);
    if (active) {
        if (m_inBackground) {
            m_inBackground = false;
            applicationWillEnterForeground();
        }
        applicationDidBecomeActive();
    } else {
        applicationWillResignActive();
    }
}

void ZYAppDelegate::followApplicationState()
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive:
            setActiveState(true);
            break;
        case Qt::ApplicationInactive:
            setActiveState(false);
            break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            setActiveState(false);
            // Inactive, then hidden, then active gives resign, background, foreground, active: the
            // second setActiveState(false) is ignored, and this flag stays set until the next
            // activation. Hidden followed by suspended enters the background once.
            if (!m_inBackground) {
                m_inBackground = true;
                applicationDidEnterBackground();
            }
            break;
        }
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
    // The phone makes a launched program active at once, whatever the desktop says yet.
    QTimer::singleShot(0, this, [this] { setActiveState(true); });
}

// Returns 2 for bad arguments and 0 for help, version or a launch handed to a running program;
// otherwise the code of the automation or the event loop. The early exits for arguments come
// before any QApplication exists.
int ZYAppDelegate::applicationMain(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    kit::ui::FontWarmUp::start(); // the first frame draws the status bar's clock
    const auto arguments = kit::automation::LaunchArguments::parse(argc, argv);
    if (!arguments.errors.isEmpty()) {
        for (const QString& e : arguments.errors)
            std::fprintf(stderr, "plenx: %s\n", e.toLocal8Bit().constData());
        std::fprintf(stderr, "\n%s", kit::automation::LaunchArguments::usage().toLocal8Bit().constData());
        return 2;
    }
    if (arguments.help) {
        std::fputs(kit::automation::LaunchArguments::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (arguments.version) {
        std::printf("plenx %s\n", PLENX_BUNDLE_VERSION);
        return 0;
    }
    kit::automation::prepareProcess(arguments);
    // Qt's and the web engine's own messages can quote addresses with tokens: they pass the
    // log's secret masking like every other line.
    kit::Log::installMessageHandler();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.plenx.Plenx")); // the menu entry's id
    kit::automation::prepareApplication(arguments, app.arguments());

    // One window per home: a later launch hands its notification (or only a wish to be in
    // front) to the running program. Tours and scripts drive a program of their own.
    std::unique_ptr<kit::SingleInstance> instance;
    if (!arguments.isAutomated()) {
        QJsonObject message;
        // Text that is not a JSON object becomes an empty object, which the receiver treats as a
        // bare wish to be in front.
        if (!arguments.notification.isEmpty())
            message.insert(QStringLiteral("notification"), QJsonDocument::fromJson(arguments.notification.toUtf8()).object());
        if (kit::SingleInstance::handToRunning(message))
            return 0;
        instance = std::make_unique<kit::SingleInstance>();
        // Failing to listen is not fatal: the program runs on and only misses later launches.
        if (!instance->listen())
            kit::Log::line(QStringLiteral("plenx: another launch of this home is starting; not taking later launches"));
    }

    ZYScreenRegistry::installAppScreens();
    registerAppTourSteps();
    registerHeadlinesTourSteps();
    ZYScreenRegistry::registerScreenTourSteps();
    kit::automation::registerKitTourSteps();

    int code = 0;
    {
        // The inner block destroys the delegate, and with it the window, while the QApplication
        // still exists, as Qt requires of widgets.
        ZYAppDelegate delegate;
        delegate.followApplicationState();
        delegate.applicationDidFinishLaunchingWithOptions(kit::Application::shared()->launchOptions());
        if (instance)
            QObject::connect(instance.get(), &kit::SingleInstance::messageReceived, &delegate,
                             &ZYAppDelegate::applicationDidReceiveLaterLaunch);
        // Declared after the delegate, so it is destroyed first; Qt then drops the filter from the
        // window by itself.
        std::unique_ptr<FirstPaintProbe> probe;
        if (!qEnvironmentVariableIsEmpty("PLENX_EXIT_AFTER_FIRST_PAINT") && delegate.window()) {
            probe = std::make_unique<FirstPaintProbe>(started, delegate.window());
            delegate.window()->installEventFilter(probe.get());
        }
        // A negative code means the automation leaves the run to the normal event loop; any other
        // value is the exit code.
        code = kit::automation::runAutomation(arguments, delegate.window());
        if (code < 0)
            code = app.exec();
    }
    return code;
}
