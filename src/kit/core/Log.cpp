#include "kit/core/Log.h"

#include <QFile>
#include <QtGlobal>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kit {

namespace {

const QString kMask = QStringLiteral("******");

// A secret this long is masked wherever it occurs. A shorter one (a one-letter token secret)
// would mask every such letter of every line, so it is masked only where it stands whole: not
// inside a longer run of letters, digits or "-._~".
constexpr qsizetype kMaskAnywhereLength = 8;

bool isTokenCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u'~';
}

void maskWhole(QString& text, const QString& secret)
{
    qsizetype from = 0;
    while ((from = text.indexOf(secret, from)) >= 0) {
        const qsizetype end = from + secret.size();
        const bool whole = (from == 0 || !isTokenCharacter(text.at(from - 1)))
            && (end == text.size() || !isTokenCharacter(text.at(end)));
        if (!whole) {
            ++from;
            continue;
        }
        text.replace(from, secret.size(), kMask);
        from += kMask.size();
    }
}

struct LogState {
    QMutex mutex;
    QStringList secrets; // longest first, so a secret containing another is masked whole
    std::unique_ptr<QFile> file;
    QString* capture = nullptr;
};

LogState& state()
{
    // Created on first use, so a caller that logs early still finds it ready.
    static LogState s;
    return s;
}

// The caller must hold the state's mutex. Empty text is refused because it would match everywhere
// in a line.
void addSecretLocked(LogState& s, const QString& secret)
{
    if (secret.isEmpty() || s.secrets.contains(secret))
        return;
    s.secrets.append(secret);
    // With "abc" before "abcdef", the longer secret would come out as "******def".
    std::stable_sort(s.secrets.begin(), s.secrets.end(),
                     [](const QString& x, const QString& y) { return x.size() > y.size(); });
}

} // namespace

void Log::line(const QString& text)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    QString masked = text;
    for (const QString& secret : std::as_const(s.secrets)) {
        if (secret.size() >= kMaskAnywhereLength)
            masked.replace(secret, kMask);
        else
            maskWhole(masked, secret);
    }
    // One line per call: embedded line breaks would let a value forge further lines.
    masked.replace(QLatin1Char('\r'), QLatin1Char(' '));
    masked.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = masked.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    if (s.file) {
        s.file->write(bytes);
        s.file->flush();
    }
    if (s.capture) {
        s.capture->append(masked);
        s.capture->append(QLatin1Char('\n'));
    }
}

void Log::registerSecret(const QString& secret)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    // Both forms are added: "a+b" also becomes "a%2Bb". When encoding changes nothing, the second
    // call finds a duplicate and adds nothing.
    addSecretLocked(s, secret);
    // Secrets also travel inside URLs and form bodies.
    addSecretLocked(s, QString::fromLatin1(QUrl::toPercentEncoding(secret)));
}

void Log::setFile(const QString& path)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    // The old file is closed first, so an empty path or a failed open leaves file logging off.
    s.file.reset();
    if (path.isEmpty())
        return;
    auto f = std::make_unique<QFile>(path);
    if (f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        s.file = std::move(f);
}

QtMessageHandler Log::installMessageHandler()
{
    return qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        switch (type) {
        case QtWarningMsg:
            Log::line(QStringLiteral("warning: ") + msg);
            break;
        case QtCriticalMsg:
            Log::line(QStringLiteral("critical: ") + msg);
            break;
        case QtFatalMsg:
            Log::line(QStringLiteral("fatal: ") + msg);
            // The line was flushed before this, so it is kept when the process ends.
            std::abort();
        default:
            Log::line(msg);
            break;
        }
    });
}

void Log::setCapture(QString* sink)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    // The string is not owned: it must live until another pointer or null is set here.
    s.capture = sink;
}

} // namespace kit
