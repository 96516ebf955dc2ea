#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ZYSchoolRankingMapping;
class ZYSchoolSearchIndex;

// The one holder of the school filter criteria (states, cities, ranking bands, keyword) and the
// query that combines them. Every answer is computed afresh from the catalogue; nothing is saved.
// Main thread only.
//
// Each "all" flag is true exactly when its list is empty. A chosen city always lies in a chosen
// state (or in any state while every state counts): un-choosing a state lets its cities go.
class ZYSchoolSearchDataSource {
public:
    static ZYSchoolSearchDataSource& dataSource();

    // A holder of its own over the shared catalogue and the given band table (tests).
    explicit ZYSchoolSearchDataSource(const ZYSchoolRankingMapping* mapping = nullptr);
    ~ZYSchoolSearchDataSource();
    ZYSchoolSearchDataSource(const ZYSchoolSearchDataSource&) = delete;
    ZYSchoolSearchDataSource& operator=(const ZYSchoolSearchDataSource&) = delete;

    void selectArea(const QString& area);
    void deSelectArea(const QString& area);
    bool isAreaSelected(const QString& area) const { return m_selectedAreas.contains(area); }
    void setAllAreasSelected(bool all);
    bool isAllAreasSelected() const { return m_allAreas; }

    void selectCity(const QString& city);
    void deSelectCity(const QString& city);
    bool isCitySelected(const QString& city) const { return m_selectedCities.contains(city); }
    void setAllCitiesSelected(bool all);
    bool isAllCitiesSelected() const { return m_allCities; }

    void selectRankingDescription(const QString& description);
    void deSelectRankingDescription(const QString& description);
    bool isRankingDescriptionSelected(const QString& description) const
    {
        return m_selectedRankings.contains(description);
    }
    void setAllRankingDescriptionsSelected(bool all);
    bool isAllRankingDescriptionsSelected() const { return m_allRankings; }

    // A null text leaves the keyword as it was; an empty one (after trimming) counts as none.
    void setKeyWord(const QString& keyWord);
    QString keyWord() const { return m_keyWord; }
    void reset();

    const QStringList& selectedAreas() const { return m_selectedAreas; }
    const QStringList& selectedCities() const { return m_selectedCities; }
    const QStringList& selectedRankingDescriptions() const { return m_selectedRankings; }

    QStringList getAvailableAreas() const;
    // Every city, or those of the chosen states; each name once.
    QStringList getAvailableCities() const;
    QStringList getAvailableRankingDescription() const;

    // Every school in E_letter order, rows of the installed catalogue's shared list.
    ZYSchoolListRows allSchools();
    // The schools meeting every criterion: in E_letter order, or with a keyword, best matches
    // first (whole name or alias, then prefix, then inside) and E_letter order among equals.
    ZYSchoolListRows schoolsWithOptions();
    // The match quality (0 best) of each school of the last schoolsWithOptions(), by IndexID;
    // empty when it had no keyword.
    const QHash<qint32, int>& lastMatchQualities() const { return m_lastQualities; }
    // Orders a result by (tab, direction), best matches of the last query first.
    void sortResult(ZYSchoolListRows& schools, int tab, int direction) const;

    // The keyword index over the installed catalogue's list, a new one for a new catalogue.
    const ZYSchoolSearchIndex& searchIndex();
    // Starts building that index on a worker thread, so the first keystroke does not wait for it.
    static void prepareSearchIndex();

    static bool isSchoolContainedInArray(const ZYSchool& school, const QList<ZYSchool>& schools);

private:
    const ZYSchoolRankingMapping& mapping() const;
    void dropCitiesOutsideChosenStates(const QStringList& removedStates);

    const ZYSchoolRankingMapping* m_mapping = nullptr;
    QStringList m_selectedAreas;
    QStringList m_selectedCities;
    QStringList m_selectedRankings;
    QString m_keyWord;
    bool m_allAreas = true;
    bool m_allCities = true;
    bool m_allRankings = true;
    QHash<qint32, int> m_lastQualities;
    std::shared_ptr<const ZYSchoolSearchIndex> m_index; // kept alive while a caller holds it
};
