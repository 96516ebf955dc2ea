#include "support/TestHome.h"

#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Clock.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"

#include <QDir>

namespace testing {

TestHome::TestHome(const QDateTime& now)
{
    kit::Paths::setRootOverride(m_dir.path());
    QDir().mkpath(documents());
    QDir().mkpath(caches());
    kit::UserDefaults::resetStandard();
    kit::BuildSettings::reload();
    kit::AppInfo::reload();
    kit::Clock::setFixed(now);
}

TestHome::~TestHome()
{
    kit::Clock::reset();
    kit::UserDefaults::resetStandard();
    kit::Paths::setRootOverride(QString());
}

QString TestHome::documents() const { return kit::Paths::documentsDirectory(); }
QString TestHome::caches() const { return kit::Paths::cachesDirectory(); }

} // namespace testing
