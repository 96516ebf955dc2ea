/*
 * Turns a school's coordinate texts into a map pin, or into nothing when they name no usable
 * place.
 */
#include "schools/ZYDisplayMap.h"

#include <cmath>

std::optional<kit::geo::Coordinate> ZYDisplayMap::schoolCoordinate(const ZYSchool& school)
{
    bool latOk = false, lonOk = false;
    const double lat = school.coord_latitude.trimmed().toDouble(&latOk);
    const double lon = school.coord_longitude.trimmed().toDouble(&lonOk);
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180
        || (lat == 0 && lon == 0))
        return std::nullopt;
    return kit::geo::Coordinate{lat, lon};
}

std::optional<ZYDisplayMap> ZYDisplayMap::forSchool(const ZYSchool& school)
{
    const std::optional<kit::geo::Coordinate> c = schoolCoordinate(school);
    if (!c)
        return std::nullopt;
    return ZYDisplayMap(*c, QStringLiteral("%1(%2)").arg(school.E_Name_s, school.S_Name));
}
