/*
 * Registers how a school's photo screen is made from its index, and passes the tour registration
 * on.
 */
#include "schools/ZYSchoolsInstall.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYDataController.h"
#include "schools/ZYSchoolThumbsTour.h"
#include "schools/ZYSchoolThumbsViewController.h"

void installSchoolPhotosOpeners()
{
    ZYScreenOpeners::setSchoolPhotosMaker([](qint32 indexID) -> kit::ui::ViewController* {
        const ZYSchool school = ZYDataController::sharedDataController().getSchoolWithIndexID(indexID);
        // A record with index 0 counts as no school, so the opener gets null.
        if (school.IndexID == 0)
            return nullptr;
        return new ZYSchoolThumbsViewController(school);
    });
}

void registerSchoolPhotosTourSteps()
{
    registerSchoolThumbsTourSteps();
}
