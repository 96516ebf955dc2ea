#pragma once

// Registers the app shell's tour steps (orders 100-199): the home screen on both screen heights,
// the guide's first and last page, the home screen with both badges and an update alert (set up
// through the local content service's admin interface), the recommend sheet and its composers.
// Calling it again registers nothing new.
void registerAppTourSteps();
