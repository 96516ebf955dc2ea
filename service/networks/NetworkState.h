#pragma once
// Inside the local social networks: the state they share and the helpers of their endpoints.
#include "SocialNetworks.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <optional>

namespace plenx::service::networks {

struct IssuedCode {
    QString clientId;
    QString redirect;
    qint64 issuedAt = 0;
    bool used = false;
};

struct IssuedToken {
    QString clientId;
    QString secret;   // OAuth 1.0a token secret
    QString uid;      // the user's id on the network (QQ Zone: the open ID)
    qint64 expiresAt = 0;
    bool revoked = false;
    bool requestToken = false;  // OAuth 1.0a request token, before the access step
    bool authorized = false;    // request token approved on the page
    QString verifier;
    QString callback;
};

struct Network {
    QString key;
    QString title;
    SocialNetworks::Registration registration;
    SocialNetworks::Decision decision = SocialNetworks::Decision::Ask;
    qint64 lifetime = 3600;
    QHash<QString, IssuedCode> codes;
    QHash<QString, IssuedToken> tokens;
    QStringList tokenOrder;
    QSet<QString> sessions;
    QSet<QString> nonces;
    QList<QJsonObject> received;
    QHash<QString, SocialNetworks::Fault> faults;
};

struct SocialNetworks::State {
    mutable std::mutex mutex;
    QHash<QString, Network> networks;
    qint64 timestampWindow = 300;
    std::atomic<bool> stopping{false};
};

// One request as the endpoints see it.
struct Call {
    const httplib::Request& req;
    httplib::Response& res;
    QString network;
    QString endpoint;
    QJsonObject record; // what goes to the received list
};

namespace support {

qint64 now();
QString randomText(int bytes = 16);
QString param(const httplib::Request& req, const char* name); // query, form or multipart text field
bool hasParam(const httplib::Request& req, const char* name);
QJsonObject fieldsOf(const httplib::Request& req);
QJsonArray filesOf(const httplib::Request& req);
QString cookie(const httplib::Request& req, const QString& name);
QString htmlEscape(const QString& text);

void sendJson(httplib::Response& res, int status, const QJsonObject& body);
void sendText(httplib::Response& res, int status, const QByteArray& body, const char* type);
void redirect(httplib::Response& res, const QUrl& to);

// The authorize page: the request's parameters carried to `decideAction`, and the two buttons.
void sendAuthorizePage(httplib::Response& res, const QString& networkTitle, const QString& decideAction,
                       const QList<QPair<QString, QString>>& hidden);

// OAuth 1.0a: the signature check of RFC 5849 (HMAC-SHA1) over the address's and the body's
// parameters. Empty when valid, else the reason.
QString oauth1SignatureProblem(const httplib::Request& req, const QString& consumerSecret, const QString& tokenSecret);

} // namespace support

// Runs one endpoint: records the call, applies a fault, then `body` under the state lock.
using Handler = std::function<void(Network& network, Call& call)>;
void serve(SocialNetworks::State& state, const QString& network, const QString& endpoint, const httplib::Request& req,
           httplib::Response& res, const Handler& body);

// The routes of each network (one file each).
void installSina(SocialNetworks::State& state, httplib::Server& server);
void installTencent(SocialNetworks::State& state, httplib::Server& server);
void installQzone(SocialNetworks::State& state, httplib::Server& server);
void installRenren(SocialNetworks::State& state, httplib::Server& server);
void installRenrenFriends(SocialNetworks::State& state, httplib::Server& server); // the widget site's dialog

// The approval of an authorize request: remembered as a session cookie for the network's pages.
void startSession(Network& network, httplib::Response& res);
bool hasSession(const Network& network, const httplib::Request& req);

// An access token's standing for the API endpoints: empty when usable, else "expired",
// "revoked" or "invalid".
QString tokenProblem(const Network& network, const QString& token);
QString issueToken(Network& network, const QString& clientId, const QString& uid, const QString& prefix = QString());

} // namespace plenx::service::networks

namespace plenx::service::networks {

// The API endpoints' token checks (answer the network's error and return null when unusable).
const IssuedToken* sinaApiToken(Network& network, Call& call);
// OAuth 1.0a: consumer, signature (with the access token's secret), timestamp window, unseen nonce.
const IssuedToken* tencentApiToken(SocialNetworks::State& state, Network& network, Call& call);
// OAuth 1.0a checks common to every signed request; empty when they pass, else the reason.
// Records the verdict in the call. `tokenSecret` is the secret of the token the request names.
QString oauth1Problem(SocialNetworks::State& state, Network& network, Call& call, const QString& tokenSecret);
// QQ open API: token, application and open ID.
const IssuedToken* qzoneApiToken(Network& network, Call& call);
const IssuedToken* renrenApiToken(Network& network, Call& call);

} // namespace plenx::service::networks
