/*
 * Exchanges the user's subscribed schools for a given list and later back again, both times
 * through apply(), which also empties the subscribed headlines.
 */
#include "headlines/ZYSubscriptionsScope.h"

#include "data/ZYAppDataController.h"
#include "data/ZYTopDataController.h"

// m_saved is filled in the initializer list, before apply() changes the subscriptions.
ZYSubscriptionsScope::ZYSubscriptionsScope(const QList<qint32>& wanted)
    : m_saved(ZYAppDataController::dataController().allSchoolSubscribed())
{
    apply(wanted);
}

ZYSubscriptionsScope::~ZYSubscriptionsScope() { apply(m_saved); }

void ZYSubscriptionsScope::apply(const QList<qint32>& schools)
{
    ZYAppDataController& user = ZYAppDataController::dataController();
    for (qint32 id : user.allSchoolSubscribed())
        user.setSchoolSubscribed(id, false);
    for (qint32 id : schools)
        user.setSchoolSubscribed(id, true);
    ZYTopDataController::dataController().clearSubscribedTops();
}
