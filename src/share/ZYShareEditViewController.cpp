/*
 * Runs one share action across four sharers that answer through delegate callbacks. Construction
 * makes the sharers and the text limit, viewDidLoad ties a toggle to each network's sharer, and
 * share() turns the selected toggles into marks in m_activated and a countdown in
 * m_numberOfActivated. The finish and failure callbacks meet in updateShareResultSuccess, which
 * lowers the countdown and shows one combined alert at zero; closing that alert pops the screen.
 * The flag arrays, the result lines and the local arrays in share() are indexed by the Network
 * enum, so their orders must change together.
 */
#include "share/ZYShareEditViewController.h"

#include "share/ZYShareButton.h"
#include "share/ZYShareKeychainAlert.h"
#include "share/ZYShareTextWeight.h"

#include "app/chrome/LoadingView.h"
#include "common/ShareService/SHSOAuthSharerProtocol.h"
#include "common/ShareService/SHSSharerTable.h"
#include "common/ShareService/TXQzoneSharer.h"
#include "common/ShareService/oauth/SHSConfig.h"

#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"

#include <QApplication>

using namespace kit::ui;

namespace {

// Fallback for the shareWeightLimit build setting, in the units that ZYShareTextWeight counts.
constexpr int kDefaultWeightLimit = 140;

// The mention appended to every share of a network: the setting, or one made from the official
// account, or the account the app has always named.
QString sinaMentionFromSettings()
{
    const SHSNetworkSettings s = SHSConfig::networkSettings(QStringLiteral("sinaWeibo"));
    if (!s.mention.isEmpty())
        return s.mention;
    // An account name "abc" gives "@abc"; share() adds the space in front of it.
    if (!s.officialAccountName.isEmpty())
        return u'@' + s.officialAccountName;
    return QStringLiteral("@PlenxPlenx");
}

// Same order of choice as for Sina, but the built mention needs both the account's name and its
// id: "abc" and "42" give "@abc(42) ", while a name without an id falls through to the fixed
// mention. The built and fixed forms end with a space.
QString renrenMentionFromSettings()
{
    const SHSNetworkSettings s = SHSConfig::networkSettings(QStringLiteral("renren"));
    if (!s.mention.isEmpty())
        return s.mention;
    if (!s.officialAccountName.isEmpty() && !s.officialAccountId.isEmpty())
        return QStringLiteral("@%1(%2) ").arg(s.officialAccountName, s.officialAccountId);
    return QStringLiteral("@PlenxPlenx(100000000) ");
}

// Rows follow the Network enum; column 0 is failure and column 1 success, so m_success picks the
// column. The line breaks are part of the strings because the alert's message is made by plain
// concatenation.
const char* const kResultLines[4][2] = {
    {"新浪微博分享失败\n", "新浪微博分享成功\n"},
    {"腾讯微博分享失败\n", "腾讯微博分享成功\n"},
    {"腾讯空间分享失败\n", "腾讯空间分享成功\n"},
    {"人人网分享失败\n", "人人网分享成功\n"},
};
// Also in Network order; %1 receives 1 for success and 0 for failure.
const char* const kResultLogs[4] = {"sina weibo result:%1", "tencent weibo result:%1", "tencent qzone result:%1",
                                    "renren result:%1"};

} // namespace

// The sharers must exist before the view loads, since makeToggle asks them for the starting state,
// and the limit must be known before textViewDidChange first runs.
ZYShareEditViewController::ZYShareEditViewController(QObject* parent) : ViewController(parent)
{
    initSharer();
    initFlags();
    calculateMaxTextCount();
}

// QObject deletes children in its own destructor, when this class's delegate part is already gone.
// A sharer that reported then would call into a destroyed object, so the links are cut here first.
ZYShareEditViewController::~ZYShareEditViewController()
{
    // The sharers are children of this screen: nothing they still run may report here.
    for (SHSOAuthSharerProtocol* s : {m_sina, m_tencent, m_zone, m_renren})
        if (s)
            s->setDelegate(nullptr);
}

void ZYShareEditViewController::initSharer()
{
    // This screen is both parent and delegate of the sharers. A network can be left with a null
    // pointer, which is why later uses test for it.
    const SHSSharersByNetwork by = SHSSharerTable::byNetwork(SHSSharerTable::makeSharers(this, this, false));
    m_sina = by.sina;
    m_tencent = by.tencent;
    m_zone = by.zone;
    m_renren = by.renren;
}

// Starts a clean round: a mark left from an earlier share would add that network's line to the
// next result and let its late report count.
void ZYShareEditViewController::initFlags()
{
    for (int i = 0; i < NetworkCount; ++i)
        m_activated[i] = m_success[i] = m_reported[i] = false;
    m_numberOfActivated = 0;
}

void ZYShareEditViewController::calculateMaxTextCount()
{
    // The mentions are read first because the limit depends on them: share() appends them to the
    // text, while the counter weighs only what the user typed.
    m_sinaMention = sinaMentionFromSettings();
    m_renrenMention = renrenMentionFromSettings();
    const int limit = kit::BuildSettings::shared().integer(QStringLiteral("shareWeightLimit"), kDefaultWeightLimit);
    m_maxTextCount = ZYShareTextWeight::calculateMaxTextCount(limit, m_sinaMention, m_renrenMention);
    kit::Log::line(QStringLiteral("max text count allowed:%1").arg(m_maxTextCount));
}

// Goes through the same helper as the limit, so that weight and limit are in the same units and
// can be subtracted.
int ZYShareEditViewController::calculateWordCount(const QString& text)
{
    return ZYShareTextWeight::calculateWordCount(text);
}

void ZYShareEditViewController::showOn(NavigationController* navigation, ZYShareEditViewController* editor)
{
    if (!navigation || !editor)
        return;
    // The push is not animated itself; the transition added to the navigation view supplies the
    // movement. pushNav mirrors it from the bottom.
    navigation->pushViewController(editor, false);
    navigation->view()->addTransition(
        Transition::moveIn(kTransitionSeconds, Transition::Subtype::FromTop, AnimationCurve::Linear));
}

ZYShareButton* ZYShareEditViewController::makeToggle(const QRectF& frame, SHSOAuthSharerProtocol* sharer,
                                                     const QString& picture, const QString& name)
{
    auto* button = new ZYShareButton(frame, view());
    button->setObjectName(name);
    // The picture argument is a file stem: "share_renren" gives share_renren_selected.png and
    // share_renren_unselected.png. The image setters only store their picture, so both run before
    // setShareSelected.
    button->setSelectedImage(Image::named(picture + QStringLiteral("_selected.png")));
    button->setUnselectedImage(Image::named(picture + QStringLiteral("_unselected.png")));
    button->setSharer(sharer);
    // A network without a sharer starts unselected and stays so, because authButtonClicked returns
    // early for it.
    button->setShareSelected(sharer && sharer->isVerified());
    connect(button, &Control::touchUpInside, this, [this, button] { authButtonClicked(button); });
    return button;
}

void ZYShareEditViewController::loadView()
{
    auto* root = new View(QRectF(0, 0, Screen::kWidth, Screen::kHeight - Screen::kStatusBarHeight));
    root->setAutoresizingMask(FlexibleSize);
    setView(root);
}

void ZYShareEditViewController::viewDidLoad()
{
    setTitle(QStringLiteral("社交网络分享"));
    View* root = view();

    m_bgView = new ImageView(root->bounds(), root);
    m_bgView->setObjectName(QStringLiteral("shareBackground"));
    m_bgView->setImage(QStringLiteral("share_text_background.png"));
    m_bgView->setContentMode(ContentMode::ScaleAspectFill);
    m_bgView->setAutoresizingMask(FlexibleSize);

    // The panel spans y 10 to 178. The text view (14 to 146) and the count label (154 to 172) lie
    // inside it, so moving one means checking the others.
    auto* panel = new ImageView(QRectF(10, 10, 300, 168), root);
    panel->setObjectName(QStringLiteral("shareTextPanel"));
    panel->setImage(QStringLiteral("share_text_panel.png"));

    m_textView = new TextView(QRectF(16, 14, 288, 132), root);
    m_textView->setObjectName(QStringLiteral("shareTextView"));
    m_textView->setFont(Font::systemFontOfSize(15));
    m_textView->setDelegate(this);
    m_textView->addAccessoryBarWithItem(QStringLiteral("确定"));
    connect(m_textView, &TextView::accessoryItemTriggered, this, &ZYShareEditViewController::handleActionBarDone);

    m_countLabel = new Label(QRectF(18, 154, 284, 18), root);
    m_countLabel->setObjectName(QStringLiteral("shareCountLabel"));
    m_countLabel->setFont(Font::systemFontOfSize(13));
    m_countLabel->setTextAlignment(TextAlignment::Right);
    m_countLabel->setBackgroundColor(Qt::transparent);

    // Four toggles in one row, the order the result lines follow.
    const double size = 56, gap = (Screen::kWidth - 4 * size) / 5;
    // The five gaps, two at the edges and three between toggles, share what the toggles leave
    // free. A width of 320 gives (320 - 224) / 5 = 19.2, with toggles at x 19.2, 94.4, 169.6 and
    // 244.8.
    const double y = 192;
    m_sinaButton = makeToggle(QRectF(gap, y, size, size), m_sina, QStringLiteral("share_sina_weibo"),
                              QStringLiteral("sinaButton"));
    m_qqButton = makeToggle(QRectF(2 * gap + size, y, size, size), m_tencent, QStringLiteral("share_tencent_weibo"),
                            QStringLiteral("qqButton"));
    m_zoneButton = makeToggle(QRectF(3 * gap + 2 * size, y, size, size), m_zone, QStringLiteral("share_tencent_zone"),
                              QStringLiteral("zoneButton"));
    m_renrenButton = makeToggle(QRectF(4 * gap + 3 * size, y, size, size), m_renren, QStringLiteral("share_renren"),
                                QStringLiteral("renrenButton"));

    m_shareButton = new Button(Button::Type::Custom, QRectF(20, 272, 280, 44), root);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setBackgroundImage(QStringLiteral("share_button_enable.png"));
    m_shareButton->setBackgroundImage(QStringLiteral("share_button_disable.png"), ControlStateDisabled);
    m_shareButton->setTitle(QStringLiteral("一键分享"));
    m_shareButton->setTitleColor(Qt::white);
    m_shareButton->titleLabel()->setFont(Font::boldSystemFontOfSize(18));
    // Only a starting value: textViewDidChange sets the state again from the text's weight when
    // the screen appears.
    m_shareButton->setEnabled(true);
    connect(m_shareButton, &Control::touchUpInside, this, &ZYShareEditViewController::share);

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYShareEditViewController::pushNav));
}

void ZYShareEditViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setToolbarHidden(true, animated);
        nav->setNavigationBarHidden(false, animated);
    }
    // Runs on every appearance, including the return from an authorization page, and overwrites
    // the text view. Typed text survives only if it was copied to m_sharedText before leaving, as
    // authButtonClicked does.
    m_textView->setText(m_sharedText);
    // Called directly so that the count and the share button match the text before the first edit.
    textViewDidChange(m_textView);
}

void ZYShareEditViewController::textViewDidChange(TextView*)
{
    const int weight = calculateWordCount(m_textView->text());
    // Reaching the limit exactly is still allowed. With a limit of 120, a weight of 100 shows 20
    // left, 120 shows 0 left, and 125 shows 5 over in red and disables sharing.
    if (weight <= m_maxTextCount) {
        m_countLabel->setText(QStringLiteral("还可输入%1字").arg(m_maxTextCount - weight));
        m_countLabel->setTextColor(QColor(0xAA, 0xAA, 0xAA));
        m_shareButton->setEnabled(true);
    } else {
        m_countLabel->setText(QStringLiteral("已超出%1字").arg(weight - m_maxTextCount));
        m_countLabel->setTextColor(Qt::red);
        m_shareButton->setEnabled(false);
    }
}

void ZYShareEditViewController::handleActionBarDone()
{
    m_textView->resignFirstResponder();
    // Focus may sit on another widget than the text view; it is cleared only within this screen's
    // own window.
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == view()->window())
        f->clearFocus();
}

void ZYShareEditViewController::pushNav()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // The navigation controller is held in a local and no member is read after the pop, since this
    // screen may no longer be on the stack by then.
    nav->popViewControllerAnimated(false);
    nav->view()->addTransition(
        Transition::moveIn(kTransitionSeconds, Transition::Subtype::FromBottom, AnimationCurve::Linear));
}

void ZYShareEditViewController::authButtonClicked(QObject* sender)
{
    auto* button = qobject_cast<ZYShareButton*>(sender);
    if (!button)
        return;
    // Switching a toggle off only leaves the network out of the share. The sharer keeps its
    // authorization, so the next touch selects it again at once.
    if (button->shareSelected()) {
        button->setShareSelected(false);
        return;
    }
    SHSOAuthSharerProtocol* sharer = button->sharer();
    if (!sharer)
        return; // a network without configuration ignores every request
    // What the user typed so far survives the authorization page.
    m_sharedText = m_textView->text();
    // An unverified network stays unselected here; OAuthSharerDidFinishVerification selects it
    // once the authorization has succeeded.
    if (sharer->isVerified())
        button->setShareSelected(true);
    else
        sharer->beginOAuthVerification();
}

void ZYShareEditViewController::share()
{
    m_sharedText = m_textView->text();
    // Zeroed before the early return, so after a refused attempt the count reads 0 and
    // updateShareResultSuccess drops any report.
    m_numberOfActivated = 0;
    const bool selected[NetworkCount] = {m_sinaButton->shareSelected(), m_qqButton->shareSelected(),
                                         m_zoneButton->shareSelected(), m_renrenButton->shareSelected()};
    if (!selected[Sina] && !selected[Tencent] && !selected[Zone] && !selected[Renren]) {
        auto* alert = new kit::AlertView(QString(), QStringLiteral("您还未选择账号"), this, QStringLiteral("确定"));
        alert->setTag(kNoAccountAlertTag);
        alert->show();
        return;
    }
    initFlags();
    // Both arrays are in Network order, so n means the same network in them, in selected and in
    // the flags.
    SHSOAuthSharerProtocol* sharers[NetworkCount] = {m_sina, m_tencent, m_zone, m_renren};
    ZYShareButton* buttons[NetworkCount] = {m_sinaButton, m_qqButton, m_zoneButton, m_renrenButton};
    // Mark every network first: a sharer may report at once.
    for (int n = 0; n < NetworkCount; ++n) {
        if (!selected[n] || !sharers[n])
            continue;
        if (!sharers[n]->isVerified()) {
            // Its authorization ran out since the screen opened.
            buttons[n]->setShareSelected(false);
            continue;
        }
        // Counting while starting would end the action too early: with Sina and Renren chosen, an
        // immediate report from Sina would take the count from 1 to 0 and show a result without
        // Renren.
        m_activated[n] = true;
        ++m_numberOfActivated;
    }
    // Reached when toggles were selected but none of their sharers is still verified. The loop has
    // already switched those off, so the user sees what to bind again.
    if (m_numberOfActivated == 0) {
        auto* alert = new kit::AlertView(QString(), QStringLiteral("您还未选择账号"), this, QStringLiteral("确定"));
        alert->setTag(kNoAccountAlertTag);
        alert->show();
        return;
    }
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" typed by the user is
    // sent as it stands. Chained arg() calls would replace it.
    if (m_activated[Sina])
        m_sina->shareTextAndImage(QStringLiteral("%1 %2").arg(m_sharedText, m_sinaMention), m_sharedImage);
    if (m_activated[Tencent])
        m_tencent->shareTextAndImage(m_sharedText, m_sharedImage);
    if (m_activated[Zone]) {
        // These details exist only on TXQzoneSharer. Setters run just for keys the dictionary
        // holds, and they must run before the share below is started.
        if (auto* zone = qobject_cast<TXQzoneSharer*>(m_zone)) {
            const QVariantMap& d = m_sharedDictionary;
            if (d.contains(QStringLiteral("title")))
                zone->setTitle(d.value(QStringLiteral("title")).toString());
            if (d.contains(QStringLiteral("url")))
                zone->setUrl(d.value(QStringLiteral("url")).toString());
            if (d.contains(QStringLiteral("summary")))
                zone->setSummary(d.value(QStringLiteral("summary")).toString());
            if (d.contains(QStringLiteral("images")))
                zone->setImages(d.value(QStringLiteral("images")).toString());
        }
        // Source type 4 sends the picture to this network; any other type sends the text alone,
        // even if a picture was set.
        if (m_sourceType == 4)
            m_zone->shareTextAndImage(m_sharedText, m_sharedImage);
        else
            m_zone->shareText(m_sharedText);
    }
    if (m_activated[Renren])
        m_renren->shareTextAndImage(QStringLiteral("%1 %2").arg(m_sharedText, m_renrenMention), m_sharedImage);
}

int ZYShareEditViewController::networkOf(SHSOAuthSharerProtocol* sharer) const
{
    // Null is refused first: a network without a sharer has a null pointer too, and a null
    // argument would be taken for that network.
    if (!sharer)
        return -1;
    if (sharer == m_sina)
        return Sina;
    if (sharer == m_tencent)
        return Tencent;
    if (sharer == m_zone)
        return Zone;
    if (sharer == m_renren)
        return Renren;
    return -1;
}

void ZYShareEditViewController::updateShareButtonSelected(SHSOAuthSharerProtocol* sharer, bool selected)
{
    // Toggles of networks without a sharer hold null as well, so a null argument would switch the
    // wrong one.
    if (!sharer)
        return;
    for (ZYShareButton* b : {m_sinaButton, m_qqButton, m_renrenButton, m_zoneButton}) {
        if (b && b->sharer() == sharer) {
            b->setShareSelected(selected);
            return;
        }
    }
}

// Collects the reports of one share action. With Sina and Renren started the count is 2; Sina's
// failure lowers it to 1 and returns, then Renren's success lowers it to 0 and the alert reads
// "新浪微博分享失败" and "人人网分享成功" on two lines.
void ZYShareEditViewController::updateShareResultSuccess(SHSOAuthSharerProtocol* sharer, bool success)
{
    const int n = networkOf(sharer);
    if (n < 0)
        return;
    // Only the first report of a network started in this share action counts.
    if (!m_activated[n] || m_reported[n] || m_numberOfActivated <= 0)
        return;
    m_reported[n] = true;
    m_success[n] = success;
    kit::Log::line(QString::fromUtf8(kResultLogs[n]).arg(success ? 1 : 0));
    if (--m_numberOfActivated > 0)
        return;
    QString message;
    // Walks in enum order, so the lines do not depend on which network answered first. Networks
    // that were not started get no line.
    for (int i = 0; i < NetworkCount; ++i)
        if (m_activated[i])
            message += QString::fromUtf8(kResultLines[i][m_success[i] ? 1 : 0]);
    // The HUD exists only if a sharer reported the start of a share, and it goes before the alert
    // comes up.
    if (m_shareHUD)
        m_shareHUD->hide(true);
    auto* alert = new kit::AlertView(QString(), message, this, QStringLiteral("确定"));
    alert->setTag(kResultAlertTag);
    alert->show();
    emit shareFinished(message);
}

// The follow request goes through the same sharer as the shares. Its callbacks change no result,
// because Sina is not marked as activated or has already reported.
void ZYShareEditViewController::guanzhuWeibo()
{
    if (m_sina)
        m_sina->addFriends();
}

QWidget* ZYShareEditViewController::noticeHost()
{
    // Prefers the navigation view, so that HUD and notices lie over the whole navigation area and
    // not just this screen's part.
    if (NavigationController* nav = navigationController())
        return nav->view();
    return view();
}

void ZYShareEditViewController::showVerificationPanel()
{
    if (!view())
        return;
    // A panel still up is reused, so a repeated start does not stack a second one. The view is its
    // parent, and the QPointer turns null if the view deletes it.
    if (!m_verificationPanel) {
        m_verificationPanel = new LoadingView(QRectF(0, 0, 130, 100), LoadingView::LoadingViewStyleSpinnerAndTitle);
        m_verificationPanel->setObjectName(QStringLiteral("verificationPanel"));
        m_verificationPanel->setParent(view());
        m_verificationPanel->titleLabel()->setFont(Font::boldSystemFontOfSize(13));
        m_verificationPanel->setTitle(QStringLiteral("加载中"));
    }
    m_verificationPanel->showInView(view());
}

void ZYShareEditViewController::hideVerificationPanel()
{
    if (!m_verificationPanel)
        return;
    m_verificationPanel->dismiss();
    m_verificationPanel->deleteLater();
    // deleteLater() only takes effect in the event loop; clearing the pointer now makes a
    // verification started before then build a new panel.
    m_verificationPanel = nullptr;
}

void ZYShareEditViewController::OAuthSharerDidBeginVerification(SHSOAuthSharerProtocol*)
{
    showVerificationPanel();
}

void ZYShareEditViewController::OAuthSharerDidFinishVerification(SHSOAuthSharerProtocol* sharer)
{
    hideVerificationPanel();
    kit::ProgressHUD::showNotice(noticeHost(), QStringLiteral("operation_complete.png"), QStringLiteral("授权成功"),
                                 kit::ProgressHUD::kConfirmationNoticeSeconds);
    updateShareButtonSelected(sharer, true);
    // The null test matters because m_sina is null when that network has no sharer. Only Sina's
    // verification triggers the follow request.
    if (sharer && sharer == m_sina)
        guanzhuWeibo();
}

void ZYShareEditViewController::OAuthSharerDidCancelVerification(SHSOAuthSharerProtocol* sharer)
{
    hideVerificationPanel();
    kit::ProgressHUD::showTextNotice(noticeHost(), QStringLiteral("取消授权"), kit::ProgressHUD::kConfirmationNoticeSeconds);
    updateShareButtonSelected(sharer, false);
}

void ZYShareEditViewController::OAuthSharerDidFailInVerification(SHSOAuthSharerProtocol* sharer)
{
    hideVerificationPanel();
    // Done before the branch, so the toggle is off for both kinds of failure. A credential store
    // failure gets its own alert, as the advice to check the network would mislead there.
    updateShareButtonSelected(sharer, false);
    if (sharer && sharer->verificationFailure() == SHSOAuthSharerProtocol::VerificationFailure::CredentialStoreUnavailable) {
        ZYShareKeychainAlert::show(this, kKeychainAlertTag);
        return;
    }
    kit::ProgressHUD::showNotice(noticeHost(), QStringLiteral("operation_fail.png"), QStringLiteral("授权失败"),
                                 kit::ProgressHUD::kConfirmationNoticeSeconds, QStringLiteral("请检查您的网络是否正常"));
}

void ZYShareEditViewController::OAuthSharerDidBeginShare(SHSOAuthSharerProtocol* sharer)
{
    const int n = networkOf(sharer);
    if (n < 0 || !m_activated[n] || m_reported[n])
        return; // not a share of this action (the follow request)
    // Several networks share one HUD: the first start builds and shows it, and the later ones find
    // it shown.
    if (!m_shareHUD) {
        m_shareHUD = new kit::ProgressHUD(noticeHost());
        m_shareHUD->setObjectName(QStringLiteral("shareHUD"));
        // The spinner says the wait is alive; the share's deadline ends it.
        m_shareHUD->setMode(kit::ProgressHUD::Mode::Indeterminate);
        m_shareHUD->setSquare(true);
        m_shareHUD->setLabelText(QStringLiteral("正在分享..."));
    }
    if (!m_shareHUD->isShown())
        m_shareHUD->show(true);
}

void ZYShareEditViewController::OAuthSharerDidFinishShare(SHSOAuthSharerProtocol* sharer)
{
    updateShareResultSuccess(sharer, true);
}

void ZYShareEditViewController::OAuthSharerDidFailShare(SHSOAuthSharerProtocol* sharer)
{
    updateShareResultSuccess(sharer, false);
}

void ZYShareEditViewController::alertViewClickedButtonAtIndex(kit::AlertView* alertView, int)
{
    // Only the result alert leaves the editor. After the no-account and keychain alerts the user
    // stays and can choose again.
    if (alertView->tag() == kResultAlertTag)
        pushNav();
}
