/*
 * Routes outgoing addresses, keeps small pieces of application state and answers push
 * registration, all behind one shared object. Both openURL() forms end in the text one, which
 * either asks the confirm hook about a phone number or passes a web address to handOn(), where it
 * is launched or recorded. The badge, status-bar and active setters ignore an unchanged value,
 * then store before they emit, so a listener reading the getter sees the new state. Registration
 * answers need a running event loop.
 */
#include "kit/platform/Application.h"

#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace kit {

namespace {
const QString kDeviceTokenKey = QStringLiteral("kit_remote_notification_device_token");
const QString kTelPrompt = QStringLiteral("telprompt:");

// Only what a dial pad can type.
bool isDialString(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\+?[0-9*#,;-]{1,32}$"));
    return re.match(s).hasMatch();
}
} // namespace

Application* Application::shared()
{
    static Application* app = new Application;
    return app;
}

Application::Application()
{
    // The first shared() call may come from a worker thread; moving the object puts its timers and
    // queued calls on the main thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

bool Application::openURL(const QUrl& url)
{
    return openURL(url.toString(QUrl::FullyEncoded));
}

bool Application::openURL(const QString& address)
{
    const QString text = address.trimmed();
    if (text.startsWith(kTelPrompt, Qt::CaseInsensitive)) {
        QString number = text.mid(kTelPrompt.size());
        while (number.startsWith(QLatin1Char('/')))
            number.remove(0, 1);
        if (!isDialString(number) || !m_confirm)
            return false;
        // The hook may keep the reply and call it much later, so the reply holds a guarded pointer
        // and its own copy of the number.
        QPointer<Application> self(this);
        m_confirm(number, [self, number](bool yes) {
            if (yes && self)
                self->handOn(QUrl(QStringLiteral("tel:") + number));
        });
        return true;
    }
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return handOn(url);
}

bool Application::handOn(const QUrl& url)
{
    // A recorded address counts as opened, so urlOpened is emitted in capture mode too.
    bool ok = true;
    if (m_capture)
        m_opened.append(url);
    else
        ok = QDesktopServices::openUrl(url);
    if (ok)
        emit urlOpened(url);
    return ok;
}

void Application::setCallConfirmHook(CallConfirmHook hook) { m_confirm = std::move(hook); }
void Application::setCapturesOpenedURLs(bool capture) { m_capture = capture; }
QList<QUrl> Application::openedURLs() const { return m_opened; }
void Application::clearOpenedURLs() { m_opened.clear(); }

int Application::applicationIconBadgeNumber() const { return m_badge; }

void Application::setApplicationIconBadgeNumber(int number)
{
    // Clamped before the comparison, so -3 on a badge of 0 is no change and emits nothing.
    number = std::max(0, number);
    if (number == m_badge)
        return;
    m_badge = number;
    emit applicationIconBadgeNumberChanged(number);
}

bool Application::isStatusBarHidden() const { return m_statusBarHidden; }

void Application::setStatusBarHidden(bool hidden)
{
    if (hidden == m_statusBarHidden)
        return;
    m_statusBarHidden = hidden;
    emit statusBarHiddenChanged(hidden);
}

bool Application::isActive() const { return m_active; }

void Application::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged(active);
}

void Application::registerForRemoteNotifications(int typeMask, QObject* context,
                                                 std::function<void(const QByteArray&)> registered,
                                                 std::function<void(const QString&)> failed)
{
    // The error is settled now, not when the answer goes out. One from setRegistrationError() goes
    // before the build setting.
    QString error = m_registrationError;
    if (error.isEmpty())
        error = BuildSettings::shared().string(QStringLiteral("remoteNotificationRegistrationError"));
    if (error.isEmpty())
        m_notificationTypes = typeMask & (Badge | Sound | Alert);

    // A null context means the answer is always wanted, while a destroyed one drops it; the guard
    // alone is null in both cases, hence the separate flag.
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    // Registration answers later, as the platform's does.
    QTimer::singleShot(0, this, [guard, hadContext, error, registered = std::move(registered), failed = std::move(failed)] {
        if (hadContext && !guard)
            return;
        if (!error.isEmpty()) {
            if (failed)
                failed(error);
            return;
        }
        UserDefaults& defaults = UserDefaults::standard();
        QByteArray token = QByteArray::fromHex(defaults.stringForKey(kDeviceTokenKey).toLatin1());
        // 32 bytes are stored as 64 hex digits. A missing, shortened or overlong value decodes to
        // another size and is replaced by a new token.
        if (token.size() != 32) {
            token.resize(32);
            QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(token.data()),
                                                 reinterpret_cast<quint32*>(token.data() + token.size()));
            defaults.setString(kDeviceTokenKey, QString::fromLatin1(token.toHex()));
            defaults.synchronize();
        }
        if (registered)
            registered(token);
    });
}

int Application::enabledRemoteNotificationTypes() const { return m_notificationTypes; }
void Application::setRegistrationError(const QString& error) { m_registrationError = error; }

void Application::deliverRemoteNotification(const QVariantMap& payload) { emit remoteNotificationReceived(payload); }

QString Application::remoteNotificationKey() { return QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey"); }

QVariantMap Application::launchOptionsFromArguments(const QStringList& arguments)
{
    QVariantMap options;
    const QString flag = QStringLiteral("--notification");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString json;
        // The next argument is consumed as the payload whatever it looks like. A flag in last
        // place has no payload and is ignored.
        if (arguments[i] == flag && i + 1 < arguments.size())
            json = arguments[++i];
        else if (arguments[i].startsWith(flag + QLatin1Char('=')))
            json = arguments[i].mid(flag.size() + 1);
        else
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
        // With several valid payloads the last one wins; a bad one leaves an earlier one in place.
        if (doc.isObject())
            options.insert(remoteNotificationKey(), doc.object().toVariantMap());
        else
            Log::line(QStringLiteral("Ignoring a launch notification that is not a JSON object"));
    }
    return options;
}

void Application::setLaunchArguments(const QStringList& arguments) { m_launchOptions = launchOptionsFromArguments(arguments); }
QVariantMap Application::launchOptions() const { return m_launchOptions; }

void Application::reset()
{
    m_confirm = {};
    m_capture = false;
    m_opened.clear();
    // Going through the setters tells listeners about the values that change. The device token in
    // the user defaults is not touched, so it outlives a reset.
    setApplicationIconBadgeNumber(0);
    setStatusBarHidden(false);
    setActive(true);
    m_notificationTypes = 0;
    m_registrationError.clear();
    m_launchOptions.clear();
}

} // namespace kit
