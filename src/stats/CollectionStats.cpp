#include "stats/CollectionStats.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace gv::stats {

namespace {

// Counts the concerts of each group and the distinct songs of their set
// lists; group(c) names a concert's group.
template <typename Key, typename GroupOf>
std::map<Key, std::pair<GroupFigures, std::set<int64_t>>>
countGroups(Database& db, const ConcertIndex& index, GroupOf group) {
    std::map<Key, std::pair<GroupFigures, std::set<int64_t>>> groups;
    for (const IndexedConcert& c : index.concerts) {
        GroupFigures& f = groups[group(c)].first;
        ++f.concerts;
        if (c.hasSetList) ++f.withSetList;
        if (c.owned) ++f.owned;
    }
    auto q = db.query("SELECT DISTINCT l.[ID date], l.[ID song] FROM Live l"
                      " JOIN Songs s ON l.[ID song] = s.[ID song]");
    while (q.step())
        if (const IndexedConcert* c = index.find(q.getInt(0)))
            groups[group(*c)].second.insert(q.getInt(1));
    for (auto& [key, g] : groups)
        g.first.songs = int(g.second.size());
    return groups;
}

} // namespace

Result<std::vector<YearFigures>> YearStatistics(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<YearFigures>> {
        const ConcertIndex index = ReadConcertIndex(db);
        // Undated concerts are keyed past every year so they come last.
        constexpr int kUndated = 1 << 30;
        auto groups = countGroups<int>(db, index, [](const IndexedConcert& c) {
            return c.date.dated() ? c.date.year : kUndated;
        });
        std::vector<YearFigures> out;
        for (auto& [year, g] : groups)
            out.push_back({year == kUndated ? 0 : year, g.first});
        return out;
    });
}

Result<std::vector<TourFigures>> TourStatistics(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<TourFigures>> {
        const ConcertIndex index = ReadConcertIndex(db);
        auto groups =
            countGroups<int64_t>(db, index, [](const IndexedConcert& c) { return c.idTour; });
        std::vector<TourFigures> out;
        auto q = db.query("SELECT [ID Tour], [Tour name], [Start date] FROM Tours"
                          " ORDER BY [Start date] IS NULL, [Start date], [Tour name], [ID Tour]");
        while (q.step()) {
            TourFigures t;
            t.idTour = q.getInt(0);
            t.name = q.getText(1);
            t.start = q.getText(2);
            if (auto it = groups.find(t.idTour); it != groups.end()) t.figures = it->second.first;
            out.push_back(std::move(t));
        }
        if (auto it = groups.find(0); it != groups.end()) {
            TourFigures none;
            none.name = "(no tour)";
            none.figures = it->second.first;
            out.push_back(std::move(none));
        }
        return out;
    });
}

Result<std::vector<UndatedConcert>> UndatedConcerts(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<UndatedConcert>> {
        const ConcertIndex index = ReadConcertIndex(db);
        std::unordered_map<int64_t, UndatedConcert> undated;
        for (const IndexedConcert& c : index.concerts)
            if (!c.date.dated())
                undated[c.idDate] = {c.idDate, {}, {}, c.details, c.hasSetList, c.owned};
        std::vector<UndatedConcert> out;
        if (undated.empty()) return out;
        auto q = db.query("SELECT [ID date], Day, Month FROM Dates ORDER BY [ID date]");
        while (q.step()) {
            auto it = undated.find(q.getInt(0));
            if (it == undated.end()) continue;
            it->second.day = q.getText(1);
            it->second.month = q.getText(2);
            out.push_back(std::move(it->second));
        }
        return out;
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
