#pragma once
#include <QJsonObject>
#include <QString>

namespace kit {

// Settings supplied with the build (resources/settings/settings.json), overridden key by key by
// the user file Paths::preferencesDirectory()/settings.json and, for the content service address,
// by PLENX_SERVICE_URL. Values that are secrets are never logged.
class BuildSettings {
public:
    static const BuildSettings& shared();
    static void reload(); // re-reads the files (tests)

    QString string(const QString& key) const;                    // top-level text, empty when absent
    int integer(const QString& key, int fallback = 0) const;
    QJsonObject object(const QString& key) const;                // nested group, such as "sinaWeibo"
    QString string(const QString& group, const QString& key) const;

    QString contentServiceBaseURL() const;                       // scheme and host, no trailing slash

private:
    friend class BuildSettingsLoader;
    QJsonObject m_values;
};

} // namespace kit
