/*
 * Registers the opener that pushes the share binding screen, which answers false without a
 * navigation controller, and adds the tour steps of that screen and of the Renren friends dialog.
 */
#include "share/ZYShareInstall.h"

#include "share/ZYShareBindingTour.h"
#include "share/ZYShareBindingViewController.h"
#include "share/ZYRenrenFriendsTour.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "kit/ui/NavigationController.h"

void installShareBindingOpeners()
{
    ZYScreenOpeners::setShareBindingOpener([](kit::ui::NavigationController* navigation) {
        if (!navigation)
            return false;
        navigation->pushViewController(new ZYShareBindingViewController, true);
        return true;
    });
}

void registerShareBindingTourSteps()
{
    registerShareBindingTour();
    registerRenrenFriendsTour();
}
