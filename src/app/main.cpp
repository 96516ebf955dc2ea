// The process entry: hands the command line to the app's launch object, which runs the
// application loop (and the tour or a script when asked for).
#include "app/ZYAppDelegate.h"

int main(int argc, char** argv)
{
    return ZYAppDelegate::applicationMain(argc, argv);
}
