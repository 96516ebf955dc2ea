/*
 * Gives access to the subscription screens through plain functions and a factory. The headlines
 * table receives a callback that builds a new add screen on each call, so
 * installSubscriptionOpeners has to run before that callback is needed.
 */
#include "collection/ZYAddSubscriptionViewController.h"
#include "collection/ZYCollectionInstall.h"
#include "collection/ZYSubscriptionTableViewController.h"
#include "collection/ZYSubscriptionTour.h"
#include "headlines/ZYTopSubscribedTableViewController.h"

kit::ui::ViewController* makeSubscriptionScreen() { return new ZYSubscriptionTableViewController; }

void installSubscriptionOpeners()
{
    ZYTopSubscribedTableViewController::setAddSubscriptionScreenFactory(
        [] { return new ZYAddSubscriptionViewController(kit::ui::TableViewStyle::Plain); });
}

void registerSubscriptionTourSteps() { registerSubscriptionTour(); }
