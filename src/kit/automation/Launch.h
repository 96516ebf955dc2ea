#pragma once
#include <QString>
#include <QStringList>

namespace kit::ui {
class Window;
}

namespace kit::automation {

// The program's command line:
//   --tall                 the 568-point screen (also the setting "screen": {"tall": true})
//   --scale N              each point as N pixels (QT_SCALE_FACTOR works as well)
//   --notification JSON    launch as from a push notification (kit::Application reads it)
//   --tour DIR             write a picture of every screen into DIR, then exit
//   --tour-only TEXT       only the tour steps whose name contains TEXT
//   --script FILE          run the script against the app, then exit (0 when every line passed)
//   --help, --version      print and exit 0
// Qt's own options (-platform, -style, …) pass to Qt; anything else is an error, exit 2.
struct LaunchArguments {
    bool tall = false;
    double scale = 0;          // 0: as the environment says
    QString notification;      // the JSON text as given
    QString tourDirectory;
    QString tourOnly;
    QString scriptFile;
    bool help = false;
    bool version = false;
    QStringList errors;        // what could not be understood

    // The text --help prints: options and environment settings.
    static QString usage();

    static LaunchArguments parse(const QStringList& arguments);
    static LaunchArguments parse(int argc, char** argv);
    bool isAutomated() const { return !tourDirectory.isEmpty() || !scriptFile.isEmpty(); }
};

// Before the QApplication exists: the offscreen platform for tours and scripts when there is no
// display, a fresh temporary home for a tour unless PLENX_HOME names one, the desktop scale, the
// screen height and the web engine's set-up.
void prepareProcess(const LaunchArguments& arguments);

// After the QApplication exists: the kit's look, launch options for kit::Application and the
// tall-screen setting.
void prepareApplication(const LaunchArguments& arguments, const QStringList& applicationArguments);

// Once the app has made its window: for --tour and --script runs them (the event loop turns while
// they drive the window) and returns the exit code; otherwise returns -1 and the caller runs the
// event loop itself.
int runAutomation(const LaunchArguments& arguments, ui::Window* window);

} // namespace kit::automation
