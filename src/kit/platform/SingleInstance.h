#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalServer;

namespace kit {

// One running program per user and home: a later launch hands what it was asked (a
// notification's payload, or only to come to the front) to the running one over a local socket
// and ends. The socket is named after the user and the home (PLENX_HOME), so test homes and
// instances under different homes never meet, and only the user may connect to it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's name for the present user and home: a path in a folder only the user may
    // enter where there is one (the session's runtime folder, else the temporary folder's
    // plenx-UID), else a name in the temporary folder that Qt restricts to the user.
    static QString serverName();

    // Hands `message` to a running instance, waiting up to `timeoutMs` for it to take it; false
    // when none runs (or it did not answer).
    static bool handToRunning(const QJsonObject& message, int timeoutMs = 3000);

    // Becomes the running instance (a stale socket of a program that died is replaced).
    bool listen();
    bool isListening() const;

    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

signals:
    // A later launch's message (a JSON object; anything else is dropped).
    void messageReceived(const QJsonObject& message);

private:
    QLocalServer* m_server = nullptr;
};

} // namespace kit
