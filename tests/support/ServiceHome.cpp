/*
 * Brings up a content server and, once its address is in the environment, the TestHome whose
 * constructor reloads the build settings.
 */
#include "support/ServiceHome.h"

#include "kit/platform/HttpRequest.h"
#include "service/ContentServer.h"

namespace testing {

ServiceHome::ServiceHome(const QString& dataDir)
    : m_server(std::make_unique<plenx::service::ContentServer>(dataDir)), m_savedTileURL(qgetenv("PLENX_MAP_TILE_URL"))
{
    // On failure the environment stays untouched and m_home null, which is what isServing()
    // reports.
    if (m_server->start() <= 0)
        return;
    qputenv("PLENX_SERVICE_URL", m_server->baseURL().toUtf8());
    // Map tiles from the same service, never from a tile server beyond loopback.
    qputenv("PLENX_MAP_TILE_URL", (m_server->baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png")).toUtf8());
    qputenv("PLENX_MAP_TILE_ATTRIBUTION", "U.S. Census Bureau");
    m_home = std::make_unique<TestHome>();
}

ServiceHome::~ServiceHome()
{
    m_server.reset();
    m_home.reset();
    qunsetenv("PLENX_SERVICE_URL");
    qputenv("PLENX_MAP_TILE_URL", m_savedTileURL);
    qunsetenv("PLENX_MAP_TILE_ATTRIBUTION");
}

bool httpQueueIdle()
{
    // The sum is zero only when both counts are; a test can poll this before teardown.
    return kit::HttpQueue::shared()->runningCount() + kit::HttpQueue::shared()->queuedCount() == 0;
}

} // namespace testing
