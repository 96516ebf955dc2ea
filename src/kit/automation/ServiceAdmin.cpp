/*
 * Sends JSON posts to the content service's admin paths and makes the calling tour step wait for
 * the outcome. The fault helpers only shape a body and path for postToServiceAdmin, which turns
 * the asynchronous request into a plain true or false by waiting through the context's driver.
 */
#include "kit/automation/ServiceAdmin.h"

#include "kit/automation/Tour.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/HttpRequest.h"

#include <QJsonDocument>
#include <QUrl>
#include <memory>

namespace kit::automation {

bool postToServiceAdmin(TourContext& ctx, const QString& path, const QJsonObject& body)
{
    const QString base = kit::BuildSettings::shared().contentServiceBaseURL();
    auto* request = new kit::HttpRequest(QUrl(base + path));
    request->setPostBody(QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    request->setTimeoutSeconds(5);
    // Shared with both handlers, so it stays alive if an answer comes after the wait below has
    // given up and this function has returned.
    auto done = std::make_shared<int>(0); // 0 running, 1 accepted, -1 refused
    QObject::connect(request, &kit::HttpRequest::didFinish, request, [done](kit::HttpRequest* r) {
        *done = r->responseStatusCode() >= 200 && r->responseStatusCode() < 300 ? 1 : -1;
    });
    QObject::connect(request, &kit::HttpRequest::didFail, request, [done](kit::HttpRequest*) { *done = -1; });
    request->start();
    // Longer than the request's own 5 s, so its time-out can arrive as didFail first. A value
    // still 0 afterwards counts as refused.
    ctx.driver().waitFor([done] { return *done != 0; }, 6000);
    return *done == 1;
}

bool setServiceFault(TourContext& ctx, const QString& verb, QJsonObject fault)
{
    fault.insert(QStringLiteral("verb"), verb);
    return postToServiceAdmin(ctx, QStringLiteral("/admin/faults"), fault);
}

void clearServiceFaults(TourContext& ctx)
{
    postToServiceAdmin(ctx, QStringLiteral("/admin/faults/clear"), QJsonObject{});
}

void settleLaunchChecks(TourContext& ctx)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    ctx.driver().waitFor([&defaults] {
        return defaults.contains(QStringLiteral("TimeOfCheckingDatabase"))
            && defaults.contains(QStringLiteral("TimeOfCheckingAppVersion"));
    }, 3000);
    ctx.settle(100);
    ctx.reset();
}

} // namespace kit::automation
