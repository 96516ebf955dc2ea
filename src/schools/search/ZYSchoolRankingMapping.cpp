/*
 * Reads the ranking bands from a resource and tells which of them a school's rank lies in. The
 * constructor turns each row into a Band; the queries look bands up by their text and test the
 * rank from bandRank with inBand. The table does not change after construction, so band can hand
 * out pointers into it. One list filter keeps a school once per matching band, the other once in
 * all.
 */
#include "schools/search/ZYSchoolRankingMapping.h"

#include "kit/core/Plist.h"
#include "kit/core/Resources.h"
#include "schools/search/ZYSchoolOrder.h"

namespace {

double number(const QVariant& v)
{
    // A missing or unreadable bound becomes 0, so a row without "max" holds no rank above 0.
    if (!v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QVariantList readResource()
{
    const QString path = kit::Resources::pathForResource(QStringLiteral("School_Pm"), QStringLiteral("plist"));
    if (path.isEmpty())
        return {};
    return kit::Plist::readFile(path).toList();
}

} // namespace

ZYSchoolRankingMapping& ZYSchoolRankingMapping::mapping()
{
    static ZYSchoolRankingMapping shared(readResource());
    return shared;
}

ZYSchoolRankingMapping::ZYSchoolRankingMapping(const QVariantList& rows)
    : m_pms(rows)
{
    // One band for every row, even for one that is no map, keeps m_bands and m_pms at the same
    // indexes, which dicForDes relies on.
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        Band b;
        b.des = map.value(QStringLiteral("des")).toString();
        b.min = number(map.value(QStringLiteral("min")));
        b.max = number(map.value(QStringLiteral("max")));
        m_bands.append(b);
    }
}

QStringList ZYSchoolRankingMapping::getAllPmDescriptions() const
{
    QStringList out;
    for (const Band& b : m_bands)
        out.append(b.des);
    return out;
}

const ZYSchoolRankingMapping::Band* ZYSchoolRankingMapping::band(const QString& description) const
{
    // Runs from the end, so that of two rows with the same text the later one wins.
    for (qsizetype i = m_bands.size() - 1; i >= 0; --i)
        if (m_bands.at(i).des == description)
            return &m_bands.at(i);
    return nullptr;
}

QVariantMap ZYSchoolRankingMapping::dicForDes(const QString& description) const
{
    for (qsizetype i = m_bands.size() - 1; i >= 0; --i)
        if (m_bands.at(i).des == description)
            return m_pms.at(i).toMap();
    return {};
}

double ZYSchoolRankingMapping::minValueForPmDescription(const QString& description) const
{
    const Band* b = band(description);
    return b ? b->min : 0;
}

double ZYSchoolRankingMapping::maxValueForPmDescription(const QString& description) const
{
    const Band* b = band(description);
    return b ? b->max : 0;
}

double ZYSchoolRankingMapping::bandRank(const ZYSchool& school)
{
    return ZYSchoolOrder::rankValue(school.USnews_Pm).value_or(ZYSchoolOrder::kUnranked);
}

bool ZYSchoolRankingMapping::isSchoolInPnDescription(const ZYSchool& school, const QString& description) const
{
    const Band* b = band(description);
    // An unknown text falls back to a band of 0 to 0, which holds a rank of exactly 0 and no
    // other.
    const Band none;
    return inBand(bandRank(school), b ? *b : none);
}

QList<ZYSchool> ZYSchoolRankingMapping::schoolsInPmDescriptionDescriptions(const QList<ZYSchool>& schools,
                                                                          const QStringList& descriptions) const
{
    if (descriptions.isEmpty())
        return schools;
    QList<const Band*> bands;
    const Band none;
    for (const QString& d : descriptions) {
        const Band* b = band(d);
        bands.append(b ? b : &none);
    }
    QList<ZYSchool> out;
    for (const ZYSchool& s : schools) {
        const double rank = bandRank(s);
        // No break after a hit: with bands 1-50 and 50-100, a school ranked 50 is appended twice.
        for (const Band* b : bands)
            if (inBand(rank, *b))
                out.append(s);
    }
    return out;
}

ZYSchoolListRows ZYSchoolRankingMapping::schoolsInAnyPmDescription(const ZYSchoolListRows& schools,
                                                                  const QStringList& descriptions) const
{
    if (descriptions.isEmpty())
        return schools;
    QList<Band> bands;
    for (const QString& d : descriptions) {
        const Band* b = band(d);
        bands.append(b ? *b : Band());
    }
    ZYSchoolListRows out = schools.emptied(schools.size());
    for (const ZYSchool* s : schools.rows()) {
        const double rank = bandRank(*s);
        // any_of stops at the first band that holds the rank, so a school on the edge of two bands
        // comes once.
        if (std::any_of(bands.cbegin(), bands.cend(), [&](const Band& b) { return inBand(rank, b); }))
            out.rows().append(s);
    }
    return out;
}
