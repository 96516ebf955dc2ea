#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The U.S.News ranking bands the school and ranking filters offer, read once from the
// "School_Pm" resource: rows of "des" (the band's text and key), "min" and "max" (inclusive
// rank bounds). A missing or unreadable resource gives no bands.
class ZYSchoolRankingMapping {
public:
    static ZYSchoolRankingMapping& mapping();

    // A table of rows as the resource holds them (tests, other tables).
    explicit ZYSchoolRankingMapping(const QVariantList& rows);

    QStringList getAllPmDescriptions() const;
    // The last row whose "des" is the text; an empty map when none.
    QVariantMap dicForDes(const QString& description) const;
    double minValueForPmDescription(const QString& description) const; // 0 when no such band
    double maxValueForPmDescription(const QString& description) const;
    // min <= rank <= max, the rank as ZYSchoolOrder reads it: a text that is no number, and a
    // missing rank, count as unranked (99999999), so they lie only in a band reaching that far.
    bool isSchoolInPnDescription(const ZYSchool& school, const QString& description) const;
    // For each school in order, once per given band that holds it (a school in two of the bands
    // comes twice); every school when no band is given.
    QList<ZYSchool> schoolsInPmDescriptionDescriptions(const QList<ZYSchool>& schools,
                                                      const QStringList& descriptions) const;
    // Each school once, in order, when it lies in at least one of the bands; every school when
    // no band is given.
    ZYSchoolListRows schoolsInAnyPmDescription(const ZYSchoolListRows& schools, const QStringList& descriptions) const;

    static double bandRank(const ZYSchool& school);

    const QVariantList& pms() const { return m_pms; }

private:
    struct Band {
        QString des;
        double min = 0;
        double max = 0;
    };
    const Band* band(const QString& description) const;
    static bool inBand(double rank, const Band& b) { return b.min <= rank && rank <= b.max; }

    QVariantList m_pms;
    QList<Band> m_bands;
};
