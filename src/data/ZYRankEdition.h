#pragma once
#include <QtGlobal>

// A school's place in one edition of the U.S. News national list; rank 0: not on the list that year.
struct ZYRankEdition {
    int edition = 0;
    qint32 rank = 0;
};
