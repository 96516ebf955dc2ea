#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace kit::automation {

class Driver;

// One line of a script:
//   tap TEXT | tap #TAG | tap @NAME     swipe left|right|up|down     pull
//   type TEXT      wait MS      wait-for TEXT [MS]      expect TEXT      expect-not TEXT
//   back           shot FILE
// Blank lines and lines starting with # are skipped.
struct ScriptCommand {
    enum class Verb { Tap, Swipe, Pull, Type, Wait, WaitFor, Expect, ExpectNot, Back, Shot };
    int line = 0;
    Verb verb = Verb::Tap;
    QString text;       // the command as written, trimmed
    QString argument;   // what follows the verb (the text, query, direction or file)
    int milliseconds = 0; // wait, wait-for
};

struct ScriptError {
    int line = 0;
    QString command; // as written
    QString reason;
    // "script:LINE: COMMAND: REASON"
    QString message() const;
};

struct ParsedScript {
    QList<ScriptCommand> commands;
    std::optional<ScriptError> error; // the first line that is not a command; nothing runs then
};

class Script {
public:
    static constexpr int kDefaultWaitForMs = 5000;

    static ParsedScript parse(const QString& text);
    static ParsedScript load(const QString& path); // a file that cannot be read is an error at line 0
    static bool hasWaits(const QList<ScriptCommand>& commands); // any "wait MS"
};

// Runs commands one after the other through a driver; stops at the first that fails.
class ScriptRunner {
public:
    explicit ScriptRunner(Driver& driver);

    std::optional<ScriptError> run(const QList<ScriptCommand>& commands);
    std::optional<ScriptError> runCommand(const ScriptCommand& command);

    // Relative "shot" files are written under this folder (default: the working directory).
    void setShotDirectory(const QString& directory) { m_shotDirectory = directory; }

private:
    Driver& m_driver;
    QString m_shotDirectory;
};

} // namespace kit::automation
