/*
 * Shows the about screen: a table with a picture in section 0, a link to the main site in section
 * 1, and a footer with a hotline button and two notice lines. loadView creates the table and makes
 * this controller its data source and delegate; viewDidLoad then adds the footer and loads the
 * rows. The site address and notices come from the build settings, and the hotline comes from the
 * estimate screen, so both screens show and dial the same number.
 */
#include "settings/ZYSettingAboutUSViewController.h"

#include "kit/core/BuildSettings.h"
#include "kit/platform/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"
#include "settings/ZYSchoolEstimationViewController.h"

#include <QFontMetricsF>
#include <cmath>

using namespace kit::ui;

ZYSettingAboutUSURLCell::ZYSettingAboutUSURLCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Value2, reuseIdentifier, parent)
{
    textLabel()->setTextColor(Qt::blue);
    textLabel()->setFont(Font::systemFontOfSize(18));
    detailTextLabel()->setTextColor(Qt::black);
    detailTextLabel()->setFont(Font::systemFontOfSize(16));
}

void ZYSettingAboutUSURLCell::layoutSubviews()
{
    // The base class lays out first, and the frames set below replace its own; calling it last
    // would undo the centring.
    TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // Rounded up to whole units, so a label is not a fraction too narrow for its text.
    const double t = std::ceil(QFontMetricsF(textLabel()->font()).horizontalAdvance(textLabel()->text()));
    const double d = std::ceil(QFontMetricsF(detailTextLabel()->font()).horizontalAdvance(detailTextLabel()->text()));
    // Centres the two texts and the gap as one group. In a 300 wide cell with texts of 80 and 150,
    // left is (70 - kGap) / 2 and the same space remains on the right.
    const double left = (b.width() - t - d - kGap) / 2;
    textLabel()->setTextAlignment(TextAlignment::Left);
    detailTextLabel()->setTextAlignment(TextAlignment::Left);
    textLabel()->setFrame(QRectF(left, 0, t, b.height()));
    detailTextLabel()->setFrame(QRectF(t + left + kGap, 0, d, b.height()));
}

ZYSettingAboutUSViewController::ZYSettingAboutUSViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
{
    setTitle(QStringLiteral("关于我们"));
}

ZYSettingAboutUSViewController::~ZYSettingAboutUSViewController()
{
    // The table may outlive this controller, so it must not keep pointing at it as data source and
    // delegate.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setTableDelegate(nullptr);
    }
}

QString ZYSettingAboutUSViewController::mainSite()
{
    return kit::BuildSettings::shared().string(QStringLiteral("portalMainSite"));
}

QStringList ZYSettingAboutUSViewController::noticeLines()
{
    return {kit::BuildSettings::shared().string(QStringLiteral("ownerNoticeLine1")),
            kit::BuildSettings::shared().string(QStringLiteral("ownerNoticeLine2"))};
}

TableView* ZYSettingAboutUSViewController::tableView()
{
    // Asking for the view first makes it load, and loadView is what sets m_tableView; without this
    // call an early caller could get no table.
    view();
    return m_tableView;
}

void ZYSettingAboutUSViewController::loadView()
{
    // The status bar's height is taken off the bottom edge, so the table is that much shorter than
    // the screen.
    m_tableView = new TableView(Screen::bounds().adjusted(0, 0, 0, -Screen::kStatusBarHeight), m_style);
    m_tableView->setObjectName(QStringLiteral("aboutTableView"));
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setDataSource(this);
    m_tableView->setTableDelegate(this);
    setView(m_tableView);
}

void ZYSettingAboutUSViewController::viewDidLoad()
{
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSettingAboutUSViewController::pushNav));
    m_tableView->setTableFooterView(makeFooter());
    m_tableView->reloadData();
}

void ZYSettingAboutUSViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
}

View* ZYSettingAboutUSViewController::makeFooter()
{
    auto* footer = new View(QRectF(0, 0, 320, 120));
    footer->setObjectName(QStringLiteral("aboutFooter"));
    footer->setBackgroundColor(Qt::transparent);
    auto* call = new Button(Button::Type::Custom, QRectF(48, 10, 224, 35));
    call->setObjectName(QStringLiteral("aboutHotlineButton"));
    call->setBackgroundImage(QStringLiteral("dial_button_background.png"));
    call->setTitle(QStringLiteral("免费咨询电话 ") + ZYSchoolEstimationViewController::hotlineDisplay());
    call->setTitleColor(Qt::white);
    call->titleLabel()->setFont(Font::systemFontOfSize(16));
    connect(call, &Control::touchUpInside, this, &ZYSettingAboutUSViewController::callService);
    footer->addSubview(call);
    const QStringList lines = noticeLines();
    for (int i = 0; i < 2; ++i) {
        // The lines start at y 55 and 75, below the button, which ends at 45, and inside the
        // footer's height of 120.
        auto* label = new Label(QRectF(0, 55 + 20 * i, 320, 16));
        // value() gives an empty text for an index the list lacks, where operator[] would be out
        // of range.
        label->setText(lines.value(i));
        label->setTextColor(Qt::black);
        label->setFont(Font::systemFontOfSize(12));
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Qt::transparent);
        footer->addSubview(label);
    }
    return footer;
}

TableViewCell* ZYSettingAboutUSViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& ip)
{
    if (ip.section == 0) {
        // The picture never changes, so it is added only when the cell is created; adding it to a
        // reused cell would stack a second one on top.
        TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("ImageCell"));
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Value2, QStringLiteral("ImageCell"));
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            auto* picture = new ImageView(QRectF(0, 0, 300, 260));
            picture->setObjectName(QStringLiteral("aboutInformationPicture"));
            picture->setImage(QStringLiteral("more_setting_about_us_information.png"));
            picture->setContentMode(ContentMode::ScaleAspectFit);
            cell->contentView()->addSubview(picture);
        }
        return cell;
    }
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("ButtonCell"));
    if (!cell)
        cell = new ZYSettingAboutUSURLCell(QStringLiteral("ButtonCell"));
    // Set for new and reused cells alike, outside the creation branch.
    cell->textLabel()->setText(QStringLiteral("访问我们"));
    cell->detailTextLabel()->setText(mainSite());
    return cell;
}

double ZYSettingAboutUSViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip)
{
    // 260 is also the height of the picture built for section 0; change the two together.
    return ip.section == 0 ? 260 : 36;
}

std::optional<IndexPath> ZYSettingAboutUSViewController::tableViewWillSelectRowAtIndexPath(TableView*, const IndexPath& ip)
{
    // Returning no index path refuses the selection, so the select handler is not reached by a tap
    // on the picture.
    if (ip.section == 0)
        return std::nullopt; // the picture is not a button
    return ip;
}

void ZYSettingAboutUSViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& ip)
{
    // The row is released before the link opens, so it is not left highlighted when the user comes
    // back.
    tableView->deselectRowAtIndexPath(ip, true);
    if (ip.section == 1)
        kit::Application::shared()->openURL(mainSite());
}

void ZYSettingAboutUSViewController::callService()
{
    kit::Application::shared()->openURL(QStringLiteral("telprompt://") + ZYSchoolEstimationViewController::hotlineDigits());
}

void ZYSettingAboutUSViewController::pushNav()
{
    // Pops only while this screen is on top, so a second tap on the back button cannot remove the
    // screen beneath.
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewControllerAnimated(true);
}
