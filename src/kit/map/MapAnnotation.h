#pragma once
#include "kit/geo/Mercator.h"

#include <QString>

namespace kit::map {

// What a map shows as a pin: a place with a title and a subtitle for its callout.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual geo::Coordinate coordinate() const = 0;
    virtual QString title() const = 0;
    virtual QString subtitle() const = 0;
};

} // namespace kit::map
