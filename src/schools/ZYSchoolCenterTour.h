#pragma once

// The school center's steps of the screen tour (orders 400-429).
class ZYSchoolCenterTour {
public:
    static void registerSteps();
};
