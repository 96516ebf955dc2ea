/*
 * Derives undated figures from a school row, leaving a figure without a value where its column
 * cannot be used, and names the table of dated ones.
 */
#include "data/ZYSchoolFigures.h"

#include <QRegularExpression>

ZYSchoolFigures ZYSchoolFigures::fromSchool(const ZYSchool& school)
{
    ZYSchoolFigures f;
    f.school = school;
    if (school.tuition > 0)
        f.tuition.value = school.tuition;
    bool ok = false;
    const double rate = school.admission_rate.trimmed().toDouble(&ok);
    // Empty text fails to parse, and 5.8 is refused because a fraction is expected.
    if (ok && rate >= 0.0 && rate <= 1.0)
        f.admissionRate.value = rate;
    static const QRegularExpression dollars(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = dollars.match(school.Life_Fear);
    if (m.hasMatch()) {
        const double living = m.captured(1).toDouble(&ok);
        if (ok && living > 0)
            f.livingCost.value = living;
    }
    return f;
}

QString ZYSchoolFigures::tableName() { return QStringLiteral("school_figures"); }
