#pragma once
#include "data/ZYDatedFigure.h"
#include "data/ZYSchool.h"

#include <QString>

// A school with its dated figures, as the overview and the comparison show them.
//
// Read them through ZYDataController:
//   getSchoolFiguresWithIndexID(id)    one school (school.IndexID 0 when the catalogue has none)
//   getSchoolFiguresWithIndexIDs(ids)  several in one query, in the order given, unknown ids left out
//
// The catalogue's table "school_figures" (IndexID, figure, value, year, source) records, per school
// and figure, the value, the academic year it describes and its source; "figure" names the school
// column the figure stands behind ("tuition", "admission_rate", "sat", "Life_Fear"). A catalogue
// without that table still gives every figure its 50-column school row has, with no year.
//
// Each figure:
//   tuition        out-of-state tuition and fees, US dollars a year (what a student from abroad pays)
//   admissionRate  the fraction of applicants admitted, 0..1
//   satAverage     the average SAT score (400..1600). Where the newest source gives only the 25th-75th
//                  percentile ranges of the sections (the school's "sat" text), it has no value but
//                  still carries the year of that text.
//   livingCost     living costs on campus (room, board, books, other), US dollars a year: the
//                  school's "Life_Fear"
// ZYStudyCost turns tuition and living costs into a year's cost in dollars and yuan.
struct ZYSchoolFigures {
    ZYSchool school;
    ZYDatedFigure tuition;
    ZYDatedFigure admissionRate;
    ZYDatedFigure satAverage;
    ZYDatedFigure livingCost;

    // The undated figures a school row itself holds: tuition above 0, a readable admission rate,
    // the dollars at the start of Life_Fear ("17658美元/年"); never an SAT average.
    static ZYSchoolFigures fromSchool(const ZYSchool& school);

    static QString tableName(); // "school_figures"
};
