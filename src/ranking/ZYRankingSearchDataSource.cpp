/*
 * Keeps the ranking bands picked on the main thread and turns a list of bands into matching
 * schools. The selection and its "all" flag change together, while the static query reads nothing
 * but its arguments and the shared catalogue and band table. A search therefore takes a copy of
 * the bands along.
 */
#include "ranking/ZYRankingSearchDataSource.h"

#include "data/ZYDataController.h"
#include "schools/search/ZYSchoolRankingMapping.h"


ZYRankingSearchDataSource& ZYRankingSearchDataSource::dataSource()
{
    static ZYRankingSearchDataSource instance;
    return instance;
}

QStringList ZYRankingSearchDataSource::getAvailableRankingDescription() const
{
    return ZYSchoolRankingMapping::mapping().getAllPmDescriptions();
}

void ZYRankingSearchDataSource::selectRankingDescription(const QString& description)
{
    // Appended without a duplicate check; deselecting removes every copy of the band.
    m_selected.append(description);
    m_isAllSelected = false;
}

void ZYRankingSearchDataSource::deSelectRankingDescription(const QString& description)
{
    m_selected.removeAll(description);
    // Dropping the last band falls back to "all", so an empty selection never means no schools.
    if (m_selected.isEmpty())
        m_isAllSelected = true;
}

bool ZYRankingSearchDataSource::isRankingDescriptionSelected(const QString& description) const
{
    return m_selected.contains(description);
}

void ZYRankingSearchDataSource::setAllRankingDescriptionsSelected(bool selected)
{
    if (selected) {
        m_isAllSelected = true;
        m_selected.clear();
        return;
    }
    // Switching "all" off with no band chosen leaves it on; with one or more chosen the flag is
    // false.
    m_isAllSelected = m_selected.isEmpty();
}

void ZYRankingSearchDataSource::reset()
{
    m_isAllSelected = true;
    m_selected.clear();
}

ZYSchoolListRows ZYRankingSearchDataSource::allSchools()
{
    return ZYSchoolListRows(ZYDataController::sharedDataController().schoolList());
}

bool ZYRankingSearchDataSource::isSchoolContainedInArray(const ZYSchool& school, const QList<ZYSchool>& schools)
{
    for (const ZYSchool& s : schools) {
        if (s.ContentID == school.ContentID)
            return true;
    }
    return false;
}

ZYSchoolListRows ZYRankingSearchDataSource::schoolsWithOptions(const QStringList& rankingDescriptions)
{
    // Each school once, in catalogue order, when its rank lies in any chosen band.
    return ZYSchoolRankingMapping::mapping().schoolsInAnyPmDescription(allSchools(), rankingDescriptions);
}

// The call matters for its side effect, so its result is dropped.
void ZYRankingSearchDataSource::prepareForWorkerThreads() { ZYSchoolRankingMapping::mapping(); }
