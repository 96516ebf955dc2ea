#pragma once
// What the automation tests share: instant animations, a shown window that overlays are hosted
// on, and a test main that brings the web engine up before the application.
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"

#include <QApplication>
#include <QTest>

namespace automation_test {

inline void makeAnimationsInstant()
{
    kit::ui::Animation::setAnimationsEnabled(false);
    kit::OverlayTiming::setAnimationScale(0);
}

// A window over `root`, made key and visible, that overlays default to; the caller owns it and
// waits for it to be exposed.
inline kit::ui::Window* showWindow(kit::ui::ViewController* root)
{
    auto* window = new kit::ui::Window;
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    kit::OverlayView::setDefaultHost(window);
    return window;
}

// The web engine has to be set up before the application exists.
template <class Test> int runWithWebEngine(int argc, char** argv)
{
    kit::WebEngine::initialize();
    QApplication app(argc, argv);
    kit::ui::installAppearance();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace automation_test
