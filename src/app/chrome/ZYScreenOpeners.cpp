#include "app/chrome/ZYScreenOpeners.h"

namespace {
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
} // namespace

void ZYScreenOpeners::setShareEditorOpener(ShareEditorOpener opener) { shareEditor() = std::move(opener); }
ZYScreenOpeners::ShareEditorOpener ZYScreenOpeners::shareEditorOpener() { return shareEditor(); }

bool ZYScreenOpeners::openShareEditor(const ZYShareEditorRequest& request, kit::ui::NavigationController* navigation)
{
    // A copy, so an opener that replaces the openers does not destroy itself while running.
    const ShareEditorOpener opener = shareEditor();
    return opener ? opener(request, navigation) : false;
}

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
    const SchoolDetailOpener opener = schoolDetail();
    return opener ? opener(indexID, navigation) : false;
}

void ZYScreenOpeners::reset()
{
    shareEditor() = nullptr;
    schoolDetail() = nullptr;
}
