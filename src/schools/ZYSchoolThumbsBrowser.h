#pragma once
#include "kit/overlays/ActionSheet.h"
#include "kit/photos/PhotoBrowser.h"

namespace kit::ui {
class Button;
}

class ZYSchoolThumbsPhotoSource;
class ZYShareViaSheet;

// The photo browser with the program's three actions on the photo shown: collect, save to the
// album, share (share editor, e-mail with the picture, text message).
class ZYSchoolThumbsBrowser : public kit::PhotoBrowser {
    Q_OBJECT
public:
    static constexpr int kShareSheetTag = 300;

    ZYSchoolThumbsBrowser(ZYSchoolThumbsPhotoSource* source, int index, QObject* parent = nullptr);
    ~ZYSchoolThumbsBrowser() override;

    void collect();
    void save();
    void showShareSheet();
    void showSNSPicker();
    void showSMSPicker();
    void showEmailPicker();
    void updateCollectButton();

    kit::ui::Button* collectButton() const { return m_collectButton; }
    kit::ui::Button* saveButton() const { return m_saveButton; }
    kit::ui::Button* shareButton() const { return m_shareButton; }
    kit::ActionSheet* visibleSheet() const;
    QString lastSavedPath() const { return m_lastSavedPath; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    void currentIndexDidChange() override { updateCollectButton(); }

private:
    ZYSchoolThumbsPhotoSource* photoSource() const;
    QWidget* noticeHost() const;
    // The picture of the photo shown: from the image cache, else as its page shows it; null while loading.
    QImage shownPicture() const;

    ZYSchoolThumbsPhotoSource* m_source = nullptr;
    kit::ui::Button* m_collectButton = nullptr;
    kit::ui::Button* m_saveButton = nullptr;
    kit::ui::Button* m_shareButton = nullptr;
    ZYShareViaSheet* m_share;
    QString m_lastSavedPath;
};
