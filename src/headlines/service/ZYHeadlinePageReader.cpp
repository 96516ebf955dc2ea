#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "kit/platform/HttpRequest.h"

ZYHeadlinePage ZYContentAnswers::readHeadlinePage(const QString& body, int topType)
{
    ZYHeadlinePage page = parseHeadlinePage(body);
    // The whole page in one transaction; the first copy of an index ID still wins.
    if (!page.tops.isEmpty())
        ZYTopDataController::dataController().storeTopsWithType(page.tops, topType);
    return page;
}

ZYHeadlinePage ZYContentAnswers::readHeadlinePage(const kit::HttpRequest* request, int topType)
{
    return readHeadlinePage(request ? request->responseString() : QString(), topType);
}
