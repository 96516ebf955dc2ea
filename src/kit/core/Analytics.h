#pragma once
#include <QString>

namespace kit {

// Stand-ins for the two usage-analytics services started at launch. They only remember that
// they were started (in memory, and one line in the caches folder's analytics.log, without the
// keys) and send nothing anywhere. Application keys are secrets: registered with the log guard.

// The Umeng service (its client class is MobClick on the phone).
class UmengAnalytics {
public:
    static void startWithAppkeyReportPolicyChannelId(const QString& appKey, int reportPolicy, const QString& channelId);

    static bool isStarted();
    static QString appKey();
    static int reportPolicy();
    static QString channelId(); // null when started with no channel id
    static void resetForTesting();
};

// The Baidu statistics service, used through its default instance.
class BaiduAnalytics {
public:
    static BaiduAnalytics& defaultStat();

    void setEnableExceptionLog(bool enabled);
    bool enableExceptionLog() const;
    void startWithAppId(const QString& appId);

    bool isStarted() const;
    QString appId() const;
    void resetForTesting();

private:
    BaiduAnalytics() = default;
    bool m_exceptionLog = true;
    bool m_started = false;
    QString m_appId;
};

} // namespace kit
