/*
 * Runs the tour, a registered list of steps that drive a window and save pictures, and checks its
 * order, cleanup, failure reports and files. For each test, and each data row, init() makes a new
 * home, an empty step list, a window with one root screen and an output directory name; cleanup()
 * takes them down again. A test registers steps as callbacks, calls Tour::run, which has called
 * them by the time it returns, and then inspects the result and the files written. The step list
 * and the tall flag are shared by the process, so tests clear or check them.
 */
#include "AutomationFixture.h"
#include "kit/automation/KitDemo.h"
#include "kit/automation/Tour.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using kit::automation::Tour;
using kit::automation::TourContext;
using kit::automation::TourResult;

namespace {

// A screen that can be recognised by its text: the label shows the title plus a fixed ending, so
// the title 首页 gives 首页的内容. Tests look for that longer text, which the title alone does not
// contain.
class Titled : public kit::ui::ViewController {
public:
    explicit Titled(const QString& t) { setTitle(t); }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Qt::white);
        auto* l = new kit::ui::Label(QRectF(20, 20, 280, 30), view());
        l->setText(title() + QStringLiteral("的内容"));
    }
};

} // namespace

// Stands for the headline cell, whose summaries the tour lets be cut.
class ZYTopCell : public kit::ui::View {
    Q_OBJECT
public:
    using kit::ui::View::View;
};

class tst_Tour : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<testing::TestHome>();
        // Registered steps are static and would otherwise carry over from a test that ended early.
        Tour::clear();
        m_nav = new kit::ui::NavigationController(new Titled(QStringLiteral("首页")));
        m_window = automation_test::showWindow(m_nav);
        // Pictures need a window that is really on screen, so wait for it before a test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(m_dir.isValid());
        // The temporary directory lives as long as the test object, so each run gets its own
        // subdirectory: tour-1, tour-2 and so on. Files of an earlier test or row can then not
        // satisfy a later check.
        m_out = m_dir.filePath(QStringLiteral("tour-%1").arg(++m_run));
    }
    void cleanup()
    {
        Tour::clear();
        // The window goes before the home below, so that its screens are gone while the home they
        // ran in still exists.
        delete m_window;
        m_window = nullptr;
        m_home.reset();
    }

    void stepsRunByOrderThenRegistration()
    {
        QStringList ran;
        // Builds a step that notes its name and takes one picture. The inner lambda copies the
        // name, since it is called long after this call has returned, but refers to the list,
        // which outlives the run.
        auto step = [&ran](const QString& name) {
            return [&ran, name](TourContext& ctx) {
                ran.append(name);
                ctx.shot(name);
            };
        };
        // Registered as c 300, a 100, d 300, b 200. Sorting by order gives a, b, then c and d,
        // which share 300 and keep the order in which they were registered.
        Tour::registerStep(300, QStringLiteral("c"), step(QStringLiteral("c")));
        Tour::registerStep(100, QStringLiteral("a"), step(QStringLiteral("a")));
        Tour::registerStep(300, QStringLiteral("d"), step(QStringLiteral("d")));
        Tour::registerStep(200, QStringLiteral("b"), step(QStringLiteral("b")));
        // Registering a name again changes nothing (a registration function called twice).
        Tour::registerStep(1, QStringLiteral("c"), step(QStringLiteral("c-again")));
        // A step without a name is refused. With order 5 it would have run first and made the
        // count below five.
        Tour::registerStep(5, QString(), step(QStringLiteral("unnamed")));
        QVERIFY(Tour::hasStep(QStringLiteral("c")));
        QCOMPARE(Tour::steps().size(), 4);

        const TourResult r = Tour::run(m_window, m_out);
        QVERIFY2(r.ok, qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(ran, (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(r.stepsRun, 4);
        QCOMPARE(r.shots.size(), 4);
        // Pictures are listed in the order taken, so index 2 belongs to the third step.
        QCOMPARE(r.shots.at(2).step, QStringLiteral("c"));

        ran.clear();
        // The third argument limits the run to the step of that name; the other three stay
        // registered but do not run.
        const TourResult only = Tour::run(m_window, m_out + QStringLiteral("-only"), QStringLiteral("b"));
        QCOMPARE(ran, QStringList{"b"});
        QCOMPARE(only.stepsRun, 1);
    }

    void everyStepStartsClean()
    {
        // The first step leaves everything open that a screen can open.
        Tour::registerStep(1, QStringLiteral("mess"), [](TourContext& ctx) {
            // Two pushes on top of the root make three screens in the navigation stack, and the
            // presented one lies above them.
            ctx.push(new Titled(QStringLiteral("第二屏")));
            ctx.push(new Titled(QStringLiteral("第三屏")));
            ctx.present(new Titled(QStringLiteral("弹出屏")));
            (new kit::AlertView(QStringLiteral("提示"), QStringLiteral("还开着的提示框"), nullptr, QStringLiteral("确定")))->show();
            kit::ProgressHUD::showHUDAddedTo(ctx.window(), false)->setLabelText(QStringLiteral("正在加载"));
            // A step that takes no picture counts as failed, so this one needs a picture for r.ok
            // to hold below.
            ctx.shot(QStringLiteral("mess"));
        });
        bool clean = false;
        QStringList seen;
        // The state is stored here and checked after the run: a failing QVERIFY inside the lambda
        // would only return from the lambda, not from the test.
        Tour::registerStep(2, QStringLiteral("check"), [&](TourContext& ctx) {
            seen = ctx.driver().visibleTexts();
            // One screen left means both pushed screens were popped and the root was kept.
            clean = ctx.navigationController()->viewControllers().size() == 1 && ctx.window()->modalStack().isEmpty()
                && kit::ProgressHUD::allHUDsForView(ctx.window()).isEmpty();
            ctx.shot(QStringLiteral("check"));
        });
        const TourResult r = Tour::run(m_window, m_out);
        QVERIFY2(r.ok, qPrintable(r.failures.join(QLatin1Char('\n'))));
        QVERIFY(clean);
        // The root's text has to be found first; otherwise an empty list of texts would pass all
        // the checks for absent ones.
        QVERIFY2(seen.contains(QStringLiteral("首页的内容")), qPrintable(seen.join(',')));
        for (const QString& gone : {QStringLiteral("还开着的提示框"), QStringLiteral("正在加载"),
                                    QStringLiteral("弹出屏的内容"), QStringLiteral("第三屏的内容")})
            QVERIFY2(!seen.contains(gone), qPrintable(gone));
    }

    void problemsAreReportedAndTheTourGoesOn()
    {
        Tour::registerStep(1, QStringLiteral("no-picture"), [](TourContext&) {});
        Tour::registerStep(2, QStringLiteral("twice"), [](TourContext& ctx) {
            // The second picture of the same name would overwrite the first, so it is reported as
            // a problem of the step.
            ctx.shot(QStringLiteral("same"));
            ctx.shot(QStringLiteral("same"));
        });
        Tour::registerStep(3, QStringLiteral("escape"), [](TourContext& ctx) {
            // A name that climbs out of the output directory must be refused. The good name after
            // it shows that the step itself carries on.
            ctx.shot(QStringLiteral("../outside"));
            ctx.shot(QStringLiteral("inside"));
        });
        Tour::registerStep(4, QStringLiteral("said-so"), [](TourContext& ctx) {
            // A step can report a failure in its own words and still take its picture.
            ctx.fail(QStringLiteral("the list never filled"));
            ctx.shot(QStringLiteral("said-so"));
        });
        const TourResult r = Tour::run(m_window, m_out);
        QVERIFY(!r.ok);
        // Failed steps count as run: all four were started in spite of the problems.
        QCOMPARE(r.stepsRun, 4);
        const QString all = r.failures.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("no-picture: took no picture")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("twice: picture \"same\" taken twice")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("escape: bad picture name")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("said-so: the list never filled")), qPrintable(all));
        // The output is a subdirectory such as tour-3, so the refused name would have landed
        // beside it, in the parent directory.
        QVERIFY(!QFileInfo::exists(QFileInfo(m_out).absolutePath() + QStringLiteral("/outside.png")));
        QVERIFY(QFileInfo::exists(QDir(m_out).filePath(QStringLiteral("inside.png"))));
    }

    // Every picture lists the texts in it that do not show whole; one outside the allowed
    // cuts fails its step.
    void cutTextsAreListedAndFailTheirStep_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inHeadlineCell");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("problem"); // empty: not listed
        // The same 37-character text is used in all rows; at 14 points it fits on one line of 300
        // but not of 90.
        const QRectF wide(10, 100, 300, 30), narrow(20, 100, 90, 30);
        QTest::newRow("whole") << wide << 1 << "schoolName" << false << false << QString();
        QTest::newRow("ellipsis") << narrow << 1 << "schoolName" << false << false << "ellipsis";
        // Zero lines means no limit, so the text wraps by words. At 90 wide it needs more lines
        // than a height of 40 can show.
        QTest::newRow("lines dropped") << QRectF(20, 100, 90, 40) << 0 << "schoolName" << false << false << "lines dropped";
        // Wide enough for the text, but 6 is less than the height of a 14-point line.
        QTest::newRow("frame too low") << QRectF(10, 100, 300, 6) << 1 << "schoolName" << false << false
                                       << "past the top or bottom edge";
        // The same cut as in the ellipsis row, but a hidden label does not show in the picture and
        // so is not listed.
        QTest::newRow("out of sight") << narrow << 1 << "schoolName" << false << true << QString();
        // The allowance needs both the cell class and the label name. This row has both; the next
        // one has the same cell with another name and must fail.
        QTest::newRow("headline summary") << narrow << 1 << "introLabel" << true << false << "ellipsis";
        QTest::newRow("other headline label") << narrow << 1 << "publishDateLabel" << true << false << "ellipsis";
    }
    void cutTextsAreListedAndFailTheirStep()
    {
        QFETCH(QRectF, frame);
        QFETCH(int, lines);
        QFETCH(QString, name);
        QFETCH(bool, inHeadlineCell);
        QFETCH(bool, hidden);
        QFETCH(QString, problem);
        Tour::registerStep(1, QStringLiteral("label"), [&](TourContext& ctx) {
            kit::ui::View* home = ctx.navigationController()->topViewController()->view();
            kit::ui::View* holder = inHeadlineCell ? new ZYTopCell(home->bounds()) : new kit::ui::View(home->bounds());
            home->addSubview(holder);
            auto* l = new kit::ui::Label(frame);
            l->setObjectName(name);
            l->setNumberOfLines(lines);
            // Wrapping goes with the unlimited row and tail truncation with the one-line rows, so
            // each row is cut in the way it names.
            l->setLineBreakMode(lines == 0 ? kit::ui::LineBreakMode::WordWrap : kit::ui::LineBreakMode::TruncateTail);
            l->setFont(kit::ui::Font::systemFontOfSize(14));
            l->setText(QStringLiteral("Massachusetts Institute of Technology"));
            holder->addSubview(l);
            l->setHidden(hidden);
            ctx.shot(QStringLiteral("label"));
            // The picture and its list of cuts are already taken, so the label can leave the root
            // screen before the step ends.
            delete holder;
        });
        const TourResult r = Tour::run(m_window, m_out);
        // Opened for the rows without cuts too, so the list has to be written even when it is
        // empty.
        QFile list(QDir(m_out).filePath(QStringLiteral("cut-labels.txt")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QString listed = QString::fromUtf8(list.readAll());
        const bool allowed = inHeadlineCell && name == QLatin1String("introLabel");
        // An allowed cut leaves the run successful, but the checks below still expect it to be
        // listed.
        QCOMPARE(r.ok, problem.isEmpty() || allowed);
        QCOMPARE(r.shots.size(), 1);
        QCOMPARE(r.shots.first().cutLabels.size(), problem.isEmpty() ? 0 : 1);
        if (problem.isEmpty()) {
            QVERIFY2(listed.isEmpty(), qPrintable(listed));
            return;
        }
        const QString line = r.shots.first().cutLabels.first();
        QVERIFY2(line.contains(QStringLiteral("/%1: \"Massachusetts Institute of Technology\"").arg(name)), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("(%1)").arg(problem)), qPrintable(line));
        QCOMPARE(line.endsWith(QStringLiteral("(allowed)")), allowed);
        // A line of the file is the picture's file name, a tab, then the same text that the result
        // holds for that picture.
        QCOMPARE(listed, QStringLiteral("label.png\t") + line + QLatin1Char('\n'));
        if (!allowed)
            QVERIFY2(r.failures.join(QLatin1Char('\n')).contains(QStringLiteral("label: label: cut label")), qPrintable(r.failures.join('\n')));
    }

    void otherHeightInItsOwnWindow()
    {
        Tour::registerStep(1, QStringLiteral("tall"), [](TourContext& ctx) {
            // Passing true gives the callback a separate window of the tall size, 320 by 568,
            // which needs a root screen of its own before the picture.
            ctx.withWindow(true, [&](kit::ui::Window* w) {
                w->setRootViewController(new kit::ui::NavigationController(new Titled(QStringLiteral("高屏"))));
                ctx.settle();
                ctx.shot(QStringLiteral("home-568"));
            });
            // Back outside the callback, pictures show the main window again, 320 by 480.
            ctx.shot(QStringLiteral("home-480"));
        });
        const TourResult r = Tour::run(m_window, m_out);
        QVERIFY2(r.ok, qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(r.shots.size(), 2);
        // Files are in device pixels: with a ratio of 2 the tall picture is 640 by 1136, while
        // pointSize stays 320 by 568.
        const qreal dpr = m_window->devicePixelRatioF();
        QCOMPARE(r.shots.at(0).pointSize, QSize(320, 568));
        QCOMPARE(r.shots.at(0).pixelSize, QSize(320, 568) * dpr);
        QCOMPARE(r.shots.at(1).pixelSize, QSize(320, 480) * dpr);
        // The extra window must leave no trace: the tall flag is off again and the main window is
        // the key window.
        QVERIFY(!kit::ui::Screen::isTall());
        QCOMPARE(kit::ui::Window::keyWindow(), m_window);
    }

    // The tour of the kit's own screens: every registered step writes pictures of the window.
    void kitTourWritesEveryStep()
    {
        kit::automation::registerKitTourSteps();
        kit::automation::registerKitTourSteps(); // twice is harmless
        const auto steps = Tour::steps();
        // A lower bound only, so that steps can be added without changing this test.
        QVERIFY(steps.size() >= 10);
        const TourResult r = Tour::run(m_window, m_out);
        QVERIFY2(r.ok, qPrintable(r.failures.join(QLatin1Char('\n'))));
        QCOMPARE(r.stepsRun, int(steps.size()));
        const qreal dpr = m_window->devicePixelRatioF();
        // Goes through the steps rather than the pictures, because a step without any picture
        // would not turn up in the picture list.
        for (const auto& step : steps) {
            int pictures = 0;
            for (const auto& shot : r.shots) {
                if (shot.step != step.name)
                    continue;
                ++pictures;
                QFileInfo info(shot.path);
                QVERIFY2(info.exists() && info.size() > 0, qPrintable(shot.path));
                QCOMPARE(info.absolutePath(), QFileInfo(m_out).absoluteFilePath());
                QImageReader reader(shot.path);
                // The reader takes the size from the image header; the read() below decodes the
                // pixels and so also catches a damaged file.
                QCOMPARE(reader.size(), QSize(320, 480) * dpr);
                QVERIFY(!reader.read().isNull());
            }
            QVERIFY2(pictures > 0, qPrintable(step.name));
        }
        // The state shots differ from the plain screen they start from.
        auto image = [&](const QString& name) { return QImage(QDir(m_out).filePath(name + QStringLiteral(".png"))); };
        // Two missing files would load as null images, which compare equal, so this fails in that
        // case as well.
        QVERIFY(image(QStringLiteral("959-kit-alert")) != image(QStringLiteral("959-kit-action-sheet")));
        QVERIFY(image(QStringLiteral("957-kit-plain-table")) != image(QStringLiteral("957-kit-plain-table-pulling")));
        QVERIFY(image(QStringLiteral("956-kit-paging-1")) != image(QStringLiteral("956-kit-paging-2")));
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
    QTemporaryDir m_dir;
    QString m_out;
    int m_run = 0;
    kit::ui::Window* m_window = nullptr;
    kit::ui::NavigationController* m_nav = nullptr;
};

int main(int argc, char** argv)
{
    // The web engine has to be set up before the application object is constructed.
    kit::WebEngine::initialize();
    QApplication app(argc, argv);
    kit::ui::installAppearance();
    // Without this each push, presentation and alert would run its animation, and pictures could
    // catch a screen halfway.
    automation_test::makeAnimationsInstant();
    tst_Tour test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Tour.moc"
