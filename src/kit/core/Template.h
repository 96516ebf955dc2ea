#pragma once
#include <QHash>
#include <QString>

namespace kit {

// Fills named variables into a text (mustache syntax). In HTML mode {{name}} is HTML-escaped
// and {{{name}}} or {{&name}} is inserted unchanged (for fragments that are HTML already);
// in plain mode nothing is escaped. Values are never read as template text.
class Template {
public:
    enum class Escaping { Html, None };

    // A malformed template gives a null text (and one log line).
    static QString fill(const QString& text, const QHash<QString, QString>& variables,
                        Escaping escaping = Escaping::Html);
    // Reads the template from a file; null when it cannot be read.
    static QString fillFile(const QString& path, const QHash<QString, QString>& variables,
                            Escaping escaping = Escaping::Html);
};

} // namespace kit
