#pragma once
#include "data/ZYSchool.h"

#include <QHash>
#include <QList>
#include <memory>

// Every school of one installed catalogue in E_letter order, with only the columns the lists
// show, sort and filter by (listColumns()); the other texts stay null and cost nothing. One is
// shared read-only by every list screen, so a screen coming back reads nothing and three screens
// hold one copy between them. A detail reads the full record from the catalogue.
class ZYSchoolList {
public:
    explicit ZYSchoolList(QList<ZYSchool> schools);

    const QList<ZYSchool>& schools() const { return m_schools; }
    qsizetype size() const { return m_schools.size(); }
    // Null when the catalogue has no school with the key.
    const ZYSchool* find(qint32 indexID) const;

    // The columns read for a list, as a select list.
    static const char* listColumns();

private:
    QList<ZYSchool> m_schools;
    QHash<qint32, qsizetype> m_at;
};

using ZYSchoolListSnapshot = std::shared_ptr<const ZYSchoolList>;
