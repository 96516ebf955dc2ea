#pragma once
#include "data/ZYSchool.h"
#include "kit/map/MapAnnotation.h"

#include <QString>
#include <optional>

// A map pin: the school's place and its callout texts.
class ZYDisplayMap : public kit::map::MapAnnotation {
public:
    ZYDisplayMap() = default;
    ZYDisplayMap(const kit::geo::Coordinate& coordinate, const QString& title, const QString& subtitle = QString())
        : m_coordinate(coordinate), m_title(title), m_subtitle(subtitle)
    {
    }

    // The school's pin: its coordinates and "E_Name_s(S_Name)"; none for a school whose
    // coordinates are missing or unreadable (it would stand at 0,0 in the ocean).
    static std::optional<ZYDisplayMap> forSchool(const ZYSchool& school);
    static std::optional<kit::geo::Coordinate> schoolCoordinate(const ZYSchool& school);

    kit::geo::Coordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const kit::geo::Coordinate& c) { m_coordinate = c; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString subtitle() const override { return m_subtitle; }
    void setSubtitle(const QString& subtitle) { m_subtitle = subtitle; }

private:
    kit::geo::Coordinate m_coordinate;
    QString m_title;
    QString m_subtitle;
};
