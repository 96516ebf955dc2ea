#pragma once
#include <QString>

// Keeps files out of the device backup. This platform has no device backup, so both marks are
// no-ops that succeed; the version rule still decides which one a file gets.
class ZYFileManager {
public:
    static bool addSkipBackupAttributeToItemAtURL(const QString& path);
    static bool addSkipBackupAttributeToItemAtURL_IOS5_0_1(const QString& path);

    enum class BackupMark { None, ResourceFlag, ExtendedAttribute };

    // System version "5.1" or later: the resource flag; "5.0.1" or later: the extended
    // attribute; earlier: nothing. Used for the catalogue, installed or downloaded. Answers the
    // mark it chose.
    static BackupMark excludeFromBackup(const QString& path);
};
