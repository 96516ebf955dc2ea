/*
 * Tries a short blocking TCP connect to a loopback address and turns a refusal or timeout into a
 * user notice; other hosts are ruled out before any socket opens.
 */
#include "kit/platform/ServiceProbe.h"

#include "kit/core/BuildSettings.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

namespace kit {

bool ServiceProbe::isLocalServiceDown(const QString& baseURL, int timeoutMs)
{
    const QUrl url(baseURL);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString host = url.host();
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host) || !address.isLoopback())
        return false; // a remote service's silence is the network's business
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return !connected;
}

QString ServiceProbe::contentServiceNotice()
{
    const QString base = BuildSettings::shared().contentServiceBaseURL();
    if (!isLocalServiceDown(base))
        return {};
    // The probe returned true, so this URL is valid and has a host.
    const QUrl url(base);
    return QStringLiteral("本机内容服务（%1:%2）未运行").arg(url.host()).arg(url.port(80));
}

} // namespace kit
