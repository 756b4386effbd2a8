// The concerts of a library in the order of their dates, read once for the
// statistics: which have a set list, which the collector owns, and where
// each stands in the sequence of concerts with a known set list.
#pragma once

#include "concerts/ConcertDate.h"
#include "store/Database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gv::stats {

// A concert's date as far as it is known: year 0 when the year is unknown,
// month 0 and day 0 when those are.
struct KnownDate {
    int year = 0, month = 0, day = 0;

    bool dated() const { return year > 0; }
    // "1972-03-05", "1972-03" or "1972"; empty without a year.
    std::string text() const;
    // The full calendar date, when day, month and year are all known.
    std::optional<CalendarDate> calendar() const;
    // Orders dated concerts by year, month, day (unknown parts first).
    int64_t sortKey() const { return int64_t(year) * 10000 + month * 100 + day; }
};

// A stored row's Day, Month and Year read as far as they go.
KnownDate knownDate(const Value& day, const Value& month, const Value& year);

// Days from one calendar date to another.
int64_t daysBetween(const CalendarDate& from, const CalendarDate& to);

struct IndexedConcert {
    int64_t idDate = 0;
    KnownDate date;
    std::string day, month; // as stored
    std::string details;
    int64_t idTour = 0; // 0 when the concert belongs to no tour of the library
    bool hasSetList = false;
    bool owned = false;
    // Place among the dated concerts with a set list (0, 1, ...); -1 for
    // the others.
    int ordinal = -1;
};

struct ConcertIndex {
    // Dated concerts by date (ties by ID date), then the undated ones by ID.
    std::vector<IndexedConcert> concerts;
    std::unordered_map<int64_t, size_t> byId; // ID date -> position in concerts
    int withSetListDated = 0;                 // dated concerts with a set list

    const IndexedConcert* find(int64_t idDate) const {
        auto it = byId.find(idDate);
        return it == byId.end() ? nullptr : &concerts[it->second];
    }
};

// One performance of a set list.
struct SetListRow {
    int64_t idDate = 0, idSong = 0, idLive = 0;
    std::optional<int64_t> concertNo;
    std::optional<std::string> medley;
};

// Every set list of the library (songs it no longer has left out), each in
// playing order (number, then medley letter, then the order of entry), the
// concerts by ID date. One plain scan, sorted here. Throws DbError.
std::vector<SetListRow> ReadSetLists(Database& db);

// The same rows one at a time, concert by concert (through the index on ID
// date, each concert's few rows sorted here), holding no more than one
// concert's set list. Throws DbError.
void ScanSetLists(Database& db, const std::function<void(const SetListRow&)>& visit);

// Three plain queries: the tours, the dates and the owned concerts. With
// the set lists, which concerts have one and their ordinals too. Throws
// DbError.
ConcertIndex ReadConcertIndex(Database& db, const std::vector<SetListRow>* setLists = nullptr);

// Numbers the dated concerts marked as having a set list (ordinal,
// withSetListDated) in date order.
void NumberConcertsWithSetLists(ConcertIndex& index);

// The concerts the collector owns: a recording of the collector's own (one
// with a My Source; Null or empty is none) contains the concert or has a
// track linked to it. The SQL selects one column, ID date.
extern const char* const kOwnedConcertsSql;

} // namespace gv::stats
