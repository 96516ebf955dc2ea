#pragma once

namespace kit::ui {
class NavigationController;
}

namespace kit::automation {

// The demonstration screens: one screen per kit piece, reached from a list, so the kit's look
// can be judged from the tour's pictures and scripts have something to drive before the real
// screens exist. The root is a navigation stack titled "组件演示" whose list rows open the
// pieces.
ui::NavigationController* makeKitDemoRoot();

// Registers the tour steps of the demonstration screens (orders 950-999). They push the
// demonstration screens onto whatever stack the window shows.
void registerKitTourSteps();

} // namespace kit::automation
