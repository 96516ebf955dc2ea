/*
 * Points process-wide kit state at a temporary folder for one object's lifetime, then drops the
 * overrides. Because that state is global, two homes alive at once would overwrite each other's
 * root and clock.
 */
#include "support/TestHome.h"

#include "kit/core/Analytics.h"
#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Clock.h"
#include "kit/core/CredentialStore.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"

#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>

namespace testing {

TestHome::TestHome(const QDateTime& now)
{
    // Comes first, since documents() and caches() below resolve through this root.
    kit::Paths::setRootOverride(m_dir.path());
    QDir().mkpath(documents());
    QDir().mkpath(caches());
    kit::UserDefaults::resetStandard();
    kit::BuildSettings::reload();
    kit::AppInfo::reload();
    kit::CredentialStore::useMemoryBackendForTesting(true);
    kit::UmengAnalytics::resetForTesting();
    kit::BaiduAnalytics::defaultStat().resetForTesting();
    kit::Clock::setFixed(now);
}

TestHome::~TestHome()
{
    kit::Clock::reset();
    kit::UserDefaults::resetStandard();
    kit::CredentialStore::useMemoryBackendForTesting(true); // forget this test's entries
    // Cleared before the reloads, so they run without the temporary root, which m_dir deletes
    // after this body.
    kit::Paths::setRootOverride(QString());
    kit::BuildSettings::reload();
    kit::AppInfo::reload();
}

QString TestHome::documents() const { return kit::Paths::documentsDirectory(); }
QString TestHome::caches() const { return kit::Paths::cachesDirectory(); }
QString TestHome::preferences() const { return kit::Paths::preferencesDirectory(); }

void TestHome::writeUserSettings(const QJsonObject& values) const
{
    // QSaveFile replaces the target only on commit(), so a failed write leaves an earlier
    // settings.json intact.
    QSaveFile f(preferences() + QStringLiteral("/settings.json"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(values).toJson());
        f.commit();
    }
    kit::BuildSettings::reload();
}

} // namespace testing
