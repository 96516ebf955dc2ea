#pragma once
#include <QString>
#include <QtGlobal>

namespace kit {

// Plain text lines to the platform log (stderr and, when set, a file). Every line passes a guard
// that masks the values of registered secrets, so no credential reaches the log.
class Log {
public:
    static void line(const QString& text);
    // Every later line masks it: anywhere when it has 8 characters or more, else only where it
    // stands whole (not inside a longer run of letters, digits or "-._~").
    static void registerSecret(const QString& secret);
    static void setFile(const QString& path);         // empty: stderr only
    static void setCapture(QString* sink);            // tests: also append lines here

    // Routes Qt's own messages (qDebug, qWarning, ...) through line(), so they are masked too.
    static QtMessageHandler installMessageHandler(); // returns the handler it replaced
};

} // namespace kit
