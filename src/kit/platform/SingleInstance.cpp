#include "kit/platform/SingleInstance.h"

#include "kit/core/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kit {

namespace {

// A folder only this user may enter, or empty when none is to be had: the session's runtime
// folder, else one of ours in the temporary folder. A socket in it needs no permissions of its
// own; elsewhere Qt gives it some by binding it in a fresh temporary folder and renaming it out,
// which costs a start more than the rest of its socket work.
QString privateDirectory()
{
    auto ownedByUser = [](const QByteArray& path) {
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 077) == 0;
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && ownedByUser(runtime))
        return QFile::decodeName(runtime);
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/plenx-" + QByteArray::number(::getuid());
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return ownedByUser(own) ? QFile::decodeName(own) : QString();
}

struct Address {
    QString name;
    bool inPrivateDirectory = false;
};

Address address()
{
    const QByteArray home = QDir(Paths::preferencesDirectory()).absolutePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16);
    const QString name = QStringLiteral("plenx-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
    const QString dir = privateDirectory();
    const QString path = dir + QLatin1Char('/') + name;
    if (dir.isEmpty() || QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {name, false};
    return {path, true};
}

// One message a connection: a JSON object and a newline; the answer is "ok\n".
void serve(QLocalSocket* socket, SingleInstance* owner)
{
    QPointer<QLocalSocket> guard(socket);
    QObject::connect(socket, &QLocalSocket::readyRead, owner, [guard, owner] {
        if (!guard)
            return;
        // Checked before looking for a newline, so a peer that never ends its line cannot make the
        // buffer grow without limit. Above 65536 bytes the connection is dropped without an
        // answer.
        if (guard->bytesAvailable() > SingleInstance::kMaxMessageBytes) {
            guard->abort();
            return;
        }
        // A message may arrive in pieces; the bytes stay buffered until a later readyRead
        // completes the line.
        if (!guard->canReadLine())
            return;
        const QByteArray line = guard->readLine(SingleInstance::kMaxMessageBytes);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // The answer confirms receipt, not valid content, and goes out before the signal so the
        // sender does not wait for the receivers' work.
        guard->write("ok\n");
        guard->flush();
        guard->disconnectFromServer();
        if (error.error == QJsonParseError::NoError && doc.isObject())
            emit owner->messageReceived(doc.object());
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() { return address().name; }

bool SingleInstance::handToRunning(const QJsonObject& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // Connecting gets at most one second even with a longer timeout, so a launch with no running
    // instance is not held up.
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return false;
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    delete m_server;
    m_server = new QLocalServer(this);
    const Address at = address();
    if (!at.inPrivateDirectory)
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString& name = at.name;
    if (!m_server->listen(name)) {
        // A socket left by a program that ended without closing it: nobody answers there.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return false; // another instance took it meanwhile
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection())
            serve(s, this);
    });
    return true;
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

} // namespace kit
