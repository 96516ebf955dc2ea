// The process entry: reads the command line, prepares the process and hands over to the app.
#include "headlines/ZYHeadlinesTour.h"
#include "kit/automation/KitDemo.h"
#include "kit/automation/Launch.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    const auto arguments = kit::automation::LaunchArguments::parse(argc, argv);
    if (!arguments.errors.isEmpty()) {
        for (const QString& e : arguments.errors)
            std::fprintf(stderr, "plenx: %s\n", e.toLocal8Bit().constData());
        return 2;
    }
    kit::automation::prepareProcess(arguments);
    QApplication app(argc, argv);
    kit::automation::prepareApplication(arguments, app.arguments());

    // Each subsystem adds its own tour steps.
    registerHeadlinesTourSteps();
    kit::automation::registerKitTourSteps();

    // Until the app's own launch object exists, the kit's demonstration screens stand in.
    auto* window = new kit::ui::Window;
    window->setRootViewController(kit::automation::makeKitDemoRoot());
    window->makeKeyAndVisible();

    const int code = kit::automation::runAutomation(arguments, window);
    if (code >= 0) {
        delete window;
        return code;
    }
    const int rc = app.exec();
    delete window;
    return rc;
}
