/*
 * Keeps one installation record in step with a push service over HTTP and applies received
 * payloads to the running application. Setters change the local copy, note the changed field names
 * in m_dirty and write everything to the user defaults. Saves and channel queries go through
 * enqueue(), which runs one operation at a time; runSave() then creates the record or sends just
 * the dirty fields. An operation must call finishOp() once at its end, or the queue stays busy and
 * nothing after it runs. The server address and application id have to be set before a save can
 * succeed.
 */
#include "kit/platform/PushClient.h"

#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/Application.h"
#include "kit/platform/HttpRequest.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace kit {

namespace {
const QString kInstallationKey = QStringLiteral("kit_push_installation");
const QString kUserKey = QStringLiteral("kit_push_anonymous_user");

// Sets have no stable order, so sorting gives the same JSON for the same channels in both the
// request body and the stored state.
QJsonArray sortedChannels(const QSet<QString>& channels)
{
    QStringList list(channels.begin(), channels.end());
    list.sort();
    return QJsonArray::fromStringList(list);
}

// Guards a completion with its context: a context that was given and is gone gets no call.
template <typename F>
auto guarded(QObject* context, F done)
{
    // A QPointer is null both when no context was given and when the context has died. The had
    // flag tells the two apart: without a context the completion still runs, with a dead one it is
    // dropped. An empty completion is skipped too, so callers may pass none.
    return [guard = QPointer<QObject>(context), had = context != nullptr, done = std::move(done)](auto&&... args) {
        if (!done || (had && !guard))
            return;
        done(std::forward<decltype(args)>(args)...);
    };
}
} // namespace

PushClient* PushClient::shared()
{
    static PushClient* client = new PushClient;
    return client;
}

PushClient::PushClient()
    : m_queue(new HttpQueue(this))
{
    // Restores the remembered installation before any setter or save can run, so a setter compares
    // with the stored values and does not overwrite them with defaults.
    reload();
}

PushClient::~PushClient() = default;

void PushClient::setUpFromBuildSettings()
{
    const BuildSettings& s = BuildSettings::shared();
    setApplicationIdClientKey(s.string(QStringLiteral("parseApplicationId")), s.string(QStringLiteral("parseClientKey")));
    // A path hangs off the content service's address, so the push client follows it as every
    // other client does (PLENX_SERVICE_URL included).
    setServerURL(QUrl(s.serviceURL(QStringLiteral("parseServerURL"))));
    // The flag may come from an earlier process through reload(). The retry waits until here
    // because runSave() fails without a server address and an application id.
    if (m_deferred)
        retryDeferredSave();
}

void PushClient::setApplicationIdClientKey(const QString& applicationId, const QString& clientKey)
{
    m_appId = applicationId;
    m_clientKey = clientKey;
    if (!clientKey.isEmpty())
        Log::registerSecret(clientKey);
}

// Strips trailing slashes because makeRequest() appends paths that begin with one. A path of
// "/parse/" is kept as "/parse" and later gives "/parse/1/installations", and a bare "/" becomes
// empty.
void PushClient::setServerURL(const QUrl& url)
{
    QUrl u = url;
    QString path = u.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    u.setPath(path);
    m_server = u;
}

QString PushClient::applicationId() const { return m_appId; }
QUrl PushClient::serverURL() const { return m_server; }

// Reuses the stored identifier when there is one, so the user stays the same across launches. A
// new one is written out at once.
void PushClient::enableAutomaticUser()
{
    UserDefaults& d = UserDefaults::standard();
    m_userId = d.stringForKey(kUserKey);
    if (m_userId.isEmpty()) {
        m_userId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        d.setString(kUserKey, m_userId);
        d.synchronize();
    }
}

QString PushClient::currentUserId() const { return m_userId; }

void PushClient::setDefaultACLWithAccessForCurrentUser(const QJsonObject& acl, bool currentUserAccess)
{
    m_acl = acl;
    // The entry is keyed by the user id, so without a user the list is taken as given. An entry
    // already in the list under the same id is replaced. Enabling the user later does not add it;
    // this has to be called again.
    if (currentUserAccess && !m_userId.isEmpty())
        m_acl.insert(m_userId, QJsonObject {{QStringLiteral("read"), true}, {QStringLiteral("write"), true}});
}

QJsonObject PushClient::defaultACL() const { return m_acl; }

// An unchanged token is not marked dirty, yet the save is still requested. That delivers other
// pending fields or creates a missing installation, and it sends nothing when the record exists
// and no field is dirty.
void PushClient::storeDeviceToken(const QByteArray& deviceToken)
{
    const QString hex = QString::fromLatin1(deviceToken.toHex());
    if (hex != m_deviceToken) {
        m_deviceToken = hex;
        m_dirty.insert(QStringLiteral("deviceToken"));
        persist();
    }
    saveInBackground();
}

QString PushClient::deviceToken() const { return m_deviceToken; }
QString PushClient::installationObjectId() const { return m_objectId; }
QSet<QString> PushClient::channels() const { return m_channels; }
int PushClient::badge() const { return m_badge; }

// Changes and remembers the local value without sending it. The badge goes out with the next save,
// whichever call starts that one.
void PushClient::setBadge(int badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    m_dirty.insert(QStringLiteral("badge"));
    persist();
}

void PushClient::setTimeoutSeconds(double seconds) { m_timeout = seconds; }
void PushClient::setRetryIntervalSeconds(double seconds) { m_retryInterval = seconds; }
void PushClient::setAlertHook(AlertHook hook) { m_alert = std::move(hook); }
QString PushClient::lastSoundPlayed() const { return m_lastSound; }
bool PushClient::hasDeferredSave() const { return m_deferred; }

// --- operations, one at a time -------------------------------------------------------------

void PushClient::enqueue(std::function<void()> op)
{
    // Appending is enough while another operation is under way, since finishOp() picks up the next
    // one. Otherwise the queue is marked busy right here, before the timer fires, so a second call
    // in the same turn does not schedule a second start.
    m_ops.append(std::move(op));
    if (!m_busy) {
        m_busy = true;
        // The zero timer makes the operation begin from the event loop and not inside the caller,
        // so a completion cannot arrive before the call that asked for it has returned.
        QTimer::singleShot(0, this, [this] {
            if (m_ops.isEmpty()) {
                m_busy = false;
                return;
            }
            // Taken off the list before it runs, because an operation may finish synchronously and
            // finishOp() then takes the following entry.
            auto next = m_ops.takeFirst();
            next();
        });
    }
}

// Ends the current operation and hands the queue to the next. m_busy stays true in between, so an
// enqueue() made meanwhile only appends. Starting through a timer also keeps a row of operations
// that finish at once from nesting ever deeper on the stack.
void PushClient::finishOp()
{
    if (m_ops.isEmpty()) {
        m_busy = false;
        return;
    }
    auto next = m_ops.takeFirst();
    QTimer::singleShot(0, this, std::move(next));
}

HttpRequest* PushClient::makeRequest(const QString& path, const QByteArray& method, const QJsonObject& body)
{
    QUrl url = m_server;
    // The server's own path is kept in front, so a service mounted below the root of its host is
    // reached correctly.
    url.setPath(m_server.path() + path);
    auto* r = new HttpRequest(url);
    r->setTimeoutSeconds(m_timeout);
    r->setHeader("X-Parse-Application-Id", m_appId.toUtf8());
    r->setHeader("X-Parse-Client-Key", m_clientKey.toUtf8());
    // Other methods, such as the GET of the channel query, ignore the body argument. PUT is set
    // after the body is attached.
    if (method == "POST" || method == "PUT") {
        r->setPostBody(QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json; charset=utf-8");
        if (method == "PUT")
            r->setMethod(HttpRequest::Method::Put);
    }
    return r;
}

// Builds the text handed to completions and the log. Status 0 is taken as no HTTP answer, so the
// transport's own text is used. Otherwise a 400 with {"error":"bad"} gives "status 400: bad", and
// a body without a usable message gives just "status 400".
QString PushClient::errorOf(HttpRequest* r)
{
    if (r->responseStatusCode() == 0)
        return r->errorString();
    const QJsonObject o = QJsonDocument::fromJson(r->responseData()).object();
    const QString message = o.value(QStringLiteral("error")).toString();
    return QStringLiteral("status %1%2").arg(r->responseStatusCode()).arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message);
}

// The keys here must match the names put in m_dirty, because runSave() looks up each dirty field
// in this object. An empty device token is left out.
QJsonObject PushClient::fullBody() const
{
    QJsonObject o;
    o.insert(QStringLiteral("deviceType"), QStringLiteral("linux"));
    o.insert(QStringLiteral("installationId"), m_installationId);
    if (!m_deviceToken.isEmpty())
        o.insert(QStringLiteral("deviceToken"), m_deviceToken);
    o.insert(QStringLiteral("channels"), sortedChannels(m_channels));
    o.insert(QStringLiteral("badge"), m_badge);
    o.insert(QStringLiteral("appVersion"), AppInfo::bundleVersion());
    o.insert(QStringLiteral("appName"), AppInfo::displayName());
    o.insert(QStringLiteral("timeZone"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    return o;
}

// Works on the state at the moment it runs, not when the save was asked for. It may call done
// before returning, when the setup is missing or there is nothing to send, so callers must not
// count on an asynchronous answer. It leaves the queue alone; finishOp() is the caller's duty.
void PushClient::runSave(bool retryOn404, std::function<void(bool, const QString&)> done)
{
    if (m_server.isEmpty() || m_appId.isEmpty()) {
        done(false, QStringLiteral("The push service is not set up"));
        return;
    }
    // An empty object id means the service has given this installation no record yet: that calls
    // for a POST of the full body. With an id, a PUT carries just the dirty fields, so after
    // setBadge(3) alone the body is {"badge":3}.
    const bool create = m_objectId.isEmpty();
    if (!create && m_dirty.isEmpty()) {
        done(true, QString());
        return;
    }
    QJsonObject body;
    if (create) {
        body = fullBody();
    } else {
        const QJsonObject all = fullBody();
        for (const QString& field : std::as_const(m_dirty))
            body.insert(field, all.value(field));
    }
    const QSet<QString> sent = m_dirty;
    HttpRequest* r = makeRequest(create ? QStringLiteral("/1/installations") : QStringLiteral("/1/installations/") + m_objectId,
                                 create ? "POST" : "PUT", body);
    connect(r, &HttpRequest::didFinish, this, [this, create, sent, retryOn404, done](HttpRequest* r) {
        const int status = r->responseStatusCode();
        if (status >= 200 && status < 300) {
            if (create) {
                const QString id = QJsonDocument::fromJson(r->responseData()).object().value(QStringLiteral("objectId")).toString();
                // Without an id later saves could not address the record, so a successful status
                // alone does not count as creation. The id stays empty and the next save tries to
                // create again.
                if (id.isEmpty()) {
                    done(false, QStringLiteral("The push service created no installation"));
                    return;
                }
                m_objectId = id;
            }
            // Fields changed while the request ran stay to be sent.
            for (const QString& f : sent)
                m_dirty.remove(f);
            if (create)
                m_dirty.clear();
            // Stored before anyone is told, so a listener or completion finds the object id
            // already remembered.
            persist();
            emit installationSaved();
            done(true, QString());
            return;
        }
        // Clearing the id makes the nested runSave() take the create path, and passing false rules
        // out another round. The same done goes along, so the caller sees a single result for both
        // requests.
        if (status == 404 && !create && retryOn404) {
            // The service lost the installation: make it anew with everything we hold.
            m_objectId.clear();
            persist();
            runSave(false, done);
            return;
        }
        Log::line(QStringLiteral("Push service: saving the installation failed (%1)").arg(errorOf(r)));
        done(false, errorOf(r));
    });
    // m_dirty is untouched on failure, so the same fields go out with the next save.
    connect(r, &HttpRequest::didFail, this, [done](HttpRequest* r) {
        Log::line(QStringLiteral("Push service: saving the installation failed (%1)").arg(r->errorString()));
        done(false, r->errorString());
    });
    r->start(m_queue);
}

void PushClient::saveInBackground(QObject* context, Completion done)
{
    // The context is captured now, at the time of the call, so its destruction is noticed even
    // while the operation still waits in the queue.
    auto call = guarded(context, std::move(done));
    enqueue([this, call] {
        runSave(true, [this, call](bool ok, const QString& error) {
            // The completion runs before finishOp(), while the queue is still busy. Whatever it
            // enqueues is therefore appended behind the operations already waiting.
            call(ok, error);
            finishOp();
        });
    });
}

void PushClient::saveEventually()
{
    // The flag is written out before the attempt, so the wish to save outlives a process that ends
    // before the service answers.
    if (!m_deferred) {
        m_deferred = true;
        persist();
    }
    retryDeferredSave();
}

// Queues one attempt and, if it fails while a save is still owed, plans another after the retry
// interval. Success clears the stored flag.
void PushClient::retryDeferredSave()
{
    enqueue([this] {
        runSave(true, [this](bool ok, const QString&) {
            if (ok) {
                m_deferred = false;
                persist();
            } else if (m_deferred && !m_retryScheduled) {
                // Several attempts may fail while a timer is pending; this flag keeps them from
                // starting a timer each.
                m_retryScheduled = true;
                QTimer::singleShot(static_cast<int>(m_retryInterval * 1000), this, [this] {
                    m_retryScheduled = false;
                    // Another attempt may have succeeded during the wait, in which case nothing is
                    // left to do.
                    if (m_deferred)
                        retryDeferredSave();
                });
            }
            finishOp();
        });
    });
}

void PushClient::subscribeToChannel(const QString& channel, QObject* context, Completion done)
{
    auto call = guarded(context, std::move(done));
    enqueue([this, channel, call] {
        // The set changes inside the operation, so a subscribe followed by an unsubscribe takes
        // effect in that order, and channels() shows the change once its turn comes. A failed save
        // does not undo it: the channel stays in the local set and the field stays dirty for the
        // next save.
        m_channels.insert(channel);
        m_dirty.insert(QStringLiteral("channels"));
        persist();
        runSave(true, [this, call](bool ok, const QString& error) {
            call(ok, error);
            finishOp();
        });
    });
}

void PushClient::unsubscribeFromChannel(const QString& channel, QObject* context, Completion done)
{
    auto call = guarded(context, std::move(done));
    enqueue([this, channel, call] {
        m_channels.remove(channel);
        // The whole remaining list is sent, not the single removal, so this also delivers earlier
        // channel changes that failed to save.
        m_dirty.insert(QStringLiteral("channels"));
        persist();
        runSave(true, [this, call](bool ok, const QString& error) {
            call(ok, error);
            finishOp();
        });
    });
}

void PushClient::getSubscribedChannels(QObject* context, ChannelsCompletion done)
{
    auto call = guarded(context, std::move(done));
    enqueue([this, call] {
        // Reads m_objectId when it is called, not when it is created, so it can also run after the
        // installation has just been made below.
        auto fetch = [this, call] {
            HttpRequest* r = makeRequest(QStringLiteral("/1/installations/") + m_objectId, "GET", {});
            connect(r, &HttpRequest::didFinish, this, [this, call](HttpRequest* r) {
                const QJsonDocument doc = QJsonDocument::fromJson(r->responseData());
                const QJsonValue list = doc.object().value(QStringLiteral("channels"));
                // A missing or null list means no channels and yields an empty set. A list of
                // another type, a body that is not an object or a status outside 200 to 299 is a
                // failure.
                if (r->responseStatusCode() < 200 || r->responseStatusCode() >= 300 || !doc.isObject()
                    || !(list.isArray() || list.isUndefined() || list.isNull())) {
                    call(std::nullopt, errorOf(r));
                    finishOp();
                    return;
                }
                QSet<QString> result;
                for (const QJsonValue& v : list.toArray()) {
                    if (v.isString())
                        result.insert(v.toString());
                }
                // Unsent local changes win over the service's list, since replacing them here
                // would lose them. The caller still gets what the service holds.
                if (!m_dirty.contains(QStringLiteral("channels"))) {
                    m_channels = result;
                    persist();
                }
                call(std::optional<QSet<QString>>(result), QString());
                finishOp();
            });
            connect(r, &HttpRequest::didFail, this, [this, call](HttpRequest* r) {
                call(std::nullopt, r->errorString());
                finishOp();
            });
            r->start(m_queue);
        };
        if (!m_objectId.isEmpty()) {
            fetch();
            return;
        }
        // Nothing on the service yet: create the installation first.
        runSave(true, [this, call, fetch](bool ok, const QString& error) {
            if (!ok) {
                call(std::nullopt, error);
                finishOp();
                return;
            }
            fetch();
        });
    });
}

// --- received payloads -----------------------------------------------------------------------

void PushClient::handlePush(const QVariantMap& payload)
{
    if (!Application::shared()->isActive())
        return;
    // A missing or mistyped "aps" becomes an empty map, and each part below is then skipped.
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();

    // The alert may be plain text or a map whose "body" holds the text. No text means no alert.
    const QVariant alert = aps.value(QStringLiteral("alert"));
    QString message;
    if (alert.typeId() == QMetaType::QVariantMap)
        message = alert.toMap().value(QStringLiteral("body")).toString();
    else
        message = alert.toString();
    if (!message.isEmpty() && m_alert)
        m_alert(AppInfo::displayName(), message, QStringLiteral("OK"));

    // A missing badge leaves the icon as it is, while 0 is a valid number and is passed on. This
    // sets the icon only; m_badge and the saved installation do not change.
    const QVariant badge = aps.value(QStringLiteral("badge"));
    bool isNumber = false;
    const int number = badge.toInt(&isNumber);
    if (badge.isValid() && isNumber)
        Application::shared()->setApplicationIconBadgeNumber(number);

    if (aps.contains(QStringLiteral("sound"))) {
        const QFileInfo sound(aps.value(QStringLiteral("sound")).toString());
        // Only a plain file name: a payload must not point at files outside the resources.
        QString path;
        // A name with a directory part differs from its own fileName() and is refused, so
        // "../a.wav" ends as "default". For "ding.low.wav" the lookup gets "ding.low" and "wav".
        if (!sound.fileName().isEmpty() && sound.fileName() == aps.value(QStringLiteral("sound")).toString())
            path = Resources::pathForResource(sound.completeBaseName(), sound.suffix());
        m_lastSound = path.isEmpty() ? QStringLiteral("default") : path;
    }
}

// --- memory ----------------------------------------------------------------------------------

void PushClient::persist()
{
    // Writes the whole state as one JSON string, so the fields cannot get out of step with each
    // other. The dirty names and the deferred flag are included so that unsent changes survive a
    // restart.
    QJsonObject o;
    o.insert(QStringLiteral("objectId"), m_objectId);
    o.insert(QStringLiteral("installationId"), m_installationId);
    o.insert(QStringLiteral("deviceToken"), m_deviceToken);
    o.insert(QStringLiteral("channels"), sortedChannels(m_channels));
    o.insert(QStringLiteral("badge"), m_badge);
    o.insert(QStringLiteral("dirty"), QJsonArray::fromStringList(QStringList(m_dirty.begin(), m_dirty.end())));
    o.insert(QStringLiteral("deferred"), m_deferred);
    UserDefaults& d = UserDefaults::standard();
    d.setString(kInstallationKey, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    d.synchronize();
}

void PushClient::reload()
{
    // Missing or unreadable data parses to an empty object, which turns every field below into its
    // empty default.
    const QJsonObject o = QJsonDocument::fromJson(UserDefaults::standard().stringForKey(kInstallationKey).toUtf8()).object();
    m_objectId = o.value(QStringLiteral("objectId")).toString();
    m_installationId = o.value(QStringLiteral("installationId")).toString();
    m_deviceToken = o.value(QStringLiteral("deviceToken")).toString();
    m_channels.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("channels")).toArray())
        m_channels.insert(v.toString());
    m_badge = o.value(QStringLiteral("badge")).toInt();
    m_dirty.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("dirty")).toArray())
        m_dirty.insert(v.toString());
    m_deferred = o.value(QStringLiteral("deferred")).toBool();
    m_userId = UserDefaults::standard().stringForKey(kUserKey);
    m_acl = QJsonObject();
    m_lastSound.clear();
    // The installation id is made once and stored at once, so later launches send the same one.
    if (m_installationId.isEmpty()) {
        m_installationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        persist();
    }
}

} // namespace kit
