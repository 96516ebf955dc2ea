#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"

#include <QList>
#include <QStringList>

// The ranking filter's one criterion: the ranking bands chosen, in the order chosen, and the
// query that applies them. In memory only. The shared holder is for the main thread; the query
// over given bands may run anywhere once prepareForWorkerThreads() has run on the main thread.
class ZYRankingSearchDataSource {
public:
    static ZYRankingSearchDataSource& dataSource();

    QStringList getAvailableRankingDescription() const;
    void selectRankingDescription(const QString& description);
    void deSelectRankingDescription(const QString& description);
    bool isRankingDescriptionSelected(const QString& description) const;
    void setAllRankingDescriptionsSelected(bool selected);
    bool isAllRankingDescriptionsSelected() const { return m_isAllSelected; }
    void reset();
    // The chosen bands, a copy for a search to take along.
    QStringList selected() const { return m_selected; }

    // Every school, in initial order: rows of the installed catalogue's shared list.
    static ZYSchoolListRows allSchools();
    static bool isSchoolContainedInArray(const ZYSchool& school, const QList<ZYSchool>& schools);
    // The schools whose rank lies in a chosen band (every school while none is chosen), in
    // initial order; schools without a city count too.
    ZYSchoolListRows schoolsWithOptions() const { return schoolsWithOptions(m_selected); }
    static ZYSchoolListRows schoolsWithOptions(const QStringList& rankingDescriptions);

    // Makes the shared band table, so that workers only read it.
    static void prepareForWorkerThreads();

private:
    ZYRankingSearchDataSource() = default;
    QStringList m_selected;
    bool m_isAllSelected = true;
};
