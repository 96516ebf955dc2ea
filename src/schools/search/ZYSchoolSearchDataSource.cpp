/*
 * Keeps the chosen states, cities, ranking bands and keyword, and filters the catalogue by them.
 * The select and deselect methods change a list and its "all" flag together; a change of states
 * also prunes the cities. schoolsWithOptions narrows the list by state and city, then by band and
 * last by keyword, and leaves the match qualities in m_lastQualities. sortResult reads these, so
 * it belongs to the result of the latest query and has to run before the next query or reset.
 */
#include "schools/search/ZYSchoolSearchDataSource.h"

#include "data/ZYDataController.h"
#include "kit/core/UserDefaults.h"
#include "schools/search/ZYSchoolOrder.h"
#include "schools/search/ZYSchoolRankingMapping.h"
#include "schools/search/ZYSchoolSearchIndex.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <utility>

namespace {

void removeAll(QStringList& list, const QString& item) { list.removeAll(item); }

// Keeps the first of equal names and the order they came in, which a set alone would lose.
QStringList unique(const QStringList& items)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& s : items)
        if (!seen.contains(s)) {
            seen.insert(s);
            out.append(s);
        }
    return out;
}

} // namespace

ZYSchoolSearchDataSource& ZYSchoolSearchDataSource::dataSource()
{
    static ZYSchoolSearchDataSource shared;
    return shared;
}

ZYSchoolSearchDataSource::ZYSchoolSearchDataSource(const ZYSchoolRankingMapping* mapping)
    : m_mapping(mapping)
{
}

ZYSchoolSearchDataSource::~ZYSchoolSearchDataSource() = default;

const ZYSchoolRankingMapping& ZYSchoolSearchDataSource::mapping() const
{
    return m_mapping ? *m_mapping : ZYSchoolRankingMapping::mapping();
}

// --- states ---

void ZYSchoolSearchDataSource::selectArea(const QString& area)
{
    if (area.isNull())
        return;
    if (!m_selectedAreas.contains(area))
        m_selectedAreas.append(area);
    m_allAreas = false;
    // The first chosen state ends the time when every state counted, so cities picked elsewhere
    // have to go now. No state was removed, hence the empty list.
    dropCitiesOutsideChosenStates({});
}

void ZYSchoolSearchDataSource::deSelectArea(const QString& area)
{
    if (!m_selectedAreas.contains(area))
        return;
    removeAll(m_selectedAreas, area);
    if (m_selectedAreas.isEmpty())
        m_allAreas = true;
    // Runs after the removal, since the rule for dropping cities depends on whether a state is
    // still chosen.
    dropCitiesOutsideChosenStates({area});
}

void ZYSchoolSearchDataSource::setAllAreasSelected(bool all)
{
    if (all) {
        // Copied before the clear: the states just left decide which cities go.
        const QStringList removed = m_selectedAreas;
        m_selectedAreas.clear();
        m_allAreas = true;
        dropCitiesOutsideChosenStates(removed);
    } else {
        // Turning "all" off chooses nothing by itself; with an empty list the flag stays true, as
        // no chosen state means every state.
        m_allAreas = m_selectedAreas.isEmpty();
    }
}

void ZYSchoolSearchDataSource::dropCitiesOutsideChosenStates(const QStringList& removedStates)
{
    if (m_selectedCities.isEmpty())
        return;
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    // Two rules. While states are chosen, a city stays if one of them has it, so a name found in
    // two states survives the loss of one. With no state left, only the cities of the removed
    // states go and the others stay.
    QSet<QString> keep;
    for (const QString& state : std::as_const(m_selectedAreas))
        for (const QString& city : catalogue.getCitiesByArea(state))
            keep.insert(city);
    QSet<QString> leaving;
    if (m_selectedAreas.isEmpty())
        for (const QString& state : removedStates)
            for (const QString& city : catalogue.getCitiesByArea(state))
                leaving.insert(city);
    QStringList cities;
    for (const QString& city : std::as_const(m_selectedCities)) {
        const bool stays = m_selectedAreas.isEmpty() ? !leaving.contains(city) : keep.contains(city);
        if (stays)
            cities.append(city);
    }
    m_selectedCities = cities;
    m_allCities = m_selectedCities.isEmpty();
}

// --- cities ---

void ZYSchoolSearchDataSource::selectCity(const QString& city)
{
    if (city.isNull())
        return;
    if (!m_selectedCities.contains(city))
        m_selectedCities.append(city);
    m_allCities = false;
}

void ZYSchoolSearchDataSource::deSelectCity(const QString& city)
{
    removeAll(m_selectedCities, city);
    if (m_selectedCities.isEmpty())
        m_allCities = true;
}

void ZYSchoolSearchDataSource::setAllCitiesSelected(bool all)
{
    if (all) {
        m_selectedCities.clear();
        m_allCities = true;
    } else {
        m_allCities = m_selectedCities.isEmpty();
    }
}

// --- ranking bands ---

void ZYSchoolSearchDataSource::selectRankingDescription(const QString& description)
{
    if (description.isNull())
        return;
    if (!m_selectedRankings.contains(description))
        m_selectedRankings.append(description);
    m_allRankings = false;
}

void ZYSchoolSearchDataSource::deSelectRankingDescription(const QString& description)
{
    removeAll(m_selectedRankings, description);
    if (m_selectedRankings.isEmpty())
        m_allRankings = true;
}

void ZYSchoolSearchDataSource::setAllRankingDescriptionsSelected(bool all)
{
    if (all) {
        m_selectedRankings.clear();
        m_allRankings = true;
    } else {
        m_allRankings = m_selectedRankings.isEmpty();
    }
}

// --- keyword ---

void ZYSchoolSearchDataSource::setKeyWord(const QString& keyWord)
{
    if (keyWord.isNull())
        return;
    m_keyWord = keyWord.trimmed();
}

void ZYSchoolSearchDataSource::reset()
{
    m_selectedAreas.clear();
    m_selectedCities.clear();
    m_selectedRankings.clear();
    m_allAreas = m_allCities = m_allRankings = true;
    m_keyWord = QString();
    // The qualities go with the keyword, or sortResult would still rank by a query that is gone.
    m_lastQualities.clear();
}

// --- lists ---

QStringList ZYSchoolSearchDataSource::getAvailableAreas() const
{
    return ZYDataController::sharedDataController().getAllAreas();
}

QStringList ZYSchoolSearchDataSource::getAvailableCities() const
{
    ZYDataController& catalogue = ZYDataController::sharedDataController();
    if (m_allAreas)
        return catalogue.getAllCities();
    // Two chosen states may share a city name, and each brings its own copy.
    QStringList cities;
    for (const QString& state : m_selectedAreas)
        cities += catalogue.getCitiesByArea(state);
    return unique(cities);
}

QStringList ZYSchoolSearchDataSource::getAvailableRankingDescription() const
{
    return mapping().getAllPmDescriptions();
}

ZYSchoolListRows ZYSchoolSearchDataSource::allSchools()
{
    return ZYSchoolListRows(ZYDataController::sharedDataController().schoolList());
}

const ZYSchoolSearchIndex& ZYSchoolSearchDataSource::searchIndex()
{
    auto index = ZYSchoolSearchIndex::forList(ZYDataController::sharedDataController().schoolList());
    // A new catalogue brings a different index. The old one is handed to retire, so a reference
    // from an earlier call must not be used after this one.
    if (index != m_index)
        ZYSchoolSearchIndex::retire(std::exchange(m_index, std::move(index)));
    return *m_index;
}

void ZYSchoolSearchDataSource::prepareSearchIndex()
{
    ZYSchoolSearchIndex::prepare(ZYDataController::sharedDataController().schoolList());
}

ZYSchoolListRows ZYSchoolSearchDataSource::schoolsWithOptions()
{
    // Cleared even when there is no keyword: an empty hash tells sortResult to leave the order of
    // the tab alone.
    m_lastQualities.clear();
    const ZYSchoolListRows all = allSchools();
    ZYSchoolListRows result = all.emptied(all.size());

    const QSet<QString> states(m_selectedAreas.cbegin(), m_selectedAreas.cend());
    const QSet<QString> cities(m_selectedCities.cbegin(), m_selectedCities.cend());
    for (const ZYSchool* s : all.rows()) {
        // States by the state column (a same-named city elsewhere is not in them); chosen
        // cities narrow further. With every city and state nothing is filtered here.
        if (!states.isEmpty() && !states.contains(s->state))
            continue;
        if (!cities.isEmpty() && !cities.contains(s->City))
            continue;
        result.rows().append(s);
    }

    if (!m_selectedRankings.isEmpty())
        result = mapping().schoolsInAnyPmDescription(result, m_selectedRankings);

    // The index answers for the whole catalogue, so its hits are cut down to the rows that passed
    // states, cities and bands; only those enter m_lastQualities.
    if (!m_keyWord.isEmpty()) {
        const QHash<qint32, int> qualities = searchIndex().qualities(m_keyWord);
        ZYSchoolListRows kept = result.emptied();
        for (const ZYSchool* s : result.rows()) {
            const auto it = qualities.constFind(s->IndexID);
            if (it != qualities.cend()) {
                kept.rows().append(s);
                m_lastQualities.insert(s->IndexID, it.value());
            }
        }
        std::stable_sort(kept.rows().begin(), kept.rows().end(), [&](const ZYSchool* a, const ZYSchool* b) {
            return m_lastQualities.value(a->IndexID) < m_lastQualities.value(b->IndexID);
        });
        result = kept;
    }
    return result;
}

void ZYSchoolSearchDataSource::sortResult(ZYSchoolListRows& schools, int tab, int direction) const
{
    // Two stable passes, the lesser key first. Ranks 3, 20, 8 with qualities 1, 0, 0 become 3, 8,
    // 20 by rank and then 8, 20, 3 by quality.
    ZYSchoolOrder::sort(schools, tab, direction);
    if (m_lastQualities.isEmpty())
        return;
    std::stable_sort(schools.rows().begin(), schools.rows().end(), [&](const ZYSchool* a, const ZYSchool* b) {
        // A row that the last query did not match takes kUnmatched; the plain default of 0 would
        // make it a best match.
        return m_lastQualities.value(a->IndexID, ZYSchoolSearchIndex::kUnmatched)
            < m_lastQualities.value(b->IndexID, ZYSchoolSearchIndex::kUnmatched);
    });
}

bool ZYSchoolSearchDataSource::isSchoolContainedInArray(const ZYSchool& school, const QList<ZYSchool>& schools)
{
    // Compared by ContentID alone, so another copy of the record counts as the same school.
    return std::any_of(schools.cbegin(), schools.cend(),
                       [&](const ZYSchool& s) { return s.ContentID == school.ContentID; });
}
