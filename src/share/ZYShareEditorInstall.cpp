/*
 * Installs the opener that turns a share request into an editor and pushes it with showOn. Without
 * a navigation controller it answers false before an editor is created.
 */
#include "share/ZYShareInstall.h"

#include "share/ZYShareEditViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "kit/ui/Image.h"

void installShareEditorOpeners()
{
    ZYScreenOpeners::setShareEditorOpener([](const ZYShareEditorRequest& request, kit::ui::NavigationController* nav) {
        if (!nav)
            return false;
        auto* editor = new ZYShareEditViewController;
        QImage picture = request.sharedImage;
        // A picture in the request wins over a name. With neither, the editor gets a null QImage
        // and shares text alone.
        if (picture.isNull() && !request.sharedImageName.isEmpty())
            picture = kit::ui::Image::named(request.sharedImageName).pixmap().toImage();
        editor->setSharedImage(picture);
        editor->setSharedText(request.sharedText);
        editor->setSourceType(request.sourceType);
        editor->setSharedDictionary(request.sharedDictionary);
        editor->setSharedURL(request.sharedURL);
        ZYShareEditViewController::showOn(nav, editor);
        return true;
    });
}
