/*
 * Keeps two process-wide records, one for a school tab bar controller and one for a collection
 * screen, each in a function-local static created on first use. The records do not own the
 * screens, so callers must be ready for null.
 */
#include "app/chrome/ZYTabBarControllerSupport.h"

#include "app/chrome/ZYSchoolTabBarController.h"

#include <QPointer>

namespace {
// Guarded pointers: a screen that has gone away must not be handed out.
QPointer<ZYSchoolTabBarController>& schoolRecord()
{
    static QPointer<ZYSchoolTabBarController> record;
    return record;
}
QPointer<kit::ui::ViewController>& collectionRecord()
{
    static QPointer<kit::ui::ViewController> record;
    return record;
}
} // namespace

ZYSchoolTabBarController* zySchoolTabBarController() { return schoolRecord(); }
void setZySchoolTabBarController(ZYSchoolTabBarController* controller) { schoolRecord() = controller; }

kit::ui::ViewController* zyCollectionTabBarController() { return collectionRecord(); }
void setZyCollectionTabBarController(kit::ui::ViewController* controller) { collectionRecord() = controller; }
