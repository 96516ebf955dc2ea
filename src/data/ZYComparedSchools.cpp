/*
 * Keeps the comparison list by reading the stored keys, editing a local copy and writing the whole
 * copy back. No copy is held between calls, so the user store is the only state. Calls that would
 * change nothing skip the write.
 */
#include "data/ZYComparedSchools.h"

#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"

namespace {

QList<qint32> stored()
{
    // A list written by hand or by an older build may hold more; the first four count.
    return ZYAppDataController::dataController().allSchoolsCompared().mid(0, ZYComparedSchools::kMaxSchools);
}

void store(const QList<qint32>& list) { ZYAppDataController::dataController().synchronizeWithComparedSchools(list); }

} // namespace

QList<qint32> ZYComparedSchools::indexIDs() { return stored(); }

QList<qint32> ZYComparedSchools::indexIDsInCatalogue()
{
    // Filters the uncut list, so a key past the fourth can move up: with 1, 2, 3, 4, 5 stored and
    // 2 gone from the catalogue, 1, 3, 4, 5 are stored and returned.
    QList<qint32> all = ZYAppDataController::dataController().allSchoolsCompared();
    const ZYSchoolListSnapshot catalogue = ZYDataController::sharedDataController().schoolList();
    if (catalogue && catalogue->size() > 0 && all.removeIf([&](qint32 id) { return !catalogue->find(id); }) > 0)
        store(all);
    return all.mid(0, kMaxSchools);
}

bool ZYComparedSchools::contains(qint32 indexID) { return stored().contains(indexID); }

ZYComparedSchools::AddResult ZYComparedSchools::addTo(QList<qint32>& list, qint32 indexID)
{
    // Tested before the size, so a school already in a full list gives AlreadyCompared, not Full.
    if (list.contains(indexID))
        return AddResult::AlreadyCompared;
    if (list.size() >= kMaxSchools)
        return AddResult::Full;
    list.append(indexID);
    return AddResult::Added;
}

ZYComparedSchools::AddResult ZYComparedSchools::add(qint32 indexID)
{
    QList<qint32> list = stored();
    const AddResult result = addTo(list, indexID);
    if (result == AddResult::Added)
        store(list);
    return result;
}

bool ZYComparedSchools::replace(qint32 drop, qint32 add)
{
    QList<qint32> list = stored();
    if (!list.contains(drop) || list.contains(add))
        return false;
    list.removeAll(drop);
    list.append(add);
    store(list);
    return true;
}

void ZYComparedSchools::remove(qint32 indexID)
{
    QList<qint32> list = stored();
    if (list.removeAll(indexID))
        store(list);
}
