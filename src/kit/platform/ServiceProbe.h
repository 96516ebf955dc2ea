#pragma once
#include <QString>

namespace kit {

// Tells a network failure that is only a local service not running (the packaged content service
// on the app's default loopback address) from a real network fault, so the notice can say which.
class ServiceProbe {
public:
    // True when baseURL names a loopback host and nothing accepts a connection on its port.
    // A loopback connect is answered at once; the wait is capped all the same.
    static bool isLocalServiceDown(const QString& baseURL, int timeoutMs = 250);

    // The notice's second line for the content service, empty while it answers or is not local.
    static QString contentServiceNotice();
};

} // namespace kit
