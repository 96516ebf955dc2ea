/*
 * Renders mustache text with string variables, converting between Qt and UTF-8 standard strings on
 * the way. A null result means failure, which callers must tell from an empty one with isNull().
 */
#include "kit/core/Template.h"

#include "kit/core/Log.h"

#include <QFile>
#include <kainjow/mustache.hpp>

namespace kit {

QString Template::fill(const QString& text, const QHash<QString, QString>& variables, Escaping escaping)
{
    kainjow::mustache::mustache tmpl(text.toStdString());
    if (!tmpl.is_valid()) {
        Log::line(QStringLiteral("template: ") + QString::fromStdString(tmpl.error_message()));
        return QString();
    }
    // Replaces the library's default HTML escaping with a function that returns its input, and
    // must be set before render().
    if (escaping == Escaping::None)
        tmpl.set_custom_escape([](const std::string& s) { return s; });
    kainjow::mustache::data data;
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        data.set(it.key().toStdString(), it.value().toStdString());
    const QString out = QString::fromStdString(tmpl.render(data));
    // Never null on success, so an empty result is told apart from a failure.
    return out.isNull() ? QStringLiteral("") : out;
}

QString Template::fillFile(const QString& path, const QHash<QString, QString>& variables, Escaping escaping)
{
    QFile f(path);
    // Gives the same null result as a malformed template, but without a log line.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return fill(QString::fromUtf8(f.readAll()), variables, escaping);
}

} // namespace kit
