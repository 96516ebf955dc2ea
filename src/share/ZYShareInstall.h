#pragma once

// The account binding screen behind ZYScreenOpeners::openShareBinding. ZYShareBindingInstall.cpp.
void installShareBindingOpeners();
void registerShareBindingTourSteps(); // orders 700-749

// The share editor behind ZYScreenOpeners::openShareEditor. ZYShareEditorInstall.cpp.
void installShareEditorOpeners();
void registerShareEditorTourSteps(); // orders 750-799
