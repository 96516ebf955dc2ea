// The free admission-estimate form: its rows, pickers, checks, what reaches the service, and
// how it closes.
#include "SettingsFixture.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "headlines/service/ZYFreeEstimateForm.h"
#include "kit/core/Clock.h"
#include "kit/form/EntryElement.h"
#include "kit/form/LabelElement.h"
#include "kit/form/RootElement.h"
#include "kit/form/Section.h"
#include "kit/ui/Button.h"
#include "data/ZYDataController.h"
#include "kit/platform/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "settings/QProvinceElement.h"
#include "settings/QYearMonthElement.h"
#include "settings/ZYSchoolEstimationViewController.h"
#include "settings/ZYSettingsInstall.h"
#include "schools/ZYSchoolSelectedViewController.h"

#include <QJsonObject>
#include <QSignalSpy>

using namespace settings_test;
using kit::form::EntryElement;

namespace {

// The two ids differ so that a test can tell which one is sent: the form posts ContentID, so
// ApplySchool_id is expected to be 4321 and not 166027.
ZYSchool school()
{
    ZYSchool s;
    s.IndexID = 166027;
    s.ContentID = 4321;
    s.S_Name = QStringLiteral("哈佛大学");
    return s;
}

// The cast gives null when the key is unknown or its element has another type. Callers use the
// result without a check, so the key and T have to match the form's rows.
template <typename T> T* element(ZYSchoolEstimationViewController* form, const char* key)
{
    return qobject_cast<T*>(form->root()->elementWithKey(QLatin1String(key)));
}

void type(ZYSchoolEstimationViewController* form, const char* key, const QString& text)
{
    element<EntryElement>(form, key)->setTextValue(text);
}

// Fills the three values without which submit() stops at an alert: name, region and telephone. The
// region is set through its own element type, as it is picked from a wheel and not typed.
void fillRequired(ZYSchoolEstimationViewController* form)
{
    type(form, "UserFullname", QStringLiteral("张三"));
    element<QProvinceElement>(form, "UserProvince")->setProvinceValue(QStringLiteral("北京"));
    type(form, "UserTel", QStringLiteral("13800000000"));
}

// Scrolls the element's row into view and touches it; its cell, null when it did not show.
kit::ui::TableViewCell* tapRow(ZYSchoolEstimationViewController* form, const char* key)
{
    kit::form::Element* e = form->root()->elementWithKey(QLatin1String(key));
    const kit::ui::IndexPath ip = form->indexPathForElement(e);
    form->tableView()->scrollToRowAtIndexPath(ip, kit::ui::TableViewScrollPosition::Middle, false);
    if (!QTest::qWaitFor([form, ip] { return form->tableView()->cellForRowAtIndexPath(ip) != nullptr; }))
        return nullptr;
    form->tableView()->tapRowAtIndexPath(ip);
    return e->cell();
}

// Both lines of the notice must match on an overlay that is shown now; a hidden one with the same
// texts does not count, which lets a test wait for the notice to go. The default detail is the
// network one, and failedSubmissionNamesTheCause passes others.
bool failureNoticeShown(QWidget* host, const QString& detail = QStringLiteral("请检查您的网络是否正常"))
{
    for (kit::ProgressHUD* h : kit::ProgressHUD::allHUDsForView(host)) {
        if (h->isShown() && h->labelText() == QStringLiteral("提交失败") && h->detailsLabelText() == detail)
            return true;
    }
    return false;
}

} // namespace

// Each test function runs once per data row with init() before and cleanup() after it, so each row
// gets a started service and a new form. The form is followed through m_form, while m_screen holds
// the window and the navigation stack.
class tst_SchoolEstimation : public QObject {
    Q_OBJECT
    Service m_service;
    Screen m_screen;
    // Turns null by itself when the form is destroyed. cleanup() relies on that to leave a dead
    // form alone, and two tests use it to see that the form, with its close timer, is gone.
    QPointer<ZYSchoolEstimationViewController> m_form;

    ZYSchoolEstimationViewController* show(ZYSchoolEstimationViewController* form)
    {
        // m_form is set before the form goes on screen, so cleanup() can still dismiss its alert
        // when a check fails early. Tests that push a form themselves set m_form by hand.
        m_form = form;
        m_screen.show(form);
        return form;
    }

    // A whole round with the service; the form stays on screen.
    bool submitAndWait(ZYSchoolEstimationViewController* form)
    {
        // submit() raises isSubmitting() before it returns, so the wait can't end before the
        // request has begun. True means that the round has ended, not that it succeeded: a form
        // stopped by a required check gives true at once, and a failed request gives it too.
        form->submit();
        return QTest::qWaitFor([form] { return !form->isSubmitting(); }, 15000);
    }

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        ZYScreenOpeners::reset();
        kit::Application::shared()->setCapturesOpenedURLs(true);
        // Answers the question before a call with yes at once, so that touching the dial button
        // goes straight through to the captured address with no dialog to serve.
        kit::Application::shared()->setCallConfirmHook([](const QString&, std::function<void(bool)> reply) { reply(true); });
    }
    void cleanup()
    {
        // The alert is dismissed while its form still exists. Buttons count from 0, so -1 names
        // none of them, neither the dial button nor the one that goes back.
        if (m_form && m_form->lastAlert())
            m_form->lastAlert()->dismissWithClickedButtonIndex(-1, false);
        m_screen.close();
        // Returning to the test runner may leave deleteLater() calls waiting; delivering them here
        // destroys the closed screens before the clock, the openers and the service are taken
        // away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The graduation tests fix the clock; left fixed, it would move the years offered in later
        // tests.
        kit::Clock::reset();
        ZYScreenOpeners::reset();
        kit::Application::shared()->clearOpenedURLs();
        kit::Application::shared()->setCallConfirmHook({});
        m_service.stop();
    }

    void rowsAndTitles()
    {
        auto* form = show(new ZYSchoolEstimationViewController);
        QCOMPARE(form->title(), QStringLiteral("学校定位免费评估"));
        const QList<kit::form::Section*> sections = form->root()->sections();
        QCOMPARE(sections.size(), 4);
        QStringList titles;
        // Each section becomes one text, its title, a colon, then its rows joined with commas, so
        // a single comparison covers the number, order and titles of sections and rows. The first
        // section has neither title nor rows and gives just ":".
        for (kit::form::Section* s : sections) {
            QStringList rows;
            for (kit::form::Element* e : s->elements())
                rows << e->title();
            titles << s->title() + QLatin1Char(':') + rows.join(QLatin1Char(','));
        }
        QCOMPARE(titles, QStringList({QStringLiteral(":"),
                                      QStringLiteral("个人基本信息(标注*号的为必填项):* 姓名,* 所在地区,* 电话"),
                                      QStringLiteral("申请信息:评估的学校,评估的专业"),
                                      QStringLiteral("毕业院校信息:就读大学,就读专业,毕业年份,平均分/GPA")}));
        QCOMPARE(form->element()->value(), QStringLiteral("请选择"));
        QCOMPARE(element<EntryElement>(form, "UserTel")->keyboardType(),
                 kit::ui::TextField::KeyboardType::NumbersAndPunctuation);
        QVERIFY(!m_screen.nav->isToolbarHidden());
        QCOMPARE(form->submitButton()->currentTitle(), QStringLiteral("提交"));
    }

    // The checks run name, region, telephone and stop at the first miss: with all three empty just
    // the name is reported. An empty message column marks a row that passes and must reach the
    // service.
    void requiredChecksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << "" << "" << "" << QStringLiteral("姓名不能为空");
        // One blank counts as empty for the name and the telephone, while a name of two blanks is
        // let through, as the last row shows.
        QTest::newRow("a single blank name") << " " << "北京" << "1" << QStringLiteral("姓名不能为空");
        QTest::newRow("name only") << "张三" << "" << "" << QStringLiteral("所在地区不能为空");
        QTest::newRow("no region, telephone given") << "张三" << "" << "1" << QStringLiteral("所在地区不能为空");
        QTest::newRow("no telephone") << "张三" << "北京" << "" << QStringLiteral("电话不能为空");
        QTest::newRow("a blank telephone") << "张三" << "北京" << " " << QStringLiteral("电话不能为空");
        QTest::newRow("two blanks pass") << "  " << "北京" << "1" << QString();
    }
    void requiredChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, region);
        QFETCH(QString, tel);
        QFETCH(QString, message);
        auto* form = show(new ZYSchoolEstimationViewController);
        type(form, "UserFullname", name);
        // An empty column leaves the region unset instead of setting an empty text; unset is the
        // state of a form whose wheel was not touched.
        if (!region.isEmpty())
            element<QProvinceElement>(form, "UserProvince")->setProvinceValue(region);
        type(form, "UserTel", tel);
        const int before = int(m_service.server->estimateSubmissions().size());
        form->submit();
        if (message.isEmpty()) {
            QVERIFY(form->isSubmitting());
            QTRY_VERIFY_WITH_TIMEOUT(!form->isSubmitting(), 15000);
            QCOMPARE(m_service.server->estimateSubmissions().size(), before + 1);
            return;
        }
        QVERIFY(!form->isSubmitting());
        QVERIFY(form->lastAlert() && form->lastAlert()->isVisible());
        QCOMPARE(form->lastAlert()->title(), QString());
        QCOMPARE(form->lastAlert()->message(), message);
        QCOMPARE(form->lastAlert()->numberOfButtons(), 1);
        QCOMPARE(form->lastAlert()->buttonTitleAtIndex(0), QStringLiteral("确定"));
        QCoreApplication::processEvents();
        QCOMPARE(m_service.server->estimateSubmissions().size(), before);
    }

    void graduationYearsFollowTheClock_data()
    {
        QTest::addColumn<int>("year");
        QTest::newRow("2026") << 2026;
        QTest::newRow("2013") << 2013;
    }
    void graduationYearsFollowTheClock()
    {
        QFETCH(int, year);
        // The clock has to be fixed before the years are asked for. Noon UTC on 1 June is far
        // enough from New Year that no time zone can move it into another year.
        kit::Clock::setFixed(QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC));
        QList<int> expected;
        // Eight years are offered, from four back to three ahead: 2026 gives 2022 to 2029, 2013
        // gives 2009 to 2016.
        for (int y = year - 4; y <= year + 3; ++y)
            expected << y;
        QCOMPARE(QYearMonthEntryTableViewCell::graduationYears(), expected);

        auto* form = show(new ZYSchoolEstimationViewController);
        auto* cell = qobject_cast<QYearMonthEntryTableViewCell*>(tapRow(form, "graYearAndMonth"));
        QVERIFY(cell && cell->pickerView());
        kit::form::PickerView* picker = cell->pickerView();
        QCOMPARE(picker->numberOfComponents(), 2);
        // Row 0 of both wheels is the placeholder, so there are 8 + 1 year rows and 12 + 1 month
        // rows. Year row r stands for year - 5 + r: row 1 is year - 4, row 8 is year + 3.
        QCOMPARE(picker->numberOfRowsInComponent(0), 9);
        QCOMPARE(picker->numberOfRowsInComponent(1), 13);
        QCOMPARE(picker->titleForRowInComponent(0, 0), QStringLiteral("请选择"));
        QCOMPARE(picker->titleForRowInComponent(1, 0), QStringLiteral("%1年").arg(year - 4));
        QCOMPARE(picker->titleForRowInComponent(8, 0), QStringLiteral("%1年").arg(year + 3));
        QCOMPARE(picker->titleForRowInComponent(12, 1), QStringLiteral("12月"));
        QCOMPARE(picker->rectForComponent(0).width(), 120.0);
        QCOMPARE(picker->selectionBandForComponent(1).height(), 50.0);
    }

    // -1 leaves a wheel alone and 0 picks its placeholder. The row shows a date once both parts
    // are chosen, yet each part is sent on its own: a year alone shows 请选择 but goes out as 2024
    // with month 0.
    void yearAndMonthShowAndSend_data()
    {
        QTest::addColumn<int>("yearRow");
        QTest::addColumn<int>("monthRow");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sentYear");
        QTest::addColumn<int>("sentMonth");
        QTest::newRow("untouched") << -1 << -1 << QStringLiteral("请选择") << 0 << 0;
        QTest::newRow("year only") << 3 << -1 << QStringLiteral("请选择") << 2024 << 0;
        QTest::newRow("month only") << -1 << 7 << QStringLiteral("请选择") << 0 << 7;
        // With the clock at 2026 the wheel starts at 2022 in row 1, so row 3 is 2024; a month's
        // row is its number.
        QTest::newRow("both") << 3 << 7 << QStringLiteral("2024年7月") << 2024 << 7;
        QTest::newRow("year taken back") << 0 << 7 << QStringLiteral("请选择") << 0 << 7;
    }
    void yearAndMonthShowAndSend()
    {
        QFETCH(int, yearRow);
        QFETCH(int, monthRow);
        QFETCH(QString, shown);
        QFETCH(int, sentYear);
        QFETCH(int, sentMonth);
        kit::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)); // years 2022-2029
        auto* form = show(new ZYSchoolEstimationViewController);
        fillRequired(form);
        auto* graduation = element<QYearMonthElement>(form, "graYearAndMonth");
        int changes = 0;
        graduation->onValueChanged = [&changes](EntryElement*) { ++changes; };
        auto* cell = qobject_cast<QYearMonthEntryTableViewCell*>(tapRow(form, "graYearAndMonth"));
        QVERIFY(cell && cell->pickerView());
        QVERIFY(cell->isHighlighted());
        // Taking a year back needs one to take back: 2024 is picked first, then row 0 below clears
        // it.
        if (yearRow == 0)
            cell->pickerView()->pickRowInComponent(3, 0);
        if (yearRow >= 0)
            cell->pickerView()->pickRowInComponent(yearRow, 0);
        if (monthRow >= 0)
            cell->pickerView()->pickRowInComponent(monthRow, 1);
        QCOMPARE(cell->detailTextLabel()->text(), shown);
        QCOMPARE(graduation->valueDescription(), shown);
        // "year taken back" makes two year picks and one month pick, 3 changes; "both" makes 1 + 1
        // = 2; "untouched" makes none.
        QCOMPARE(changes, (yearRow == 0 ? 2 : yearRow > 0 ? 1 : 0) + (monthRow >= 0 ? 1 : 0));
        cell->endPicking();
        QVERIFY(!cell->pickerView());
        QVERIFY(!cell->isHighlighted());

        QVERIFY(submitAndWait(form));
        const QJsonObject sent = m_service.server->estimateSubmissions().last();
        // Both numbers travel as text, an unchosen part as "0"; toString() would give an empty
        // string for a JSON number and the comparison would fail.
        QCOMPARE(sent.value(QStringLiteral("gra_Time")).toString(), QString::number(sentYear));
        QCOMPARE(sent.value(QStringLiteral("gra_Time_month")).toString(), QString::number(sentMonth));
        // One row feeds two fields, so its own key is not among those sent.
        QVERIFY(!sent.contains(QStringLiteral("graYearAndMonth")));
    }

    void regionWheelFromTheResource()
    {
        auto* form = show(new ZYSchoolEstimationViewController);
        auto* region = element<QProvinceElement>(form, "UserProvince");
        auto* cell = qobject_cast<QProvinceEntryTableViewCell*>(tapRow(form, "UserProvince"));
        QVERIFY(cell && cell->pickerView());
        const QStringList names = cell->provinceValues();
        QCOMPARE(names.size(), 34); // GB/T 2260: 11 北京 ... 82 澳门
        QCOMPARE(names.first(), QStringLiteral("北京"));
        QCOMPARE(names.at(8), QStringLiteral("上海"));
        QCOMPARE(names.last(), QStringLiteral("澳门"));
        // The placeholder takes row 0, so a region's row is its index plus one: 上海 is names.at(8)
        // and wheel row 9, 澳门 is index 33 and row 34.
        QCOMPARE(cell->pickerView()->numberOfRowsInComponent(0), 35);
        QCOMPARE(cell->pickerView()->titleForRowInComponent(0, 0), QStringLiteral("请选择"));
        cell->pickerView()->pickRowInComponent(9, 0);
        QCOMPARE(region->provinceValue(), std::optional<QString>(QStringLiteral("上海")));
        QCOMPARE(cell->detailTextLabel()->text(), QStringLiteral("上海"));
        cell->pickerView()->pickRowInComponent(0, 0);
        // Back on the placeholder the region has no value at all, not an empty text, and so its
        // key is left out of the fetched values.
        QVERIFY(!region->provinceValue());
        QCOMPARE(cell->detailTextLabel()->text(), QStringLiteral("请选择"));
        QVariantMap values;
        form->fetchValuesIntoObject(values);
        QVERIFY(!values.contains(QStringLiteral("UserProvince")));
        // The picker comes back on the chosen region.
        cell->pickerView()->pickRowInComponent(34, 0);
        cell->endPicking();
        QCOMPARE(tapRow(form, "UserProvince"), cell);
        QVERIFY(cell->pickerView());
        QCOMPARE(cell->pickerView()->selectedRowInComponent(0), 34);
    }

    void sentFields_data()
    {
        QTest::addColumn<bool>("withSchool");
        QTest::newRow("without a school") << false;
        QTest::newRow("with a school") << true;
    }
    void sentFields()
    {
        QFETCH(bool, withSchool);
        auto* form = show(withSchool ? new ZYSchoolEstimationViewController(school()) : new ZYSchoolEstimationViewController);
        QCOMPARE(form->element()->value(), withSchool ? QStringLiteral("哈佛大学") : QStringLiteral("请选择"));
        fillRequired(form);
        type(form, "ApplySchool_Spec", QStringLiteral("计算机"));
        type(form, "gra_AvgScore", QStringLiteral("3.8"));
        QVERIFY(submitAndWait(form));
        const QJsonObject sent = m_service.server->estimateSubmissions().last();
        // Lists the whole set, so an extra key fails as well as a missing one. The graduation
        // fields are in it although their row is untouched, while the two school fields belong to
        // a form that was given a school.
        QStringList expected{QStringLiteral("UserFullname"), QStringLiteral("UserProvince"), QStringLiteral("UserTel"),
                             QStringLiteral("ApplySchool_Spec"), QStringLiteral("gra_Time"),
                             QStringLiteral("gra_Time_month"), QStringLiteral("gra_AvgScore"), QStringLiteral("channel")};
        if (withSchool)
            expected << QStringLiteral("ApplySchool_Name") << QStringLiteral("ApplySchool_id");
        QStringList keys = sent.keys();
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
        QCOMPARE(sent.value(QStringLiteral("UserFullname")).toString(), QStringLiteral("张三"));
        QCOMPARE(sent.value(QStringLiteral("UserProvince")).toString(), QStringLiteral("北京"));
        QCOMPARE(sent.value(QStringLiteral("ApplySchool_Spec")).toString(), QStringLiteral("计算机"));
        QCOMPARE(sent.value(QStringLiteral("channel")).toString(), QStringLiteral("免费评估-plenxapp-iPhone"));
        if (withSchool) {
            QCOMPARE(sent.value(QStringLiteral("ApplySchool_Name")).toString(), QStringLiteral("哈佛大学"));
            QCOMPARE(sent.value(QStringLiteral("ApplySchool_id")).toString(), QStringLiteral("4321"));
        }
    }

    void textsTravelEncodedTwice()
    {
        QVariantMap values{{"UserFullname", QStringLiteral("张")}, {"UserProvince", QStringLiteral("北京")},
                           {"UserTel", QStringLiteral("1")}, {"gra_Time", 0}, {"gra_Time_month", 0}};
        const ZYFreeEstimateForm form = ZYSchoolEstimationViewController::formFromValues(values, school());
        // E5 turns into %C3%A5, BC into %C2%BC and A0 into %C2%A0, so the three bytes of 张 become
        // six in the body. Encoding once would give %E5%BC%A0 and fail the check.
        const QByteArray body = form.body();
        // 张 is E5 BC A0; each byte is read as a Latin-1 character and that text goes as UTF-8.
        QVERIFY(body.contains("UserFullname=%C3%A5%C2%BC%C2%A0&"));
        QVERIFY(body.contains("ApplySchool_id=4321"));
        QVERIFY(body.contains("gra_Time=0&gra_Time_month=0"));
    }

    void failuresKeepTheFormForAnotherTry_data()
    {
        QTest::addColumn<int>("kind"); // 0: a 500, 1: a dropped connection, 2: no answer in time
        QTest::newRow("500") << 0;
        QTest::newRow("dropped connection") << 1;
        QTest::newRow("long delay") << 2;
    }
    void failuresKeepTheFormForAnotherTry()
    {
        QFETCH(int, kind);
        plenx::service::Fault fault;
        if (kind == 0)
            fault.status = 500;
        else if (kind == 1)
            fault.dropConnection = true;
        else
            fault.delayMs = 3000;
        // The client gives up after 0.5 seconds while the answer is held back for 3, so the wait
        // ends in a timeout long before the 15 seconds of submitAndWait().
        if (kind == 2)
            ZYContentService::setRequestTimeoutSeconds(0.5);
        m_service.fault(QStringLiteral("setFreeEstimate"), fault);
        auto* form = show(new ZYSchoolEstimationViewController(school()));
        fillRequired(form);
        type(form, "gra_SchoolName", QStringLiteral("复旦大学"));
        const int before = int(m_service.server->estimateSubmissions().size());
        QVERIFY(submitAndWait(form));
        QVERIFY(failureNoticeShown(m_screen.nav->view()));
        QVERIFY(!form->lastAlert() || !form->lastAlert()->isVisible());
        QCOMPARE(m_screen.top(), form);
        // The typed texts, the region and the school must still be in the form, because the second
        // try below submits it without filling anything in again.
        QCOMPARE(element<EntryElement>(form, "UserFullname")->textValue(), QStringLiteral("张三"));
        QCOMPARE(element<EntryElement>(form, "gra_SchoolName")->textValue(), QStringLiteral("复旦大学"));
        QCOMPARE(element<QProvinceElement>(form, "UserProvince")->provinceValue(), std::optional<QString>(QStringLiteral("北京")));
        QCOMPARE(form->element()->value(), QStringLiteral("哈佛大学"));
        // The notice goes after its second.
        QTRY_VERIFY_WITH_TIMEOUT(!failureNoticeShown(m_screen.nav->view()), 5000);

        m_service.server->clearFaults();
        ZYContentService::setRequestTimeoutSeconds(0);
        QVERIFY(submitAndWait(form));
        QVERIFY(form->lastAlert() && form->lastAlert()->isVisible());
        QCOMPARE(form->lastAlert()->tag(), int(ZYSchoolEstimationViewController::kSubmittedAlertTag));
        // One more in all, not two: the failed try must not have been recorded, not even the one
        // whose answer was merely late.
        QCOMPARE(m_service.server->estimateSubmissions().size(), before + 1);
        QCOMPARE(m_service.server->estimateSubmissions().last().value(QStringLiteral("gra_SchoolName")).toString(),
                 QStringLiteral("复旦大学"));
    }

    // The failure overlay's detail says why: the network only when it is to blame.
    void failedSubmissionNamesTheCause_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("detail"); // empty: the one makeFail gives
        QTest::newRow("dropped connection") << Failure::Dropped << QStringLiteral("请检查您的网络是否正常");
        QTest::newRow("over the answer limit") << Failure::TooLarge << QStringLiteral("内容过大，无法显示");
        QTest::newRow("local service not running") << Failure::ServiceDown << QString();
    }
    void failedSubmissionNamesTheCause()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, detail);
        // The cause is set up before the form exists. makeFail() returns the detail line to
        // expect, used just for the row with an empty column; the other rows state their own text.
        const QString down = makeFail(m_service, QStringLiteral("setFreeEstimate"), failure);
        if (detail.isEmpty())
            detail = down;
        auto* form = show(new ZYSchoolEstimationViewController(school()));
        fillRequired(form);
        QVERIFY(submitAndWait(form));
        QVERIFY(failureNoticeShown(m_screen.nav->view(), detail));
        QVERIFY(!form->lastAlert() || !form->lastAlert()->isVisible());
        QCOMPARE(m_screen.top(), form);
    }

    void submittedAlertDialsAndCloses_data()
    {
        QTest::addColumn<bool>("fromHome");
        QTest::newRow("from the home screen") << true;
        QTest::newRow("from a school") << false;
    }
    void submittedAlertDialsAndCloses()
    {
        QFETCH(bool, fromHome);
        auto* form = new ZYSchoolEstimationViewController;
        form->setComeFromHome(fromHome);
        show(form);
        fillRequired(form);
        QVERIFY(form->progressHUD() == nullptr);
        form->submit();
        QVERIFY(form->progressHUD() && form->progressHUD()->isShown());
        QCOMPARE(form->progressHUD()->labelText(), QStringLiteral("正在提交..."));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isSubmitting(), 15000);
        QVERIFY(!form->progressHUD()->isShown());
        kit::AlertView* alert = form->lastAlert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->title(), QStringLiteral("您的免费评估已正确提交\n我们会在1个工作日内给您反馈"));
        QCOMPARE(alert->message(), QStringLiteral("您也可以拨打免费电话快速获取结果"));
        QCOMPARE(alert->numberOfButtons(), 2);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("拨打 400-800-6580"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("返回"));
        QVERIFY(alert->buttonsStacked());
        QCOMPARE(alert->alertWidth(), 250);

        alert->clickButtonAtIndex(0);
        // The button shows the number with dashes, the opened address has them removed:
        // 400-800-6580 becomes tel:4008006580. Dialling leaves the form open.
        QCOMPARE(kit::Application::shared()->openedURLs().value(0).toString(), QStringLiteral("tel:4008006580"));
        QCOMPARE(m_screen.top(), form);

        // The first alert was used up by dialling, so the same form is submitted once more to get
        // a new one with its back button.
        QVERIFY(submitAndWait(form));
        const int transitions = m_screen.nav->view()->transitionCount();
        form->lastAlert()->clickButtonAtIndex(1);
        QVERIFY(form->isClosing());
        QCOMPARE(m_screen.top(), form); // a second first
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.top() == m_screen.root, 5000);
        // From home the close adds one transition to the navigation view, the 0.4 second fade;
        // from a school the count stays as it was. Counting before the click keeps earlier
        // transitions out.
        QCOMPARE(m_screen.nav->view()->transitionCount(), transitions + (fromHome ? 1 : 0));
        if (fromHome) {
            QCOMPARE(m_screen.nav->view()->lastTransition()->type, kit::ui::Transition::Type::Fade);
            QCOMPARE(m_screen.nav->view()->lastTransition()->duration, 0.4);
        }
    }

    void backDuringTheWaitClosesOnce()
    {
        // A screen between, so that a second pop would show.
        m_screen.show(nullptr);
        auto* middle = new kit::ui::ViewController;
        m_screen.nav->pushViewController(middle, false);
        auto* form = new ZYSchoolEstimationViewController;
        m_form = form;
        m_screen.nav->pushViewController(form, false);
        fillRequired(form);
        QVERIFY(submitAndWait(form));
        form->lastAlert()->clickButtonAtIndex(1);
        QVERIFY(form->isClosing());
        form->backAction(); // the user's back touch inside the second
        // Left running, the close begun by button 1 would come a second later, when the form has
        // already gone back, and could take middle off as well.
        QVERIFY(!form->isClosing()); // the delayed close is off
        QTRY_COMPARE(m_screen.top(), middle);
        form->backAction(); // a late call finds the screen gone from the top: nothing more goes
        QTRY_VERIFY(!m_form); // and with it its timer
        QCOMPARE(m_screen.top(), middle);
        // The root and middle are left. A second pop would have made this 1.
        QCOMPARE(m_screen.depth(), 2);
    }

    void timerDiesWithTheScreen()
    {
        auto* form = show(new ZYSchoolEstimationViewController);
        fillRequired(form);
        QVERIFY(submitAndWait(form));
        form->lastAlert()->clickButtonAtIndex(1);
        QVERIFY(form->isClosing());
        // This pop goes past the form's own backAction(), so the delayed close is not cancelled
        // there; destroying the form has to end it.
        m_screen.nav->popToRootViewControllerAnimated(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!m_form); // the timer went with it
        QCOMPARE(m_screen.top(), m_screen.root);
        QCOMPARE(m_screen.depth(), 1);
    }

    void openedFromASchoolsOverview()
    {
        // init() cleared the openers, so the settings' own are installed for this test; cleanup()
        // clears them again.
        installSettingsOpeners();
        m_screen.show(nullptr);
        // The catalogue of the test home has the school of the overview.
        const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
        QVERIFY(!schools.isEmpty());
        const ZYSchool s = schools.first();
        // The opener is given the IndexID, yet the form shows the name and sends the ContentID, so
        // the school has to be looked up in the catalogue between the two.
        QVERIFY(ZYScreenOpeners::openFreeEstimate(s.IndexID, m_screen.nav));
        QTRY_VERIFY(qobject_cast<ZYSchoolEstimationViewController*>(m_screen.top()));
        auto* form = qobject_cast<ZYSchoolEstimationViewController*>(m_screen.top());
        m_form = form;
        QVERIFY(!form->comeFromHome());
        QCOMPARE(form->element()->value(), s.S_Name);
        fillRequired(form);
        QVERIFY(submitAndWait(form));
        const QJsonObject sent = m_service.server->estimateSubmissions().last();
        QCOMPARE(sent.value(QStringLiteral("ApplySchool_Name")).toString(), s.S_Name);
        QCOMPARE(sent.value(QStringLiteral("ApplySchool_id")).toString(), QString::number(s.ContentID));
    }

    void schoolRowOpensThePicker()
    {
        auto* form = show(new ZYSchoolEstimationViewController);
        const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
        QVERIFY(schools.size() > 1);
        kit::ui::TableViewCell* row = tapRow(form, "ApplySchool_Name");
        QVERIFY(row);
        QCOMPARE(row->accessoryType(), kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto* picker = qobject_cast<ZYSchoolSelectedViewController*>(m_screen.top());
        QVERIFY(picker);
        QCOMPARE(picker->delegate(), static_cast<ZYSchoolSelectedDelegate*>(form));
        // Calls the delegate method for a choice directly, without touching a row of the picker.
        // The form must then come back on top with the name in both its element and the row still
        // on screen.
        form->schoolSelectedViewControllerSelectedSchool(picker, schools.at(1));
        QTRY_COMPARE(m_screen.top(), form);
        QCOMPARE(form->element()->value(), schools.at(1).S_Name);
        QCOMPARE(row->detailTextLabel()->text(), schools.at(1).S_Name);
        fillRequired(form);
        QVERIFY(submitAndWait(form));
        const QJsonObject sent = m_service.server->estimateSubmissions().last();
        QCOMPARE(sent.value(QStringLiteral("ApplySchool_Name")).toString(), schools.at(1).S_Name);
        QCOMPARE(sent.value(QStringLiteral("ApplySchool_id")).toString(), QString::number(schools.at(1).ContentID));
    }

    void entriesFollowTyping()
    {
        auto* form = show(new ZYSchoolEstimationViewController);
        auto* name = element<EntryElement>(form, "UserFullname");
        auto* cell = qobject_cast<kit::form::EntryTableViewCell*>(name->cell());
        QVERIFY(cell);
        // Text set in the field reaches the element with no end of editing or submit, the opposite
        // way to type().
        cell->textField()->setText(QStringLiteral("李四"));
        QCOMPARE(name->textValue(), QStringLiteral("李四"));
        QVariantMap values;
        form->fetchValuesIntoObject(values);
        QCOMPARE(values.value(QStringLiteral("UserFullname")).toString(), QStringLiteral("李四"));
        QVERIFY(!values.contains(QStringLiteral("UserTel"))); // empty entries write nothing
        QVERIFY(!values.contains(QStringLiteral("ApplySchool_Name"))); // the label row writes nothing
    }
};

QTEST_MAIN(tst_SchoolEstimation)
#include "tst_SchoolEstimation.moc"
