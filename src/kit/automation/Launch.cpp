/*
 * Turns the command line into settings, prepares the process from them and, for a tour or script,
 * drives the window and yields an exit status. The parsed LaunchArguments feed the other steps:
 * prepareProcess sets environment variables and process-wide switches, prepareApplication sets the
 * appearance and screen, and runAutomation works on the finished window. prepareProcess has to
 * come before the QApplication is built, because Qt picks its platform plugin from the environment
 * at that point. A wrong command line is only recorded in the errors list here; acting on it is
 * left to the caller.
 */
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
    // Empty until prepareProcess makes a folder for a tour. Being static, it lives until the
    // process ends, and the QTemporaryDir destructor then deletes the folder; a local in
    // prepareProcess would remove the home before the tour used it.
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void printLine(FILE* stream, const QString& line)
{
    // The byte array needs a name of its own: it owns the buffer that constData points into while
    // fprintf reads it.
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stream, "%s\n", bytes.constData());
    // Output to a pipe or file is buffered in blocks, so without the flush lines could show up
    // late, or out of order between stdout and stderr.
    std::fflush(stream);
}

// Qt's own command-line options (QGuiApplication, QApplication); the first group takes a value.
bool isQtOption(const QString& arg, bool* takesValue)
{
    static const QStringList withValue{
        QStringLiteral("-platform"), QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"), QStringLiteral("-qwindowgeometry"), QStringLiteral("-geometry"),
        QStringLiteral("-qwindowicon"), QStringLiteral("-qwindowtitle"), QStringLiteral("-title"),
        QStringLiteral("-name"), QStringLiteral("-display"), QStringLiteral("-session"), QStringLiteral("-style"),
        QStringLiteral("-stylesheet"), QStringLiteral("-qmljsdebugger")};
    static const QStringList flags{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                   QStringLiteral("-nograb"), QStringLiteral("-dograb"), QStringLiteral("-sync")};
    // Qt takes -style=NAME and the double-dash spellings too.
    QString name = arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
    // With "--style=fusion", name is "-style=fusion" by now, eq is 6 and the name is cut to
    // "-style". The value is already inside the argument, so takesValue becomes false and the
    // caller must not skip the next one.
    const int eq = name.indexOf(QLatin1Char('='));
    const bool inlineValue = eq > 0;
    if (inlineValue)
        name = name.left(eq);
    if (withValue.contains(name)) {
        *takesValue = !inlineValue;
        return true;
    }
    *takesValue = false;
    // A flag carries no value, so "-reverse=1" is not recognised although "-reverse" is.
    return !inlineValue && flags.contains(name);
}

} // namespace

// The text repeats rules that live elsewhere: the 0.5 to 4 range is checked in parse, and exit
// statuses 0 and 1 come from runAutomation. Change them together.
QString LaunchArguments::usage()
{
    return QStringLiteral(
        "Usage: plenx [OPTION]...\n"
        "Plenx: headlines, a catalogue of American universities and rankings for students who want to\n"
        "study in the United States.\n"
        "\n"
        "Options:\n"
        "  --tall                the 568-point screen instead of 480\n"
        "  --scale N             draw each point as N pixels (0.5 to 4)\n"
        "  --notification JSON   start as if from a push notification, e.g. '{\"IndexID\":12}'\n"
        "  --tour DIR            write a picture of every screen into DIR, then exit\n"
        "  --tour-only TEXT      with --tour: only the steps whose name contains TEXT\n"
        "  --script FILE         drive the app with the commands in FILE, then exit\n"
        "  --help                print this text and exit\n"
        "  --version             print the version and exit\n"
        "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed to Qt.\n"
        "\n"
        "Environment:\n"
        "  PLENX_HOME                   keep documents, caches and preferences under this folder\n"
        "  PLENX_SERVICE_URL            the content service's address (scheme, host and port)\n"
        "  PLENX_RESOURCE_DIR           another resource folder than <bin>/../share/plenx\n"
        "  PLENX_MAP_TILE_URL           the map's tile address template ({z}/{x}/{y}; empty: no tiles)\n"
        "  PLENX_MAP_TILE_ATTRIBUTION   the credit shown for those tiles\n"
        "  PLENX_CREDENTIAL_STORE       memory: a --script run keeps account bindings in memory, not in\n"
        "                               the system keychain\n"
        "  QT_SCALE_FACTOR              as --scale\n"
        "\n"
        "Exit status: 0 on success, 1 when a tour step or script line failed, 2 for a wrong command line.\n");
}

// Reads from index 1, as index 0 is the program name. Problems are appended to errors and the loop
// goes on, so one run can report several mistakes; the other fields can be trusted only when
// errors is empty.
LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    LaunchArguments out;
    for (int i = 1; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        QString inlineValue;
        bool hasInline = false;
        if (arg.startsWith(QLatin1String("--"))) {
            // Only the first equals sign splits, so a value may hold more of them:
            // "--tour=/tmp/a=b" gives "/tmp/a=b". Single-dash arguments stay whole for isQtOption
            // to split.
            const int eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                inlineValue = arg.mid(eq + 1);
                arg = arg.left(eq);
                hasInline = true;
            }
        }
        // Fetches the current option's value, either from after the equals sign or from the next
        // argument. In the second case it advances the loop's own i, so the value isn't read again
        // as an option. The next argument is taken whatever it looks like: "--tour --tall" makes
        // "--tall" the folder.
        auto value = [&](QString* target) {
            if (hasInline) {
                *target = inlineValue;
            } else if (i + 1 < arguments.size()) {
                *target = arguments.at(++i);
            } else {
                out.errors.append(QStringLiteral("%1 needs a value").arg(arg));
                return false;
            }
            // Catches "--tour=" and an empty quoted argument. An empty string means "not given" in
            // later checks, so accepting it would silently drop the option.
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
                // Only the shape is checked and the text is kept as typed. Valid JSON that is not
                // an object, such as [12], is refused too.
                const QJsonDocument doc = QJsonDocument::fromJson(out.notification.toUtf8());
                if (!doc.isObject())
                    out.errors.append(QStringLiteral("--notification wants a JSON object"));
            }
        } else if (arg == QLatin1String("--tour")) {
            // The result can be ignored because the lambda has already recorded the error.
            value(&out.tourDirectory);
        } else if (arg == QLatin1String("--tour-only")) {
            value(&out.tourOnly);
        } else if (arg == QLatin1String("--script")) {
            value(&out.scriptFile);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out.help = true;
        } else if (arg == QLatin1String("--version")) {
            out.version = true;
        } else if (bool takesValue = false; isQtOption(arguments.at(i), &takesValue)) {
            // The test above looks at the untouched argument, since arg has lost its "=value"
            // part: "--style=fusion" cut to "--style" would seem to need the next argument.
            // Skipping a separate value keeps "fusion" in "-style fusion" from being reported as
            // unexpected.
            if (takesValue)
                ++i;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            out.errors.append(QStringLiteral("unknown option %1").arg(arg));
        } else {
            out.errors.append(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        }
    }
    if (!out.tourDirectory.isEmpty() && !out.scriptFile.isEmpty())
        out.errors.append(QStringLiteral("--tour and --script cannot be combined"));
    return out;
}

LaunchArguments LaunchArguments::parse(int argc, char** argv)
{
    QStringList list;
    // The program name is kept, because the overload called below starts at index 1.
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return parse(list);
}

void prepareProcess(const LaunchArguments& arguments)
{
    if (arguments.isAutomated()) {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        // Automated runs work without a display, but a platform chosen by the user wins.
        if (!display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Reads the variable back, so an offscreen platform set by the user gets the same
        // treatment as the one chosen just above.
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
    // Runs after the lines above have settled PLENX_HOME, so a home given by the user is kept and
    // no temporary one is made.
    if (!arguments.tourDirectory.isEmpty() && qEnvironmentVariableIsEmpty("PLENX_HOME")) {
        tourHome() = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("plenx-tour-XXXXXX")));
        if (tourHome()->isValid())
            qputenv("PLENX_HOME", QFile::encodeName(tourHome()->path()));
    }
    // A tour binds accounts to shoot them: never in the desktop's keychain.
    if (!arguments.tourDirectory.isEmpty())
        CredentialStore::useMemoryBackendForTesting(true);
    // A script may ask for the same, to bind accounts where no secret service runs; a run of the
    // product never leaves the keychain, whatever its environment says.
    if (!arguments.scriptFile.isEmpty() && qgetenv("PLENX_CREDENTIAL_STORE") == "memory")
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
    // The build setting can only switch the tall screen on; when it is false or absent, the screen
    // is left as it was.
    if (!arguments.tall && BuildSettings::shared().object(QStringLiteral("screen")).value(QStringLiteral("tall")).toBool())
        ui::Screen::setTall(true);
    Application::shared()->setLaunchArguments(applicationArguments);
}

// Returns -1 when neither a tour nor a script was asked for, a value outside the exit statuses, so
// the caller can tell "nothing to do" from a finished run. Otherwise 0 means success and 1 a
// failure.
int runAutomation(const LaunchArguments& arguments, ui::Window* window)
{
    if (!arguments.isAutomated())
        return -1;
    if (!window) {
        printLine(stderr, QStringLiteral("plenx: the app made no window"));
        return 1;
    }
    // Showing comes before the wait below, since a window that isn't shown is never exposed.
    if (!window->isVisible())
        window->makeKeyAndVisible();
    OverlayView::setDefaultHost(window);
    if (!Pointer::waitForExposed(window->windowHandle(), 10000)) {
        printLine(stderr, QStringLiteral("plenx: the window never came up"));
        return 1;
    }
    window->activateWindow();
    // Lets events already queued by showing and activating be handled before the first step runs.
    QApplication::processEvents();

    if (!arguments.tourDirectory.isEmpty()) {
        const TourResult result = Tour::run(window, arguments.tourDirectory, arguments.tourOnly);
        for (const QString& f : result.failures)
            printLine(stderr, QStringLiteral("tour: ") + f);
        // The summary is printed for failed tours too, on stdout, while the failures go to stderr.
        printLine(stdout, QStringLiteral("tour: %1 steps, %2 pictures in %3")
                              .arg(result.stepsRun)
                              .arg(result.shots.size())
                              .arg(QDir(arguments.tourDirectory).absolutePath()));
        return result.ok ? 0 : 1;
    }

    // Loading comes first, so a script that can't be loaded ends the run before any of its
    // commands touch the app.
    const ParsedScript script = Script::load(arguments.scriptFile);
    if (script.error) {
        printLine(stderr, script.error->message());
        return 1;
    }
    // Instant animations, unless the script waits on purpose to see them run.
    const bool instant = !Script::hasWaits(script.commands);
    // One wait anywhere keeps animations on for the whole script. The switch comes before the
    // driver settles and the first command runs, so both see the same setting.
    if (instant) {
        ui::Animation::setAnimationsEnabled(false);
        OverlayTiming::setAnimationScale(0);
    }
    // Declared before the runner that is built on it, so it is destroyed after it.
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
