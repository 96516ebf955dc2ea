/*
 * Holds the state of four simulated social networks and runs their requests through one common
 * path. Route handlers hand their work to serve, which applies a configured fault or runs the
 * handler under the state lock, then stores a record of the call. The session and token helpers
 * work on a Network whose lock the caller already holds, while the public setters and getters take
 * that lock themselves. The admin routes steer the simulation through those public methods, so a
 * change made there affects requests that reach the state afterwards.
 */
#include "NetworkState.h"
#include "ConnectionReset.h"
#include "ShareEndpoints.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>
#include <thread>
#include <cmath>

namespace plenx::service::networks {

using namespace support;

namespace {

// Seconds from an admin body: a whole number a double holds exactly, else -1 (refused).
qint64 wholeSeconds(const QJsonValue& v)
{
    // A missing or non-numeric value becomes -1, which both callers refuse: the lifetime must be
    // above 0 and the window at least 0. 60 passes as 60, while 90.5 gives -1.
    const double d = v.toDouble(-1);
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9007199254740992.0)
        return -1;
    return qint64(d);
}

// Records kept per network; serve drops the oldest beyond this.
constexpr int kMaxReceived = 500;
// The admin route refuses longer delays, and serve caps them again because setFault accepts a
// Fault unchecked.
constexpr int kMaxDelayMs = 120000;

// One row of the table the constructor turns into a Network. The title is read as UTF-8, the other
// fields as Latin-1.
struct Defaults {
    const char* key;
    const char* title;
    const char* clientId;
    const char* secret;
    const char* callback;
};

// The registrations the build's settings use.
const Defaults kDefaults[] = {
    {"sina", "新浪微博", "plenx-sina-key", "plenx-sina-secret", "http://www.plenx.example/oauth/sina"},
    {"tencent", "腾讯微博", "plenx-tencent-key", "plenx-tencent-secret", "http://www.plenx.example/oauth/tencent"},
    {"qzone", "QQ空间", "plenx-qzone-key", "plenx-qzone-secret", "http://www.plenx.example/oauth/qzone"},
    {"renren", "人人网", "plenx-renren-key", "plenx-renren-secret", "http://www.plenx.example/oauth/renren"},
};

// Ask is covered by the default branch. The names must match those in decisionFromName, since the
// admin routes read with one and answer with the other.
QString decisionName(SocialNetworks::Decision d)
{
    switch (d) {
    case SocialNetworks::Decision::Approve:
        return QStringLiteral("approve");
    case SocialNetworks::Decision::Deny:
        return QStringLiteral("deny");
    case SocialNetworks::Decision::WrongState:
        return QStringLiteral("wrong-state");
    default:
        return QStringLiteral("ask");
    }
}

// The match is exact, including case. A body without a decision yields an empty name and thus
// nullopt, which the admin route answers with 400.
std::optional<SocialNetworks::Decision> decisionFromName(const QString& n)
{
    if (n == QLatin1String("ask"))
        return SocialNetworks::Decision::Ask;
    if (n == QLatin1String("approve"))
        return SocialNetworks::Decision::Approve;
    if (n == QLatin1String("deny"))
        return SocialNetworks::Decision::Deny;
    if (n == QLatin1String("wrong-state"))
        return SocialNetworks::Decision::WrongState;
    return std::nullopt;
}

// An empty body counts as an empty object, so commands whose fields are optional can be posted
// without one. Broken JSON or a top-level array sets ok to false and returns an empty object.
QJsonObject bodyOf(const httplib::Request& req, bool& ok)
{
    if (req.body.empty()) {
        ok = true;
        return {};
    }
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &e);
    ok = e.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

} // namespace

// The common path of the network routes: build the record, look up a fault for this network and
// endpoint, run the fault or the handler, then store the record. body runs with state.mutex held,
// so handlers read and change the Network without locking. The endpoint text is the key for
// faults, so it has to equal the name given to setFault, such as statuses/update.json.
void serve(SocialNetworks::State& state, const QString& network, const QString& endpoint, const httplib::Request& req,
           httplib::Response& res, const Handler& body)
{
    Call call{req, res, network, endpoint, {}};
    // Filled before the handler runs, so that the handler can replace the empty signature and add
    // entries such as picture.
    call.record = QJsonObject{{QStringLiteral("method"), QString::fromStdString(req.method)},
                              {QStringLiteral("path"), QString::fromStdString(req.path)},
                              {QStringLiteral("endpoint"), endpoint},
                              {QStringLiteral("fields"), fieldsOf(req)},
                              {QStringLiteral("files"), filesOf(req)},
                              {QStringLiteral("signature"), QString()},
                              {QStringLiteral("referer"), QString::fromStdString(req.get_header_value("Referer"))},
                              {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    // A copy, because the delay below runs without the lock and the stored fault may be replaced
    // or cleared meanwhile.
    std::optional<SocialNetworks::Fault> fault;
    {
        std::lock_guard lock(state.mutex);
        Network& n = state.networks[network];
        const auto it = n.faults.constFind(endpoint);
        if (it != n.faults.constEnd())
            fault = *it;
        else
            body(n, call);
    }
    if (fault) {
        // Sleeps in steps of 10 ms so that stop() can cut the wait short, and without the lock so
        // that other requests go on. A delay of 25 takes three steps, about 30 ms.
        for (int waited = 0; waited < std::min(fault->delayMs, kMaxDelayMs) && !state.stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Dropping the connection takes precedence over a status or body set in the same fault.
        if (fault->dropConnection) {
            abortConnection(req);
            res.status = 500; // goes nowhere
            call.record.insert(QStringLiteral("fault"), true);
            call.record.insert(QStringLiteral("dropped"), true);
        } else if (fault->status > 0 || !fault->body.isEmpty()) {
            // Either part may be absent: a body alone is sent with 200, a status alone with an
            // empty body.
            const QByteArray b = fault->body;
            // The content type depends on the very first byte, so JSON text with a leading blank
            // goes out as plain text.
            const bool json = b.startsWith('{') || b.startsWith('[');
            sendText(res, fault->status > 0 ? fault->status : 200, b,
                     json ? "application/json; charset=utf-8" : "text/plain; charset=utf-8");
            call.record.insert(QStringLiteral("fault"), true);
        } else {
            // The fault held nothing but a delay, so the real handler runs now, late. The lock was
            // released for the wait and must be taken again. Such a call gets no fault mark in its
            // record.
            std::lock_guard lock(state.mutex);
            body(state.networks[network], call);
        }
    }
    // A dropped call is logged with 0, since the 500 set above never reached the client.
    call.record.insert(QStringLiteral("status"), fault && fault->dropConnection ? 0 : res.status);
    // Taken anew after the work is done, so records stand in the order in which calls finish, not
    // in which they arrive.
    std::lock_guard lock(state.mutex);
    QList<QJsonObject>& list = state.networks[network].received;
    list.append(call.record);
    // One record is added per call, so removing one is enough to hold the limit.
    if (list.size() > kMaxReceived)
        list.removeFirst();
}

// Stores a fresh random value and sends it as a cookie confined to this network's path, for sina
// plenx_sns_sina with Path=/sns/sina. Sessions of different networks thus stay apart.
void startSession(Network& network, httplib::Response& res)
{
    const QString value = randomText();
    network.sessions.insert(value);
    // The three-argument arg fills all places in one pass, so a percent sign inside a value would
    // not be taken for a place marker.
    const QString cookie = QStringLiteral("%1=%2; Path=%3; HttpOnly")
                               .arg(SocialNetworks::sessionCookieName(network.key), value,
                                    SocialNetworks::sitePath(network.key));
    res.set_header("Set-Cookie", cookie.toStdString());
}

// The counterpart of startSession: the cookie's value must be one that this network handed out.
bool hasSession(const Network& network, const httplib::Request& req)
{
    const QString value = cookie(req, SocialNetworks::sessionCookieName(network.key));
    return !value.isEmpty() && network.sessions.contains(value);
}

// Returns an empty string for a usable token, otherwise a word the callers map to their own
// errors. Request tokens count as invalid here. Revocation is tested before expiry, so a token
// that is both reports revoked.
QString tokenProblem(const Network& network, const QString& token)
{
    const auto it = network.tokens.constFind(token);
    if (token.isEmpty() || it == network.tokens.constEnd() || it->requestToken)
        return QStringLiteral("invalid");
    if (it->revoked)
        return QStringLiteral("revoked");
    // An expiresAt of 0 means the token does not run out. A token issued at 1000 with a lifetime
    // of 60 works at 1059 and is expired at 1060.
    if (it->expiresAt > 0 && now() >= it->expiresAt)
        return QStringLiteral("expired");
    return {};
}

// The caller must hold the state lock. The expiry is fixed here from the current lifetime, so a
// later change of lifetime leaves this token as it is.
QString issueToken(Network& network, const QString& clientId, const QString& uid, const QString& prefix)
{
    const QString token = prefix + randomText();
    IssuedToken t;
    t.clientId = clientId;
    t.uid = uid;
    t.expiresAt = now() + network.lifetime;
    network.tokens.insert(token, t);
    // tokens answers lookups by name; tokenOrder remembers the sequence that issuedTokens reports.
    network.tokenOrder << token;
    return token;
}

SocialNetworks::SocialNetworks()
    : m_state(std::make_unique<State>())
{
    for (const Defaults& d : kDefaults) {
        Network n;
        n.key = QString::fromLatin1(d.key);
        n.title = QString::fromUtf8(d.title);
        n.registration = {QString::fromLatin1(d.clientId), QString::fromLatin1(d.secret), QString::fromLatin1(d.callback)};
        m_state->networks.insert(n.key, n);
    }
}

SocialNetworks::~SocialNetworks() = default;

// These keys must agree with kDefaults and with the pattern in installAdmin, because the admin
// listing looks up an entry for each of them.
const QStringList& SocialNetworks::networkKeys()
{
    static const QStringList keys{QStringLiteral("sina"), QStringLiteral("tencent"), QStringLiteral("qzone"),
                                  QStringLiteral("renren")};
    return keys;
}

// startSession and hasSession both take the name from here, so the cookie set is the cookie looked
// for.
QString SocialNetworks::sessionCookieName(const QString& network)
{
    return QStringLiteral("plenx_sns_") + network;
}

QString SocialNetworks::sitePath(const QString& network)
{
    return QStringLiteral("/sns/") + network;
}

// The handlers keep a reference to *m_state, so this object must outlive the server's use of them.
void SocialNetworks::install(httplib::Server& server)
{
    // Undoes an earlier stop(); otherwise fault delays would end at once after a restart.
    m_state->stopping = false;
    installSina(*m_state, server);
    installTencent(*m_state, server);
    installQzone(*m_state, server);
    installRenren(*m_state, server);
    installRenrenFriends(*m_state, server);
    installSinaShare(*m_state, server);
    installTencentShare(*m_state, server);
    installQzoneShare(*m_state, server);
    installRenrenShare(*m_state, server);
}

// Cuts running fault delays short within about one 10 ms step. It takes no lock and leaves routes
// and state in place.
void SocialNetworks::stop()
{
    m_state->stopping = true;
}

// Returns a copy, so the caller can go through it without the lock. An unknown network gives an
// empty list.
QList<QJsonObject> SocialNetworks::received(const QString& network) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->networks.value(network).received;
}

// An empty name clears the list of all networks.
void SocialNetworks::clearReceived(const QString& network)
{
    std::lock_guard lock(m_state->mutex);
    for (Network& n : m_state->networks)
        if (network.isEmpty() || n.key == network)
            n.received.clear();
}

void SocialNetworks::setDecision(const QString& network, Decision decision)
{
    std::lock_guard lock(m_state->mutex);
    // operator[] would create an entry for an unknown name, so such names are ignored instead. The
    // other setters test for the same reason.
    if (m_state->networks.contains(network))
        m_state->networks[network].decision = decision;
}

SocialNetworks::Decision SocialNetworks::decision(const QString& network) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->networks.value(network).decision;
}

void SocialNetworks::setRegistration(const QString& network, const Registration& registration)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->networks.contains(network))
        m_state->networks[network].registration = registration;
}

SocialNetworks::Registration SocialNetworks::registration(const QString& network) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->networks.value(network).registration;
}

// Applies to tokens issued from now on.
void SocialNetworks::setTokenLifetime(const QString& network, qint64 seconds)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->networks.contains(network))
        m_state->networks[network].lifetime = seconds;
}

// One value shared by all networks, unlike the other settings.
void SocialNetworks::setTimestampWindow(qint64 seconds)
{
    std::lock_guard lock(m_state->mutex);
    m_state->timestampWindow = seconds;
}

// Lists tokens in the order of issue. Request tokens are left out, while revoked and expired ones
// remain.
QStringList SocialNetworks::issuedTokens(const QString& network) const
{
    std::lock_guard lock(m_state->mutex);
    QStringList out;
    const Network n = m_state->networks.value(network);
    for (const QString& t : n.tokenOrder)
        if (!n.tokens.value(t).requestToken)
            out << t;
    return out;
}

// An empty token revokes all of the network's tokens except request tokens. The result counts
// matches, so a token that was already revoked is counted again.
int SocialNetworks::revokeToken(const QString& network, const QString& token)
{
    std::lock_guard lock(m_state->mutex);
    int n = 0;
    for (auto it = m_state->networks[network].tokens.begin(); it != m_state->networks[network].tokens.end(); ++it)
        if (!it->requestToken && (token.isEmpty() || it.key() == token)) {
            it->revoked = true;
            ++n;
        }
    return n;
}

// Selects tokens as revokeToken does.
int SocialNetworks::expireToken(const QString& network, const QString& token)
{
    std::lock_guard lock(m_state->mutex);
    int n = 0;
    for (auto it = m_state->networks[network].tokens.begin(); it != m_state->networks[network].tokens.end(); ++it)
        if (!it->requestToken && (token.isEmpty() || it.key() == token)) {
            // One second in the past, so tokenProblem sees the expiry on the very next call.
            it->expiresAt = now() - 1;
            ++n;
        }
    return n;
}

// Replaces an earlier fault for the same endpoint. It stays in force for further calls until it is
// replaced or cleared.
void SocialNetworks::setFault(const QString& network, const QString& endpoint, const Fault& fault)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->networks.contains(network))
        m_state->networks[network].faults.insert(endpoint, fault);
}

void SocialNetworks::clearFaults(const QString& network)
{
    std::lock_guard lock(m_state->mutex);
    for (Network& n : m_state->networks)
        if (network.isEmpty() || n.key == network)
            n.faults.clear();
}

// The handlers capture this, so the object must outlive the server's use of them. Most go through
// the public methods, which lock for themselves.
void SocialNetworks::installAdmin(httplib::Server& server)
{
    // The group becomes matches[1] in the handlers. Other network names match no route, so the
    // handlers need not check the name.
    const std::string net = "/admin/sns/(sina|tencent|qzone|renren)";
    server.Get("/admin/sns", [this](const httplib::Request&, httplib::Response& res) {
        // Held for the whole listing, so the figures of all networks belong to one moment. The
        // handler therefore reads the state directly instead of calling the locking getters.
        std::lock_guard lock(m_state->mutex);
        QJsonObject all;
        for (const QString& key : networkKeys()) {
            const Network& n = m_state->networks[key];
            QJsonObject faults;
            for (auto it = n.faults.constBegin(); it != n.faults.constEnd(); ++it)
                faults.insert(it.key(), QJsonObject{{QStringLiteral("status"), it->status},
                                                    {QStringLiteral("body"), QString::fromUtf8(it->body)},
                                                    {QStringLiteral("delayMs"), it->delayMs},
                                                    {QStringLiteral("dropConnection"), it->dropConnection}});
            all.insert(key, QJsonObject{{QStringLiteral("title"), n.title},
                                        {QStringLiteral("decision"), decisionName(n.decision)},
                                        {QStringLiteral("lifetime"), n.lifetime},
                                        {QStringLiteral("clientId"), n.registration.clientId},
                                        {QStringLiteral("callback"), n.registration.callback},
                                        {QStringLiteral("tokens"), qint64(n.tokens.size())},
                                        {QStringLiteral("received"), qint64(n.received.size())},
                                        {QStringLiteral("faults"), faults}});
        }
        sendJson(res, 200, QJsonObject{{QStringLiteral("networks"), all},
                                       {QStringLiteral("timestampWindow"), m_state->timestampWindow}});
    });
    server.Get(net + "/received", [this](const httplib::Request& req, httplib::Response& res) {
        QJsonArray list;
        // received() returns a copy, so the JSON is built after the lock is released.
        for (const QJsonObject& o : received(QString::fromStdString(req.matches[1])))
            list.append(o);
        res.status = 200;
        const QByteArray b = QJsonDocument(list).toJson(QJsonDocument::Compact);
        res.set_content(b.constData(), size_t(b.size()), "application/json; charset=utf-8");
    });
    // One handler for two routes: DELETE on the list and a POST to its clear path do the same.
    auto clearList = [this](const httplib::Request& req, httplib::Response& res) {
        clearReceived(QString::fromStdString(req.matches[1]));
        sendJson(res, 200, QJsonObject{{QStringLiteral("cleared"), true}});
    };
    server.Delete(net + "/received", clearList);
    server.Post(net + "/received/clear", clearList);
    server.Post(net + "/decision", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const QJsonObject body = bodyOf(req, ok);
        const auto d = decisionFromName(body.value(QStringLiteral("decision")).toString());
        // Bad JSON and an unknown decision name share one answer, and the setting stays untouched.
        if (!ok || !d) {
            sendJson(res, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("decision: ask, approve, deny or wrong-state")}});
            return;
        }
        setDecision(QString::fromStdString(req.matches[1]), *d);
        sendJson(res, 200, QJsonObject{{QStringLiteral("decision"), decisionName(*d)}});
    });
    // Builds the handler for both routes; revoke is captured by value, since the inner lambda
    // outlives this call.
    auto tokenOp = [this](bool revoke) {
        return [this, revoke](const httplib::Request& req, httplib::Response& res) {
            bool ok = false;
            const QJsonObject body = bodyOf(req, ok);
            if (!ok) {
                sendJson(res, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("body must be a JSON object")}});
                return;
            }
            const QString network = QString::fromStdString(req.matches[1]);
            // Without a token field this is empty, so a POST with no body at all revokes or
            // expires all of the network's access tokens.
            const QString token = body.value(QStringLiteral("token")).toString();
            const int n = revoke ? revokeToken(network, token) : expireToken(network, token);
            sendJson(res, 200, QJsonObject{{revoke ? QStringLiteral("revoked") : QStringLiteral("expired"), n}});
        };
    };
    server.Post(net + "/revoke", tokenOp(true));
    server.Post(net + "/expire", tokenOp(false));
    server.Post(net + "/lifetime", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const QJsonObject body = bodyOf(req, ok);
        const qint64 seconds = wholeSeconds(body.value(QStringLiteral("seconds")));
        // Zero is refused too, as a token with that lifetime would be expired from the start.
        if (!ok || seconds <= 0) {
            sendJson(res, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("seconds must be positive")}});
            return;
        }
        setTokenLifetime(QString::fromStdString(req.matches[1]), seconds);
        sendJson(res, 200, QJsonObject{{QStringLiteral("lifetime"), seconds}});
    });
    server.Post(net + "/faults", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const QJsonObject body = bodyOf(req, ok);
        const QString endpoint = body.value(QStringLiteral("endpoint")).toString();
        // Absent fields become 0, an empty body text or false. A fault with just an endpoint is
        // accepted and then lets the real handler answer.
        Fault f;
        f.status = body.value(QStringLiteral("status")).toInt(0);
        f.body = body.value(QStringLiteral("body")).toString().toUtf8();
        f.delayMs = body.value(QStringLiteral("delayMs")).toInt(0);
        f.dropConnection = body.value(QStringLiteral("dropConnection")).toBool(false);
        // Status 0 stands for not given and passes; 99 and 600 are refused. Nothing is stored
        // unless all the fields are in range.
        if (!ok || endpoint.isEmpty() || (f.status != 0 && (f.status < 100 || f.status > 599)) || f.delayMs < 0
            || f.delayMs > kMaxDelayMs) {
            sendJson(res, 400, QJsonObject{{QStringLiteral("error"),
                                            QStringLiteral("endpoint required; status 100-599; delayMs 0-120000")}});
            return;
        }
        setFault(QString::fromStdString(req.matches[1]), endpoint, f);
        sendJson(res, 200, QJsonObject{{QStringLiteral("endpoint"), endpoint}});
    });
    auto clearAll = [this](const httplib::Request& req, httplib::Response& res) {
        clearFaults(QString::fromStdString(req.matches[1]));
        sendJson(res, 200, QJsonObject{{QStringLiteral("cleared"), true}});
    };
    server.Delete(net + "/faults", clearAll);
    server.Post(net + "/faults/clear", clearAll);
    server.Post("/admin/sns/window", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const QJsonObject body = bodyOf(req, ok);
        const qint64 seconds = wholeSeconds(body.value(QStringLiteral("seconds")));
        // Zero is allowed here, unlike for the lifetime.
        if (!ok || seconds < 0) {
            sendJson(res, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("seconds must be 0 or more")}});
            return;
        }
        setTimestampWindow(seconds);
        sendJson(res, 200, QJsonObject{{QStringLiteral("timestampWindow"), seconds}});
    });
}

} // namespace plenx::service::networks
