#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "kit/platform/HttpRequest.h"

ZYHeadlinePage ZYContentAnswers::readHeadlinePage(const QString& body, int topType)
{
    ZYHeadlinePage page = parseHeadlinePage(body);
    ZYTopDataController& cache = ZYTopDataController::dataController();
    for (const ZYTop& top : std::as_const(page.tops))
        cache.storeTopWithType(top, topType);
    return page;
}

ZYHeadlinePage ZYContentAnswers::readHeadlinePage(const kit::HttpRequest* request, int topType)
{
    return readHeadlinePage(request ? request->responseString() : QString(), topType);
}
