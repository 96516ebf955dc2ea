/*
 * Chooses a backup mark from the system version; both marking methods ignore the path and report
 * success.
 */
#include "data/ZYFileManager.h"

#include "kit/core/AppInfo.h"
#include "kit/core/NumericOrder.h"

bool ZYFileManager::addSkipBackupAttributeToItemAtURL(const QString& path)
{
    Q_UNUSED(path);
    return true;
}

bool ZYFileManager::addSkipBackupAttributeToItemAtURL_IOS5_0_1(const QString& path)
{
    Q_UNUSED(path);
    return true;
}

ZYFileManager::BackupMark ZYFileManager::excludeFromBackup(const QString& path)
{
    // A failed mark never stops the caller; there is nothing to do about it.
    const QString system = kit::AppInfo::systemVersion();
    // The higher bound is tested first, because 5.1 also passes the 5.0.1 test; only versions from
    // 5.0.1 up to but not including 5.1 reach the second.
    if (kit::numericCompare(system, QStringLiteral("5.1")) >= 0) {
        addSkipBackupAttributeToItemAtURL(path);
        return BackupMark::ResourceFlag;
    }
    if (kit::numericCompare(system, QStringLiteral("5.0.1")) >= 0) {
        addSkipBackupAttributeToItemAtURL_IOS5_0_1(path);
        return BackupMark::ExtendedAttribute;
    }
    return BackupMark::None;
}
