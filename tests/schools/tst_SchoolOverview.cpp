// The school overview: its facts from the record, collect and subscribe against the user store,
// the share sheet and its texts.
#include "headlines/HeadlinesFixture.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYDataController.h"
#include "kit/automation/Driver.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "schools/ZYSchoolDetailViewController.h"
#include "schools/ZYSchoolOverviewViewController.h"
#include "support/ShareEditorCatch.h"

#include <QApplication>
#include <QtTest>
#include <cmath>

using namespace kit::ui;

namespace {

// Milliseconds that a polling check may run before it fails. QTRY_VERIFY_WITH_TIMEOUT returns as
// soon as its condition holds, so the length costs time only when a test is failing.
constexpr int kWait = 10000;

// The smallest record the tests start from: an id, names and a page address, but nothing that
// gives a fact row. factsKeepTheirOrderAndWidths relies on that and expects an empty list for it,
// so setting a fact field here would break that check. Each test sets what it needs on its own
// copy.
ZYSchool baseSchool()
{
    ZYSchool s;
    s.IndexID = 166027;
    // The "&" is there for shareTexts: it must come out as "&amp;" in the HTML mail body and stay
    // plain in the subject, the SMS and the social network text.
    s.E_Name = QStringLiteral("Texas A & M University");
    s.E_Name_s = QStringLiteral("Texas A&M");
    s.S_Name = QStringLiteral("德州农工大学");
    s.URL = QStringLiteral("http://school.plenx.example/school/166027.html");
    return s;
}

// Drops the values, so a test can compare which rows exist and in what order in a single check.
QStringList keys(const QList<ZYSchoolFact>& facts)
{
    QStringList out;
    for (const ZYSchoolFact& f : facts)
        out << f.key;
    return out;
}

// Returns the value of the first fact with this key, or the marker "<absent>". The marker lets one
// text column of a data table say "no row", and it tells a missing row from a row whose value is
// empty.
QString valueOf(const QList<ZYSchoolFact>& facts, const QString& key)
{
    for (const ZYSchoolFact& f : facts)
        if (f.key == key)
            return f.value;
    return QStringLiteral("<absent>");
}

// Rows as "key: value", in order.
QStringList shownRows(const QList<ZYSchoolFact>& facts)
{
    QStringList out;
    // Values are joined as they are, so a U+2028 line separator inside a cost value stays in the
    // text and has to appear in the expected strings too.
    for (const ZYSchoolFact& f : facts)
        out << f.key + QStringLiteral(": ") + f.value;
    return out;
}

} // namespace

// Checks the overview on two levels. Facts, cost rows and share texts are worked out from records
// built in the test, without a window. Collecting, subscribing, sharing and the estimate run on a
// real detail screen that showOverview puts into m_window. Qt Test calls init before and cleanup
// after each test function and each of its data rows, so the service is started afresh every time.
class SchoolOverviewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A failed QVERIFY in init makes Qt Test skip the test function, so no test runs against a
        // service that did not start.
        QVERIFY(m_service.start());
        ZYScreenOpeners::reset();
    }
    void cleanup()
    {
        // The window goes before the service, so its screens are torn down while the service they
        // use is still running.
        m_window.reset();
        m_service.stop();
        // The estimate test installs an opener that refers to one of its local variables. That
        // variable is gone by now, so the opener must not survive into the next test.
        ZYScreenOpeners::reset();
    }

    // Each row sets one field of the base record from text and names the fact to look at. The
    // first column selects the branch in facts(), and the last is the value expected there.
    void facts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown"); // "<absent>": no row
        QTest::newRow("state with code") << "state" << "马萨诸塞州|MA" << "所在州" << "马萨诸塞州(MA)";
        QTest::newRow("state alone") << "state" << "马萨诸塞州|" << "所在州" << "马萨诸塞州";
        QTest::newRow("ranked") << "USnews_Pm" << "12" << "U.S.News排名" << "12";
        // The row name says what this number means in the record: no rank. It must lead to no row
        // at all instead of being shown as a rank.
        QTest::newRow("unranked") << "USnews_Pm" << "99999999" << "U.S.News排名" << "<absent>";
        // The rate is a fraction shown as a percentage with one decimal: 0.5 gives "50.0%",
        // keeping the zero, and 0.253 gives "25.3%".
        QTest::newRow("rate half") << "admission_rate" << "0.5" << "学校录取率" << "50.0%";
        QTest::newRow("rate rounded") << "admission_rate" << "0.253" << "学校录取率" << "25.3%";
        // Text that is no number must drop the row; treating it as 0 would claim a rate of 0.0%.
        QTest::newRow("rate unreadable") << "admission_rate" << "n/a" << "学校录取率" << "<absent>";
        // For the numeric fields 0 means "not known", here as well as for the founding year below,
        // so no row may show it.
        QTest::newRow("no TOEFL minimum") << "toefl" << "0" << "TOEFL要求" << "<absent>";
        QTest::newRow("TOEFL minimum") << "toefl" << "80" << "TOEFL要求" << "80";
        QTest::newRow("no founding year") << "foundtime" << "0" << "建校时间" << "<absent>";
        QTest::newRow("tuition") << "tuition" << "45000" << "学费" << "45000";
        QTest::newRow("empty tips") << "Tips" << "" << "最新提示" << "<absent>";
    }
    void facts()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        ZYSchool s = baseSchool();
        // A field name without a branch here leaves the base record unchanged, and the row then
        // checks a school with no facts. A new field in the table therefore needs its own branch.
        if (field == "state") {
            // "马萨诸塞州|MA" splits into the name and the code "MA". "马萨诸塞州|" gives an empty code, and
            // the shown value then has no brackets.
            s.state = text.section('|', 0, 0);
            s.state_s = text.section('|', 1, 1);
        } else if (field == "USnews_Pm") {
            s.USnews_Pm = text;
        } else if (field == "admission_rate") {
            s.admission_rate = text;
        } else if (field == "toefl") {
            s.toefl = text.toInt();
        } else if (field == "foundtime") {
            s.foundtime = text.toInt();
        } else if (field == "tuition") {
            s.tuition = text.toInt();
        } else if (field == "Tips") {
            s.Tips = text;
        }
        QCOMPARE(valueOf(ZYSchoolOverviewViewController::factsForSchool(s), key), shown);
    }

    void factsKeepTheirOrderAndWidths()
    {
        ZYSchool s = baseSchool();
        s.Address = QStringLiteral("地址");
        s.Tips = QStringLiteral("提示");
        s.City = QStringLiteral("Boston");
        s.scholarship = QStringLiteral("有");
        s.foundtime = 1636;
        // The unranked marker sits among known facts here, to show that its row is left out while
        // the five others keep their order.
        s.USnews_Pm = QStringLiteral("99999999");
        ZYSchoolOverviewViewController overview(s);
        QCOMPARE(keys(overview.sectionOneContent()),
                 QStringList({"最新提示", "所在城市", "建校时间", "国际学生奖学金", "地址"}));
        QVERIFY(overview.leftTextWidth() > 0);
        // The two text columns share a fixed width of 280: a left column of 90 would leave 190 for
        // the right one. The left width itself is only required to be above zero.
        QCOMPARE(overview.rightTextWidth(), 280 - overview.leftTextWidth());
        // A record with nothing known lists nothing rather than zeros.
        QVERIFY(ZYSchoolOverviewViewController::factsForSchool(baseSchool()).isEmpty());
    }

    void mapOnlyWithCoordinates_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<bool>("map");
        QTest::newRow("known") << "42.374471" << "-71.118313" << true;
        QTest::newRow("missing") << "" << "" << false;
        // Two zeros are readable numbers, yet they count as "no position" and must not bring up a
        // map.
        QTest::newRow("zero") << "0" << "0" << false;
        // The longitude is fine in this row; one unreadable coordinate is enough to drop the map.
        QTest::newRow("unreadable") << "north" << "-71" << false;
    }
    void mapOnlyWithCoordinates()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(bool, map);
        ZYSchool s = baseSchool();
        s.coord_latitude = latitude;
        s.coord_longitude = longitude;
        ZYSchoolOverviewViewController overview(s);
        QCOMPARE(overview.sections().contains(ZYSchoolOverviewViewController::SectionMap), map);
        // The size is compared as well, so that the map is an addition to the three other sections
        // and does not take the place of one of them: 3 without it, 4 with it.
        QCOMPARE(overview.sections().size(), map ? 4 : 3);
    }

    // The living cost, the SAT average and the rate are the same in every row, set in
    // datedFacts(). Tuition, the year and the key looked up are what varies.
    void datedFacts_data()
    {
        QTest::addColumn<int>("tuition");
        QTest::addColumn<QString>("year"); // "": the catalogue records none
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown"); // "<absent>": no row
        // A dated tuition gains its unit and the year in brackets, while an undated one stays the
        // bare number. The living cost keeps "美元/年" without a year as well, because the unit is
        // already part of its text in the record.
        QTest::newRow("tuition dated") << 53450 << "2020-21" << "学费" << "53450美元/年（2020-21）";
        QTest::newRow("tuition undated") << 53450 << "" << "学费" << "53450";
        // A year on its own must not bring up a row: tuition 0 still means unknown.
        QTest::newRow("no tuition, though dated") << 0 << "2020-21" << "学费" << "<absent>";
        QTest::newRow("living dated") << 53450 << "2013-14" << "生活费" << "17658美元/年（2013-14）";
        QTest::newRow("living undated") << 53450 << "" << "生活费" << "17658美元/年";
        QTest::newRow("SAT dated") << 53450 << "2019-20" << "SAT要求" << "平均1550分（2019-20）";
        QTest::newRow("rate dated") << 53450 << "2019-20" << "学校录取率" << "7.3%（2019-20）";
        QTest::newRow("rate undated") << 53450 << "" << "学校录取率" << "7.3%";
    }
    void datedFacts()
    {
        QFETCH(int, tuition);
        QFETCH(QString, year);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        ZYSchool s = baseSchool();
        s.tuition = tuition;
        s.Life_Fear = QStringLiteral("17658美元/年");
        s.sat = QStringLiteral("平均1550分");
        s.admission_rate = QStringLiteral("0.073");
        ZYSchoolFigures f = ZYSchoolFigures::fromSchool(s);
        // The loop goes through pointers so that the members of f are changed; a braced list of
        // the figures themselves would hold copies. All four get the same year, so the data row
        // decides it whatever fromSchool() filled in.
        for (ZYDatedFigure* d : {&f.tuition, &f.livingCost, &f.satAverage, &f.admissionRate}) {
            d->year = year;
            // An undated figure has neither year nor source, so the two are cleared together.
            d->source = year.isEmpty() ? QString() : QStringLiteral("IPEDS 2013");
        }
        QCOMPARE(valueOf(ZYSchoolOverviewViewController::factsForSchool(s, f), key), shown);
    }

    void costSection_data()
    {
        // NaN stands for "not known" in a column of doubles. It compares unequal even to itself,
        // which is why costSection() asks std::isnan instead of using ==.
        const double none = std::nan("");
        QTest::addColumn<double>("tuition");
        QTest::addColumn<double>("living");
        QTest::addColumn<QStringList>("rows");
        // Worked at the rate of 7.0 that costSection() sets: 53450 × 7 = 374150 and 17658 × 7 =
        // 123606. The total is 53450 + 17658 = 71108 dollars, or 497756 yuan. The total carries no
        // year, as its two parts may come from different ones.
        QTest::newRow("both") << 53450.0 << 17658.0
                              << QStringList{"学费及杂费: 53450美元（2020-21）\u2028约374150元",
                                             "校内生活费: 17658美元（2013-14）\u2028约123606元", "合计: 71108美元\u2028约497756元"};
        // With one part missing the total is unknown too; showing 33502 as the sum would pass half
        // the cost off as the whole.
        QTest::newRow("no living costs") << 33502.0 << none
                                         << QStringList{"学费及杂费: 33502美元（2020-21）\u2028约234514元", "校内生活费: 暂无数据",
                                                        "合计: 暂无数据"};
        QTest::newRow("no tuition") << none << 9855.0
                                    << QStringList{"学费及杂费: 暂无数据", "校内生活费: 9855美元（2013-14）\u2028约68985元",
                                                   "合计: 暂无数据"};
        // Unlike the facts, where an unknown value drops its row, the cost section keeps its three
        // rows and says that there is no data.
        QTest::newRow("neither") << none << none
                                 << QStringList{"学费及杂费: 暂无数据", "校内生活费: 暂无数据", "合计: 暂无数据"};
    }
    void costSection()
    {
        QFETCH(double, tuition);
        QFETCH(double, living);
        // The rate is fixed by the test, so the expected yuan amounts are plain products and do
        // not move with the rate used when nothing is set.
        m_service.home->writeUserSettings(
            QJsonObject{{QStringLiteral("usdToCnyRate"), 7.0}, {QStringLiteral("usdToCnyRateDate"), QStringLiteral("2026-12")}});
        ZYSchoolFigures f;
        f.school = baseSchool();
        // A figure that is not assigned here keeps its default state, which the overview must
        // treat as unknown.
        if (!std::isnan(tuition))
            f.tuition = ZYDatedFigure{tuition, QStringLiteral("2020-21"), QStringLiteral("College Scorecard 2022")};
        if (!std::isnan(living))
            f.livingCost = ZYDatedFigure{living, QStringLiteral("2013-14"), QStringLiteral("IPEDS 2013")};
        ZYSchoolOverviewViewController overview(f);
        // QTEST compares the result with the "rows" column of the current data row, so that column
        // needs no QFETCH of its own.
        QTEST(shownRows(overview.costContent()), "rows");
        // Right below the facts, titled, with the rate it used under it.
        const int section = int(overview.sections().indexOf(ZYSchoolOverviewViewController::SectionCost));
        // indexOf gives -1 for a missing section, so this one comparison checks that the section
        // exists and where it stands. The calls below depend on the index.
        QCOMPARE(section, 1);
        // The table methods are called directly with no table view, so the answers must come from
        // the overview's own data.
        QCOMPARE(overview.tableViewNumberOfRowsInSection(nullptr, section), 3);
        QCOMPARE(overview.tableViewTitleForHeaderInSection(nullptr, section), QStringLiteral("留学费用估算"));
        // The setting "2026-12" is shown as year and month in words, and the rate 7.0 keeps its
        // decimal.
        QCOMPARE(overview.tableViewTitleForFooterInSection(nullptr, section),
                 QStringLiteral("按 2026年12月 汇率 1美元≈7.0人民币"));
        // Section 0 holds the facts, and the rate note must not appear under them.
        QVERIFY(overview.tableViewTitleForFooterInSection(nullptr, 0).isEmpty());
    }

    void costSectionFollowsTheRateSetting()
    {
        // This rate differs from the one in costSection(), which shows that the setting is really
        // read: 1000 × 7.18 = 7180, 500 × 7.18 = 3590 and 1500 × 7.18 = 10770.
        m_service.home->writeUserSettings(QJsonObject{{QStringLiteral("usdToCnyRate"), 7.18},
                                                      {QStringLiteral("usdToCnyRateDate"), QStringLiteral("2027-01")}});
        ZYSchoolFigures f;
        f.school = baseSchool();
        // Only the value is set and the year is left empty, so the expected rows have no year in
        // brackets.
        f.tuition.value = 1000;
        f.livingCost.value = 500;
        ZYSchoolOverviewViewController overview(f);
        QCOMPARE(shownRows(overview.costContent()),
                 (QStringList{"学费及杂费: 1000美元\u2028约7180元", "校内生活费: 500美元\u2028约3590元", "合计: 1500美元\u2028约10770元"}));
        // The month "01" loses its leading zero and the rate keeps both decimals.
        QCOMPARE(overview.tableViewTitleForFooterInSection(nullptr, 1), QStringLiteral("按 2027年1月 汇率 1美元≈7.18人民币"));
    }

    void overviewDatesTheCatalogueFigures()
    {
        // Ohio State in the shipped catalogue: a public university's out-of-state tuition.
        const ZYSchool ohio = ZYDataController::sharedDataController().getSchoolWithIndexID(204796);
        // Checked first, so that a school missing from the catalogue is reported as such and not
        // as a wrong tuition further down.
        QCOMPARE(ohio.IndexID, 204796);
        // Only the school record is handed over, not a set of dated figures as in costSection();
        // the years expected below must be found on the way to the overview.
        ZYSchoolOverviewViewController* overview = showOverview(ohio);
        QVERIFY(overview);
        QCOMPARE(valueOf(overview->sectionOneContent(), QStringLiteral("学费")), QStringLiteral("33502美元/年（2020-21）"));
        QCOMPARE(valueOf(overview->sectionOneContent(), QStringLiteral("学校录取率")), QStringLiteral("68.5%（2019-20）"));
        // This test sets no rate, so the expected yuan are computed from the settings as they
        // stand. Taking the first row relies on tuition leading the cost section.
        QCOMPARE(overview->costContent().first().value, QStringLiteral("33502美元（2020-21）\u2028约%1元")
                                                            .arg(ZYExchangeRate::fromSettings().toYuan(33502)));
        // A total is known only when both parts are, so this also requires a living cost for this
        // school.
        QVERIFY(overview->studyCost().total.known);
    }

    // Compares a text of 12 × 12 = 144 characters with a single one. Exact heights depend on the
    // font, so only a clear gap of more than 60 is asked for.
    void introRowFitsItsText()
    {
        ZYSchool s = baseSchool();
        s.Intro_s = QString(QStringLiteral("这是一段很长的学校简介，")).repeated(12);
        ZYSchoolOverviewViewController longer(s);
        s.Intro_s = QStringLiteral("短");
        ZYSchoolOverviewViewController shorter(s);
        QVERIFY(longer.introRowHeight() > shorter.introRowHeight() + 60);
    }

    // mark() is a toggle: the same call collects the school and then removes it. After each call
    // the store, the button's icon and the notice must agree.
    void collectTwiceLeavesNothing()
    {
        ZYSchoolOverviewViewController* overview = showOverview(baseSchool());
        overview->mark();
        // Comparing the whole list, not just looking the id up, also catches a duplicate or a
        // leftover entry.
        QCOMPARE(ZYAppDataController::dataController().allSchoolsMarked(), QList<qint32>{166027});
        QCOMPARE(overview->collectButton()->currentBackgroundImageName(), QStringLiteral("collection_yes_icon.png"));
        QVERIFY(noticeShows(QStringLiteral("收藏成功")));
        overview->mark();
        QVERIFY(ZYAppDataController::dataController().allSchoolsMarked().isEmpty());
        QCOMPARE(overview->collectButton()->currentBackgroundImageName(), QStringLiteral("collection_no_icon.png"));
        QVERIFY(noticeShows(QStringLiteral("取消收藏成功")));
    }

    void subscribingEmptiesTheSubscribedCache()
    {
        // The cache is filled first, so that finding it empty afterwards is the work of
        // subscribe(). The stored list belongs to the previous set of subscribed schools.
        ZYTopDataController::dataController().storeTopWithType(headlines_test::top(1, 100, "5"), ZYTopTypeSubscribed);
        ZYSchoolOverviewViewController* overview = showOverview(baseSchool());
        overview->subscribe();
        // Subscribing asks no question, so the store must already be changed when the call
        // returns; unsubscribing waits for an alert instead.
        QVERIFY(ZYAppDataController::dataController().isSchoolSubscribed(166027));
        QVERIFY(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeSubscribed).isEmpty());
        QCOMPARE(overview->subscribeButton()->currentImageName(), QStringLiteral("school_center_overview_subscribed.png"));
        QVERIFY(noticeShows(QStringLiteral("您已经成功订阅该学校动态")));
    }

    void unsubscribing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("stillSubscribed");
        QTest::newRow("confirmed") << "确定" << false;
        QTest::newRow("cancelled") << "取消" << true;
    }
    void unsubscribing()
    {
        QFETCH(QString, button);
        QFETCH(bool, stillSubscribed);
        // The school is made a subscribed one before the screen is built, so the same subscribe()
        // call now takes the path that asks before unsubscribing.
        ZYAppDataController::dataController().setSchoolSubscribed(166027, true);
        ZYTopDataController::dataController().storeTopWithType(headlines_test::top(1, 100, "5"), ZYTopTypeSubscribed);
        ZYSchoolOverviewViewController* overview = showOverview(baseSchool());
        overview->subscribe();
        kit::automation::Driver driver(m_window.get());
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(QStringLiteral("取消订阅后，将不能收到该校最新动态，您确定取消吗?")), kWait);
        // "确定" first, then "取消", as the alert lists them.
        QWidget* confirm = driver.findByText(QStringLiteral("确定"));
        QWidget* cancel = driver.findByText(QStringLiteral("取消"));
        // Stops the test if a button is missing, before mapTo() is called on it.
        QVERIFY(confirm && cancel);
        // Each button's origin is mapped to its window, because x positions relative to different
        // parents could not be compared.
        QVERIFY(confirm->mapTo(confirm->window(), QPoint()).x() < cancel->mapTo(cancel->window(), QPoint()).x());
        QVERIFY(driver.tap(button));
        // The store is read only once the alert is gone, when the answer has been dealt with.
        QTRY_VERIFY_WITH_TIMEOUT(!driver.hasText(QStringLiteral("取消订阅后，将不能收到该校最新动态，您确定取消吗?")), kWait);
        QCOMPARE(ZYAppDataController::dataController().isSchoolSubscribed(166027), stillSubscribed);
        // The cache is emptied exactly when the subscription changes; cancelling leaves both as
        // they were.
        QCOMPARE(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeSubscribed).isEmpty(), !stillSubscribed);
        QCOMPARE(overview->subscribeButton()->currentImageName(),
                 stillSubscribed ? QStringLiteral("school_center_overview_subscribed.png")
                                 : QStringLiteral("school_center_overview_subscribe.png"));
    }

    // The texts are compared in full, since they depend on nothing but the record. The mail body
    // is the one in HTML, so the name is escaped there and nowhere else.
    void shareTexts()
    {
        const ZYSchool s = baseSchool();
        QCOMPARE(ZYSchoolOverviewViewController::emailSubject(s),
                 QStringLiteral("推荐大学: Texas A & M University(德州农工大学) - 来自Plenx plenx.example"));
        QCOMPARE(ZYSchoolOverviewViewController::emailBody(s),
                 QStringLiteral("<p>在Plenx学校中心（http://school.plenx.example）找到了个非常好的美国大学，推荐给你。</p>"
                                "<p>Texas A &amp; M University(德州农工大学) http://school.plenx.example/school/166027.html "
                                "(分享自PlenxiPhone客户端)</p><p>你也可以下载客户端，让美国留学一手掌控！http://app.plenx.example</p>"));
        QCOMPARE(ZYSchoolOverviewViewController::smsBody(s),
                 QStringLiteral("在Plenx学校中心找到个非常好的美国大学，推荐给你！Texas A & M University(德州农工大学) "
                                "http://school.plenx.example/school/166027.html"));
        QCOMPARE(ZYSchoolOverviewViewController::snsShareText(s),
                 QStringLiteral("【分享Plenx#美国留学#我喜欢的大学】Texas A & M University(德州农工大学) "
                                "http://school.plenx.example/school/166027.html (分享自PlenxiPhone客户端)"));
    }

    void shareSheetButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("editorOpened");
        QTest::newRow("social networks") << "通过社交网络" << true;
        QTest::newRow("cancel") << "取消" << false;
    }
    void shareSheetButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, editorOpened);
        // Has to be in place before the button is tapped. Its request stays empty until something
        // asks for the share editor.
        testing::ShareEditorCatch editor;
        // A reference, so that the checks below see what the tap has put into the catcher.
        std::optional<ZYShareEditorRequest>& opened = editor.request;
        ZYSchoolOverviewViewController* overview = showOverview(baseSchool());
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.tap(overview->shareButton()));
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(QStringLiteral("通过电子邮件")), kWait);
        QVERIFY(driver.hasText(QStringLiteral("通过短信")));
        QVERIFY(driver.tap(button));
        // Both buttons close the sheet. Waiting for that gives the cancel row a point at which the
        // absence of a request means something.
        QTRY_VERIFY_WITH_TIMEOUT(!overview->shareSheet(), kWait);
        QCOMPARE(opened.has_value(), editorOpened);
        // After a cancel there is no request, and reading through an empty optional would be
        // undefined.
        if (!editorOpened)
            return;
        QCOMPARE(opened->sourceType, 1u);
        // A school is shared as text and link alone, without a picture.
        QVERIFY(opened->sharedImageName.isEmpty() && opened->sharedImage.isNull());
        QCOMPARE(opened->sharedText, ZYSchoolOverviewViewController::snsShareText(baseSchool()));
        QCOMPARE(opened->sharedDictionary.value("title").toString(),
                 QStringLiteral("推荐一所美国大学: Texas A & M University(德州农工大学)"));
        QCOMPARE(opened->sharedDictionary.value("url").toString(), baseSchool().URL);
        QCOMPARE(opened->sharedDictionary.value("summary").toString(),
                 opened->sharedText + QStringLiteral(" http://app.plenx.example"));
    }

    void estimateOpensTheFormWithTheSchool()
    {
        // One number tells three outcomes apart: 0 if the opener was not called, -1 if it was
        // called without a navigation controller, and otherwise the school's id.
        qint32 asked = 0;
        ZYScreenOpeners::setFreeEstimateOpener([&](qint32 id, NavigationController* nav) {
            asked = nav ? id : -1;
            return true;
        });
        ZYSchoolOverviewViewController* overview = showOverview(baseSchool());
        kit::automation::Driver driver(m_window.get());
        QVERIFY(driver.tap(overview->estimateButton()));
        QCOMPARE(asked, 166027);
    }

private:
    // Builds the whole detail screen, shows it in m_window and returns the overview inside it, or
    // null if it could not be shown. The result belongs to that screen: callers must not delete
    // it, nor use it once m_window is reset.
    ZYSchoolOverviewViewController* showOverview(const ZYSchool& school)
    {
        auto* detail = new ZYSchoolDetailViewController(school);
        NavigationController* nav = nullptr;
        if (!headlines_test::showInNavigation(m_window, detail, nav))
            return nullptr;
        return detail->overviewViewController();
    }
    // Looks through all notices on the window, because an earlier one may still be up: in
    // collectTwiceLeavesNothing the second mark() follows straight after the first. It does not
    // wait, so the notice must exist when the action returns.
    bool noticeShows(const QString& text)
    {
        const auto huds = kit::ProgressHUD::allHUDsForView(m_window.get());
        for (kit::ProgressHUD* hud : huds)
            if (hud->labelText() == text)
                return true;
        return false;
    }

    // Declared before m_window and therefore destroyed after it, the same order that cleanup()
    // keeps.
    headlines_test::Service m_service;
    std::unique_ptr<Window> m_window;
};

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// to be found.
QTEST_MAIN(SchoolOverviewTest)
#include "tst_SchoolOverview.moc"
