/*
 * Declares the binding screen, which is data source and delegate of its own table, delegate of its
 * alert and delegate of its sharers at once. The sharers are created with the screen, the table
 * only when the view loads, and the notice panel comes and goes with each authorization.
 */
#pragma once
#include "common/ShareService/SHSOAuthDelegate.h"

#include "kit/overlays/AlertView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include "app/chrome/LoadingView.h"
class SHSOAuthSharerProtocol;

// "分享账号绑定": the four networks, bound ("解绑" button) or not ("未绑定"); a touch on an unbound
// row starts that network's authorization, "解绑" asks first and removes what is stored.
// A network whose configuration entry is missing has no row.
class ZYShareBindingViewController : public kit::ui::ViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public kit::AlertViewDelegate,
                                     public SHSOAuthDelegate {
    Q_OBJECT
public:
    explicit ZYShareBindingViewController(QObject* parent = nullptr);
    ~ZYShareBindingViewController() override;

    SHSOAuthSharerProtocol* sinaWeiboSharer() const { return m_sina; }
    SHSOAuthSharerProtocol* tencentWeiboSharer() const { return m_tencent; }
    SHSOAuthSharerProtocol* tencentZoneSharer() const { return m_zone; }
    SHSOAuthSharerProtocol* renrenSharer() const { return m_renren; }
    const QList<SHSOAuthSharerProtocol*>& snsArray() const { return m_snsArray; }
    // Not const, unlike the getters around it, because it may have to load the view first.
    kit::ui::TableView* tableView();
    // Null while no notice is up.
    LoadingView* loadingView() const { return m_loadView.data(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Only asks; the token is cleared in alertViewClickedButtonAtIndex() once the user confirms.
    void unbinding(int row);
    void pushNav();

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex) override;

    void OAuthSharerDidBeginVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidFinishVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidCancelVerification(SHSOAuthSharerProtocol* sharer) override;
    void OAuthSharerDidFailInVerification(SHSOAuthSharerProtocol* sharer) override;

    static constexpr double kRowHeight = 50;

private:
    void initSharer();
    // Shows the title for one second, then fades it out through loadViewDelayClose() and
    // loadViewDidDismissed().
    void showResult(const QString& title);
    void loadViewDelayClose();
    void loadViewDidDismissed();

    // Its index is the table row. The sharers are children of this screen, and the four pointers
    // below refer to the same objects; each may be null.
    QList<SHSOAuthSharerProtocol*> m_snsArray;
    SHSOAuthSharerProtocol* m_sina = nullptr;
    SHSOAuthSharerProtocol* m_tencent = nullptr;
    SHSOAuthSharerProtocol* m_zone = nullptr;
    SHSOAuthSharerProtocol* m_renren = nullptr;
    // Null until loadView() has run; outside callers should go through tableView().
    kit::ui::TableView* m_tableView = nullptr;
    // A QPointer because the panel is parented to the view and can be deleted with it.
    QPointer<LoadingView> m_loadView;
    // Raised for each new panel content; a pending close acts only if the number is still the one
    // it captured.
    int m_closeGeneration = 0;
};
