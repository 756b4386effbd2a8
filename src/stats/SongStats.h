// Song figures: how often, where first and last, the longest absence (the
// "bust-out"), openers, closers, medleys and own recordings, for every song
// of a library at once; and one song's history, concert by concert.
//
// Concerts are ordered by date; one whose date is partly known sorts by what
// is known (year, then month). Gaps count concerts with a known set list
// only, since a concert without one says nothing about a song's absence.
// Concerts without a year are left out of first, last and gaps; their
// performances still count as played.
#pragma once

#include "stats/ConcertIndex.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv::stats {

struct ConcertRef {
    int64_t idDate = 0;
    KnownDate date;
    std::string details;
};

// The longest absence between two performances.
struct SongGap {
    int concerts = 0;            // concerts with a set list in between
    std::optional<int64_t> days; // when both dates are fully known
    ConcertRef from, to;
};

struct SongFigures {
    int64_t idSong = 0;
    std::string title;
    int played = 0;        // performances
    int undatedPlayed = 0; // of them at concerts without a year
    std::optional<ConcertRef> first, last;
    std::optional<int> sinceLast; // concerts with a set list after the last
    std::optional<SongGap> longestGap;
    int opened = 0, closed = 0, inMedley = 0;
    int ownRecordings = 0; // the collector's own recordings (with a My Source) holding the song
};

// Every song of the library, by title: one scan of the set lists and a
// handful of plain queries.
Result<std::vector<SongFigures>> SongStatistics(Database& db);
// The same from set lists and concerts already read. Throws DbError.
std::vector<SongFigures> SongFiguresOf(Database& db, const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists);

// One performance of a song.
struct Performance {
    ConcertRef concert;
    std::string tour;
    std::string position; // "3", "3a"
    bool medley = false, opener = false, closer = false;
    bool owned = false; // the collector owns a recording of the concert
};

// The concerts a song was played at, by date, undated ones last.
Result<std::vector<Performance>> SongHistory(Database& db, int64_t idSong);

// Performances per year of a history (dated ones), by year.
std::vector<std::pair<int, int>> PerformancesPerYear(const std::vector<Performance>& history);

// The songs titled so (case ignored), lowest ID first.
Result<std::vector<int64_t>> FindSongByTitle(Database& db, const std::string& title);

// True for a set-list row's medley mark that makes it part of a medley.
bool isMedleyMark(const std::string& medley);

} // namespace gv::stats
