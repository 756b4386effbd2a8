// The Find facility: a text searched for in ten kinds of records, table
// after table in a fixed order, one hit per record. The window steps
// through the hits (FindSearch: Find, then Find Next) or lists them all
// (FindAll); gigvault-cli find prints them.
//
// The text is matched as a part of the searched fields, ignoring case, with
// the wildcards of JetMatch.h; it is always a bound value, so quotes and
// the like are ordinary characters.
#pragma once

#include "store/Database.h"
#include "store/JetMatch.h"
#include "store/Status.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// The searchable tables, in search order.
enum FindTable {
    FindDates,
    FindRecordings,
    FindSongs,
    FindPerformance,
    FindTrackDetails,
    FindLyrics,
    FindTours,
    FindAboutDatabase,
    FindInfo,
    FindAnnouncements,
    kFindTableCount
};

struct FindTableInfo {
    const char* caption;    // the check box's caption, with its access key
    const char* name;       // the caption without the access key
    const char* statusText; // shown while the table is searched
};
const std::array<FindTableInfo, kFindTableCount>& findTables();

// The table of that name (as findTables() gives it, case ignored) or -1.
int findTableByName(std::string_view name);

using FindTableSet = std::array<bool, kFindTableCount>;
inline FindTableSet allFindTables() {
    FindTableSet s;
    s.fill(true);
    return s;
}

// One record that holds the text.
struct FindHit {
    int table = 0;
    int64_t key = 0;    // the record's own key (Variables: its row number)
    int64_t idDate = 0; // concert of a date, performance, lyric set or announcement
    int64_t idSong = 0; // song of a song, performance, track or lyric set
    int64_t idRec = 0;  // recording of a recording or track
    std::string text;   // the record as a person recognises it ("15 Mar 1972  City Hall")
};

// The ends of a search, as the user is told them (Status::code tells them
// apart).
namespace findend {
constexpr int NoTable = 1;
constexpr int NotFound = 2;
constexpr int Invalid = dberr::InvalidPattern;
} // namespace findend
Status findNoTableSelected();
Status findNotFound();
Status findInvalidText();

// Called with each table's status text as it is searched, and "" when the
// search ends without a hit.
using FindStatusFn = std::function<void(const std::string& text)>;

// Find and Find Next over a library. The hits of the table being searched
// are read when the search enters it.
class FindSearch {
public:
    // Searches from the first table for the first hit in a checked table.
    // Fails with findNoTableSelected(), findNotFound(), findInvalidText()
    // or a database error.
    Result<FindHit> find(Database& db, std::string_view text, const FindTableSet& checked,
                         const FindStatusFn& status = {});
    // The hit after the current one: in the same table, then in the
    // following checked tables. Fails with findNotFound() when there is none
    // (the search has then ended) and with findNotFound() too when no hit is
    // being shown.
    Result<FindHit> next(Database& db, const FindTableSet& checked,
                         const FindStatusFn& status = {});
    // A hit is shown and Find Next may go on.
    bool holdsHit() const { return hit_; }
    // The table being searched; kFindTableCount when the search has ended.
    int table() const { return table_; }

private:
    Result<FindHit> searchFrom(Database& db, int table, const FindTableSet& checked,
                               const FindStatusFn& status);
    void end();

    std::string text_; // empty when no search runs
    int table_ = kFindTableCount;
    bool hit_ = false;
    std::vector<FindHit> hits_; // of table_
    size_t pos_ = 0;
};

// Every hit of one table in its order; onHit returns false to stop.
// Fails with findInvalidText() or a database error.
Status FindInTable(Database& db, int table, std::string_view text,
                   const std::function<bool(const FindHit&)>& onHit);

// Find all: every hit in the checked tables, in search order, handed to
// onHit as it is found (false stops the search); onTable is told each
// table as the search enters it. Gives the number of hits; fails as Find
// does except that no hit is a count of 0.
Result<size_t> FindAll(Database& db, std::string_view text, const FindTableSet& checked,
                       const std::function<bool(const FindHit&)>& onHit,
                       const std::function<void(int table)>& onTable = {});

} // namespace gv
