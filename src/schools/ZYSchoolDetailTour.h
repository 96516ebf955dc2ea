#pragma once

// The school detail's tour steps (orders 430-469).
void registerZYSchoolDetailTourSteps();
