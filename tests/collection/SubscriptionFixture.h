#pragma once
// What the subscription tests share: the catalogue home with its navigation window, and small
// helpers over the catalogue and the subscribed headline cache.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "support/NavigationHome.h"

#include <QJsonObject>

namespace subscription_test {

using Home = testing::NavigationHome;

inline qint32 schoolNamed(const QString& englishName)
{
    for (const ZYSchool& s : ZYDataController::sharedDataController().getAllSchools()) {
        if (s.E_Name == englishName)
            return s.IndexID;
    }
    return 0;
}

// A subscribed headline in the cache, so that a test sees it emptied.
inline void cacheSubscribedHeadline()
{
    const QJsonObject item{{"topIndexID", 7},     {"topTitle", "头条"},  {"topContent", "<p>正文</p>"},
                           {"topIntro", "简介"},  {"topPublishDate", 1000}, {"topURL", "http://www.plenx.example/top/7"}};
    ZYTopDataController::dataController().storeTopWithType(*ZYTop::topFromDictionary(item), ZYTopTypeSubscribed);
}

inline int cachedSubscribedHeadlines()
{
    return int(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeSubscribed).size());
}

} // namespace subscription_test
