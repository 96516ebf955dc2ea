/*
 * Adds collecting, saving and sharing to the photo browser, all acting on the photo at
 * currentIndex(). Each action fetches the source through photoSource() when it runs and does
 * nothing when that is null. viewDidLoad() builds the buttons, and updateCollectButton() then
 * keeps them in step with the page shown and the user's marks. Sharing starts with a sheet whose
 * three choices lead back to the picker methods here.
 */
#include "schools/ZYSchoolThumbsBrowser.h"

#include "app/chrome/ZYCollectNotice.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYShareViaSheet.h"
#include "app/chrome/ZYToolbarSupport.h"
#include "data/ZYAppDataController.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/photos/PhotoAlbum.h"
#include "kit/photos/PhotoView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "schools/ZYSchoolThumbsPhotoSource.h"

using namespace kit::ui;

namespace {

// The button shows only an image, so the accessibility label is its one readable text. It is made
// without a parent; the caller hands it to a bar button item.
Button* toolbarButton(const QString& image, const QString& name, const QString& label)
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, 70, 19));
    button->setObjectName(name);
    button->setAccessibilityLabel(label);
    button->setBackgroundImage(image);
    return button;
}

} // namespace

// The three callbacks go to the sheet in the order share editor, e-mail, text message. They
// capture this, so they may run only while the browser lives.
ZYSchoolThumbsBrowser::ZYSchoolThumbsBrowser(ZYSchoolThumbsPhotoSource* source, int index, QObject* parent)
    : kit::PhotoBrowser(source, index, parent), m_source(source),
      m_share(new ZYShareViaSheet(this, {[this] { showSNSPicker(); }, [this] { showEmailPicker(); },
                                         [this] { showSMSPicker(); }}))
{
    setHidesBottomBarWhenPushed(false);
}

ZYSchoolThumbsBrowser::~ZYSchoolThumbsBrowser() = default;

// m_source is a plain pointer that nothing resets, so it must not be used directly: the base
// class's dataSource() tells whether the source is still there. The other methods go through here
// for that reason.
ZYSchoolThumbsPhotoSource* ZYSchoolThumbsBrowser::photoSource() const
{
    // Null once a watched source is gone.
    return dataSource() ? m_source : nullptr;
}

// Null before the view is loaded, so save() tests the result before it shows a notice. The
// const_cast is there because view() is called on a non-const object.
QWidget* ZYSchoolThumbsBrowser::noticeHost() const
{
    if (!isViewLoaded())
        return nullptr;
    return kit::OverlayView::windowOf(const_cast<ZYSchoolThumbsBrowser*>(this)->view());
}

QImage ZYSchoolThumbsBrowser::shownPicture() const
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    if (!source)
        return QImage();
    const QImage cached = source->cachedImageAtIndex(currentIndex());
    if (!cached.isNull())
        return cached;
    // The memory cache may have let it go while the page still shows it.
    kit::PhotoView* page = currentPhotoView();
    // Without a current page the result is a null image, which save() takes as nothing to save.
    return page ? page->image() : QImage();
}

void ZYSchoolThumbsBrowser::viewDidLoad()
{
    // The base class sets up first; the back button and the action items are put on top of its
    // work.
    kit::PhotoBrowser::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, [this] {
        if (NavigationController* nav = navigationController())
            nav->popViewControllerAnimated(true);
    }));

    // All three buttons are made before updateCollectButton() runs, because it tests only this one
    // for null and then uses the others too.
    m_collectButton = toolbarButton(QStringLiteral("collection_no_icon.png"), QStringLiteral("photoCollectButton"),
                                    QStringLiteral("收藏"));
    connect(m_collectButton, &Control::touchUpInside, this, &ZYSchoolThumbsBrowser::collect);
    m_saveButton = toolbarButton(QStringLiteral("download_no_icon.png"), QStringLiteral("photoSaveButton"),
                                 QStringLiteral("下载"));
    connect(m_saveButton, &Control::touchUpInside, this, &ZYSchoolThumbsBrowser::save);
    m_shareButton = toolbarButton(QStringLiteral("share_no_icon.png"), QStringLiteral("photoShareButton"),
                                  QStringLiteral("分享"));
    connect(m_shareButton, &Control::touchUpInside, this, &ZYSchoolThumbsBrowser::showShareSheet);
    setActionItems({new BarButtonItem(m_collectButton, this), new BarButtonItem(m_saveButton, this),
                    new BarButtonItem(m_shareButton, this)});
    updateCollectButton();
}

void ZYSchoolThumbsBrowser::viewWillAppear(bool animated)
{
    kit::PhotoBrowser::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) {
        // The toolbar belongs to the navigation controller and may already carry the background
        // from an earlier appearance. It is looked up by name among the direct children, so a
        // second one is not laid over it.
        if (Toolbar* toolbar = nav->toolbar();
            toolbar && !toolbar->findChild<View*>(QStringLiteral("toolbarBackgroundImage"), Qt::FindDirectChildrenOnly))
            setToolbarBackgroundImageToolbar(QStringLiteral("tool_bar"), toolbar);
    }
    // The mark may have changed while another screen was in front.
    updateCollectButton();
}

void ZYSchoolThumbsBrowser::updateCollectButton()
{
    // currentIndexDidChange() can lead here before the view is loaded, when there are no buttons
    // yet.
    if (!m_collectButton)
        return;
    ZYSchoolThumbsPhotoSource* source = photoSource();
    // An index outside the list, or a source that is gone, gives no record. The icon then shows
    // "not collected" and all three buttons are disabled.
    const std::optional<ZYImage> image = source ? source->ticketAtIndex(currentIndex()) : std::nullopt;
    const bool marked = image && ZYAppDataController::dataController().isImageMarked(*image);
    m_collectButton->setBackgroundImage(marked ? QStringLiteral("collection_yes_icon.png")
                                               : QStringLiteral("collection_no_icon.png"));
    for (Button* b : {m_collectButton, m_saveButton, m_shareButton})
        b->setEnabled(image.has_value());
}

void ZYSchoolThumbsBrowser::collect()
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    const std::optional<ZYImage> image = source ? source->ticketAtIndex(currentIndex()) : std::nullopt;
    if (!image)
        return;
    ZYAppDataController& user = ZYAppDataController::dataController();
    // This is the new state, the opposite of the stored one: for a photo already collected it is
    // false, so the mark is removed, the notice is told false and the icon goes back to the "no"
    // picture.
    const bool marked = !user.isImageMarked(*image);
    user.setImageMarked(*image, marked);
    showCollectNotice(noticeHost(), marked);
    // Must come after the mark is stored, since it reads the state back from the data controller.
    updateCollectButton();
}

void ZYSchoolThumbsBrowser::save()
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    if (!source)
        return;
    const QImage picture = shownPicture();
    if (picture.isNull())
        return; // still loading: nothing to save yet
    QString error;
    // An empty path is the sign of failure. It is assigned before the test, so a failed save also
    // clears the path of an earlier one, while the early returns above leave that path as it was.
    m_lastSavedPath = kit::PhotoAlbum::saveImage(picture, &error);
    QWidget* host = noticeHost();
    // The failure is logged even when there is no window to show a notice in.
    if (m_lastSavedPath.isEmpty()) {
        kit::Log::line(QStringLiteral("saving a photo to the album failed: %1").arg(error));
        if (host)
            kit::ProgressHUD::showNotice(host, QStringLiteral("operation_fail.png"), QStringLiteral("下载失败"),
                                         kit::ProgressHUD::kConfirmationNoticeSeconds);
        return;
    }
    if (host)
        kit::ProgressHUD::showNotice(host, QStringLiteral("operation_save_success.png"), QStringLiteral("下载成功"),
                                     kit::ProgressHUD::kConfirmationNoticeSeconds);
}

void ZYSchoolThumbsBrowser::showShareSheet()
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    // The buttons are disabled without a record, but this method is public and can be called
    // without them, so it checks again.
    if (!source || !source->ticketAtIndex(currentIndex()))
        return;
    NavigationController* nav = navigationController();
    // The sheet gets the toolbar only while that is shown, otherwise null.
    m_share->showFromToolbar(nav && nav->isToolbarShown() ? nav->toolbar() : nullptr, kShareSheetTag);
}

kit::ActionSheet* ZYSchoolThumbsBrowser::visibleSheet() const { return m_share->sheet(); }

// Needs a record, a navigation controller and a registered editor opener; when one is missing,
// nothing happens. The index is read once, so address and text belong to the same photo.
void ZYSchoolThumbsBrowser::showSNSPicker()
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    NavigationController* nav = navigationController();
    const int i = currentIndex();
    const std::optional<ZYImage> image = source ? source->ticketAtIndex(i) : std::nullopt;
    if (!image || !nav || !ZYScreenOpeners::shareEditorOpener())
        return;
    ZYShareEditorRequest request;
    request.sharedImage = shownPicture();
    request.sourceType = 4;
    request.sharedURL = source->imageURLAtIndex(i).toString();
    request.sharedText = source->composeSNSTextContentAtIndex(i);
    request.sharedDictionary.insert(QStringLiteral("title"), QStringLiteral("【分享Plenx#美国留学#大学美图】"));
    // The share text can be empty, as it is for a school with IndexID 0. The summary is then left
    // out, so that it does not consist of the download address alone.
    if (!request.sharedText.isEmpty())
        request.sharedDictionary.insert(
            QStringLiteral("summary"),
            QString(request.sharedText + QLatin1Char(' ')
                    + kit::BuildSettings::shared().string(QStringLiteral("portalAppDownloadSite"))));
    // A missing address leaves its key out of the dictionary rather than storing an empty value;
    // the page address below is treated the same way.
    if (!image->imageURL.isEmpty())
        request.sharedDictionary.insert(QStringLiteral("images"), image->imageURL);
    if (!image->URL.isEmpty())
        request.sharedDictionary.insert(QStringLiteral("url"), image->URL);
    // The transition is put on the navigation view before the editor is opened; added afterwards,
    // it would come too late for that change.
    nav->view()->addTransition(Transition::moveIn(0.4, Transition::Subtype::FromTop, AnimationCurve::Linear));
    ZYScreenOpeners::openShareEditor(request, nav);
}

void ZYSchoolThumbsBrowser::showSMSPicker()
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    const int i = currentIndex();
    // The lambda captures source and i by reference, so presentMessage() has to call it before it
    // returns. The text is composed only if a composer is really asked for.
    if (source && source->ticketAtIndex(i))
        m_share->presentMessage([&] { return m_share->newMessageComposer(source->composeSMSTextContentAtIndex(i)); });
}

void ZYSchoolThumbsBrowser::showEmailPicker()
{
    ZYSchoolThumbsPhotoSource* source = photoSource();
    const int i = currentIndex();
    if (!source || !source->ticketAtIndex(i))
        return;
    // As with the text message, the lambda uses this method's locals and must run before
    // presentMail() returns. The picture is taken at that moment and attached before the composer
    // is handed back.
    m_share->presentMail([&] {
        kit::MailComposeViewController* composer = m_share->newMailComposer(source->composeEmailSubjectAtIndex(i),
                                                                            source->composeEmailTextContentAtIndex(i));
        ZYShareViaSheet::attachJpeg(composer, shownPicture(), QStringLiteral("image.jpg"));
        return composer;
    });
}
