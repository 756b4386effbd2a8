// Every figure of the Statistics window from one reading of the library:
// the set lists and the concerts are read once and counted four ways.
#pragma once

#include "stats/CollectionStats.h"
#include "stats/SongStats.h"

namespace gv::stats {

struct Overview {
    std::vector<SongFigures> songs;
    std::vector<YearFigures> years;
    std::vector<TourFigures> tours;
    std::vector<UndatedConcert> undated;
};

Result<Overview> ReadOverview(Database& db);

} // namespace gv::stats
