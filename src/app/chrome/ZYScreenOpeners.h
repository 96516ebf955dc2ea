#pragma once
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kit::ui {
class NavigationController;
class ViewController;
} // namespace kit::ui

// What a screen hands the share editor.
struct ZYShareEditorRequest {
    QString sharedImageName;   // a resource picture, or empty
    QImage sharedImage;        // a picture at hand (a cached photo); wins over the name
    uint sourceType = 0;       // 1 school, 3 ranking, 4 picture, 5 headline
    QString sharedURL;
    QString sharedText;
    QVariantMap sharedDictionary; // QQ Zone fields: "title", "url", "summary", "images"
};

// Openers of screens that live in libraries built on top of this one, so that lower screens
// can open them without depending on them. Each is empty until its screen's library installs
// it; opening through an empty one does nothing and answers false. Main thread only.
class ZYScreenOpeners {
public:
    using ShareEditorOpener = std::function<bool(const ZYShareEditorRequest&, kit::ui::NavigationController*)>;
    using SchoolDetailOpener = std::function<bool(qint32 indexID, kit::ui::NavigationController*)>;

    static void setShareEditorOpener(ShareEditorOpener opener);
    static ShareEditorOpener shareEditorOpener();
    static bool openShareEditor(const ZYShareEditorRequest& request, kit::ui::NavigationController* navigation);
    static bool openShareEditor(const QString& sharedImageName, uint sourceType, const QString& sharedURL,
                                const QString& sharedText, const QVariantMap& sharedDictionary,
                                kit::ui::NavigationController* navigation);

    static void setSchoolDetailOpener(SchoolDetailOpener opener);
    static SchoolDetailOpener schoolDetailOpener();
    static bool openSchoolDetail(qint32 indexID, kit::ui::NavigationController* navigation);

    // The estimate form with a school already chosen (0: none), as the school overview opens it.
    using FreeEstimateOpener = std::function<bool(qint32 schoolIndexID, kit::ui::NavigationController*)>;
    static void setFreeEstimateOpener(FreeEstimateOpener opener);
    static FreeEstimateOpener freeEstimateOpener();
    static bool openFreeEstimate(qint32 schoolIndexID, kit::ui::NavigationController* navigation);

    // The share-account binding screen, as the settings open it.
    using ShareBindingOpener = std::function<bool(kit::ui::NavigationController*)>;
    static void setShareBindingOpener(ShareBindingOpener opener);
    static ShareBindingOpener shareBindingOpener();
    static bool openShareBinding(kit::ui::NavigationController* navigation);

    // The school detail's photos tab: a new parentless screen for the school, or null while no
    // maker is installed (the tab then shows its empty state).
    using SchoolPhotosMaker = std::function<kit::ui::ViewController*(qint32 indexID)>;
    static void setSchoolPhotosMaker(SchoolPhotosMaker maker);
    static SchoolPhotosMaker schoolPhotosMaker();
    static kit::ui::ViewController* makeSchoolPhotos(qint32 indexID);

    // The first-launch guide, as the settings open it again: a new parentless screen, or null.
    using GuideMaker = std::function<kit::ui::ViewController*()>;
    static void setGuideMaker(GuideMaker maker);
    static kit::ui::ViewController* makeGuide();

    // Empties every opener (tests).
    static void reset();
};
