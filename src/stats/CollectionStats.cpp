/*
 * Counts concerts per year and per tour: how many there are, how many have a set list, how many
 * are owned, and how many distinct songs their set lists hold. Two paths fill the same
 * GroupFigures: countGroups works from a ConcertIndex and set-list rows already in memory, while
 * countGroupsScanning reads the Dates, Live, Songs and owned-concert tables itself. yearRows and
 * tourRows then turn the keyed groups into result rows. The Database entry points run inside
 * guarded with the title "Database error".
 */
#include "stats/CollectionStats.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace gv::stats {

namespace {

// Counts the concerts of each group and the distinct songs of their set
// lists; group(c) names a concert's group.
template <typename Key, typename GroupOf>
std::map<Key, GroupFigures> countGroups(const ConcertIndex& index,
                                        const std::vector<SetListRow>& setLists, GroupOf group) {
    std::map<Key, GroupFigures> groups;
    for (const IndexedConcert& c : index.concerts) {
        // operator[] creates a concert's group the first time its key is seen.
        GroupFigures& f = groups[group(c)];
        ++f.concerts;
        if (c.hasSetList) ++f.withSetList;
        if (c.owned) ++f.owned;
    }
    std::map<Key, std::unordered_set<int64_t>> songs;
    // Set-list rows for concerts missing from the index are skipped; the set keeps each song once
    // per group, so two 1990 concerts that both played song 7 count 1.
    for (const SetListRow& r : setLists)
        if (const IndexedConcert* c = index.find(r.idDate)) songs[group(*c)].insert(r.idSong);
    // Groups with no set-list rows keep their songs figure as created.
    for (auto& [key, s] : songs)
        groups[key].songs = int(s.size());
    return groups;
}

// The columns a concert's group (year or tour) is read from.
constexpr const char* kConcertGroupsSql =
    "SELECT [ID date], Day, Month, Year, [Tour id] FROM Dates";

// The figures of each group counted from one scan of the concerts and one
// of the set lists, holding no more than a few numbers per concert and a
// bit per song and group. keyOf(row of kConcertGroupsSql) names a concert's
// group.
template <typename Key, typename KeyOf>
std::map<Key, GroupFigures> countGroupsScanning(Database& db, KeyOf keyOf) {
    std::unordered_set<int64_t> owned;
    {
        // Owned concert IDs are read first, for a lookup as each concert is read.
        auto q = db.query(kOwnedConcertsSql);
        while (q.step())
            owned.insert(q.getInt(0));
    }
    std::unordered_map<int64_t, uint32_t> songBit;
    {
        auto q = db.query("SELECT [ID song] FROM Songs");
        // Each song gets a dense index 0, 1, 2 and so on in read order, which is its bit position.
        while (q.step())
            songBit.emplace(q.getInt(0), uint32_t(songBit.size()));
    }
    std::map<Key, uint32_t> groupSlot;
    std::vector<GroupFigures> groups;
    std::unordered_map<int64_t, uint32_t> concertAt; // ID date -> place in groupOf
    std::vector<uint32_t> groupOf;                   // each concert's group
    std::vector<bool> hasSetList;
    {
        auto q = db.query(kConcertGroupsSql);
        while (q.step()) {
            // A group gets the next slot the first time its key is seen, so groups stays indexed
            // by slot.
            auto [it, added] = groupSlot.try_emplace(keyOf(q), uint32_t(groups.size()));
            if (added) groups.emplace_back();
            GroupFigures& f = groups[it->second];
            ++f.concerts;
            const int64_t idDate = q.getInt(0);
            if (owned.count(idDate)) ++f.owned;
            // For a repeated ID date, concertAt keeps the first position.
            concertAt.emplace(idDate, uint32_t(groupOf.size()));
            groupOf.push_back(it->second);
        }
    }
    hasSetList.assign(groupOf.size(), false);
    // A bit per song and group; a list of group and song pairs, sorted
    // later, when the bits would take much memory.
    const size_t words = (songBit.size() + 63) / 64;
    // Bits are used while they fit in 2^21 words (16 MiB): 3000 songs need 47 words per group, so
    // up to 44620 groups.
    const bool useBits = groups.size() * words <= (size_t(1) << 21);
    std::vector<uint64_t> bits(useBits ? groups.size() * words : 0);
    std::vector<uint64_t> pairs;
    {
        auto q = db.query("SELECT [ID date], [ID song] FROM Live");
        while (q.step()) {
            // Live rows with no date, an unknown song or a concert not in Dates are skipped.
            if (q.isNull(0)) continue;
            auto song = songBit.find(q.getInt(1));
            if (song == songBit.end()) continue;
            auto concert = concertAt.find(q.getInt(0));
            if (concert == concertAt.end()) continue;
            // Marked per concert and counted after the scan, so a concert with twenty rows adds
            // one to withSetList.
            hasSetList[concert->second] = true;
            // Pairs pack the group slot in the high 32 bits and the song index in the low ones, so
            // sorting gathers each group and unique drops repeats.
            const uint32_t g = groupOf[concert->second];
            if (useBits)
                bits[g * words + song->second / 64] |= uint64_t(1) << (song->second % 64);
            else
                pairs.push_back(uint64_t(g) << 32 | song->second);
        }
    }
    for (size_t c = 0; c < groupOf.size(); ++c)
        if (hasSetList[c]) ++groups[groupOf[c]].withSetList;
    if (useBits) {
        // The popcount of a group's words is its distinct-song count.
        for (size_t g = 0; g < groups.size(); ++g)
            for (size_t w = 0; w < words; ++w)
                groups[g].songs += __builtin_popcountll(bits[g * words + w]);
    } else {
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        // p >> 32 recovers each distinct pair's group slot.
        for (uint64_t p : pairs)
            ++groups[p >> 32].songs;
    }
    std::map<Key, GroupFigures> out;
    // The std::map gives the result in key order, whatever order the slots were made in.
    for (const auto& [key, slot] : groupSlot)
        out.emplace(key, groups[slot]);
    return out;
}

// Undated concerts are keyed past every year so they come last.
constexpr int kUndated = 1 << 30;

template <typename Groups> std::vector<YearFigures> yearRows(const Groups& groups) {
    std::vector<YearFigures> out;
    out.reserve(groups.size());
    for (auto& [year, f] : groups)
        out.push_back({year == kUndated ? 0 : year, f});
    return out;
}

// Every tour by start date and name with its figures, then the concerts of
// no tour (key 0).
std::vector<TourFigures> tourRows(Database& db, const std::map<int64_t, GroupFigures>& groups) {
    std::vector<TourFigures> out;
    // Tours with a start date come first (IS NULL is false, 0), then by date, name and ID; a tour
    // with no concerts keeps default figures.
    auto q = db.query("SELECT [ID Tour], [Tour name], [Start date] FROM Tours"
                      " ORDER BY [Start date] IS NULL, [Start date], [Tour name], [ID Tour]");
    while (q.step()) {
        TourFigures t;
        t.idTour = q.getInt(0);
        t.name = q.getText(1);
        t.start = q.getText(2);
        if (auto it = groups.find(t.idTour); it != groups.end()) t.figures = it->second;
        out.push_back(std::move(t));
    }
    // Group 0 is appended as "(no tour)" only when some concert falls in it; its idTour stays as
    // constructed.
    if (auto it = groups.find(0); it != groups.end()) {
        TourFigures none;
        none.name = "(no tour)";
        none.figures = it->second;
        out.push_back(std::move(none));
    }
    return out;
}

} // namespace

std::vector<YearFigures> YearFiguresOf(const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists) {
    return yearRows(countGroups<int>(index, setLists, [](const IndexedConcert& c) {
        // Undated concerts go under kUndated so they come last.
        return c.date.dated() ? c.date.year : kUndated;
    }));
}

std::vector<TourFigures> TourFiguresOf(Database& db, const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists) {
    // The key is the concert's idTour as held in the index.
    return tourRows(db, countGroups<int64_t>(index, setLists,
                                             [](const IndexedConcert& c) { return c.idTour; }));
}

std::vector<UndatedConcert> UndatedOf(const ConcertIndex& index) {
    std::vector<UndatedConcert> out;
    for (const IndexedConcert& c : index.concerts) // the undated ones last, by ID
        if (!c.date.dated())
            out.push_back({c.idDate, c.day, c.month, c.details, c.hasSetList, c.owned});
    return out;
}

Result<std::vector<YearFigures>> YearStatistics(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<YearFigures>> {
        return yearRows(countGroupsScanning<int>(db, [](const Statement& q) {
            // Columns 1 to 3 of kConcertGroupsSql are Day, Month and Year.
            const KnownDate d = knownDate(q.value(1), q.value(2), q.value(3));
            return d.dated() ? d.year : kUndated;
        }));
    });
}

Result<std::vector<TourFigures>> TourStatistics(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<TourFigures>> {
        std::unordered_set<int64_t> tours;
        {
            auto q = db.query("SELECT [ID Tour] FROM Tours");
            while (q.step())
                tours.insert(q.getInt(0));
        }
        return tourRows(db, countGroupsScanning<int64_t>(db, [&](const Statement& q) {
                            const int64_t tour = q.getInt(4);
                            // A tour ID not found in Tours counts under 0, so those concerts show
                            // in the "(no tour)" row.
                            return tours.count(tour) ? tour : int64_t(0);
                        }));
    });
}

Result<std::vector<UndatedConcert>> UndatedConcerts(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<UndatedConcert>> {
        // Which concerts have a set list, from a scan rather than the set
        // lists held whole.
        ConcertIndex index = ReadConcertIndex(db);
        // Only hasSetList is needed, so each set-list row sets a flag and is dropped; rows for
        // dates outside the index are ignored.
        ScanSetLists(db, [&](const SetListRow& r) {
            if (auto it = index.byId.find(r.idDate); it != index.byId.end())
                index.concerts[it->second].hasSetList = true;
        });
        return UndatedOf(index);
    });
}

Result<std::vector<TourSong>> TourSongs(Database& db, int64_t idTour) {
    return guarded("Database error", [&]() -> Result<std::vector<TourSong>> {
        std::vector<TourSong> out;
        // Per song, the performances in total and the distinct concerts: a song played twice at
        // one concert gives 2 and 1. idTour 0 selects concerts whose tour ID matches no tour; the
        // most played come first, then by title and ID.
        auto q =
            db.query("SELECT s.[ID song], s.[Song Title], COUNT(*), COUNT(DISTINCT l.[ID date])"
                     " FROM Live l JOIN Songs s ON l.[ID song] = s.[ID song]"
                     " JOIN Dates d ON l.[ID date] = d.[ID date]"
                     " WHERE (?1 <> 0 AND d.[Tour id] = ?1) OR (?1 = 0 AND NOT EXISTS"
                     " (SELECT 1 FROM Tours t WHERE t.[ID Tour] = d.[Tour id]))"
                     " GROUP BY s.[ID song] ORDER BY COUNT(*) DESC, s.[Song Title], s.[ID song]",
                     idTour);
        while (q.step())
            out.push_back({q.getInt(0), q.getText(1), int(q.getInt(2)), int(q.getInt(3))});
        return out;
    });
}

} // namespace gv::stats
