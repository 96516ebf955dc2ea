#pragma once
#include <QJsonObject>
#include <QString>

namespace kit::automation {

class TourContext;

// The local content service's loopback admin interface, for tour steps that need an answer held,
// failed or replaced. True when the service accepted the call; a service elsewhere refuses.
bool postToServiceAdmin(TourContext& ctx, const QString& path, const QJsonObject& body);
// A fault for one verb ({"dropConnection": true}, {"delayMs": 4000}, {"body": "..."}).
bool setServiceFault(TourContext& ctx, const QString& verb, QJsonObject fault);
void clearServiceFaults(TourContext& ctx);
// Lets the launch's catalogue and version checks answer (up to 3 s), then resets the context, so
// that no update alert comes up over the screens a step shoots.
void settleLaunchChecks(TourContext& ctx);

} // namespace kit::automation
