/*
 * Connects the school detail screen to ZYScreenOpeners, so that other screens can open it from an
 * IndexID without knowing its class.
 */
#include "schools/ZYSchoolsInstall.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYDataController.h"
#include "kit/overlays/CallPrompt.h"
#include "kit/ui/NavigationController.h"
#include "schools/ZYSchoolDetailTour.h"
#include "schools/ZYSchoolDetailViewController.h"

void installSchoolDetailOpeners()
{
    ZYScreenOpeners::setSchoolDetailOpener([](qint32 indexID, kit::ui::NavigationController* navigation) {
        if (!navigation)
            return false;
        const ZYSchool school = ZYDataController::sharedDataController().getSchoolWithIndexID(indexID);
        // An IndexID of 0 marks a school the catalogue does not have. Nothing is pushed then, and
        // false tells the caller that no screen was opened.
        if (school.IndexID == 0)
            return false;
        navigation->pushViewController(new ZYSchoolDetailViewController(school), true);
        return true;
    });
    // The hotline's "telprompt://" asks before it dials.
    kit::CallPrompt::install();
}

void registerSchoolDetailTourSteps() { registerZYSchoolDetailTourSteps(); }
