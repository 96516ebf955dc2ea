#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace plenx::service {

namespace networks {
class SocialNetworks;
}

// One fault per verb, injected by the admin interface or by tests directly.
struct Fault {
    int status = 0;             // 0: answer normally; otherwise answer with this status and body
    QByteArray body;            // used with status, or alone to replace a 200 body (malformed/empty answers)
    bool replaceBody = false;   // true: send body instead of the real answer, with status 200 unless status is set
    int delayMs = 0;            // hold the answer this long first
    bool dropConnection = false;// close the connection without answering
    int padBytes = 0;           // with replaceBody: this many spaces before the body (still JSON), to pass a client's size limit
};

// The local content service: the eight verbs at /apimobile_plenx/index.php?action=service&ssact=...
// from its own SQLite content database, static files (logos, photos, catalogue updates) and a
// loopback-only admin interface under /admin/. Runs its own listening thread.
class ContentServer {
public:
    // dataDir holds content.db and the static folders (built by the demo content tool).
    explicit ContentServer(const QString& dataDir);
    ~ContentServer();

    // Binds host:port (port 0: a free port) and starts serving; returns the bound port, or -1.
    int start(const QString& host = QStringLiteral("127.0.0.1"), int port = 0);
    void stop();
    int port() const;
    QString baseURL() const; // "http://127.0.0.1:PORT", no trailing slash

    // The admin operations, also reachable over HTTP under /admin/.
    qint32 publishHeadline(const QJsonObject& item);          // returns its topIndexID; "now" when no date
    void offerCatalogue(const QString& version, const QString& filePath);
    void offerAppVersion(const QString& version);
    QList<QJsonObject> estimateSubmissions() const;            // fields after undoing the extra encoding
    int feedbackCount() const;                                 // feedback forms sent from the feedback page
    void setFault(const QString& verb, const Fault& fault);
    void clearFaults();

    // The push installations kept in memory under /parse/1/installations.
    QList<QJsonObject> installations() const;
    // The X-Parse-Application-Id those requests must carry (default "plenx-local-app").
    void setParseApplicationId(const QString& applicationId);
    QString dataDir() const;

    // The four social networks served under /sns/ (networks/SocialNetworks.h).
    networks::SocialNetworks& socialNetworks();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace plenx::service
