#pragma once
#include <QByteArray>
#include <QString>

namespace kit {

// The folder where composed mails and text messages wait for the user: Documents/Outbox.
class Outbox {
public:
    static QString directory();
    // Writes the contents under a new name ("mail-20131230-120000.eml", then "-2", "-3", ...)
    // through a temporary file renamed into place. Returns the path, or empty with *error set.
    static QString save(const QByteArray& contents, const QString& prefix, const QString& extension,
                        QString* error = nullptr);
};

} // namespace kit
