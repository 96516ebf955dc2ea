/*
 * Holds replaceable callbacks through which screens are opened or made without a direct dependency
 * on them. Each callback lives in a function-local static behind an accessor that returns a
 * reference, so installing, reading and resetting all touch the same object. The open and make
 * functions copy the callback, call the copy and pass on its result, or answer false or null when
 * it is empty.
 */
#include "app/chrome/ZYScreenOpeners.h"

namespace {
// The static is constructed on the first call, so code that installs an opener during static
// initialisation still finds a ready object.
ZYScreenOpeners::ShareEditorOpener& shareEditor()
{
    static ZYScreenOpeners::ShareEditorOpener opener;
    return opener;
}
ZYScreenOpeners::SchoolDetailOpener& schoolDetail()
{
    static ZYScreenOpeners::SchoolDetailOpener opener;
    return opener;
}
ZYScreenOpeners::FreeEstimateOpener& freeEstimate()
{
    static ZYScreenOpeners::FreeEstimateOpener opener;
    return opener;
}
ZYScreenOpeners::ShareBindingOpener& shareBinding()
{
    static ZYScreenOpeners::ShareBindingOpener opener;
    return opener;
}
ZYScreenOpeners::SchoolPhotosMaker& schoolPhotos()
{
    static ZYScreenOpeners::SchoolPhotosMaker maker;
    return maker;
}
ZYScreenOpeners::GuideMaker& guide()
{
    static ZYScreenOpeners::GuideMaker maker;
    return maker;
}
} // namespace

// Replaces whatever was installed; passing an empty function uninstalls it.
void ZYScreenOpeners::setShareEditorOpener(ShareEditorOpener opener) { shareEditor() = std::move(opener); }
ZYScreenOpeners::ShareEditorOpener ZYScreenOpeners::shareEditorOpener() { return shareEditor(); }

bool ZYScreenOpeners::openShareEditor(const ZYShareEditorRequest& request, kit::ui::NavigationController* navigation)
{
    // A copy, so an opener that replaces the openers does not destroy itself while running.
    const ShareEditorOpener opener = shareEditor();
    // False covers both an empty opener and one that ran and answered false.
    return opener ? opener(request, navigation) : false;
}

// Fills a request from separate values and hands it to the other overload, so both forms use the
// same opener. sharedImage stays null here, which leaves the name as the only source of a picture.
bool ZYScreenOpeners::openShareEditor(const QString& sharedImageName, uint sourceType, const QString& sharedURL,
                                      const QString& sharedText, const QVariantMap& sharedDictionary,
                                      kit::ui::NavigationController* navigation)
{
    ZYShareEditorRequest request;
    request.sharedImageName = sharedImageName;
    request.sourceType = sourceType;
    request.sharedURL = sharedURL;
    request.sharedText = sharedText;
    request.sharedDictionary = sharedDictionary;
    return openShareEditor(request, navigation);
}

void ZYScreenOpeners::setSchoolDetailOpener(SchoolDetailOpener opener) { schoolDetail() = std::move(opener); }
ZYScreenOpeners::SchoolDetailOpener ZYScreenOpeners::schoolDetailOpener() { return schoolDetail(); }

bool ZYScreenOpeners::openSchoolDetail(qint32 indexID, kit::ui::NavigationController* navigation)
{
    // Copied for the same reason as in openShareEditor: the opener may install another while it
    // runs.
    const SchoolDetailOpener opener = schoolDetail();
    return opener ? opener(indexID, navigation) : false;
}

void ZYScreenOpeners::setFreeEstimateOpener(FreeEstimateOpener opener) { freeEstimate() = std::move(opener); }
ZYScreenOpeners::FreeEstimateOpener ZYScreenOpeners::freeEstimateOpener() { return freeEstimate(); }

bool ZYScreenOpeners::openFreeEstimate(qint32 schoolIndexID, kit::ui::NavigationController* navigation)
{
    const FreeEstimateOpener opener = freeEstimate();
    return opener ? opener(schoolIndexID, navigation) : false;
}

void ZYScreenOpeners::setShareBindingOpener(ShareBindingOpener opener) { shareBinding() = std::move(opener); }
ZYScreenOpeners::ShareBindingOpener ZYScreenOpeners::shareBindingOpener() { return shareBinding(); }

bool ZYScreenOpeners::openShareBinding(kit::ui::NavigationController* navigation)
{
    const ShareBindingOpener opener = shareBinding();
    return opener ? opener(navigation) : false;
}

void ZYScreenOpeners::setSchoolPhotosMaker(SchoolPhotosMaker maker) { schoolPhotos() = std::move(maker); }
ZYScreenOpeners::SchoolPhotosMaker ZYScreenOpeners::schoolPhotosMaker() { return schoolPhotos(); }

// Null means that no maker is installed or that the maker itself returned null; the caller cannot
// tell which.
kit::ui::ViewController* ZYScreenOpeners::makeSchoolPhotos(qint32 indexID)
{
    const SchoolPhotosMaker maker = schoolPhotos();
    return maker ? maker(indexID) : nullptr;
}

void ZYScreenOpeners::setGuideMaker(GuideMaker maker) { guide() = std::move(maker); }

kit::ui::ViewController* ZYScreenOpeners::makeGuide()
{
    const GuideMaker maker = guide();
    return maker ? maker() : nullptr;
}

// Assigning nullptr destroys each stored function with whatever it captured. A newly added
// callback needs its line here too, or it would survive the reset and carry over into the next
// test.
void ZYScreenOpeners::reset()
{
    guide() = nullptr;
    shareEditor() = nullptr;
    schoolDetail() = nullptr;
    freeEstimate() = nullptr;
    shareBinding() = nullptr;
    schoolPhotos() = nullptr;
}
