#include "kit/automation/Launch.h"

#include "kit/automation/Driver.h"
#include "kit/automation/Pointer.h"
#include "kit/automation/Script.h"
#include "kit/automation/Tour.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/CredentialStore.h"
#include "kit/core/Paths.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"
#include "kit/platform/Application.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace kit::automation {

namespace {

// A tour starts from a fresh home (first launch, empty stores) so its pictures are the same on
// every machine and the user's own data is left alone; PLENX_HOME picks another one.
std::unique_ptr<QTemporaryDir>& tourHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void printLine(FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stream, "%s\n", bytes.constData());
    std::fflush(stream);
}

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    LaunchArguments out;
    for (int i = 1; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        QString inlineValue;
        bool hasInline = false;
        if (arg.startsWith(QLatin1String("--"))) {
            const int eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                inlineValue = arg.mid(eq + 1);
                arg = arg.left(eq);
                hasInline = true;
            }
        }
        auto value = [&](QString* target) {
            if (hasInline) {
                *target = inlineValue;
            } else if (i + 1 < arguments.size()) {
                *target = arguments.at(++i);
            } else {
                out.errors.append(QStringLiteral("%1 needs a value").arg(arg));
                return false;
            }
            if (target->isEmpty()) {
                out.errors.append(QStringLiteral("%1 needs a value").arg(arg));
                return false;
            }
            return true;
        };
        if (arg == QLatin1String("--tall")) {
            out.tall = true;
        } else if (arg == QLatin1String("--scale")) {
            QString v;
            if (value(&v)) {
                bool ok = false;
                const double s = v.toDouble(&ok);
                if (!ok || s < 0.5 || s > 4)
                    out.errors.append(QStringLiteral("--scale wants a number from 0.5 to 4, not \"%1\"").arg(v));
                else
                    out.scale = s;
            }
        } else if (arg == QLatin1String("--notification")) {
            if (value(&out.notification)) {
                const QJsonDocument doc = QJsonDocument::fromJson(out.notification.toUtf8());
                if (!doc.isObject())
                    out.errors.append(QStringLiteral("--notification wants a JSON object"));
            }
        } else if (arg == QLatin1String("--tour")) {
            value(&out.tourDirectory);
        } else if (arg == QLatin1String("--tour-only")) {
            value(&out.tourOnly);
        } else if (arg == QLatin1String("--script")) {
            value(&out.scriptFile);
        }
        // Anything else is Qt's own (-platform, -style) or not ours to judge.
    }
    if (!out.tourDirectory.isEmpty() && !out.scriptFile.isEmpty())
        out.errors.append(QStringLiteral("--tour and --script cannot be combined"));
    return out;
}

LaunchArguments LaunchArguments::parse(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return parse(list);
}

void prepareProcess(const LaunchArguments& arguments)
{
    if (arguments.isAutomated()) {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (!display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
            // Pictures of web pages need the scene graph drawn in software when there is no GPU.
            if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
                qputenv("QT_QUICK_BACKEND", "software");
            // Chromium refuses its sandbox as root, which only CI and containers run as.
            if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
                qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        }
    }
    // A relative home is fixed once, from the directory the program started in.
    if (const QString home = Paths::homeFromEnvironment(); !home.isEmpty())
        qputenv("PLENX_HOME", QFile::encodeName(home));
    if (!arguments.tourDirectory.isEmpty() && qEnvironmentVariableIsEmpty("PLENX_HOME")) {
        tourHome() = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("plenx-tour-XXXXXX")));
        if (tourHome()->isValid())
            qputenv("PLENX_HOME", QFile::encodeName(tourHome()->path()));
    }
    // A tour binds accounts to shoot them: never in the desktop's keychain.
    if (!arguments.tourDirectory.isEmpty())
        CredentialStore::useMemoryBackendForTesting(true);
    if (arguments.scale > 0)
        ui::Screen::setDesktopScale(arguments.scale);
    if (arguments.tall)
        ui::Screen::setTall(true);
    WebEngine::initialize();
}

void prepareApplication(const LaunchArguments& arguments, const QStringList& applicationArguments)
{
    ui::installAppearance();
    if (!arguments.tall && BuildSettings::shared().object(QStringLiteral("screen")).value(QStringLiteral("tall")).toBool())
        ui::Screen::setTall(true);
    Application::shared()->setLaunchArguments(applicationArguments);
}

int runAutomation(const LaunchArguments& arguments, ui::Window* window)
{
    if (!arguments.isAutomated())
        return -1;
    if (!window) {
        printLine(stderr, QStringLiteral("plenx: the app made no window"));
        return 1;
    }
    if (!window->isVisible())
        window->makeKeyAndVisible();
    OverlayView::setDefaultHost(window);
    if (!Pointer::waitForExposed(window->windowHandle(), 10000)) {
        printLine(stderr, QStringLiteral("plenx: the window never came up"));
        return 1;
    }
    window->activateWindow();
    QApplication::processEvents();

    if (!arguments.tourDirectory.isEmpty()) {
        const TourResult result = Tour::run(window, arguments.tourDirectory, arguments.tourOnly);
        for (const QString& f : result.failures)
            printLine(stderr, QStringLiteral("tour: ") + f);
        printLine(stdout, QStringLiteral("tour: %1 steps, %2 pictures in %3")
                              .arg(result.stepsRun)
                              .arg(result.shots.size())
                              .arg(QDir(arguments.tourDirectory).absolutePath()));
        return result.ok ? 0 : 1;
    }

    const ParsedScript script = Script::load(arguments.scriptFile);
    if (script.error) {
        printLine(stderr, script.error->message());
        return 1;
    }
    // Instant animations, unless the script waits on purpose to see them run.
    const bool instant = !Script::hasWaits(script.commands);
    if (instant) {
        ui::Animation::setAnimationsEnabled(false);
        OverlayTiming::setAnimationScale(0);
    }
    Driver driver(window);
    driver.settle();
    ScriptRunner runner(driver);
    if (const auto error = runner.run(script.commands)) {
        printLine(stderr, error->message());
        return 1;
    }
    return 0;
}

} // namespace kit::automation
