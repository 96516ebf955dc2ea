#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"

#include <QList>
#include <QString>
#include <optional>

// The orders of every school list: by popularity, by U.S.News rank, by initial letter, each
// descending (2, the first touch of a tab) or ascending (1).
//
// A rank that is no number counts as unranked, like "99999999"; a missing value (no rank, no
// initial) sorts after every present one in both directions. The comparison is a strict weak
// order and the sort is stable, so schools with equal keys keep the order they came in
// (the catalogue's).
class ZYSchoolOrder {
public:
    enum Tab { Hits = 0, Rank = 1, Letter = 2 };
    enum Direction { Ascending = 1, Descending = 2 };

    static constexpr double kUnranked = 99999999;
    // Ranks above this are shown as "无".
    static constexpr double kRankedLimit = 10000;

    // The rank a school sorts and is banded by: its number; kUnranked for a text that is not a
    // number; nullopt when the school has no rank at all.
    static std::optional<double> rankValue(const QString& usnewsPm);
    static bool isRanked(const QString& usnewsPm);
    // What a row shows after "排名:": "无" for an unranked school, else the text as stored.
    static QString rankText(const QString& usnewsPm);

    // Whether a comes before b in the order of (tab, direction); other tabs count as Rank and
    // other directions as Descending.
    static bool lessThan(const ZYSchool& a, const ZYSchool& b, int tab, int direction);
    // Orders rows of a list in place: the records stay where they are.
    static void sort(QList<const ZYSchool*>& rows, int tab, int direction);
    static void sort(ZYSchoolListRows& rows, int tab, int direction) { sort(rows.rows(), tab, direction); }
    static QList<ZYSchool> sorted(QList<ZYSchool> schools, int tab, int direction);
};
