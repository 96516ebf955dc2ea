/*
 * Builds a screen's rows as pointers into a shared school list and keeps that list beside them, so
 * the pointers stay valid as long as the rows do.
 */
#include "data/ZYSchoolListRows.h"

#include <functional>
#include <memory>

ZYSchoolListRows::ZYSchoolListRows(ZYSchoolListSnapshot list)
    : m_list(std::move(list))
{
    if (!m_list)
        return;
    const QList<ZYSchool>& schools = m_list->schools();
    m_rows.reserve(schools.size());
    // The loop must bind by reference: &s has to be the address of the list's own element, not of
    // a copy.
    for (const ZYSchool& s : schools)
        m_rows.append(&s);
}

ZYSchoolListRows ZYSchoolListRows::ofSchools(QList<ZYSchool> schools)
{
    return ZYSchoolListRows(std::make_shared<const ZYSchoolList>(std::move(schools)));
}

ZYSchoolListRows ZYSchoolListRows::emptied(qsizetype reserve) const
{
    ZYSchoolListRows out;
    out.m_list = m_list;
    out.m_rows.reserve(reserve);
    return out;
}

bool ZYSchoolListRows::holds(const ZYSchool* school) const
{
    if (!m_list || !school || m_list->schools().isEmpty())
        return false;
    const QList<ZYSchool>& all = m_list->schools();
    // std::less gives a total order over pointers into different objects too.
    const std::less<const ZYSchool*> before;
    // Tests the address against the list's contiguous storage, end excluded, so contents play no
    // part.
    return !before(school, all.constData()) && before(school, all.constData() + all.size());
}

QList<ZYSchool> ZYSchoolListRows::toList() const
{
    QList<ZYSchool> out;
    out.reserve(m_rows.size());
    for (Row r : m_rows)
        out.append(*r);
    return out;
}
