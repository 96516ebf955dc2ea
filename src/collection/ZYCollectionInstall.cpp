/*
 * Lets callers create the collection screen and register its tour steps without including the
 * screen's own headers.
 */
#include "collection/ZYCollectionInstall.h"

#include "collection/ZYCollectionTour.h"
#include "collection/ZYCollectionViewController.h"

// Each call makes a new screen without a parent, so the caller has to take it over.
kit::ui::ViewController* makeCollectionScreen() { return new ZYCollectionViewController; }

void installCollectionOpeners() {}

void registerCollectionTourSteps()
{
    registerCollectionScreenTourSteps();
}
