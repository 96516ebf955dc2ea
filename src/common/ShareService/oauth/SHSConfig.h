#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// One entry of the sharer configuration resource "SNSConfig" (type "plist").
struct SHSSharerEntry {
    QString key;        // "SinaWeibo", "TencentWeibo", "QZone", "RenRen"
    QString className;  // "name": the sharer class, from the fixed table of four
    QString title;      // the sharer's name, prefix of its stored entries
    int oauthType = -1; // 2: OAuth 2.0; 0 or 1: OAuth 1.0a
    QString image1, image2;
    QUrl requestTokenURL, authorizeURL, accessTokenURL, callbackURL;
};

// A network's settings supplied with the build (its group of settings.json).
struct SHSNetworkSettings {
    QString appKey;
    QString appSecret;
    QString appId;                // Renren's application id for the friends dialog
    QUrl serviceURL;              // the network's site (resolved against the content service)
    QString officialAccountName;
    QString officialAccountId;
    QString mention;
};

class SHSConfig {
public:
    static const QStringList& networkKeys(); // the four, in the order the screens list them

    // The entries of the resource (or of `path`), missing ones left out. An entry without a
    // title, with another class than the one its network uses, or with an address that does not
    // resolve is missing.
    static QList<SHSSharerEntry> loadEntries(const QString& path = QString());
    static std::optional<SHSSharerEntry> entryFromDictionary(const QString& key, const QVariantMap& dictionary);

    // "settingsGroup": "sinaWeibo", "tencentWeibo", "qqZone", "renren".
    static SHSNetworkSettings networkSettings(const QString& settingsGroup);

    // An address of the configuration: absolute as it is; one starting with "/" is a path of
    // the content service (PLENX_SERVICE_URL moves it with the service).
    static QUrl resolve(const QString& address);
    // `base` with `tail` ("/authorize") after its path, whatever slashes the path ends in.
    static QUrl appendPath(QUrl base, const QString& tail);

    // Tests: read the entries from this file instead of the resource (empty: the resource).
    static void setConfigPathForTesting(const QString& path);
};
