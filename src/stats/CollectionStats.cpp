#include "stats/CollectionStats.h"

#include <map>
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
        GroupFigures& f = groups[group(c)];
        ++f.concerts;
        if (c.hasSetList) ++f.withSetList;
        if (c.owned) ++f.owned;
    }
    std::map<Key, std::unordered_set<int64_t>> songs;
    for (const SetListRow& r : setLists)
        if (const IndexedConcert* c = index.find(r.idDate)) songs[group(*c)].insert(r.idSong);
    for (auto& [key, s] : songs)
        groups[key].songs = int(s.size());
    return groups;
}

} // namespace

std::vector<YearFigures> YearFiguresOf(const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists) {
    // Undated concerts are keyed past every year so they come last.
    constexpr int kUndated = 1 << 30;
    auto groups = countGroups<int>(index, setLists, [](const IndexedConcert& c) {
        return c.date.dated() ? c.date.year : kUndated;
    });
    std::vector<YearFigures> out;
    for (auto& [year, f] : groups)
        out.push_back({year == kUndated ? 0 : year, f});
    return out;
}

std::vector<TourFigures> TourFiguresOf(Database& db, const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists) {
    auto groups =
        countGroups<int64_t>(index, setLists, [](const IndexedConcert& c) { return c.idTour; });
    std::vector<TourFigures> out;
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
    if (auto it = groups.find(0); it != groups.end()) {
        TourFigures none;
        none.name = "(no tour)";
        none.figures = it->second;
        out.push_back(std::move(none));
    }
    return out;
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
        const auto setLists = ReadSetLists(db);
        return YearFiguresOf(ReadConcertIndex(db, &setLists), setLists);
    });
}

Result<std::vector<TourFigures>> TourStatistics(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<TourFigures>> {
        const auto setLists = ReadSetLists(db);
        return TourFiguresOf(db, ReadConcertIndex(db, &setLists), setLists);
    });
}

Result<std::vector<UndatedConcert>> UndatedConcerts(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<UndatedConcert>> {
        const auto setLists = ReadSetLists(db);
        return UndatedOf(ReadConcertIndex(db, &setLists));
    });
}

Result<std::vector<TourSong>> TourSongs(Database& db, int64_t idTour) {
    return guarded("Database error", [&]() -> Result<std::vector<TourSong>> {
        std::vector<TourSong> out;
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
