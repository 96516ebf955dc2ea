/*
 * Shows the compared schools as columns of one table with a legend under it, or an empty page when
 * there are none, and builds what is shared from them. viewDidLoad() builds both pages once,
 * reload() fills the table from the stored list, and showTable() then brings mode, visibility,
 * heights and bar buttons into line with the table's column count. Entering or leaving manage
 * mode, a removed column and a changed table height all end in showTable(). The share pickers read
 * the schools from the table, not from the store, so what is shared matches what is on screen.
 */
#include "schools/ZYSchoolCompareViewController.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYShareViaSheet.h"
#include "app/chrome/ZYToolbarSupport.h"
#include "data/ZYComparedSchools.h"
#include "data/ZYExchangeRate.h"
#include "kit/core/BuildSettings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Text.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "schools/ZYSchoolCompareTableView.h"

#include <QPainter>
#include <cmath>

using namespace kit::ui;

namespace {

// Pixels per point in the shared picture. sharePicture() uses it both for the image size and for
// the painter, and the two must agree or the drawing would not fill the image.
constexpr double kPictureScale = 2;

QString setting(const char* key) { return kit::BuildSettings::shared().string(QString::fromLatin1(key)); }

// The note under the table, on screen and in the picture alike: drawn by the labels' text engine,
// which also measured it, so a longer note or a larger font takes more lines instead of being cut.
void styleLegend(Label* legend)
{
    legend->setLineBreakMode(LineBreakMode::WordWrap);
    legend->setFont(Font::systemFontOfSize(11));
    legend->setTextColor(QColor(0x66, 0x66, 0x66));
    // Zero lifts the line limit, which lets the height measured in placeLegend() grow with the
    // text.
    legend->setNumberOfLines(0);
    legend->setBackgroundColor(Qt::transparent);
}

// Gives the legend the height its text needs at `width`, `top` points down; returns the height.
double placeLegend(Label* legend, double top, double width)
{
    // Rounded up so that a fractional height does not clip the last line: 26.4 becomes 27. Callers
    // pass their container's width less 16, which leaves 8 points on either side.
    const double height = std::ceil(legend->sizeThatFits(QSizeF(width, 0)).height());
    legend->setFrame(QRectF(8, top, width, height));
    return height;
}

// The schools' names in list order, with E_Name standing in where S_Name is empty, so no school
// drops out of a joined text for lack of the first.
QStringList names(const QList<ZYComparedSchool>& schools)
{
    QStringList out;
    for (const ZYComparedSchool& s : schools)
        out << (s.school.S_Name.isEmpty() ? s.school.E_Name : s.school.S_Name);
    return out;
}

// The button shows only an image, so the label is what assistive technology reads out. The caller
// connects the touch.
Button* barButton(const QString& image, const QString& name, const QString& label)
{
    auto* b = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    b->setObjectName(name);
    b->setAccessibilityLabel(label);
    b->setBackgroundImage(image);
    return b;
}

} // namespace

// The callbacks are matched by position: social networks, mail, messages. Swapping two would still
// compile and open the wrong picker.
ZYSchoolCompareViewController::ZYSchoolCompareViewController(QObject* parent)
    : ViewController(parent),
      m_share(new ZYShareViaSheet(this, {[this] { showSNSPicker(); }, [this] { showEmailPicker(); },
                                         [this] { showSMSPicker(); }}))
{
    setTitle(QStringLiteral("学校对比"));
}

ZYSchoolCompareViewController::~ZYSchoolCompareViewController() = default;

// The limit comes from kMaxSchools, so the sentence follows the constant when that changes.
QString ZYSchoolCompareViewController::emptyText()
{
    return QStringLiteral("在学校详情的“综述”页或“我的收藏”的学校列表中点“加入对比”，最多可同时对比%1所学校。")
        .arg(ZYComparedSchools::kMaxSchools);
}

QString ZYSchoolCompareViewController::legendText(bool onScreen)
{
    QString text = QStringLiteral("绿色为该行最优：排名最高、录取率最低、费用最低。人民币") + ZYExchangeRate::fromSettings().caption()
        + QStringLiteral("。");
    if (onScreen)
        text += QStringLiteral("左右滑动一列可将其移除。");
    return text;
}

void ZYSchoolCompareViewController::viewDidLoad()
{
    View* root = view();
    root->setBackgroundColor(QColor(0xf2, 0xf2, 0xf2));
    const QRectF b = root->bounds();

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolCompareViewController::back));
    Button* manage = barButton(QStringLiteral("navigation_management_button.png"), QStringLiteral("manageButton"),
                               QStringLiteral("管理"));
    connect(manage, &Control::touchUpInside, this, &ZYSchoolCompareViewController::manage);
    // Both items are made once and kept; updateBars() puts one or the other on the bar as the mode
    // changes.
    m_manageItem = new BarButtonItem(manage, this);
    Button* finish = barButton(QStringLiteral("navigation_finish_button.png"), QStringLiteral("doneButton"),
                               QStringLiteral("完成"));
    connect(finish, &Control::touchUpInside, this, &ZYSchoolCompareViewController::done);
    m_doneItem = new BarButtonItem(finish, this);

    // Stops above the toolbar. The empty view further down takes the full height, because the
    // toolbar is hidden along with the table. Table and legend start with no height, which is
    // settled once there are schools to show.
    m_scroll = new ScrollView(QRectF(0, 0, b.width(), b.height() - Toolbar::kHeight), root);
    m_scroll->setObjectName(QStringLiteral("compareScrollView"));
    m_scroll->setAutoresizingMask(FlexibleSize);
    m_scroll->setAlwaysBounceVertical(true);
    m_table = new ZYSchoolCompareTableView(QRectF(0, 0, b.width(), 0), m_scroll);
    m_table->setAutoresizingMask(FlexibleWidth);
    m_legend = new Label(QRectF(8, 0, b.width() - 16, 0), m_scroll);
    m_legend->setObjectName(QStringLiteral("compareLegend"));
    styleLegend(m_legend);
    m_legend->setText(legendText(true));
    // The legend's position and the scrolling range both derive from the table's height, so a new
    // height means laying them out again.
    connect(m_table, &ZYSchoolCompareTableView::heightChanged, this, [this] { showTable(); });
    connect(m_table, &ZYSchoolCompareTableView::columnRemoved, this, &ZYSchoolCompareViewController::columnRemoved);
    connect(m_table, &ZYSchoolCompareTableView::nameTouched, this, [this](qint32 id) {
        ZYScreenOpeners::openSchoolDetail(id, navigationController());
    });

    m_empty = new View(QRectF(0, 0, b.width(), b.height()), root);
    m_empty->setObjectName(QStringLiteral("compareEmptyView"));
    m_empty->setAutoresizingMask(FlexibleSize);
    auto* title = new Label(QRectF(20, 120, b.width() - 40, 24), m_empty);
    title->setFont(Font::boldSystemFontOfSize(17));
    title->setTextColor(QColor(0x33, 0x33, 0x33));
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Qt::transparent);
    title->setText(QStringLiteral("还没有加入对比的学校"));
    const QString line = emptyText();
    const QFont lineFont = Font::systemFontOfSize(14);
    const double lineWidth = b.width() - 60;
    // Measured with the font and width the label is given, so the wrapped text fits its frame.
    auto* hint = new Label(
        QRectF(30, 154, lineWidth, sizeWithFontConstrainedToSize(line, lineFont, QSizeF(lineWidth, 0)).height()), m_empty);
    hint->setObjectName(QStringLiteral("compareEmptyHint"));
    hint->setFont(lineFont);
    hint->setTextColor(QColor(0x77, 0x77, 0x77));
    hint->setTextAlignment(TextAlignment::Center);
    hint->setNumberOfLines(0);
    hint->setBackgroundColor(Qt::transparent);
    hint->setText(line);

    // This toolbar belongs to the screen's own view; the navigation controller's toolbar is hidden
    // in viewWillAppear(). The flexible space after the button keeps it at the left.
    const ZYShareToolbar bar = makeShareToolbar(root, QStringLiteral("compareToolbar"));
    m_toolbar = bar.toolbar;
    m_shareButton = bar.shareButton;
    connect(m_shareButton, &Control::touchUpInside, this, &ZYSchoolCompareViewController::share);
    m_toolbar->setItems({new BarButtonItem(m_shareButton, this), BarButtonItem::flexibleSpace(this)});
}

void ZYSchoolCompareViewController::viewWillAppear(bool animated)
{
    view();
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
    reload();
}

// Replaces the table's schools as a whole. Manage mode survives a reload unless the list has
// become empty.
void ZYSchoolCompareViewController::reload()
{
    // Asking for the view makes sure viewDidLoad() has run. Without it a reload before the first
    // appearance would meet a null m_table.
    view();
    m_table->setSchools(ZYSchoolComparison::load(ZYComparedSchools::indexIDsInCatalogue()));
    showTable();
}

// Before the view is loaded there is no table, which counts as empty, so manage() and share() do
// nothing then.
bool ZYSchoolCompareViewController::isEmpty() const { return !m_table || m_table->columnCount() == 0; }

void ZYSchoolCompareViewController::showTable()
{
    const bool empty = isEmpty();
    // When the last column goes in manage mode, the mode must end too: updateBars() shows no done
    // button on an empty page and hides the back button while managing, which would leave no way
    // out.
    if (empty && m_managing)
        m_managing = false;
    m_table->setManaging(m_managing);
    m_empty->setHidden(!empty);
    m_scroll->setHidden(empty);
    m_toolbar->setHidden(empty);
    // Read after the mode is set, so it is the height for that mode. With a table 400 high and a
    // legend of 27, the legend starts at 406 and the content is 400 + 6 + 27 + 10 = 443 high.
    const double height = m_table->contentHeight();
    const double legendHeight = placeLegend(m_legend, height + 6, m_scroll->bounds().width() - 16);
    m_scroll->setContentSize(QSizeF(m_scroll->bounds().width(), height + 6 + legendHeight + 10));
    updateBars();
}

void ZYSchoolCompareViewController::updateBars()
{
    NavigationItem* item = navigationItem();
    if (isEmpty())
        item->setRightBarButtonItem(nullptr);
    else
        item->setRightBarButtonItem(m_managing ? m_doneItem.data() : m_manageItem.data());
    // The back button here is a custom left item, so its view is hidden below as well as the
    // standard one. Manage mode is left through the done button.
    item->setHidesBackButton(m_managing);
    if (BarButtonItem* left = item->leftBarButtonItem())
        if (View* v = left->customView())
            v->setHidden(m_managing);
}

void ZYSchoolCompareViewController::manage()
{
    if (isEmpty())
        return;
    m_managing = true;
    showTable();
}

void ZYSchoolCompareViewController::done()
{
    m_managing = false;
    showTable();
}

// Called when the table reports a column gone. Only the stored list is updated here, and the
// remaining columns are not read again.
void ZYSchoolCompareViewController::columnRemoved(qint32 indexID)
{
    ZYComparedSchools::remove(indexID);
    showTable();
}

void ZYSchoolCompareViewController::back()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZYSchoolCompareViewController::share()
{
    if (!isEmpty())
        m_share->showFromToolbar(m_toolbar);
}

kit::ActionSheet* ZYSchoolCompareViewController::shareSheet() const { return m_share->sheet(); }

// Draws the live table, not a copy, so its mode is saved, switched off for the drawing and put
// back. Returns a null image when there are no schools.
QImage ZYSchoolCompareViewController::sharePicture() const
{
    if (isEmpty())
        return {};
    const bool managing = m_table->isManaging();
    m_table->setManaging(false); // no remove buttons in the picture
    // The picture says where the marks come from, not how to swipe.
    Label legend;
    styleLegend(&legend);
    legend.setText(legendText(false));
    const double legendTop = m_table->contentHeight() + 6;
    const double legendHeight = placeLegend(&legend, legendTop, m_table->bounds().width() - 16);
    // A table 320 wide and 400 high with a legend of 27 gives 320 by 443 points, so an image of
    // 640 by 886 pixels.
    const QSizeF size(m_table->bounds().width(), legendTop + legendHeight + 10);
    QImage image((size * kPictureScale).toSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the render calls below leave out the widgets'
    // window background, so the page colour has to be laid down first.
    image.fill(QColor(0xf2, 0xf2, 0xf2));
    {
        // The block ends the painter before the image is returned.
        QPainter p(&image);
        p.scale(kPictureScale, kPictureScale);
        m_table->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        // render() draws a widget from its own origin and ignores where its frame lies, so the
        // painter is moved there. A legend at (8, 406) lands on pixel (16, 812).
        p.translate(legend.frame().topLeft());
        legend.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    m_table->setManaging(managing);
    return image;
}

QString ZYSchoolCompareViewController::snsShareText(const QList<ZYComparedSchool>& schools)
{
    // Both values go into one arg() call, so a percent sign in a school's name is not taken for a
    // placeholder.
    return QStringLiteral("【分享Plenx#美国留学#学校对比】%1 %2")
        .arg(names(schools).join(QStringLiteral("、")), QStringLiteral("(分享自PlenxiPhone客户端)"));
}

QString ZYSchoolCompareViewController::smsBody(const QList<ZYComparedSchool>& schools)
{
    return ZYSchoolComparison::text(schools) + QStringLiteral("\n(分享自PlenxiPhone客户端)");
}

// A subject is plain text, so the names are not escaped here as they are in emailBody().
QString ZYSchoolCompareViewController::emailSubject(const QList<ZYComparedSchool>& schools)
{
    return QStringLiteral("学校对比: %1 - 来自Plenx ").arg(names(schools).join(QStringLiteral("、")))
        + setting("portalDomainName");
}

QString ZYSchoolCompareViewController::emailBody(const QList<ZYComparedSchool>& schools)
{
    // Names come from a catalogue that can be downloaded: text in the HTML, never markup.
    return QStringLiteral("<p>我在Plenx学校中心（") + setting("portalSchoolCenterSite").toHtmlEscaped()
        + QStringLiteral("）对比了这几所美国大学：") + names(schools).join(QStringLiteral("、")).toHtmlEscaped()
        + QStringLiteral("，对比表见附件。</p>") + QStringLiteral("<p>你也可以下载客户端，让美国留学一手掌控！")
        + setting("portalAppDownloadSite").toHtmlEscaped() + QStringLiteral("</p>");
}

// Does nothing without a navigation controller, a school to share, or a registered opener for the
// share editor.
void ZYSchoolCompareViewController::showSNSPicker()
{
    NavigationController* nav = navigationController();
    if (!nav || isEmpty() || !ZYScreenOpeners::shareEditorOpener())
        return;
    const QList<ZYComparedSchool>& schools = m_table->schools();
    ZYShareEditorRequest request;
    request.sourceType = 4; // a picture goes with the text
    request.sharedImage = sharePicture();
    request.sharedText = snsShareText(schools);
    request.sharedDictionary.insert(QStringLiteral("title"),
                                    QStringLiteral("美国大学对比: %1").arg(names(schools).join(QStringLiteral("、"))));
    request.sharedDictionary.insert(QStringLiteral("summary"),
                                    QString(request.sharedText + QLatin1Char(' ') + setting("portalAppDownloadSite")));
    request.sharedDictionary.insert(QStringLiteral("url"), setting("portalAppDownloadSite"));
    // Added before the editor is opened, so that the change of screen is what it animates.
    nav->view()->addTransition(Transition::moveIn(0.4, Transition::Subtype::FromTop, AnimationCurve::Linear));
    ZYScreenOpeners::openShareEditor(request, nav);
}

void ZYSchoolCompareViewController::showSMSPicker()
{
    if (isEmpty())
        return;
    // The text is built inside the callback, from the schools in the table when m_share asks for a
    // composer.
    m_share->presentMessage([this] { return m_share->newMessageComposer(smsBody(m_table->schools())); });
}

void ZYSchoolCompareViewController::showEmailPicker()
{
    if (isEmpty())
        return;
    // Subject, body and picture are all made inside the callback, so the table is not drawn until
    // a composer is asked for.
    m_share->presentMail([this] {
        const QList<ZYComparedSchool>& schools = m_table->schools();
        kit::MailComposeViewController* mail = m_share->newMailComposer(emailSubject(schools), emailBody(schools));
        ZYShareViaSheet::attachJpeg(mail, sharePicture(), QStringLiteral("school_compare.jpg"));
        return mail;
    });
}
