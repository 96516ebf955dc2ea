#pragma once
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kit::ui {
class NavigationController;
}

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

    // Empties every opener (tests).
    static void reset();
};
