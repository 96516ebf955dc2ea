#pragma once
#include "data/ZYTop.h"
#include "headlines/ZYTopDetailViewDataSource.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/web/WebView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace kit::ui {
class BarButtonItem;
class Button;
} // namespace kit::ui
class ZYShareViaSheet;

// The headline reader: one article at a time, rendered from the "content_template" resource,
// with the neighbours of the list it came from a sideways swipe away. Only the page on screen
// holds a web view. Opening a page marks its headline read; the toolbar collects, shares and
// opens the schools the headline concerns.
class ZYTopScrollViewController : public kit::ui::ViewController,
                                  public kit::ui::ScrollViewDelegate,
                                  public kit::WebViewDelegate,
                                  public kit::ActionSheetDelegate {
    Q_OBJECT
public:
    static constexpr int kShareSheetTag = 200;
    static constexpr int kSchoolsSheetTag = 201;

    struct InvolvedSchool {
        qint32 SchoolID = 0;
        QString SchoolName;
    };

    // The source is not owned; one that is a QObject is watched, and reads as empty once gone.
    ZYTopScrollViewController(ZYTopDetailViewDataSource* dataSource, int index, QObject* parent = nullptr);
    // The reader keeps the source alive as long as it lives.
    ZYTopScrollViewController(std::shared_ptr<ZYTopDetailViewDataSource> dataSource, int index,
                              QObject* parent = nullptr);
    ~ZYTopScrollViewController() override;

    bool involvedSchoolsAvailable() const { return m_involvedSchoolsAvailable; }
    void setInvolvedSchoolsAvailable(bool available);

    // The page HTML of a headline: the template filled with title, ptime, body and theme.
    static QString handledHTMLContent(const ZYTop& top);

    void loadScrollViewWithIndex(int index);
    void unloadScrollViewWithIndex(int index);
    void scrollToIndex(int index);

    void loadInvolvedSchools();
    void updateToolbarItem_Schools();
    void updateToolbarItem_Favorite();

    void favorite();
    void showSocialSharingSheet();
    void showInvolvedSchoolsSheet();
    void showSNSPicker();
    void showSMSPicker();
    void showEmailPicker();
    void backAction();

    // The share texts of a headline.
    static QString snsShareText(const ZYTop& top);
    static QString smsBody(const ZYTop& top);
    static QString emailSubject(const ZYTop& top);
    static QString emailBody(const ZYTop& top);

    // State, for tests and the tour.
    int activeIndex() const { return m_activeIndex; }
    int pageCount() const { return int(m_webViewContainer.size()); }
    kit::WebView* webViewAtIndex(int index) const;
    int liveWebViewCount() const;
    std::optional<ZYTop> visibleTop();
    const QList<InvolvedSchool>& schoolIdentifiersForVisibleTop() const { return m_schoolIdentifiersForVisibleTop; }
    kit::ui::ScrollView* hScrollView() const { return m_hScrollView; }
    kit::ui::Button* shareButton() const { return m_shareButton; }
    kit::ui::Button* schoolsButton() const { return m_schoolsButton; }
    kit::ui::Button* favoriteButton() const { return m_favoriteButton; }
    kit::ActionSheet* visibleSheet() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Paging; the pages left behind go once the pages are at rest.
    void scrollViewDidScroll(kit::ui::ScrollView* scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(kit::ui::ScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ui::ScrollView* scrollView) override;
    // Links in an article are not followed, nor any other navigation of the page that the
    // article itself starts; the reader's own loads are.
    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView* webView, const QUrl& url,
                                                          kit::WebViewNavigationType type) override;
    void actionSheetDidDismissWithButtonIndex(kit::ActionSheet* sheet, int buttonIndex) override;

private:
    ZYShareViaSheet* newShareSheet();
    ZYTopDetailViewDataSource* source() const;
    int sourceCount() const;
    std::optional<ZYTop> sourceTop(int index) const;
    void updateShareButton();
    void unloadPagesOtherThanActive();

    ZYTopDetailViewDataSource* m_rawSource = nullptr;
    QPointer<QObject> m_sourceObject; // set when the raw source is a QObject
    bool m_watchesSourceObject = false;
    std::shared_ptr<ZYTopDetailViewDataSource> m_ownedSource;

    int m_activeIndex = 0;
    bool m_involvedSchoolsAvailable = true;
    bool m_positioned = false; // paging follows the scroll view only once the first page is in place
    QList<InvolvedSchool> m_schoolIdentifiersForVisibleTop;
    QList<QPointer<kit::WebView>> m_webViewContainer;
    QPointer<kit::ui::ScrollView> m_hScrollView;
    kit::ui::BarButtonItem* m_favoriteBarItem = nullptr;
    kit::ui::BarButtonItem* m_schoolsBarItem = nullptr;
    kit::ui::BarButtonItem* m_shareBarItem = nullptr;
    kit::ui::Button* m_favoriteButton = nullptr;
    kit::ui::Button* m_schoolsButton = nullptr;
    kit::ui::Button* m_shareButton = nullptr;
    QPointer<kit::ActionSheet> m_sheet; // the involved schools
    ZYShareViaSheet* m_share;
};
