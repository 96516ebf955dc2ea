/*
 * Tests the script language from text to effect. Script::parse turns lines into commands or a
 * single error with its line number, and the tables here pin down both outcomes without touching a
 * screen. The running tests then hand parsed commands to a ScriptRunner, which works through a
 * Driver on a window showing the demonstration screens. The last test goes through runAutomation
 * with a real file, checking the exit code and whether animations stay on. The window and the test
 * home are rebuilt around every test row, so no script sees what another one left.
 */
#include "AutomationFixture.h"
#include "kit/automation/Driver.h"
#include "kit/automation/KitDemo.h"
#include "kit/automation/Launch.h"
#include "kit/automation/Script.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/OverlayView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebEngine.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using kit::automation::ParsedScript;
using kit::automation::Script;
using kit::automation::ScriptCommand;
using kit::automation::ScriptRunner;
using Verb = kit::automation::ScriptCommand::Verb;

// QTest data columns store their values by meta type, so the enum has to be declared as one, and
// that must happen at global scope.
Q_DECLARE_METATYPE(Verb)

class tst_Script : public QObject {
    Q_OBJECT
private slots:
    // --- Parsing ---------------------------------------------------------------------------

    void parsesEachCommand_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Verb>("verb");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("ms");
        QTest::newRow("tap text") << "tap 通过电子邮件" << Verb::Tap << "通过电子邮件" << 0;
        // Blanks around the argument are dropped while those inside it stay, so the text can match
        // a label that contains spaces.
        QTest::newRow("tap text with spaces") << "tap  最 头 条 " << Verb::Tap << "最 头 条" << 0;
        // The # here belongs to the target: a comment is recognised only when # is the first
        // non-blank character of the line.
        QTest::newRow("tap tag") << "tap #101" << Verb::Tap << "#101" << 0;
        QTest::newRow("tap name") << "tap @demoSwitch" << Verb::Tap << "@demoSwitch" << 0;
        QTest::newRow("swipe") << "swipe left" << Verb::Swipe << "left" << 0;
        QTest::newRow("swipe down") << "swipe down" << Verb::Swipe << "down" << 0;
        QTest::newRow("pull") << "pull" << Verb::Pull << "" << 0;
        QTest::newRow("type keeps inner spaces") << "type 哈佛  大学" << Verb::Type << "哈佛  大学" << 0;
        // The number is kept twice, as the argument text and as the parsed milliseconds; verbs
        // without a time carry 0.
        QTest::newRow("wait") << "wait 250" << Verb::Wait << "250" << 250;
        QTest::newRow("wait-for default") << "wait-for 收藏成功" << Verb::WaitFor << "收藏成功" << Script::kDefaultWaitForMs;
        // A trailing number becomes the timeout and is cut from the text: "收藏 成功 800" gives the
        // text "收藏 成功" and 800 ms.
        QTest::newRow("wait-for with ms") << "wait-for 收藏 成功 800" << Verb::WaitFor << "收藏 成功" << 800;
        // With nothing before it, the number is the text to wait for, and the default timeout
        // applies.
        QTest::newRow("wait-for a number alone is the text") << "wait-for 2014" << Verb::WaitFor << "2014"
                                                              << Script::kDefaultWaitForMs;
        QTest::newRow("expect") << "expect 最头条" << Verb::Expect << "最头条" << 0;
        QTest::newRow("expect-not") << "expect-not 请检查您的网络是否正常" << Verb::ExpectNot << "请检查您的网络是否正常" << 0;
        QTest::newRow("back") << "back" << Verb::Back << "" << 0;
        QTest::newRow("shot") << "shot out/home.png" << Verb::Shot << "out/home.png" << 0;
        QTest::newRow("indented, CR at the end") << "   expect 文字\r" << Verb::Expect << "文字" << 0;
    }
    void parsesEachCommand()
    {
        QFETCH(QString, line);
        QFETCH(Verb, verb);
        QFETCH(QString, argument);
        QFETCH(int, ms);
        const ParsedScript p = Script::parse(line);
        // QVERIFY2 may evaluate its message even when the check passes, so the empty optional must
        // not be dereferenced there.
        QVERIFY2(!p.error, p.error ? qPrintable(p.error->message()) : "");
        QCOMPARE(p.commands.size(), 1);
        QCOMPARE(p.commands.first().verb, verb);
        QCOMPARE(p.commands.first().argument, argument);
        QCOMPARE(p.commands.first().milliseconds, ms);
        QCOMPARE(p.commands.first().line, 1);
    }

    void skipsBlankLinesAndComments()
    {
        const ParsedScript p = Script::parse(QStringLiteral("# a comment\n\n   \n  # indented comment\ntap 按钮\n\nback\n"));
        QVERIFY(!p.error);
        QCOMPARE(p.commands.size(), 2);
        QCOMPARE(p.commands.at(0).line, 5);
        QCOMPARE(p.commands.at(1).line, 7);
    }

    void refusesWhatIsNotACommand_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        // The valid first line does not hide the bad second one; the error carries the number of
        // the offending line, counted from 1.
        QTest::newRow("unknown command") << "tap 按钮\nclick 按钮" << 2 << "unknown command \"click\"";
        QTest::newRow("verbs are lower case") << "TAP 按钮" << 1 << "unknown command";
        QTest::newRow("tap without target") << "tap" << 1 << "needs";
        QTest::newRow("bad direction") << "\nswipe sideways" << 2 << "left, right, up or down";
        QTest::newRow("pull takes nothing") << "pull hard" << 1 << "takes nothing";
        QTest::newRow("back takes nothing") << "back now" << 1 << "takes nothing";
        QTest::newRow("wait needs a number") << "wait soon" << 1 << "milliseconds";
        QTest::newRow("negative wait") << "wait -5" << 1 << "milliseconds";
        // There is an upper bound on a wait, and going over it gives the same kind of reason as
        // text that is no number.
        QTest::newRow("wait too long") << "wait 999999999" << 1 << "milliseconds";
        QTest::newRow("type nothing") << "type" << 1 << "needs";
        QTest::newRow("shot without file") << "shot" << 1 << "needs";
        // Only blanks follow the verb, so after trimming this is the same as having no argument.
        QTest::newRow("expect nothing") << "expect   " << 1 << "needs";
    }
    void refusesWhatIsNotACommand()
    {
        QFETCH(QString, script);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const ParsedScript p = Script::parse(script);
        QVERIFY(p.error);
        QCOMPARE(p.error->line, line);
        QVERIFY2(p.error->reason.contains(reason), qPrintable(p.error->reason));
        const QString message = p.error->message();
        // The prefix carries the line number, for instance "script:2: " for the unknown click
        // command in the first row.
        QVERIFY2(message.startsWith(QStringLiteral("script:%1: ").arg(line)), qPrintable(message));
    }

    void missingFileIsAnError()
    {
        const ParsedScript p = Script::load(QStringLiteral("/nonexistent/run.plenx-script"));
        QVERIFY(p.error);
        QCOMPARE(p.error->line, 0);
        QVERIFY(p.error->message().contains(QStringLiteral("cannot read")));
    }

    // --- Running against the demonstration screens -----------------------------------------

    void init()
    {
        // QTest calls init() before every test function and every data row, so the parsing tests
        // get a window as well. The home is created before the window, so the screens are built
        // while it is in place.
        m_home = std::make_unique<testing::TestHome>();
        automation_test::makeAnimationsInstant();
        m_window = automation_test::showWindow(kit::automation::makeKitDemoRoot());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        // The window goes before the home, the reverse of init(), so the screens never outlive the
        // home they were created with.
        delete m_window;
        m_window = nullptr;
        m_home.reset();
    }

    void runs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("failingLine"); // 0: passes
        QTest::addColumn<QString>("reason");
        QTest::newRow("tap and expect")
            << "# the buttons screen\ntap 按钮\nexpect 已点 0 次\ntap 点我\nexpect 已点 1 次\nexpect-not 已点 2 次" << 0 << "";
        // Going back to the root list between the two halves is what makes the second screen's
        // entry reachable. The first half taps by tag 101, the second by name.
        QTest::newRow("tap by tag and name") << "tap 按钮\ntap #101\nexpect 已点 1 次\nback\ntap 开关与指示器\ntap @demoSwitch\nexpect 开关：开"
                                             << 0 << "";
        QTest::newRow("swipe") << "tap 分页滚动\nswipe left\nexpect 当前第 2 页\nswipe right\nexpect 当前第 1 页" << 0 << "";
        // The first line proves that the entry starts out of view; without it the last expect
        // would pass even if the swipe did nothing.
        QTest::newRow("swipe the list up") << "expect-not 加载视图\nswipe up\nexpect 加载视图" << 0 << "";
        // The final 3000 is the timeout in milliseconds, so the text waited for is "刷新次数：1".
        QTest::newRow("pull") << "tap 普通表格\npull\nwait-for 刷新次数：1 3000" << 0 << "";
        QTest::newRow("type Chinese") << "tap 文本框\ntap 请输入学校名称\ntype 哈佛大学\nexpect 输入：哈佛大学" << 0 << "";
        // The hint has to be seen first and be gone after 1300 ms, so this row depends on real
        // time passing.
        QTest::newRow("wait") << "tap 进度与提示\ntap 文字提示\nexpect 已复制到剪贴板\nwait 1300\nexpect-not 已复制到剪贴板" << 0 << "";
        QTest::newRow("back") << "tap 分组表格\nexpect 学校概况\nback\nexpect 组件演示\nexpect-not 学校概况" << 0 << "";
        QTest::newRow("failing expect stops there")
            << "tap 按钮\n\nexpect 没有这段文字\ntap 点我" << 3 << "\"没有这段文字\" is not shown";
        QTest::newRow("failing expect-not") << "expect-not 组件演示" << 1 << "is shown";
        QTest::newRow("tap nothing") << "tap 没有这个按钮" << 1 << "nothing visible matches";
        QTest::newRow("wait-for times out") << "wait-for 永远不会出现 50" << 1 << "did not appear within 50 ms";
        QTest::newRow("back at the root") << "back" << 1 << "no way back";
        QTest::newRow("type without a field") << "tap 按钮\ntype 你好" << 2 << "no text field";
        QTest::newRow("unknown command runs nothing") << "tap 按钮\njump 3" << 2 << "unknown command";
    }
    void runs()
    {
        QFETCH(QString, script);
        QFETCH(int, failingLine);
        QFETCH(QString, reason);
        const ParsedScript parsed = Script::parse(script);
        kit::automation::Driver driver(m_window);
        // Starts with the parse error, if there was one, and otherwise takes the runner's result,
        // so the checks below treat both kinds of failure alike.
        std::optional<kit::automation::ScriptError> error = parsed.error;
        if (!error) {
            ScriptRunner runner(driver);
            error = runner.run(parsed.commands);
        } else {
            // A script that does not parse leaves the app untouched.
            QVERIFY(driver.hasText(QStringLiteral("组件演示")));
            QVERIFY(!driver.hasText(QStringLiteral("点我")));
        }
        if (failingLine == 0) {
            QVERIFY2(!error, error ? qPrintable(error->message()) : "");
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->line, failingLine);
        QVERIFY2(error->reason.contains(reason), qPrintable(error->message()));
        const QString message = error->message();
        // A failure while running and a failure while parsing share one format: line, then
        // command, then reason.
        QVERIFY(message.startsWith(QStringLiteral("script:%1: %2: ").arg(failingLine).arg(error->command)));
        if (script.endsWith(QStringLiteral("tap 点我")))
            QVERIFY(driver.hasText(QStringLiteral("已点 0 次"))); // the line after the failure never ran
    }

    void shotWritesUnderTheShotFolder()
    {
        QTemporaryDir dir;
        kit::automation::Driver driver(m_window);
        ScriptRunner runner(driver);
        runner.setShotDirectory(dir.path());
        // The temporary folder is empty, so the subfolder shots must be created on the way to
        // writing the picture.
        const ParsedScript parsed = Script::parse(QStringLiteral("tap 按钮\nshot shots/buttons.png"));
        QVERIFY(!runner.run(parsed.commands));
        QImageReader reader(dir.filePath(QStringLiteral("shots/buttons.png")));
        // The window measures 320 by 480 points while the file is stored in pixels, so a device
        // pixel ratio of 2 would give 640 by 960.
        QCOMPARE(reader.size(), QSize(320, 480) * m_window->devicePixelRatioF());
    }

    // The program's --script path: exit code, and instant animations unless the script waits.
    void runAutomation_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("animations");
        QTest::newRow("passes, instant") << "tap 按钮\nexpect 点我" << 0 << false;
        QTest::newRow("fails") << "expect 不存在的文字" << 1 << false;
        // Animations stay on because a script that does not parse ends the run before they are
        // switched off.
        QTest::newRow("does not parse") << "fly away" << 1 << true;
        // A wait is about real time, so here they are left running, unlike in the first row.
        QTest::newRow("waits: animations run") << "wait 10\nexpect 组件演示" << 0 << true;
    }
    void runAutomation()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        QFETCH(bool, animations);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.plenx-script"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        // Turned on beforehand, because init() has just made animations instant; a false value
        // afterwards can then only come from runAutomation.
        kit::ui::Animation::setAnimationsEnabled(true);
        kit::OverlayTiming::setAnimationScale(1);
        const auto args = kit::automation::LaunchArguments::parse(QStringList{"plenx", "--script", path});
        // The full qualification is needed, since the slot has the same name and would be found
        // first.
        QCOMPARE(kit::automation::runAutomation(args, m_window), code);
        QCOMPARE(kit::ui::Animation::animationsEnabled(), animations);
        // With neither a tour nor a script asked for, the result is -1, which cannot be confused
        // with the exit codes 0 and 1.
        QCOMPARE(kit::automation::runAutomation(kit::automation::LaunchArguments::parse(QStringList{"plenx"}), m_window), -1);
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
    // Deleted by cleanup() and set to null there, so it is valid only while a test runs.
    kit::ui::Window* m_window = nullptr;
};

int main(int argc, char** argv)
{
    return automation_test::runWithWebEngine<tst_Script>(argc, argv);
}

#include "tst_Script.moc"
