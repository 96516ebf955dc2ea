#pragma once
#include <QString>
#include <QVariant>

namespace kit {

// The application's information list (resources' Info.plist).
class AppInfo {
public:
    static QString displayName();      // CFBundleDisplayName
    static QString bundleVersion();    // CFBundleVersion
    static QString databaseVersion();  // DatabaseVersion: the shipped catalogue's version
    static QVariant value(const QString& key);
    static QString systemVersion();    // the platform's version for version rules (numeric order)
    static void reload();
};

} // namespace kit
