#pragma once
#include <QString>
#include <optional>

// One figure of a school together with the academic year it describes and where it comes from.
// A figure read from a catalogue that records no years (an older download) has a value and an
// empty year; one that no source gives has neither.
struct ZYDatedFigure {
    std::optional<double> value; // US dollars a year, a fraction for a rate, points for a score
    QString year;                // the academic year described, "2020-21"; empty: not recorded
    QString source;              // "College Scorecard 2022", "IPEDS 2018", "IPEDS 2013"; empty with the year

    bool hasValue() const { return value.has_value(); }
    bool isDated() const { return !year.isEmpty(); }

    // The text with the year after it in full-width brackets, "53450美元/年（2020-21）"; the text
    // alone when no year is recorded.
    QString withYear(const QString& text) const
    {
        return isDated() ? text + QStringLiteral("（") + year + QStringLiteral("）") : text;
    }
};
