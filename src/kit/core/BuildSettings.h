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

    double number(const QString& key, double fallback = 0) const;

    QString contentServiceBaseURL() const;                       // scheme and host, no trailing slash
    // An address of the content service's host: an absolute value of key as it is, a path (such
    // as "/parse") under contentServiceBaseURL(), so it follows PLENX_SERVICE_URL.
    QString serviceURL(const QString& key) const;

    // The most an answer may hold after decoding, by kind; a larger one is a failed exchange.
    qint64 maxAnswerBytes() const;    // "maxAnswerBytes": JSON and text answers, 8 MiB
    qint64 maxImageBytes() const;     // "maxImageBytes": 20 MiB
    qint64 maxCatalogueBytes() const; // "maxCatalogueBytes": the downloaded catalogue, 64 MiB
    // "catalogueDownloadDeadlineSeconds": the whole catalogue download, however steadily it moves.
    double catalogueDownloadDeadlineSeconds() const;
    // "catalogueCheckSeconds": the most the check of a downloaded catalogue may take.
    double catalogueCheckSeconds() const;

private:
    friend class BuildSettingsLoader;
    QJsonObject m_values;
};

} // namespace kit
