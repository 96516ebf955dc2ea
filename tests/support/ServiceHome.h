#pragma once
// A test home behind the in-process content service: the service on a free loopback port over
// the given data folder, PLENX_SERVICE_URL pointing at it, and a TestHome made after that so the
// settings read the address. Undone in the opposite order.
#include "support/TestHome.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace plenx::service {
class ContentServer;
}

namespace testing {

class ServiceHome {
public:
    explicit ServiceHome(const QString& dataDir);
    ~ServiceHome();
    ServiceHome(const ServiceHome&) = delete;
    ServiceHome& operator=(const ServiceHome&) = delete;

    // False when the service could not bind; there is no home then.
    bool isServing() const { return m_home != nullptr; }
    plenx::service::ContentServer* server() const { return m_server.get(); }
    TestHome* home() const { return m_home.get(); }

private:
    std::unique_ptr<plenx::service::ContentServer> m_server;
    std::unique_ptr<TestHome> m_home;
    QByteArray m_savedTileURL;
};

// Nothing running or waiting in the shared request queue.
bool httpQueueIdle();

} // namespace testing
