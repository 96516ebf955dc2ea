/*
 * Builds the estimate form and the settings screen for callers, and registers an opener that
 * pushes the estimate form for a school's index ID. The form is marked as coming from home when
 * makeFreeEstimationScreen builds it, and as not when the opener does.
 */
#include "settings/ZYSettingsInstall.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYDataController.h"
#include "kit/ui/NavigationController.h"
#include "settings/ZYSchoolEstimationViewController.h"
#include "settings/ZYSettingTableViewController.h"
#include "settings/ZYSettingsTour.h"

kit::ui::ViewController* makeFreeEstimationScreen()
{
    auto* form = new ZYSchoolEstimationViewController;
    form->setComeFromHome(true);
    return form;
}

kit::ui::ViewController* makeSettingScreen(bool updateDatabaseAutomatically)
{
    auto* settings = new ZYSettingTableViewController(kit::ui::TableViewStyle::Grouped);
    settings->setUpdateDatabaseAutomatically(updateDatabaseAutomatically);
    return settings;
}

void installSettingsOpeners()
{
    ZYScreenOpeners::setFreeEstimateOpener([](qint32 schoolIndexID, kit::ui::NavigationController* navigation) {
        if (!navigation)
            return false;
        ZYSchoolEstimationViewController* form = nullptr;
        const ZYSchool school = schoolIndexID != 0
            ? ZYDataController::sharedDataController().getSchoolWithIndexID(schoolIndexID)
            : ZYSchool();
        // Tests the school's own IndexID, not the ID asked for, so a lookup that answers with an
        // IndexID of 0 still opens a form, without a school.
        if (school.IndexID != 0)
            form = new ZYSchoolEstimationViewController(school);
        else
            form = new ZYSchoolEstimationViewController;
        form->setComeFromHome(false);
        navigation->pushViewController(form, true);
        return true;
    });
}

void registerSettingsTourSteps()
{
    registerEstimateTourSteps();
    registerSettingScreensTourSteps();
}
