#pragma once
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QTest>
#include <memory>

namespace testing {

// A shown window whose root is a navigation controller over `root`; false when it is never exposed.
inline bool showInNavigation(std::unique_ptr<kit::ui::Window>& window, kit::ui::ViewController* root,
                             kit::ui::NavigationController*& nav)
{
    window = std::make_unique<kit::ui::Window>();
    nav = new kit::ui::NavigationController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    return QTest::qWaitForWindowExposed(window.get());
}

} // namespace testing
