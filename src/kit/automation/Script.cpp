/*
 * Turns script text into a list of commands and plays that list through a Driver. load checks the
 * file's size and hands its text to parse, which checks each line's verb and argument and stops at
 * the first bad one, so a caller must look at the error before using the commands. run then passes
 * them one by one to runCommand, which maps each verb to driver calls and gives up at the first
 * failure. Both halves report through ScriptError, with the line number and the line as written.
 */
#include "kit/automation/Script.h"

#include "kit/automation/Driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kit::automation {

namespace {

// 1,048,576 bytes; load refuses a file only when it is larger than this.
constexpr qint64 kMaxScriptBytes = 1 << 20;
// Ten minutes, 600000 ms: the upper limit for wait and for a time-out given to wait-for.
constexpr int kMaxWaitMs = 10 * 60 * 1000;

// Accepts plain digits only, so a sign, a unit or an empty text gives nullopt. Nine digits reach
// at most 999999999, which fits an int, so toInt cannot overflow before the upper limit is tested.
std::optional<int> milliseconds(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int ms = text.toInt();
    if (ms > kMaxWaitMs)
        return std::nullopt;
    return ms;
}

ScriptError error(int line, const QString& command, const QString& reason)
{
    return ScriptError{line, command, reason};
}

} // namespace

QString ScriptError::message() const
{
    // The two-argument arg fills both places in one pass, so a "%3" inside the command is printed
    // as it stands and not replaced by the reason.
    return QStringLiteral("script:%1: %2: %3").arg(line).arg(command, reason);
}

// Needs no driver, so a mistake on the last line is found before the first tap is made.
ParsedScript Script::parse(const QString& text)
{
    ParsedScript out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        // load uses 0 for errors about the file as a whole.
        const int n = i + 1;
        // Any white space ends the verb, a tab as well as a space. Verbs are compared with case,
        // so "Tap" is an unknown command.
        const int space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString verb = space < 0 ? line : line.left(space);
        const QString arg = space < 0 ? QString() : line.mid(space + 1).trimmed();
        ScriptCommand c;
        c.line = n;
        c.text = line;
        c.argument = arg;
        // False means that out.error is already set and the branch must return out at once.
        auto needArg = [&](const QString& what) {
            if (arg.isEmpty()) {
                out.error = error(n, line, QStringLiteral("needs %1").arg(what));
                return false;
            }
            return true;
        };
        auto noArg = [&] {
            if (!arg.isEmpty()) {
                out.error = error(n, line, QStringLiteral("takes nothing after it"));
                return false;
            }
            return true;
        };
        if (verb == QLatin1String("tap")) {
            c.verb = ScriptCommand::Verb::Tap;
            if (!needArg(QStringLiteral("a text, #TAG or @NAME")))
                return out;
        } else if (verb == QLatin1String("swipe")) {
            c.verb = ScriptCommand::Verb::Swipe;
            static const QStringList dirs{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("up"),
                                          QStringLiteral("down")};
            // runCommand relies on this check: it has no error case for an unknown direction.
            if (!dirs.contains(arg)) {
                out.error = error(n, line, QStringLiteral("the direction must be left, right, up or down"));
                return out;
            }
        } else if (verb == QLatin1String("pull")) {
            c.verb = ScriptCommand::Verb::Pull;
            if (!noArg())
                return out;
        } else if (verb == QLatin1String("type")) {
            // With three spaces between "type" and "hi", arg is "hi" but the argument typed is
            // "hi" with two spaces before it. White space at the end of the line is lost, and a
            // text of spaces alone counts as missing.
            c.verb = ScriptCommand::Verb::Type;
            // The text as written after the one separating space, inner spaces kept.
            c.argument = space < 0 ? QString() : raw.trimmed().mid(space + 1);
            if (!needArg(QStringLiteral("a text")))
                return out;
        } else if (verb == QLatin1String("wait")) {
            c.verb = ScriptCommand::Verb::Wait;
            // The whole argument must be a number, so "wait 5s" and a bare "wait" both end here as
            // errors.
            const auto ms = milliseconds(arg);
            if (!ms) {
                out.error = error(n, line, QStringLiteral("needs milliseconds (0 to %1)").arg(kMaxWaitMs));
                return out;
            }
            c.milliseconds = *ms;
        } else if (verb == QLatin1String("wait-for")) {
            c.verb = ScriptCommand::Verb::WaitFor;
            if (!needArg(QStringLiteral("a text")))
                return out;
            c.milliseconds = kDefaultWaitForMs;
            // A trailing number is the time-out when there is a text before it.
            const int last = arg.lastIndexOf(QLatin1Char(' '));
            // "wait-for Loading 3000" splits at index 7 into the text "Loading" and 3000 ms.
            // "wait-for 3000" has no space in its argument, so 3000 is the text. A number above
            // the limit also stays in the text: "wait-for Total 700000" looks for all of "Total
            // 700000" with the default time-out.
            if (last > 0) {
                if (const auto ms = milliseconds(arg.mid(last + 1))) {
                    c.milliseconds = *ms;
                    c.argument = arg.left(last).trimmed();
                }
            }
        } else if (verb == QLatin1String("expect")) {
            c.verb = ScriptCommand::Verb::Expect;
            if (!needArg(QStringLiteral("a text")))
                return out;
        } else if (verb == QLatin1String("expect-not")) {
            c.verb = ScriptCommand::Verb::ExpectNot;
            if (!needArg(QStringLiteral("a text")))
                return out;
        } else if (verb == QLatin1String("back")) {
            c.verb = ScriptCommand::Verb::Back;
            if (!noArg())
                return out;
        } else if (verb == QLatin1String("shot")) {
            c.verb = ScriptCommand::Verb::Shot;
            if (!needArg(QStringLiteral("a file name")))
                return out;
        } else {
            out.error = error(n, line, QStringLiteral("unknown command \"%1\"").arg(verb));
            return out;
        }
        // Reached only by a valid line, so after an error the list holds just the commands before
        // the bad line.
        out.commands.append(c);
    }
    return out;
}

ParsedScript Script::load(const QString& path)
{
    ParsedScript out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = error(0, path, QStringLiteral("cannot read the script: %1").arg(file.errorString()));
        return out;
    }
    // Tested before readAll, so an oversized file is not read into memory.
    if (file.size() > kMaxScriptBytes) {
        out.error = error(0, path, QStringLiteral("the script is larger than %1 bytes").arg(kMaxScriptBytes));
        return out;
    }
    return parse(QString::fromUtf8(file.readAll()));
}

// Counts the fixed pauses only; wait-for has a verb of its own and does not make this true.
bool Script::hasWaits(const QList<ScriptCommand>& commands)
{
    return std::any_of(commands.cbegin(), commands.cend(),
                       [](const ScriptCommand& c) { return c.verb == ScriptCommand::Verb::Wait; });
}

ScriptRunner::ScriptRunner(Driver& driver) : m_driver(driver) {}

// Commands after a failure are not tried, and the app stays as the failing command left it. An
// empty list succeeds.
std::optional<ScriptError> ScriptRunner::run(const QList<ScriptCommand>& commands)
{
    for (const ScriptCommand& c : commands) {
        if (auto e = runCommand(c))
            return e;
    }
    return std::nullopt;
}

std::optional<ScriptError> ScriptRunner::runCommand(const ScriptCommand& c)
{
    // Ties the reason to the script line, so the message shows the command as written and not just
    // the driver's complaint.
    auto failed = [&](const QString& reason) { return std::optional<ScriptError>(error(c.line, c.text, reason)); };
    switch (c.verb) {
    case ScriptCommand::Verb::Tap:
        if (!m_driver.tap(c.argument))
            return failed(m_driver.lastError());
        break;
    case ScriptCommand::Verb::Swipe: {
        // Left has no test of its own: parse lets only four words through, so what is not right,
        // up or down is left.
        SwipeDirection d = SwipeDirection::Left;
        if (c.argument == QLatin1String("right"))
            d = SwipeDirection::Right;
        else if (c.argument == QLatin1String("up"))
            d = SwipeDirection::Up;
        else if (c.argument == QLatin1String("down"))
            d = SwipeDirection::Down;
        if (!m_driver.swipe(d))
            return failed(m_driver.lastError());
        break;
    }
    case ScriptCommand::Verb::Pull:
        if (!m_driver.pull())
            return failed(m_driver.lastError());
        break;
    case ScriptCommand::Verb::Type:
        if (!m_driver.type(c.argument))
            return failed(m_driver.lastError());
        break;
    case ScriptCommand::Verb::Wait:
        m_driver.wait(c.milliseconds);
        // Work that the pause set off gets to finish before the next command runs.
        m_driver.settle();
        break;
    case ScriptCommand::Verb::WaitFor:
        if (!m_driver.waitForText(c.argument, c.milliseconds))
            return failed(m_driver.lastError());
        break;
    case ScriptCommand::Verb::Expect:
        // Settling first lets the effects of the previous command reach the screen, so the text is
        // not looked for too early.
        m_driver.settle();
        if (!m_driver.hasText(c.argument))
            return failed(QStringLiteral("\"%1\" is not shown").arg(c.argument));
        break;
    case ScriptCommand::Verb::ExpectNot:
        // Without this, a text that is just about to go would still be found and fail the script.
        m_driver.settle();
        if (m_driver.hasText(c.argument))
            return failed(QStringLiteral("\"%1\" is shown").arg(c.argument));
        break;
    case ScriptCommand::Verb::Back:
        if (!m_driver.back())
            return failed(m_driver.lastError());
        break;
    case ScriptCommand::Verb::Shot: {
        // With the shot directory "out", "a.png" becomes "out/a.png", while an absolute path is
        // used unchanged.
        QString path = c.argument;
        if (QFileInfo(path).isRelative() && !m_shotDirectory.isEmpty())
            path = QDir(m_shotDirectory).filePath(path);
        if (!m_driver.screenshot(path))
            return failed(m_driver.lastError());
        break;
    }
    }
    return std::nullopt;
}

} // namespace kit::automation
