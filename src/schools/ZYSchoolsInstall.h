#pragma once

namespace kit::ui {
class ViewController;
}

// What the school screens hand the app at start. Each group lives in its own source file.

// The school center, as the home screen opens it (null until it is built).
kit::ui::ViewController* makeSchoolCenterScreen();
void installSchoolCenterOpeners();
void registerSchoolCenterTourSteps(); // orders 400-429

// The school detail behind ZYScreenOpeners::openSchoolDetail.
void installSchoolDetailOpeners();
void registerSchoolDetailTourSteps(); // orders 430-469
// The comparison's steps (orders 455-464).
void registerSchoolCompareTourSteps();

// The detail's photos tab behind ZYScreenOpeners::makeSchoolPhotos.
void installSchoolPhotosOpeners();
void registerSchoolPhotosTourSteps(); // orders 470-499
