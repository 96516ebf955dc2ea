/*
 * Presents one school: a fixed header with logo, names and two buttons, a grouped table, and a
 * toolbar for sharing, comparing and collecting. The constructor turns the school and its dated
 * figures into row lists, column widths and a list of sections; the table methods only read these,
 * so they must be built before the table asks. Subscription, collection and comparison states are
 * not kept here but read again from their stores by refreshButtons after a change. Touches on rows
 * and sharing lead to other screens through navigation(), which can be null.
 */
#include "schools/ZYSchoolOverviewViewController.h"

#include "app/chrome/AdjustFontSize.h"
#include "app/chrome/ZYSchoolTabBarController.h"
#include "app/chrome/ZYCollectNotice.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYShareViaSheet.h"
#include "app/chrome/ZYTabBarControllerSupport.h"
#include "app/chrome/ZYToolbarSupport.h"
#include "data/ZYAppDataController.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "kit/core/BuildSettings.h"
#include "kit/map/MapView.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/RemoteImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Text.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "kit/ui/Window.h"
#include "schools/ZYAddToCompare.h"
#include "schools/ZYDisplayMap.h"
#include "schools/ZYInfoCell.h"
#include "schools/ZYSchoolGoogleMapViewController.h"
#include "schools/ZYSchoolIntroViewController.h"
#include "schools/search/ZYSchoolLogo.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kit::ui;

namespace {

// A U.S.News rank equal to this text means no rank; factsForSchool leaves the row out instead of
// showing the number.
const QString kUnranked = QStringLiteral("99999999");
// Used for both sides of the region, so the small map is centred on the pin with an equal span
// each way.
constexpr double kMapSpan = 0.0016;
const QColor kBlue(0x1f, 0x5f, 0xb4);

QString setting(const char* key) { return kit::BuildSettings::shared().string(QString::fromLatin1(key)); }

// Both names go through one arg call, so a percent sign inside the first name is not taken as a
// place for the second.
QString nameWithChinese(const ZYSchool& s) { return QStringLiteral("%1(%2)").arg(s.E_Name, s.S_Name); }

// Plain cells for the map, intro and link rows.
TableViewCell* centeredLinkCell(TableView* table, const QString& identifier, const QString& text)
{
    // Look and font are set once, when the cell is made; the text is set on each use because a
    // reused cell keeps its old one.
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setTextAlignment(TextAlignment::Center);
        cell->textLabel()->setFont(Font::boldSystemFontOfSize(15));
    }
    cell->textLabel()->setText(text);
    return cell;
}

// The introduction's title with a wrapping text below it. The layout constants are also summed by
// introRowHeight, so the row and the labels stay in step only while both use them.
class IntroCell : public TableViewCell {
public:
    static constexpr double kTop = 8, kTitleHeight = 20, kGap = 4, kBottom = 10, kWidth = 280;
    explicit IntroCell(const QString& identifier) : TableViewCell(TableViewCellStyle::Subtitle, identifier)
    {
        setSelectionStyle(TableViewCellSelectionStyle::None);
        title = new Label(QRectF(10, kTop, kWidth, kTitleHeight), contentView());
        title->setObjectName(QStringLiteral("introTitle"));
        title->setFont(Font::boldSystemFontOfSize(16));
        title->setTextColor(kBlue);
        title->setBackgroundColor(Qt::transparent);
        title->setText(QStringLiteral("学校简介"));
        subtitle = new Label(QRectF(10, kTop + kTitleHeight + kGap, kWidth, 0), contentView());
        subtitle->setObjectName(QStringLiteral("introSubtitle"));
        subtitle->setFont(Font::systemFontOfSize(14));
        subtitle->setTextColor(QColor(0x55, 0x55, 0x55));
        subtitle->setNumberOfLines(0);
        subtitle->setLineBreakMode(LineBreakMode::WordWrap);
        subtitle->setBackgroundColor(Qt::transparent);
    }
    // Measures with the same font and width as the subtitle label. A change to either there must
    // be made here too, or the text no longer fits the height reserved for it. Empty text takes no
    // height.
    static double subtitleHeight(const QString& text)
    {
        return text.isEmpty() ? 0 : sizeWithFontConstrainedToSize(text, Font::systemFontOfSize(14), QSizeF(kWidth, 0)).height();
    }
    // The frame is set along with the text, since a reused cell still has the height of its
    // previous text.
    void setText(const QString& text)
    {
        subtitle->setText(text);
        subtitle->setFrame(QRectF(10, kTop + kTitleHeight + kGap, kWidth, subtitleHeight(text)));
    }
    Label* title;
    Label* subtitle;
};

} // namespace

namespace {

// The school's figures as the catalogue dates them; the record's own, undated, for a school the
// catalogue does not have (or no longer has).
ZYSchoolFigures figuresOf(const ZYSchool& school)
{
    // The answer counts only if it carries the ID asked for. An ID of 0 is refused even when both
    // sides agree on it, because a blank record would match it as well.
    ZYSchoolFigures f = ZYDataController::sharedDataController().getSchoolFiguresWithIndexID(school.IndexID);
    if (f.school.IndexID != school.IndexID || school.IndexID == 0)
        return ZYSchoolFigures::fromSchool(school);
    // The dates come from the catalogue, but the record shown stays the one the caller passed in.
    f.school = school;
    return f;
}

} // namespace

// Looks up the dated figures and leaves the rest to the other constructor, so both ways of opening
// the screen build the same sections.
ZYSchoolOverviewViewController::ZYSchoolOverviewViewController(const ZYSchool& school, QObject* parent)
    : ZYSchoolOverviewViewController(figuresOf(school), parent)
{
}

// The school is taken out of the figures, which keeps the two consistent. The share sheet gets
// three callbacks into this screen, in the order SNS, email, SMS.
ZYSchoolOverviewViewController::ZYSchoolOverviewViewController(const ZYSchoolFigures& figures, QObject* parent)
    : ViewController(parent), m_school(figures.school), m_figures(figures),
      m_share(new ZYShareViaSheet(this, {[this] { showSNSPicker(); }, [this] { showEmailPicker(); },
                                         [this] { showSMSPicker(); }})),
      m_compare(new ZYAddToCompare(this))
{
    setTitle(QStringLiteral("综述"));
    // Adding to the comparison reports back through this signal; compare() itself does not refresh
    // the buttons.
    connect(m_compare, &ZYAddToCompare::changed, this, &ZYSchoolOverviewViewController::refreshButtons);
    buildSections();
}

// Prepares all that the table methods read. The cost rows get a key column of their own, as wide
// as their longest key, separate from the one of the facts.
void ZYSchoolOverviewViewController::buildSections()
{
    validateSectionOneContent();
    m_cost = ZYStudyCost::estimate(m_figures, ZYExchangeRate::fromSettings());
    m_costContent = costRows(m_cost);
    m_costLeftWidth = 0;
    const QFont font = Font::systemFontOfSize(16);
    for (const ZYSchoolFact& f : std::as_const(m_costContent))
        m_costLeftWidth = std::max(m_costLeftWidth, sizeWithFont(f.key, font).width());
    // A section's index is its place in this list, not its enum value. With a coordinate the
    // introduction is at index 3, without one the map is left out and it moves to 2. The table
    // methods therefore look the section up here.
    m_sections = {SectionFacts, SectionCost};
    if (ZYDisplayMap::schoolCoordinate(m_school))
        m_sections.append(SectionMap);
    m_sections.append(SectionIntro);
}

QString ZYSchoolOverviewViewController::costSectionTitle() { return QStringLiteral("留学费用估算"); }

// Makes the three rows of the estimate: tuition and fees, living on campus, and the total.
QList<ZYSchoolFact> ZYSchoolOverviewViewController::costRows(const ZYStudyCost& cost)
{
    // Dollars with the year the figure describes, the yuan on the line below.
    auto value = [](const ZYStudyCostPart& part) -> QString {
        // An unknown part shows only the missing text, without a year or a yuan line.
        if (!part.known)
            return ZYStudyCost::missingText();
        QString dollars = part.dollarsText();
        if (!part.year.isEmpty())
            dollars += QStringLiteral("（") + part.year + QStringLiteral("）");
        // A line separator: the label's wrapping layout breaks there, as it does not at '\n'.
        return QString(dollars + QChar(QChar::LineSeparator) + part.yuanText());
    };
    return {{QStringLiteral("学费及杂费"), value(cost.tuition)},
            {QStringLiteral("校内生活费"), value(cost.living)},
            {QStringLiteral("合计"), value(cost.total)}};
}

ZYSchoolOverviewViewController::~ZYSchoolOverviewViewController() = default;

// For a record alone: its figures carry no years from the catalogue.
QList<ZYSchoolFact> ZYSchoolOverviewViewController::factsForSchool(const ZYSchool& s)
{
    return factsForSchool(s, ZYSchoolFigures::fromSchool(s));
}

// Builds the fact rows in display order, leaving out whatever the record does not know. The order
// of the calls below is the order on the screen, and the row count varies from school to school.
QList<ZYSchoolFact> ZYSchoolOverviewViewController::factsForSchool(const ZYSchool& s, const ZYSchoolFigures& figures)
{
    QList<ZYSchoolFact> facts;
    // Keys arrive as narrow literals holding Chinese, so they are decoded as UTF-8. An empty value
    // adds no row.
    auto text = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            facts.append({QString::fromUtf8(key), value});
    };
    // A 0 is an unknown, not a fact: no TOEFL minimum, no founding year, no tuition on record.
    auto number = [&](const char* key, qint32 value) {
        if (value != 0)
            facts.append({QString::fromUtf8(key), QString::number(value)});
    };
    text("最新提示", s.Tips);
    text("学校QQ群", s.QQgroup);
    // The state is followed by its second form in brackets when there is one: "A" and "B" give
    // "A(B)", while "A" alone stays "A".
    if (!s.state.isEmpty())
        text("所在州", s.state_s.isEmpty() ? s.state : QStringLiteral("%1(%2)").arg(s.state, s.state_s));
    text("所在城市", s.City);
    // An empty rank passes this test but is dropped by text().
    if (s.USnews_Pm != kUnranked)
        text("U.S.News排名", s.USnews_Pm);
    number("建校时间", s.foundtime);
    text("院校类型", s.type);
    number("TOEFL要求", s.toefl);
    // The record's own string decides whether the row appears, not the string that already has the
    // year worked in.
    if (!s.sat.isEmpty())
        text("SAT要求", figures.satAverage.withYear(s.sat));
    // A dated 30000 becomes "30000美元/年" with its year; an undated one is the bare "30000".
    if (s.tuition != 0)
        text("学费", figures.tuition.isDated()
                         ? figures.tuition.withYear(QStringLiteral("%1美元/年").arg(s.tuition))
                         : QString::number(s.tuition));
    if (!s.Life_Fear.isEmpty())
        text("生活费", figures.livingCost.withYear(s.Life_Fear));
    text("国际学生奖学金", s.scholarship);
    if (!s.admission_rate.isEmpty()) {
        bool ok = false;
        const double rate = s.admission_rate.trimmed().toDouble(&ok);
        if (ok && std::isfinite(rate))
            text("学校录取率", figures.admissionRate.withYear(QString::number(rate * 100, 'f', 1) + QLatin1Char('%')));
    }
    text("学生人数", s.students);
    text("本科学生数", s.undergraduate_studen);
    text("国际学生数", s.international_studen);
    text("校方电话", s.Telephone);
    text("邮编", s.Post);
    text("地址", s.Address);
    return facts;
}

// Rebuilds the facts and splits the 280 points of a row: the key column is as wide as the longest
// key, the value column gets the rest. A longest key of 100 leaves 180 for values, and row heights
// are measured against that width.
void ZYSchoolOverviewViewController::validateSectionOneContent()
{
    m_sectionOneContent = factsForSchool(m_school, m_figures);
    m_leftTextWidth = 0;
    const QFont font = Font::systemFontOfSize(16);
    for (const ZYSchoolFact& f : std::as_const(m_sectionOneContent))
        m_leftTextWidth = std::max(m_leftTextWidth, sizeWithFont(f.key, font).width());
    m_rightTextWidth = 280 - m_leftTextWidth;
}

// As a tab this screen may have no navigation controller of its own, so the one of the surrounding
// tab container is tried next. The result is null when neither has one.
NavigationController* ZYSchoolOverviewViewController::navigation() const
{
    if (NavigationController* nav = navigationController())
        return nav;
    ZYSchoolTabBarController* detail = zySchoolTabBarController();
    return detail ? detail->navigationController() : nullptr;
}

// Notices go to the window that holds the table; before the table exists or is in a window, the
// key window stands in.
QWidget* ZYSchoolOverviewViewController::noticeHost() const
{
    if (m_table)
        if (QWidget* w = kit::OverlayView::windowOf(m_table))
            return w;
    return Window::keyWindow();
}

// Builds the header, table and toolbar once. Whatever depends on the user's state is left blank
// here and filled in by refreshButtons at the end.
void ZYSchoolOverviewViewController::viewDidLoad()
{
    View* root = view();
    root->setBackgroundColor(QColor(0xf2, 0xf2, 0xf2));
    const QRectF b = root->bounds();

    m_logo = new RemoteImageView(QRectF(10, 10, 60, 60), root);
    m_logo->setObjectName(QStringLiteral("schoolLogo"));
    m_logo->setContentMode(ContentMode::ScaleAspectFit);
    m_logo->setImageURL(ZYSchoolLogo::logoURL(m_school), QString::fromLatin1(ZYSchoolLogo::kPlaceholder));

    // The names start right of the logo, which ends at 70, and keep 10 free at the right: a view
    // 320 wide gives them 230.
    const QRectF englishFrame(80, 8, b.width() - 90, 40);
    m_englishName = new Label(englishFrame, root);
    m_englishName->setObjectName(QStringLiteral("schoolEnglishName"));
    m_englishName->setNumberOfLines(0);
    m_englishName->setLineBreakMode(LineBreakMode::WordWrap);
    m_englishName->setBackgroundColor(Qt::transparent);
    m_englishName->setTextColor(QColor(0x33, 0x33, 0x33));
    m_englishName->setText(m_school.E_Name);
    // The size is measured from 16 points against the label's frame, so that a long name is drawn
    // smaller to fit its box of fixed height.
    m_englishName->setFont(Font::boldSystemFontOfSize(
        fontSizeWithFontConstrainedToSize(m_school.E_Name, Font::boldSystemFontOfSize(16), englishFrame.size())));

    const QRectF chineseFrame(80, 48, b.width() - 90, 24);
    m_chineseName = new Label(chineseFrame, root);
    m_chineseName->setObjectName(QStringLiteral("schoolChineseName"));
    m_chineseName->setNumberOfLines(0);
    m_chineseName->setBackgroundColor(Qt::transparent);
    m_chineseName->setTextColor(QColor::fromRgbF(0.059f, 0.133f, 0.38f));
    m_chineseName->setText(m_school.S_Name);
    m_chineseName->setFont(Font::systemFontOfSize(
        fontSizeWithFontConstrainedToSize(m_school.S_Name, Font::systemFontOfSize(16), chineseFrame.size())));

    m_subscribeButton = new Button(Button::Type::Custom, QRectF(10, 80, 146, 32), root);
    m_subscribeButton->setObjectName(QStringLiteral("subscribeButton"));
    connect(m_subscribeButton, &Control::touchUpInside, this, &ZYSchoolOverviewViewController::subscribe);
    m_estimateButton = new Button(Button::Type::Custom, QRectF(164, 80, 146, 32), root);
    m_estimateButton->setObjectName(QStringLiteral("estimateButton"));
    m_estimateButton->setAccessibilityLabel(QStringLiteral("免费评估"));
    m_estimateButton->setBackgroundImage(QStringLiteral("school_center_overview_button_background.png"));
    m_estimateButton->setImage(QStringLiteral("school_center_overview_free_estimation.png"));
    connect(m_estimateButton, &Control::touchUpInside, this, &ZYSchoolOverviewViewController::estimate);

    // The table fills what lies between the fixed header and the toolbar, so both heights come off
    // the view's height.
    m_table = new TableView(QRectF(0, kHeaderHeight, b.width(), b.height() - kHeaderHeight - Toolbar::kHeight),
                            TableViewStyle::Grouped, root);
    m_table->setObjectName(QStringLiteral("schoolTableView"));
    m_table->setAutoresizingMask(FlexibleSize);
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setDataSource(this);
    m_table->setTableDelegate(this);

    const ZYShareToolbar bar = makeShareToolbar(root, QStringLiteral("overviewToolbar"));
    m_toolbar = bar.toolbar;
    m_shareButton = bar.shareButton;
    connect(m_shareButton, &Control::touchUpInside, this, &ZYSchoolOverviewViewController::share);
    m_collectButton = new Button(Button::Type::Custom, QRectF(0, 0, 70, 19));
    m_collectButton->setObjectName(QStringLiteral("collectButton"));
    m_collectButton->setAccessibilityLabel(QStringLiteral("收藏"));
    connect(m_collectButton, &Control::touchUpInside, this, &ZYSchoolOverviewViewController::mark);
    m_compareButton = ZYAddToCompare::newBarTitleButton(QStringLiteral("加入对比"), QStringLiteral("compareButton"));
    connect(m_compareButton, &Control::touchUpInside, this, &ZYSchoolOverviewViewController::compare);
    // The two flexible spaces share the free width, which keeps the compare button between the
    // outer two.
    m_toolbar->setItems({new BarButtonItem(m_shareButton, this), BarButtonItem::flexibleSpace(this),
                         new BarButtonItem(m_compareButton, this), BarButtonItem::flexibleSpace(this),
                         new BarButtonItem(m_collectButton, this)});
    // Has to come last: refreshButtons tests only the subscribe button and then uses the collect
    // and compare buttons too.
    refreshButtons();
}

// The subscription, mark or comparison may have changed while another screen was in front. Asking
// for the view first makes sure that the buttons exist.
void ZYSchoolOverviewViewController::viewWillAppear(bool)
{
    view();
    refreshButtons();
}

// Reads the three states afresh and sets images, titles and accessibility labels to match. Each
// method here that changes a state ends up calling it, directly or through the comparison's
// signal.
void ZYSchoolOverviewViewController::refreshButtons()
{
    // The comparison's signal is connected in the constructor, so a call can come before the view
    // is loaded.
    if (!m_subscribeButton)
        return;
    ZYAppDataController& user = ZYAppDataController::dataController();
    const bool subscribed = user.isSchoolSubscribed(m_school.IndexID);
    m_subscribeButton->setBackgroundImage(subscribed ? QStringLiteral("school_center_overview_subscribe_background.png")
                                                     : QStringLiteral("school_center_overview_button_background.png"));
    m_subscribeButton->setImage(subscribed ? QStringLiteral("school_center_overview_subscribed.png")
                                           : QStringLiteral("school_center_overview_subscribe.png"));
    m_subscribeButton->setAccessibilityLabel(subscribed ? QStringLiteral("已订阅") : QStringLiteral("订阅"));
    const bool marked = user.isSchoolMarked(m_school.IndexID);
    m_collectButton->setBackgroundImage(marked ? QStringLiteral("collection_yes_icon.png")
                                               : QStringLiteral("collection_no_icon.png"));
    // The title follows the same test as compare(), so the button says what a touch will do.
    const QString compareTitle =
        ZYComparedSchools::contains(m_school.IndexID) ? QStringLiteral("查看对比") : QStringLiteral("加入对比");
    m_compareButton->setTitle(compareTitle);
    m_compareButton->setAccessibilityLabel(compareTitle);
}

// One button with two roles: it adds the school, or opens the comparison when the school is
// already in it.
void ZYSchoolOverviewViewController::compare()
{
    if (ZYComparedSchools::contains(m_school.IndexID))
        ZYAddToCompare::openComparison(navigation());
    else
        m_compare->add(m_school.IndexID, noticeHost());
}

void ZYSchoolOverviewViewController::mark()
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    // This is the new state, the opposite of the stored one; the store, the notice and the button
    // all follow it.
    const bool marked = !user.isSchoolMarked(m_school.IndexID);
    user.setSchoolMarked(m_school.IndexID, marked);
    showCollectNotice(noticeHost(), marked);
    refreshButtons();
}

// Common end of subscribing and confirmed unsubscribing. The store is written first, since
// refreshButtons reads the state back from it. Without a window to show it in, only the notice is
// skipped.
void ZYSchoolOverviewViewController::setSubscribed(bool subscribed)
{
    ZYAppDataController::dataController().setSchoolSubscribed(m_school.IndexID, subscribed);
    // The subscribed feed is fetched afresh for the new list of schools.
    ZYTopDataController::dataController().clearSubscribedTops();
    if (QWidget* host = noticeHost())
        kit::ProgressHUD::showNotice(host, QStringLiteral("operation_complete.png"),
                                     subscribed ? QStringLiteral("您已经成功订阅该学校动态")
                                                : QStringLiteral("您已经成功取消订阅该校动态"),
                                     kit::ProgressHUD::kConfirmationNoticeSeconds);
    refreshButtons();
}

// Subscribing takes effect at once. Unsubscribing only shows a question here, and the change waits
// for alertViewClickedButtonAtIndex.
void ZYSchoolOverviewViewController::subscribe()
{
    if (!ZYAppDataController::dataController().isSchoolSubscribed(m_school.IndexID)) {
        setSubscribed(true);
        return;
    }
    // "确定" comes first because the answer is recognised by index 0; reordering the titles would
    // swap the meaning of the two buttons.
    auto* alert = new kit::AlertView(QString(), QStringLiteral("取消订阅后，将不能收到该校最新动态，您确定取消吗?"), this,
                                     QString(), {QStringLiteral("确定"), QStringLiteral("取消")});
    alert->setTag(kUnsubscribeAlertTag);
    alert->show();
}

void ZYSchoolOverviewViewController::alertViewClickedButtonAtIndex(kit::AlertView* alert, int buttonIndex)
{
    // The tag keeps answers from another alert out. Any other button leaves the subscription as it
    // is.
    if (alert && alert->tag() == kUnsubscribeAlertTag && buttonIndex == 0)
        setSubscribed(false);
}

void ZYSchoolOverviewViewController::estimate()
{
    ZYScreenOpeners::openFreeEstimate(m_school.IndexID, navigation());
}

void ZYSchoolOverviewViewController::share()
{
    m_share->showFromToolbar(m_toolbar);
}

kit::ActionSheet* ZYSchoolOverviewViewController::shareSheet() const { return m_share->sheet(); }

// All four pieces are put in by a single arg call. An address with "%20" in it therefore stays
// whole, where chained calls could take the "%2" for a place to fill.
QString ZYSchoolOverviewViewController::snsShareText(const ZYSchool& s)
{
    return QStringLiteral("%1%2 %3 %4")
        .arg(QStringLiteral("【分享Plenx#美国留学#我喜欢的大学】"), nameWithChinese(s), s.URL,
             QStringLiteral("(分享自PlenxiPhone客户端)"));
}

QString ZYSchoolOverviewViewController::smsBody(const ZYSchool& s)
{
    return QStringLiteral("在Plenx学校中心找到个非常好的美国大学，推荐给你！") + QStringLiteral("%1 %2").arg(nameWithChinese(s), s.URL);
}

QString ZYSchoolOverviewViewController::emailSubject(const ZYSchool& s)
{
    // The domain is added after arg has run, so nothing in it is treated as a place marker.
    return QStringLiteral("推荐大学: %1(%2) - 来自Plenx ").arg(s.E_Name, s.S_Name) + setting("portalDomainName");
}

// Three paragraphs of HTML. The two settings are escaped like the school's texts, and an "&" in
// the address becomes "&amp;".
QString ZYSchoolOverviewViewController::emailBody(const ZYSchool& s)
{
    // The catalogue can be downloaded: its texts go into the HTML as text ("Texas A & M").
    return QStringLiteral("<p>在Plenx学校中心（") + setting("portalSchoolCenterSite").toHtmlEscaped()
        + QStringLiteral("）找到了个非常好的美国大学，推荐给你。</p>")
        + QStringLiteral("<p>%1(%2) %3 (分享自PlenxiPhone客户端)</p>")
              .arg(s.E_Name.toHtmlEscaped(), s.S_Name.toHtmlEscaped(), s.URL.toHtmlEscaped())
        + QStringLiteral("<p>你也可以下载客户端，让美国留学一手掌控！") + setting("portalAppDownloadSite").toHtmlEscaped()
        + QStringLiteral("</p>");
}

void ZYSchoolOverviewViewController::showSNSPicker()
{
    NavigationController* nav = navigation();
    // Without a navigation controller or an installed editor there is nowhere to go, so the touch
    // has no effect.
    if (!nav || !ZYScreenOpeners::shareEditorOpener())
        return;
    ZYShareEditorRequest request;
    request.sourceType = 1;
    request.sharedText = snsShareText(m_school);
    // The summary is the shared text with the download address behind it; sharedText itself stays
    // without that address.
    request.sharedDictionary.insert(QStringLiteral("summary"),
                                    QString(request.sharedText + QLatin1Char(' ') + setting("portalAppDownloadSite")));
    request.sharedDictionary.insert(QStringLiteral("title"),
                                    QStringLiteral("推荐一所美国大学: %1(%2)").arg(m_school.E_Name, m_school.S_Name));
    request.sharedDictionary.insert(QStringLiteral("url"), m_school.URL);
    // Put on the navigation view before the editor opens, so that the change of screen is what
    // gets animated.
    nav->view()->addTransition(Transition::moveIn(0.4, Transition::Subtype::FromTop, AnimationCurve::Linear));
    ZYScreenOpeners::openShareEditor(request, nav);
}

void ZYSchoolOverviewViewController::showSMSPicker()
{
    // The composer is made inside the callback, so the message is put together only when
    // presentMessage asks for it.
    m_share->presentMessage([this] { return m_share->newMessageComposer(smsBody(m_school)); });
}

void ZYSchoolOverviewViewController::showEmailPicker()
{
    m_share->presentMail([this] { return m_share->newMailComposer(emailSubject(m_school), emailBody(m_school)); });
}

int ZYSchoolOverviewViewController::numberOfSectionsInTableView(TableView*) { return int(m_sections.size()); }

int ZYSchoolOverviewViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (section < 0 || section >= m_sections.size())
        return 0;
    switch (m_sections.at(section)) {
    case SectionFacts: return int(m_sectionOneContent.size());
    case SectionCost: return int(m_costContent.size());
    // The map and the introduction each have a content row 0 and a link row 1, which the heights,
    // cells and touches below rely on.
    default: return 2;
    }
}

QString ZYSchoolOverviewViewController::tableViewTitleForHeaderInSection(TableView*, int section)
{
    // An index out of range is read as the facts section, which has no title.
    return m_sections.value(section, SectionFacts) == SectionCost ? costSectionTitle() : QString();
}

QString ZYSchoolOverviewViewController::tableViewTitleForFooterInSection(TableView*, int section)
{
    // The exchange rate's caption stands under the cost rows, whose yuan lines were worked out
    // with that rate.
    return m_sections.value(section, SectionFacts) == SectionCost ? m_cost.rate.caption() : QString();
}

// Adds 20 to the measured text height: a value 38 high gives a row of 58. An empty value, also
// what a row out of range yields, leaves just the 20.
double ZYSchoolOverviewViewController::factRowHeight(const QString& value, double valueWidth) const
{
    if (value.isEmpty())
        return 20;
    return sizeWithFontConstrainedToSize(value, Font::systemFontOfSize(16), QSizeF(valueWidth, 0)).height() + 20;
}

// Adds up the parts IntroCell lays out. The fixed ones make 8 + 20 + 4 + 10 = 42, so a text 51
// high needs a row of 93.
double ZYSchoolOverviewViewController::introRowHeight() const
{
    return IntroCell::kTop + IntroCell::kTitleHeight + IntroCell::kGap + IntroCell::subtitleHeight(m_school.Intro_s)
        + IntroCell::kBottom;
}

double ZYSchoolOverviewViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip)
{
    if (ip.section < 0 || ip.section >= m_sections.size())
        return 44;
    switch (m_sections.at(ip.section)) {
    case SectionFacts:
        return factRowHeight(m_sectionOneContent.value(ip.row).value, m_rightTextWidth);
    case SectionCost:
        return factRowHeight(m_costContent.value(ip.row).value, 280 - m_costLeftWidth);
    case SectionMap:
        // The map row is the map's 145 with the 6 above it repeated below: 6 + 145 + 6 = 157.
        return ip.row == 0 ? 157 : 36;
    case SectionIntro:
        return ip.row == 0 ? introRowHeight() : 36;
    }
    return 44;
}

TableViewCell* ZYSchoolOverviewViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    const Section section = m_sections.value(ip.section, SectionFacts);
    if (section == SectionFacts || section == SectionCost) {
        // Facts and costs share one reuse identifier, so a cell may come from the other section.
        // Texts, left width and height are therefore all set again on each use.
        auto* cell = qobject_cast<ZYInfoCell*>(table->dequeueReusableCellWithIdentifier(QStringLiteral("Cell")));
        if (!cell)
            cell = new ZYInfoCell(QStringLiteral("Cell"));
        const ZYSchoolFact fact = (section == SectionFacts ? m_sectionOneContent : m_costContent).value(ip.row);
        cell->titleLabel()->setText(fact.key);
        cell->valueLabel()->setText(fact.value);
        cell->setLeftWidth(section == SectionFacts ? m_leftTextWidth : m_costLeftWidth);
        // Asks the same method the table uses for the row, so the cell's layout and the row height
        // agree.
        cell->setRightHeight(tableViewHeightForRowAtIndexPath(table, ip));
        return cell;
    }
    if (section == SectionMap) {
        if (ip.row == 1)
            return centeredLinkCell(table, QStringLiteral("kSchoolMap2Cell"), QStringLiteral("一键导航去学校"));
        // The map is configured only when the cell is made. Reuse needs no update because the
        // school stays the same for the life of this screen.
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("kSchoolMapCell"));
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("kSchoolMapCell"));
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            auto* map = new kit::map::MapView(QRectF(6, 6, 288, 145), cell->contentView());
            map->setObjectName(QStringLiteral("schoolMapCellMap"));
            map->setZoomEnabled(true);
            map->setScrollEnabled(false);
            map->setCornerRadius(6);
            if (const std::optional<ZYDisplayMap> pin = ZYDisplayMap::forSchool(m_school)) {
                map->setRegion({pin->coordinate(), {kMapSpan, kMapSpan}});
                map->addAnnotation(std::make_shared<ZYDisplayMap>(*pin));
            }
        }
        return cell;
    }
    if (ip.row == 1)
        return centeredLinkCell(table, QStringLiteral("kSchoolMoreIntroCell"), QStringLiteral("更多学校简介"));
    // IntroCell has no Q_OBJECT, so qobject_cast cannot be used for it as it is for ZYInfoCell.
    auto* cell = dynamic_cast<IntroCell*>(table->dequeueReusableCellWithIdentifier(QStringLiteral("kSchoolIntroCell")));
    if (!cell)
        cell = new IntroCell(QStringLiteral("kSchoolIntroCell"));
    cell->setText(m_school.Intro_s);
    return cell;
}

// Deselects first, so the highlight goes away even for rows that lead nowhere, such as facts and
// costs.
void ZYSchoolOverviewViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& ip)
{
    table->deselectRowAtIndexPath(ip, true);
    const Section section = m_sections.value(ip.section, SectionFacts);
    NavigationController* nav = navigation();
    if (!nav)
        return;
    // The row is not tested: the map picture's row and the link below it open the same map screen.
    if (section == SectionMap) {
        const std::optional<ZYDisplayMap> pin = ZYDisplayMap::forSchool(m_school);
        if (!pin)
            return;
        auto* map = new ZYSchoolGoogleMapViewController;
        map->setSchoolDisplayMap(*pin);
        nav->pushViewController(map, true);
    } else if (section == SectionIntro && ip.row == 1) {
        auto* intro = new ZYSchoolIntroViewController;
        // The full text goes to the new screen, while the cell shows the separate Intro_s. It is
        // set before the push because that screen loads its text when it is about to appear.
        intro->setIntroText(m_school.Intro);
        nav->pushViewController(intro, true);
    }
}
