#pragma once

// The school photos tab and its photo browser in the screen tour (orders 470-499).
void registerSchoolThumbsTourSteps();
