// Collection figures per year and per tour: concerts, concerts with a known
// set list, distinct songs played, and coverage, the share of concerts the
// collector owns a recording of (a recording with a My Source contains the
// concert or has a track linked to it).
#pragma once

#include "stats/ConcertIndex.h"
#include "store/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv::stats {

struct GroupFigures {
    int concerts = 0;
    int withSetList = 0;
    int songs = 0; // distinct songs in the set lists
    int owned = 0; // concerts the collector owns a recording of
    // owned / concerts, 0 for no concerts.
    double coverage() const { return concerts ? double(owned) / concerts : 0.0; }
};

struct YearFigures {
    int year = 0; // 0: the concerts whose year is unknown, last
    GroupFigures figures;
};

struct TourFigures {
    int64_t idTour = 0; // 0: the concerts of no tour, last
    std::string name;
    std::string start; // the tour's start date as stored
    GroupFigures figures;
};

// Every year with a concert, in order; a last row for undated concerts
// when there are any.
Result<std::vector<YearFigures>> YearStatistics(Database& db);

// Every tour by start date and name (tours without concerts too), then a
// row for the concerts of no tour when there are any.
Result<std::vector<TourFigures>> TourStatistics(Database& db);

// The concerts whose year is unknown, which no year can count.
struct UndatedConcert {
    int64_t idDate = 0;
    std::string day, month; // as stored
    std::string details;
    bool hasSetList = false;
    bool owned = false;
};
Result<std::vector<UndatedConcert>> UndatedConcerts(Database& db);

// The figures from set lists and concerts already read. Throw DbError.
std::vector<YearFigures> YearFiguresOf(const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists);
std::vector<TourFigures> TourFiguresOf(Database& db, const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists);
std::vector<UndatedConcert> UndatedOf(const ConcertIndex& index);

// The songs a tour played (idTour 0: concerts of no tour): times played and
// at how many concerts, most played first, then by title.
struct TourSong {
    int64_t idSong = 0;
    std::string title;
    int played = 0;
    int concerts = 0;
};
Result<std::vector<TourSong>> TourSongs(Database& db, int64_t idTour);

} // namespace gv::stats
