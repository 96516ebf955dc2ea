// A count answer ("getNewsCountByPublishDateRangeForSchools").
#include "FuzzSupport.h"
#include "headlines/service/ZYContentAnswers.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString body = fuzz::text(data, size);
    const auto count = ZYContentAnswers::parseCount(body);
    // A count is only ever read from an object.
    if (count)
        FUZZ_CHECK(QJsonDocument::fromJson(body.toUtf8()).isObject());
    return 0;
}
