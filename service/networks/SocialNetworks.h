#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace httplib {
class Server;
}

namespace plenx::service::networks {

// The four social networks played on loopback, each under its own path prefix
// (/sns/sina, /sns/tencent, /sns/qzone, /sns/renren), with state in memory. See README.md.
//
// Network keys: "sina", "tencent", "qzone", "renren".
class SocialNetworks {
public:
    // What the authorize pages do: show the page (approving at once when the session cookie of
    // an earlier approval comes along), or decide at once.
    enum class Decision { Ask, Approve, Deny, WrongState };

    struct Registration {
        QString clientId;
        QString clientSecret;
        QString callback; // the registered callback address, compared exactly
    };

    // A fault for one endpoint ("authorize", "access_token", "request_token", "me", an API
    // method such as "friendships/create.json"...): answer `status` with `body`, or, with
    // status 0, answer 200 with `body`; after `delayMs`. `dropConnection` closes the connection
    // instead, without an answer.
    struct Fault {
        int status = 0;
        QByteArray body;
        int delayMs = 0;
        bool dropConnection = false;
    };

    SocialNetworks();
    ~SocialNetworks();

    static const QStringList& networkKeys();

    void install(httplib::Server& server);      // the networks' own endpoints
    void installAdmin(httplib::Server& server); // under /admin/sns (loopback only, as all /admin)
    void stop();                                // ends waits of delayed answers

    // Every request a network received, oldest first: {"method", "path", "endpoint", "fields",
    // "files": [{"name", "filename", "type", "size"}], "signature": "" | "valid" | "invalid: why",
    // "referer", "status"}.
    QList<QJsonObject> received(const QString& network) const;
    void clearReceived(const QString& network = QString());

    void setDecision(const QString& network, Decision decision);
    Decision decision(const QString& network) const;
    void setRegistration(const QString& network, const Registration& registration);
    Registration registration(const QString& network) const;
    void setTokenLifetime(const QString& network, qint64 seconds); // expires_in of new tokens (3600)
    void setTimestampWindow(qint64 seconds);                       // OAuth 1.0a clock tolerance (300)

    // Access tokens issued so far (tests check that none reaches a log).
    QStringList issuedTokens(const QString& network) const;
    // Revoke or expire one token, or every token of the network when `token` is empty.
    // Answers how many were changed.
    int revokeToken(const QString& network, const QString& token = QString());
    int expireToken(const QString& network, const QString& token = QString());

    void setFault(const QString& network, const QString& endpoint, const Fault& fault);
    void clearFaults(const QString& network = QString());

    // The session cookie's name and path of a network's pages.
    static QString sessionCookieName(const QString& network);
    static QString sitePath(const QString& network);

    struct State;
private:
    std::unique_ptr<State> m_state;
};

} // namespace plenx::service::networks
