#pragma once
#include "common/ShareService/SHSOAuthDelegate.h"

#include "kit/overlays/AlertView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>

class LoadingView;
// Names alone are enough here, because the header only holds pointers to these types. Code that
// calls into a sharer or a toggle includes its header itself, as the tour does.
class SHSOAuthSharerProtocol;
class ZYShareButton;
namespace kit {
class ProgressHUD;
}
namespace kit::ui {
class Button;
class ImageView;
class Label;
class NavigationController;
} // namespace kit::ui

// "社交网络分享": one text (and a picture where the opening screen gives one) sent to the chosen
// networks at once. Toggles start selected for the networks already bound; an unbound one is
// authorized from here. The result alert waits for the last network's report.
class ZYShareEditViewController : public kit::ui::ViewController,
                                  public kit::ui::TextViewDelegate,
                                  public kit::AlertViewDelegate,
                                  public SHSOAuthDelegate {
    Q_OBJECT
public:
    static constexpr int kNoAccountAlertTag = 1001;
    static constexpr int kResultAlertTag = 1000;
    static constexpr int kKeychainAlertTag = 1002;
    static constexpr double kTransitionSeconds = 0.4;

    explicit ZYShareEditViewController(QObject* parent = nullptr);
    ~ZYShareEditViewController() override;

    // Inputs, set before the editor is shown.
    QString sharedText() const { return m_sharedText; }
    // A plain store, like the other input setters: no view is refreshed, so a call once the editor
    // is on screen does not change what it displays.
    void setSharedText(const QString& text) { m_sharedText = text; }
    QImage sharedImage() const { return m_sharedImage; }
    void setSharedImage(const QImage& image) { m_sharedImage = image; }
    uint sourceType() const { return m_sourceType; }
    void setSourceType(uint type) { m_sourceType = type; }
    QVariantMap sharedDictionary() const { return m_sharedDictionary; }
    // The tour's headline editor fills the keys title, url and summary; without a call the map
    // stays empty.
    void setSharedDictionary(const QVariantMap& dictionary) { m_sharedDictionary = dictionary; }
    QString sharedURL() const { return m_sharedURL; }
    void setSharedURL(const QString& url) { m_sharedURL = url; }

    // Pushes the editor moving in from the top, as every screen opens it.
    static void showOn(kit::ui::NavigationController* navigation, ZYShareEditViewController* editor);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Touch actions.
    void authButtonClicked(QObject* sender);
    void share();
    void handleActionBarDone();
    void pushNav();

    // Static, so a text can be weighed without an editor. ZYShareTextWeight::calculateWordCount
    // gives "分享 ab" a weight of 4: two wide characters, plus one blank and two ASCII letters
    // halved to 1.5 and rounded up to 2.
    static int calculateWordCount(const QString& text);
    // Starts at 0 and means nothing until the limit has been worked out. In
    // ZYShareTextWeight::calculateMaxTextCount, a limit of 100 with mentions weighing 5 and 8
    // leaves 92, since only the heavier mention counts.
    int maxTextCount() const { return m_maxTextCount; }
    void textViewDidChange(kit::ui::TextView* textView) override;

    void updateShareButtonSelected(SHSOAuthSharerProtocol* sharer, bool selected);
    void updateShareResultSuccess(SHSOAuthSharerProtocol* sharer, bool success);
    void guanzhuWeibo();

    // The same seven callbacks serve four sharers, so the pointer passed in is what tells which
    // network is reporting.
    void OAuthSharerDidBeginVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidFinishVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidCancelVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidFailInVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidBeginShare(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidFinishShare(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidFailShare(SHSOAuthSharerProtocol* sharer) override;

    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

    // The parts, for tests and the tour.
    SHSOAuthSharerProtocol* sinaWeiboSharer() const { return m_sina; }
    SHSOAuthSharerProtocol* tencentWeiboSharer() const { return m_tencent; }
    SHSOAuthSharerProtocol* tencentZoneSharer() const { return m_zone; }
    SHSOAuthSharerProtocol* renrenSharer() const { return m_renren; }
    // Null until the toggles are made; the tour asks for them only after pushing the editor. Its
    // indices 0 to 3 follow the order sina, qq, zone, renren, the same as Network.
    ZYShareButton* sinaButton() const { return m_sinaButton; }
    ZYShareButton* qqButton() const { return m_qqButton; }
    ZYShareButton* zoneButton() const { return m_zoneButton; }
    ZYShareButton* renrenButton() const { return m_renrenButton; }
    kit::ui::Button* shareButton() const { return m_shareButton; }
    kit::ui::Label* countLabel() const { return m_countLabel; }
    kit::ui::TextView* textView() const { return m_textView; }
    int numberOfActivated() const { return m_numberOfActivated; }
    QString sinaWeiboMention() const { return m_sinaMention; }
    QString renrenMention() const { return m_renrenMention; }

signals:
    // The result alert's message, as it is shown.
    void shareFinished(const QString& message);

private:
    enum Network { Sina, Tencent, Zone, Renren, NetworkCount };
    void initSharer();
    void initFlags();
    void calculateMaxTextCount();
    void showNotice(const QString& image, const QString& text, const QString& detail);
    int networkOf(SHSOAuthSharerProtocol* sharer) const;
    ZYShareButton* makeToggle(const QRectF& frame, SHSOAuthSharerProtocol* sharer, const QString& picture,
                              const QString& name);
    QWidget* noticeHost();
    // "加载中" from a verification's start to its result, over the steps that run without a page
    // of their own (the request token, the code or open-ID exchange after the page).
    void showVerificationPanel();
    void hideVerificationPanel();

    QString m_sharedText, m_sharedURL;
    QImage m_sharedImage;
    uint m_sourceType = 0;
    QVariantMap m_sharedDictionary;

    SHSOAuthSharerProtocol* m_sina = nullptr;
    SHSOAuthSharerProtocol* m_tencent = nullptr;
    SHSOAuthSharerProtocol* m_zone = nullptr;
    SHSOAuthSharerProtocol* m_renren = nullptr;
    // One slot for each Network value, all false at first. m_reported is kept apart from m_success
    // because a false success alone could mean a failure or an answer still on its way.
    bool m_activated[NetworkCount] = {};
    bool m_success[NetworkCount] = {};
    bool m_reported[NetworkCount] = {};
    int m_numberOfActivated = 0;
    int m_maxTextCount = 0;
    QString m_sinaMention, m_renrenMention;

    ZYShareButton* m_sinaButton = nullptr;
    ZYShareButton* m_qqButton = nullptr;
    ZYShareButton* m_zoneButton = nullptr;
    ZYShareButton* m_renrenButton = nullptr;
    kit::ui::Button* m_shareButton = nullptr;
    kit::ui::Label* m_countLabel = nullptr;
    kit::ui::TextView* m_textView = nullptr;
    kit::ui::ImageView* m_bgView = nullptr;
    QPointer<kit::ProgressHUD> m_shareHUD;
    QPointer<LoadingView> m_verificationPanel;
};
