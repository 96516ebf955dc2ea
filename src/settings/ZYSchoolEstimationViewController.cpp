/*
 * Shows a form for a free school assessment, checks it, sends it and reports the outcome. The
 * constructor builds the elements, and their keys tie the form together: submit() collects the
 * values into one map by key, handleErrorBeforeSubmitting() checks that map and formFromValues()
 * turns it into the request. The chosen school takes another path, from the picker or the
 * constructor into m_school, while the label only displays its name. m_request marks a submission
 * under way and m_closed a screen already left, and both stop a further submit. Success leads to
 * an alert whose buttons dial the hotline or start the delayed close, and failure leaves the form
 * open for another try.
 */
#include "settings/ZYSchoolEstimationViewController.h"

#include "app/chrome/ZYToolbarSupport.h"
#include "kit/core/BuildSettings.h"
#include "kit/form/EntryElement.h"
#include "kit/form/LabelElement.h"
#include "kit/form/RootElement.h"
#include "kit/form/Section.h"
#include "kit/form/TextElement.h"
#include "kit/platform/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Transition.h"
#include "settings/QProvinceElement.h"
#include "settings/QYearMonthElement.h"

using namespace kit::ui;
using kit::form::EntryElement;
using kit::form::LabelElement;
using kit::form::RootElement;
using kit::form::Section;
using kit::form::TextElement;

namespace {

// Only the label's text while no school is chosen. It never reaches the request, because
// formFromValues() reads the school from m_school.
const QString kNoSchool = QStringLiteral("请选择");

EntryElement* entry(const QString& title, const QString& key,
                    TextField::KeyboardType keyboard = TextField::KeyboardType::Default)
{
    auto* e = new EntryElement(title, QString(), QString(), key);
    e->setKeyboardType(keyboard);
    return e;
}

// True for a key that is absent, an empty text or exactly one space. The region row adds no key
// until a region is chosen, so the absent case is what catches it.
bool isBlank(const QVariantMap& values, const char* key)
{
    const QVariant v = values.value(QLatin1String(key));
    if (!v.isValid())
        return true;
    const QString text = v.toString();
    return text.isEmpty() || text == QLatin1String(" ");
}

// Turns an absent or empty value into nullopt, so an optional field left empty stays unset in the
// form instead of being set to an empty text.
std::optional<QString> textValue(const QVariantMap& values, const char* key)
{
    const QString text = values.value(QLatin1String(key)).toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

Button* dialButton(const QRectF& frame, const QString& title)
{
    auto* b = new Button(Button::Type::Custom, frame);
    b->setBackgroundImage(QStringLiteral("dial_button_background.png"));
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    return b;
}

} // namespace

ZYSchoolEstimationViewController::ZYSchoolEstimationViewController(QObject* parent)
    : FormController(nullptr, parent)
{
    createElements();
    setResizeWhenKeyboardPresented(true);
    // One shot, started by the "返回" button of the success alert. It ends in backAction(), the same
    // way out as the back button.
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &ZYSchoolEstimationViewController::backAction);
}

// Delegates first, so createElements() has already set m_element when the school's name is written
// to it.
ZYSchoolEstimationViewController::ZYSchoolEstimationViewController(const ZYSchool& school, QObject* parent)
    : ZYSchoolEstimationViewController(parent)
{
    m_school = school;
    m_element->setValue(school.S_Name);
}

ZYSchoolEstimationViewController::~ZYSchoolEstimationViewController()
{
    // The picker and the alert hold this controller as their delegate and may outlive it, so both
    // are detached before it goes.
    if (m_picker)
        m_picker->setDelegate(nullptr);
    if (m_alert)
        m_alert->setDelegate(nullptr);
    // The HUD sits in the navigation controller's view when there is one, and that view stays
    // after this screen, so the HUD has to be removed here.
    if (m_hud)
        m_hud->deleteLater();
}

QString ZYSchoolEstimationViewController::hotlineDisplay()
{
    return kit::BuildSettings::shared().string(QStringLiteral("hotlineDisplay"));
}

QString ZYSchoolEstimationViewController::hotlineDigits()
{
    return kit::BuildSettings::shared().string(QStringLiteral("hotlineDigits"));
}

// Builds the four sections in display order. The keys given here must match those read in
// handleErrorBeforeSubmitting() and formFromValues(): a key renamed only here would make a
// required field look blank for good, or drop an optional one without notice.
void ZYSchoolEstimationViewController::createElements()
{
    auto* root = new RootElement(QStringLiteral("学校定位免费评估"));
    root->setGrouped(true);

    auto* intro = new Section;
    auto* text = new TextElement(QStringLiteral(
        "您只需填写并提交下面的免费评估表, Plenx老师将在一个工作日内电话您, 免费给您评估结果并提出专业选校意见."));
    text->setFont(Font::systemFontOfSize(16));
    text->setColor(Qt::black);
    intro->addElement(text);
    intro->setFooterView(makeIntroFooter());
    root->addSection(intro);

    auto* personal = new Section(QStringLiteral("个人基本信息(标注*号的为必填项)"));
    personal->addElement(entry(QStringLiteral("* 姓名"), QStringLiteral("UserFullname")));
    personal->addElement(new QProvinceElement(QStringLiteral("* 所在地区"), QStringLiteral("UserProvince")));
    personal->addElement(
        entry(QStringLiteral("* 电话"), QStringLiteral("UserTel"), TextField::KeyboardType::NumbersAndPunctuation));
    personal->setFooterView(makePersonalFooter());
    root->addSection(personal);

    auto* apply = new Section(QStringLiteral("申请信息"));
    // Kept as a member because the constructor, viewWillAppear() and the picker's callback all
    // rewrite its value.
    m_element = new LabelElement(QStringLiteral("评估的学校"), kNoSchool);
    m_element->setKey(QStringLiteral("ApplySchool_Name"));
    m_element->onSelected = [this](kit::form::Element*) { showSchoolPicker(); };
    apply->addElement(m_element);
    apply->addElement(entry(QStringLiteral("评估的专业"), QStringLiteral("ApplySchool_Spec")));
    root->addSection(apply);

    auto* graduation = new Section(QStringLiteral("毕业院校信息"));
    graduation->addElement(entry(QStringLiteral("就读大学"), QStringLiteral("gra_SchoolName")));
    graduation->addElement(entry(QStringLiteral("就读专业"), QStringLiteral("gra_Specialty")));
    // This row writes "gra_Time" and "gra_Time_month" rather than its own key, so formFromValues()
    // reads those two names.
    graduation->addElement(new QYearMonthElement(QStringLiteral("毕业年份"), QStringLiteral("graYearAndMonth")));
    graduation->addElement(
        entry(QStringLiteral("平均分/GPA"), QStringLiteral("gra_AvgScore"), TextField::KeyboardType::NumbersAndPunctuation));
    root->addSection(graduation);

    setRoot(root);
}

View* ZYSchoolEstimationViewController::makeIntroFooter()
{
    auto* footer = new View(QRectF(0, 0, 300, 80));
    footer->setObjectName(QStringLiteral("estimateIntroFooter"));
    footer->setBackgroundColor(Qt::transparent);
    auto* label = new Label(QRectF(0, 0, 300, 30));
    label->setTextColor(Qt::lightGray);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFontOfSize(13));
    label->setBackgroundColor(Qt::transparent);
    label->setText(QStringLiteral("您也可以拨打Plenx免费电话快速获取结果"));
    footer->addSubview(label);
    // Centred in the 300 wide footer: (300 - 224) / 2 = 38 on either side. It starts at 30, right
    // below the label, and ends at 65, which leaves 15 of the 80 as space underneath.
    Button* dial = dialButton(QRectF(38, 30, 224, 35), QStringLiteral("拨打 ") + hotlineDisplay());
    dial->setObjectName(QStringLiteral("estimateDialButton"));
    connect(dial, &Control::touchUpInside, this, &ZYSchoolEstimationViewController::dial);
    footer->addSubview(dial);
    return footer;
}

View* ZYSchoolEstimationViewController::makePersonalFooter()
{
    auto* footer = new View(QRectF(0, 0, 320, 50));
    footer->setBackgroundColor(Qt::transparent);
    auto* label = new Label(QRectF(10, 10, 300, 40));
    label->setTextColor(Qt::lightGray);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFontOfSize(13));
    label->setNumberOfLines(0);
    label->setBackgroundColor(Qt::transparent);
    label->setText(QStringLiteral("如想获得更精准的定位评估, 请详细填写以下内容"));
    footer->addSubview(label);
    return footer;
}

void ZYSchoolEstimationViewController::viewDidLoad()
{
    tableView()->setBackgroundColor(Qt::white);

    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolEstimationViewController::backAction));

    m_submitButton = dialButton(QRectF(38, 10, 224, 35), QStringLiteral("提交"));
    m_submitButton->setObjectName(QStringLiteral("estimateSubmitButton"));
    connect(m_submitButton, &Control::touchUpInside, this, &ZYSchoolEstimationViewController::submit);
    // The flexible spaces on both sides keep the button in the middle of the toolbar, which
    // viewWillAppear() makes visible.
    setToolbarItems({BarButtonItem::flexibleSpace(this), new BarButtonItem(m_submitButton, this),
                     BarButtonItem::flexibleSpace(this)});
}

void ZYSchoolEstimationViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(false, animated);
        ensureToolbarBackgroundImage(QStringLiteral("tool_bar"), nav->toolbar());
    }
    // Writes the name again from m_school, which holds the choice, each time the screen comes
    // back, for instance from the picker.
    if (m_school)
        m_element->setValue(m_school->S_Name);
}

void ZYSchoolEstimationViewController::showSchoolPicker()
{
    // The m_picker test keeps a second tap on the row from pushing another picker on top of the
    // first.
    NavigationController* nav = navigationController();
    if (!nav || m_picker)
        return;
    m_picker = new ZYSchoolSelectedViewController;
    m_picker->setDelegate(this);
    nav->pushViewController(m_picker, true);
}

void ZYSchoolEstimationViewController::schoolSelectedViewControllerSelectedSchool(ZYSchoolSelectedViewController* picker,
                                                                                  const ZYSchool& school)
{
    m_school = school;
    m_element->setValue(school.S_Name);
    // Pops only while the picker is the top screen. Otherwise the pop would remove whichever
    // screen had taken its place.
    NavigationController* nav = navigationController();
    if (nav && picker && nav->topViewController() == picker)
        nav->popViewControllerAnimated(true);
}

// --- submitting -------------------------------------------------------------------------------

QString ZYSchoolEstimationViewController::handleErrorBeforeSubmitting(const QVariantMap& values)
{
    // Returns the message for the first required field that is blank, in form order, or an empty
    // text when all three are filled. With a name but neither region nor phone, the user sees
    // "所在地区不能为空" first and the phone message only on the next try.
    if (isBlank(values, "UserFullname"))
        return QStringLiteral("姓名不能为空");
    if (isBlank(values, "UserProvince"))
        return QStringLiteral("所在地区不能为空");
    if (isBlank(values, "UserTel"))
        return QStringLiteral("电话不能为空");
    return {};
}

ZYFreeEstimateForm ZYSchoolEstimationViewController::formFromValues(const QVariantMap& values,
                                                                    const std::optional<ZYSchool>& school)
{
    ZYFreeEstimateForm form;
    form.UserFullname = textValue(values, "UserFullname");
    form.UserProvince = textValue(values, "UserProvince");
    form.UserTel = textValue(values, "UserTel");
    form.ApplySchool_Spec = textValue(values, "ApplySchool_Spec");
    form.gra_SchoolName = textValue(values, "gra_SchoolName");
    form.gra_Specialty = textValue(values, "gra_Specialty");
    // An absent value converts to 0, the same number the year and month row gives while nothing is
    // chosen.
    form.gra_Time = values.value(QStringLiteral("gra_Time")).toInt();
    form.gra_Time_month = values.value(QStringLiteral("gra_Time_month")).toInt();
    form.gra_AvgScore = textValue(values, "gra_AvgScore");
    // Name and id are set together from the same school, so they cannot disagree. Without a school
    // both keep the form's defaults.
    if (school) {
        form.ApplySchool_Name = school->S_Name;
        form.ApplySchool_id = school->ContentID;
    }
    return form;
}

void ZYSchoolEstimationViewController::submit()
{
    // One request at a time: m_request stays set until requestFinished() or requestFailed() clears
    // it, so repeated taps send nothing more.
    if (m_request || m_closed)
        return;
    // Editing ends before the values are read, so they are not collected while a field is still
    // being edited.
    endEditing();
    QVariantMap values;
    fetchValuesIntoObject(values);
    const QString problem = handleErrorBeforeSubmitting(values);
    if (!problem.isEmpty()) {
        // Carries no kSubmittedAlertTag, so closing it neither dials nor leaves the screen, and
        // the user can correct the form.
        showAlert(new kit::AlertView(QString(), problem, this, QStringLiteral("确定")));
        return;
    }
    m_request = formFromValues(values, m_school).submit(this);
    kit::ProgressHUD* h = hud();
    if (!h)
        return;
    // The HUD is reused between attempts. After a failure it still has the custom image mode and
    // the detail text, so both are reset before it is shown.
    h->setMode(kit::ProgressHUD::Mode::Indeterminate);
    h->setLabelText(QStringLiteral("正在提交..."));
    h->setDetailsLabelText(QString());
    h->show(true);
}

// Creates the HUD on first use and returns the same one while it exists. Its host is chosen at
// that moment: the navigation controller's view if there is one, else this screen's own.
kit::ProgressHUD* ZYSchoolEstimationViewController::hud()
{
    if (!m_hud) {
        NavigationController* nav = navigationController();
        QWidget* host = nav ? static_cast<QWidget*>(nav->view()) : static_cast<QWidget*>(view());
        m_hud = new kit::ProgressHUD(host);
    }
    return m_hud;
}

void ZYSchoolEstimationViewController::showAlert(kit::AlertView* alert)
{
    // Detaches the previous alert, so a late click on it cannot reach this controller once another
    // alert has replaced it.
    if (m_alert)
        m_alert->setDelegate(nullptr);
    m_alert = alert;
    alert->show();
}

void ZYSchoolEstimationViewController::requestFinished(kit::HttpRequest*)
{
    m_request = nullptr;
    if (m_hud)
        m_hud->hide(true);
    // The button order matters: alertViewClickedButtonAtIndex() takes index 0 as dialling and
    // index 1 as "返回".
    auto* alert = new kit::AlertView(QStringLiteral("您的免费评估已正确提交\n我们会在1个工作日内给您反馈"),
                                     QStringLiteral("您也可以拨打免费电话快速获取结果"), this, QString(),
                                     {QStringLiteral("拨打 ") + hotlineDisplay(), QStringLiteral("返回")});
    alert->setTag(kSubmittedAlertTag);
    alert->setAlertWidth(250);
    alert->setButtonLayout(kit::AlertView::ButtonLayout::Stacked);
    showAlert(alert);
}

void ZYSchoolEstimationViewController::requestFailed(kit::HttpRequest* request)
{
    // Cleared before anything else, so the user can submit again even when no HUD is available.
    m_request = nullptr;
    kit::ProgressHUD* h = hud();
    if (!h)
        return;
    h->setMode(kit::ProgressHUD::Mode::CustomView);
    h->setCustomImageNamed(QStringLiteral("operation_fail.png"));
    h->setLabelText(QStringLiteral("提交失败"));
    // The detail names the cause: the answer's size, the local service not running, or the network.
    QString detail = kit::ProgressHUD::requestFailureDetail(request);
    if (detail.isEmpty())
        detail = kit::ProgressHUD::requestFailureText(request);
    h->setDetailsLabelText(detail);
    h->show(true);
    h->hideAfterDelay(true, kFailureNoticeSeconds);
}

void ZYSchoolEstimationViewController::alertViewClickedButtonAtIndex(kit::AlertView* alertView, int buttonIndex)
{
    if (alertView->tag() != kSubmittedAlertTag)
        return;
    // Dialling leaves the form open. "返回" only starts the timer, and a second click while it runs
    // does not restart the delay.
    if (buttonIndex == 0)
        dial();
    else if (buttonIndex == 1 && !m_closeTimer.isActive())
        m_closeTimer.start();
}

void ZYSchoolEstimationViewController::dial()
{
    kit::Application::shared()->openURL(QStringLiteral("telprompt://") + hotlineDigits());
}

void ZYSchoolEstimationViewController::backAction()
{
    // The back button and the delayed close after "返回" may both come: the screen goes once.
    m_closeTimer.stop();
    if (m_closed)
        return;
    // A pop removes the top screen, so nothing happens while another one covers this. m_closed is
    // still false then, and a later back action works as usual.
    NavigationController* nav = navigationController();
    if (!nav || nav->topViewController() != this)
        return;
    // Set before the pop, so a repeated back action or a submit arriving during the transition is
    // ignored.
    m_closed = true;
    endEditing();
    if (m_comeFromHome) {
        // The fade supplies the motion here, so the pop itself runs without animation. The other
        // branch uses the navigation controller's own.
        nav->view()->addTransition(Transition::fade(kTransitionSeconds, Transition::Subtype::FromTop));
        nav->popViewControllerAnimated(false);
    } else {
        nav->popViewControllerAnimated(true);
    }
}
