#include "ZYShareBindingViewController.h"
#include "ZYShareKeychainAlert.h"

#include "app/chrome/LoadingView.h"
#include "common/ShareService/SHSOAuthSharerProtocol.h"
#include "common/ShareService/SHSSharerTable.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <QTimer>

using namespace kit::ui;

ZYShareBindingViewController::ZYShareBindingViewController(QObject* parent)
    : ViewController(parent)
{
    initSharer();
}

// QObject deletes children in its own destructor, after this class's part is already gone, so the
// delegates have to be cleared here; a later callback would reach a destroyed object.
ZYShareBindingViewController::~ZYShareBindingViewController()
{
    // The sharers are children of this screen; nothing they start may report here any more.
    for (SHSOAuthSharerProtocol* s : m_snsArray)
        s->setDelegate(nullptr);
}

void ZYShareBindingViewController::initSharer()
{
    // The list fixes the row order and is not changed again in this class, which keeps a captured
    // row number valid. The four pointers below are aliases of its entries, not extra owners.
    m_snsArray = SHSSharerTable::makeSharers(this, this, true);
    const SHSSharersByNetwork by = SHSSharerTable::byNetwork(m_snsArray);
    m_sina = by.sina;
    m_tencent = by.tencent;
    m_zone = by.zone;
    m_renren = by.renren;
}

TableView* ZYShareBindingViewController::tableView()
{
    // Called for its effect: loadView() sets m_tableView, so the view must exist before the
    // pointer is returned.
    view();
    return m_tableView;
}

void ZYShareBindingViewController::loadView()
{
    // The notices float over the table, so the table is not the screen's view itself.
    const QRectF frame(0, 0, Screen::kWidth, Screen::kHeight - Screen::kStatusBarHeight);
    auto* root = new View(frame);
    root->setObjectName(QStringLiteral("shareBindingView"));
    root->setAutoresizingMask(FlexibleSize);
    auto* table = new TableView(frame, TableViewStyle::Plain);
    table->setObjectName(QStringLiteral("shareBindingTable"));
    table->setAutoresizingMask(FlexibleSize);
    table->setRowHeight(kRowHeight);
    table->setDataSource(this);
    table->setTableDelegate(this);
    root->addSubview(table);
    // Must be set by the time viewWillAppear() runs, which reloads through it without a null test.
    m_tableView = table;
    setView(root);
}

void ZYShareBindingViewController::viewDidLoad()
{
    setTitle(QStringLiteral("分享账号绑定"));
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYShareBindingViewController::pushNav));
}

void ZYShareBindingViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    // A binding may have changed while another screen was in front, and the cells read
    // isVerified() only when they are built.
    m_tableView->reloadData();
}

// Leaves the screen by popping it, despite the name; without a navigation controller it does
// nothing.
void ZYShareBindingViewController::pushNav()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int ZYShareBindingViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // The count comes from the same list that the cells index, so the two cannot disagree.
    return int(m_snsArray.size());
}

TableViewCell* ZYShareBindingViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& ip)
{
    // value() gives null for a row outside the list instead of asserting, and such a row becomes
    // an empty cell.
    SHSOAuthSharerProtocol* sharer = m_snsArray.value(ip.row);
    if (!sharer)
        return new TableViewCell(TableViewCellStyle::Default, QString());
    if (sharer->isVerified()) {
        // Bound and unbound cells have separate reuse identifiers because they differ in style and
        // accessory. With a shared one, a recycled bound cell could turn up in the unbound branch,
        // which needs the Value1 style for its detail text.
        TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("BindingCell"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("BindingCell"));
        cell->setAccessoryType(TableViewCellAccessoryType::None);
        cell->textLabel()->setFont(Font::boldSystemFontOfSize(17));
        cell->textLabel()->setText(sharer->name());
        cell->imageView()->setImage(sharer->image1());
        // The button is built anew even for a recycled cell, because its handler captures the row;
        // a button kept from earlier use could unbind a different network.
        auto* button = new Button(Button::Type::Custom, QRectF(0, 0, 68, 28));
        button->setObjectName(QStringLiteral("unbindButton"));
        button->setTag(ip.row);
        button->setBackgroundImage(QStringLiteral("share_binding_button.png"));
        button->setTitle(QStringLiteral("解绑"));
        button->setTitleColor(QColor(0x44, 0x44, 0x44));
        button->titleLabel()->setFont(Font::systemFontOfSize(14));
        const int row = ip.row;
        connect(button, &Control::touchUpInside, this, [this, row] { unbinding(row); });
        cell->setAccessoryView(button);
        cell->setNeedsLayout();
        return cell;
    }
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("unBindingCell"));
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Value1, QStringLiteral("unBindingCell"));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(Font::boldSystemFontOfSize(17));
    cell->textLabel()->setText(sharer->name());
    cell->imageView()->setImage(sharer->image2());
    cell->detailTextLabel()->setText(QStringLiteral("未绑定"));
    cell->setNeedsLayout();
    return cell;
}

void ZYShareBindingViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& ip)
{
    tableView->deselectRowAtIndexPath(ip, true);
    SHSOAuthSharerProtocol* sharer = m_snsArray.value(ip.row);
    // Touching a bound row only deselects it. Removing a binding goes through the button and its
    // alert.
    if (sharer && !sharer->isVerified())
        sharer->beginOAuthVerification();
}

void ZYShareBindingViewController::unbinding(int row)
{
    auto* alert = new kit::AlertView(QStringLiteral("解绑提示"), QStringLiteral("解除绑定，您将不分享精彩内容，确定解除吗？"),
                                     this, QStringLiteral("取消"), {QStringLiteral("确定")});
    // The tag carries the row to alertViewClickedButtonAtIndex(), which has no other way to know
    // which network was meant.
    alert->setTag(row);
    alert->show();
}

void ZYShareBindingViewController::alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex)
{
    // Index 1 is "确定", the button after "取消"; any other index leaves the binding alone.
    if (buttonIndex != 1)
        return;
    if (SHSOAuthSharerProtocol* sharer = m_snsArray.value(alertView->tag()))
        sharer->ClearToken();
    m_tableView->reloadData();
}

void ZYShareBindingViewController::OAuthSharerDidBeginVerification(SHSOAuthSharerProtocol*)
{
    // A panel that is still up is reused, so a second authorization does not stack another one on
    // top.
    if (!m_loadView) {
        m_loadView = new LoadingView(QRectF(0, 0, 130, 100), LoadingView::LoadingViewStyleSpinnerAndTitle);
        m_loadView->setObjectName(QStringLiteral("bindingLoadView"));
        m_loadView->setParent(view());
    }
    // Makes a close timer or fade started for an earlier result stale, so it cannot take away the
    // panel now being shown.
    ++m_closeGeneration;
    m_loadView->titleLabel()->setFont(Font::boldSystemFontOfSize(13));
    m_loadView->setTitle(QStringLiteral("加载中"));
    m_loadView->showInView(view());
    m_loadView->setAlpha(0);
    // The lambda holds a QPointer copy, which turns null if the panel is deleted during the fade.
    Animation::animate(0.3, [lv = m_loadView] {
        if (lv)
            lv->setAlpha(1);
    });
}

void ZYShareBindingViewController::showResult(const QString& title)
{
    // A result takes the place of the "加载中" panel at once: its spinner would say it is still busy.
    const bool fresh = !m_loadView;
    if (m_loadView) {
        // deleteLater() leaves the old panel alive until control returns to the event loop, while
        // m_loadView moves on to the new one straight away.
        m_loadView->dismiss();
        m_loadView->deleteLater();
    }
    m_loadView = new LoadingView(QRectF(0, 0, 130, 100), LoadingView::LoadingViewStyleTitle);
    m_loadView->setObjectName(QStringLiteral("bindingLoadView"));
    m_loadView->setParent(view());
    m_loadView->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
    m_loadView->setTitle(title);
    m_loadView->showInView(view());
    // Only a panel that appears from nothing fades in. One that replaces another shows at full
    // opacity, so there is no flicker between the two.
    if (fresh) {
        m_loadView->setAlpha(0);
        Animation::animate(0.3, [lv = m_loadView] {
            if (lv)
                lv->setAlpha(1);
        });
    }
    // The timer remembers the number it was started with. If this result makes it 5 and a new
    // authorization raises it to 6 within the second, the timer finds 5 != 6 and leaves the new
    // panel up. With this as context object, the timer is also dropped when the screen is
    // destroyed.
    const int generation = ++m_closeGeneration;
    QTimer::singleShot(1000, this, [this, generation] {
        if (generation == m_closeGeneration)
            loadViewDelayClose();
    });
}

void ZYShareBindingViewController::loadViewDelayClose()
{
    if (!m_loadView)
        return;
    // The number is captured a second time because the fade takes another 0.3 seconds, in which a
    // new panel may arrive; the completion then must not dismiss it.
    const int generation = m_closeGeneration;
    Animation::animate(
        0.3, [lv = m_loadView] {
            if (lv)
                lv->setAlpha(0);
        },
        [this, generation](bool) {
            if (generation == m_closeGeneration)
                loadViewDidDismissed();
        });
}

void ZYShareBindingViewController::loadViewDidDismissed()
{
    if (!m_loadView)
        return;
    m_loadView->dismiss();
    m_loadView->deleteLater();
    // Null tells the next begin or result that no panel is up, so it creates one and fades it in.
    m_loadView = nullptr;
}

void ZYShareBindingViewController::OAuthSharerDidFinishVerification(SHSOAuthSharerProtocol* sharer)
{
    showResult(QStringLiteral("用户授权成功"));
    // A successful Sina authorization also sends the follow request. The null test matters because
    // m_sina can be null too, and two nulls would compare equal.
    if (sharer && sharer == m_sina)
        sharer->addFriends();
    m_tableView->reloadData();
}

void ZYShareBindingViewController::OAuthSharerDidCancelVerification(SHSOAuthSharerProtocol*)
{
    // The result panel replaces the spinner here as well; otherwise "加载中" would stay up after the
    // user backed out.
    showResult(QStringLiteral("用户授权取消"));
    m_tableView->reloadData();
}

void ZYShareBindingViewController::OAuthSharerDidFailInVerification(SHSOAuthSharerProtocol* sharer)
{
    if (sharer && sharer->verificationFailure() == SHSOAuthSharerProtocol::VerificationFailure::CredentialStoreUnavailable) {
        loadViewDidDismissed();
        ZYShareKeychainAlert::show(this);
    } else {
        showResult(QStringLiteral("用户授权失败"));
    }
    m_tableView->reloadData();
}
