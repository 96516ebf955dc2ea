#include "data/ZYSchoolList.h"

ZYSchoolList::ZYSchoolList(QList<ZYSchool> schools)
    : m_schools(std::move(schools))
{
    m_at.reserve(m_schools.size());
    for (qsizetype i = 0; i < m_schools.size(); ++i) {
        const qint32 id = m_schools.at(i).IndexID;
        if (!m_at.contains(id)) // a key twice: its first row
            m_at.insert(id, i);
    }
}

const ZYSchool* ZYSchoolList::find(qint32 indexID) const
{
    const auto it = m_at.constFind(indexID);
    return it == m_at.cend() ? nullptr : &m_schools.at(it.value());
}

const char* ZYSchoolList::listColumns()
{
    // Cells: names, logo, rank, state. Orders: hits, rank, initial. Filters: state, city.
    // Search: the names, the short English name and the web address. Identity: IndexID, ContentID.
    return "IndexID, ContentID, S_Name, E_Name, E_Name_s, E_letter, Logo, state, City, USnews_Pm, Hits_Total, S_Url";
}
