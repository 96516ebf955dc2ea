#pragma once

namespace kit::ui {
class ViewController;
}
class ZYSchoolTabBarController;

// The school detail and the collection screen created most recently. Screens inside their tabs
// reach the navigation stack through them. Each detail or collection screen records itself when
// created; the record is only ever replaced, and reads null once that screen is gone.
// Main thread only.
ZYSchoolTabBarController* zySchoolTabBarController();
void setZySchoolTabBarController(ZYSchoolTabBarController* controller);

kit::ui::ViewController* zyCollectionTabBarController();
void setZyCollectionTabBarController(kit::ui::ViewController* controller);
