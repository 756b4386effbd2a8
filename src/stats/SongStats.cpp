/*
 * Computes each song's figures: plays, openings, closings, medley plays, owned recordings, first
 * and last concert, and longest gap. It also builds a song's performance history. songFigures
 * takes rows concert by concert, either from a list already read (SongFiguresOf) or from a
 * streaming scan (SongStatistics). For the scan, the index is read without set lists, so the same
 * pass marks the concerts met and renumbers them before gaps are measured. SongHistory reads only
 * the concerts holding the song and orders them by the index.
 */
#include "stats/SongStats.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace gv::stats {

namespace {

// The set lists in playing order, as the Dates window lists them.
constexpr const char* kLiveOrder =
    " ORDER BY l.[ID date], l.[Concert no], l.[Medley no], l.[ID live]";

ConcertRef refOf(const IndexedConcert& c) {
    return ConcertRef{c.idDate, c.date, c.details};
}

} // namespace

// Any character other than a blank counts, so empty or all-blank text is no medley.
bool isMedleyMark(const std::string& medley) {
    return std::any_of(medley.begin(), medley.end(), [](char c) { return c != ' '; });
}

namespace {

// Every song's figures from the set lists, whose rows forEachRow(visit)
// passes to visit concert by concert, each in playing order. With
// `marking` (the index itself), the concerts met are marked as having a
// set list and numbered once all rows are seen.
template <typename ForEachRow>
std::vector<SongFigures> songFigures(Database& db, const ConcertIndex& index, ConcertIndex* marking,
                                     ForEachRow forEachRow) {
    std::vector<SongFigures> songs;
    std::unordered_map<int64_t, size_t> slot;
    {
        auto q = db.query("SELECT [ID song], [Song Title] FROM Songs"
                          " ORDER BY [Song Title], [ID song]");
        while (q.step()) {
            // Songs are ordered by title, then ID, which is the order of the result; slot maps a
            // song ID to its place.
            slot[q.getInt(0)] = songs.size();
            songs.push_back({});
            songs.back().idSong = q.getInt(0);
            songs.back().title = q.getText(1);
        }
    }
    {
        // Counts distinct owned recordings per song; IDs not in Songs are ignored.
        auto q = db.query("SELECT [ID song], COUNT(DISTINCT [ID rec]) FROM [Rec-Song]"
                          " WHERE [ID rec] IN (SELECT [ID rec] FROM Recordings"
                          " WHERE MyType <> '') GROUP BY [ID song]");
        while (q.step()) {
            auto it = slot.find(q.getInt(0));
            if (it != slot.end()) songs[it->second].ownRecordings = int(q.getInt(1));
        }
    }
    // Each song's dated concerts (places in index.concerts), in the order
    // met (sorted below). A concert's first row opens it, its last closes.
    std::vector<std::vector<uint32_t>> dated(songs.size());
    bool any = false;
    int64_t previousDate = 0;
    size_t previousSong = 0;
    forEachRow([&](const SetListRow& row) {
        // Both row sources keep only songs listed in Songs, so at() finds the song.
        const size_t si = slot.at(row.idSong);
        SongFigures& s = songs[si];
        ++s.played;
        // A new ID date starts a concert: this row's song opened it and the previous row's song
        // closed the previous one. For rows (d1,A), (d1,B), (d2,C), A opens, B closes, and C both
        // opens and, after the loop, closes.
        if (!any || previousDate != row.idDate) {
            ++s.opened;
            if (any) ++songs[previousSong].closed;
        }
        if (row.medley && isMedleyMark(*row.medley)) ++s.inMedley;
        auto at = index.byId.find(row.idDate);
        if (at != index.byId.end() && marking) marking->concerts[at->second].hasSetList = true;
        // One place is pushed per row, so a song played twice in a concert appears twice; rows
        // whose concert is undated or missing from the index count as undatedPlayed.
        if (at != index.byId.end() && index.concerts[at->second].date.dated())
            dated[si].push_back(uint32_t(at->second));
        else
            ++s.undatedPlayed;
        any = true;
        previousDate = row.idDate;
        previousSong = si;
    });
    if (any) ++songs[previousSong].closed;
    // Must come before the gap loop, which depends on ordinals; in SongFiguresOf marking is null
    // and the ordinals come from ReadConcertIndex.
    if (marking) NumberConcertsWithSetLists(*marking);

    for (size_t i = 0; i < songs.size(); ++i) {
        auto& places = dated[i];
        if (places.empty()) continue;
        // Ordinals are distinct among concerts with a set list, so sorting puts a repeated place
        // next to itself and unique removes it.
        std::sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) {
            return index.concerts[a].ordinal < index.concerts[b].ordinal;
        });
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::vector<const IndexedConcert*> list;
        list.reserve(places.size());
        for (uint32_t p : places)
            list.push_back(&index.concerts[p]);
        // Frees each song's places once they are used.
        places = {};
        SongFigures& s = songs[i];
        s.first = refOf(*list.front());
        s.last = refOf(*list.back());
        // The number of set-list concerts after the last one: with 10 of them and the last at
        // ordinal 7, that gives 2.
        s.sinceLast = index.withSetListDated - 1 - list.back()->ordinal;
        for (size_t k = 1; k < list.size(); ++k) {
            SongGap g;
            // Ordinals 3 and 7 give 3 concerts without the song between them.
            g.concerts = list[k]->ordinal - list[k - 1]->ordinal - 1;
            auto from = list[k - 1]->date.calendar(), to = list[k]->date.calendar();
            if (from && to) g.days = daysBetween(*from, *to);
            // The longest in concerts; of equal ones the longer in days.
            if (s.longestGap && (g.concerts < s.longestGap->concerts ||
                                 (g.concerts == s.longestGap->concerts &&
                                  g.days.value_or(-1) <= s.longestGap->days.value_or(-1))))
                continue;
            // Reached only when this gap beats the current one. On a full tie the earlier gap
            // stays, and unknown days count as -1, so a known day count wins.
            g.from = refOf(*list[k - 1]);
            g.to = refOf(*list[k]);
            s.longestGap = std::move(g);
        }
    }
    return songs;
}

} // namespace

std::vector<SongFigures> SongFiguresOf(Database& db, const ConcertIndex& index,
                                       const std::vector<SetListRow>& setLists) {
    // No marking, since the index was already read with these set lists.
    return songFigures(db, index, nullptr, [&](const auto& visit) {
        for (const SetListRow& row : setLists)
            visit(row);
    });
}

Result<std::vector<SongFigures>> SongStatistics(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<SongFigures>> {
        // The set lists are scanned concert by concert rather than held
        // whole: memory stays small however large the library.
        ConcertIndex index = ReadConcertIndex(db);
        // The index itself is passed as marking, because it was read without set lists.
        return songFigures(db, index, &index, [&](const auto& visit) { ScanSetLists(db, visit); });
    });
}

Result<std::vector<Performance>> SongHistory(Database& db, int64_t idSong) {
    return guarded("Database error", [&]() -> Result<std::vector<Performance>> {
        const ConcertIndex index = ReadConcertIndex(db);
        std::map<int64_t, std::string> tours;
        {
            auto q = db.query("SELECT [ID Tour], [Tour name] FROM Tours");
            while (q.step())
                tours[q.getInt(0)] = q.getText(1);
        }
        // The set lists holding the song, whole, so first and last rows show.
        auto q = db.query(std::string("SELECT l.[ID date], l.[ID song], l.[Concert no],"
                                      " l.[Medley no] FROM Live l"
                                      " JOIN Songs s ON l.[ID song] = s.[ID song]"
                                      " WHERE l.[ID date] IN"
                                      " (SELECT [ID date] FROM Live WHERE [ID song] = ?)") +
                              kLiveOrder,
                          idSong);
        // The query returns every row of each concert holding the song, in playing order, so a
        // concert's first row shows the opener and its last row the closer; the join drops rows of
        // songs not in Songs.
        std::vector<Performance> out;
        int64_t concert = -1;
        bool lastWasSong = false;
        // Marks the last kept performance as closer only if the concert's final row was the song;
        // runs at each concert change and once after the loop.
        auto closeConcert = [&] {
            if (lastWasSong) out.back().closer = true;
        };
        while (q.step()) {
            const int64_t idDate = q.getInt(0);
            const bool first = idDate != concert;
            if (first) {
                closeConcert();
                concert = idDate;
            }
            lastWasSong = q.getInt(1) == idSong;
            if (!lastWasSong) continue;
            Performance p;
            const IndexedConcert* c = index.find(idDate);
            // A concert missing from the index keeps only its ID.
            if (c) {
                p.concert = refOf(*c);
                p.owned = c->owned;
                if (c->idTour) p.tour = tours[c->idTour];
            } else {
                p.concert.idDate = idDate;
            }
            const std::string medley = q.getText(3);
            // Number 3 with medley "b" gives "3b"; a Null number with medley "a" gives "a".
            p.position = (q.isNull(2) ? std::string() : std::to_string(q.getInt(2))) +
                         (isMedleyMark(medley) ? medley : std::string());
            p.medley = isMedleyMark(medley);
            p.opener = first;
            out.push_back(std::move(p));
        }
        closeConcert();
        // Concerts not in the index get a place past the end, so they come last; stable_sort keeps
        // playing order within each concert.
        auto place = [&](const Performance& p) {
            auto it = index.byId.find(p.concert.idDate);
            return it == index.byId.end() ? index.concerts.size() : it->second;
        };
        std::stable_sort(out.begin(), out.end(), [&](const Performance& a, const Performance& b) {
            return place(a) < place(b);
        });
        return out;
    });
}

// Undated performances are skipped; the map returns the years in ascending order.
std::vector<std::pair<int, int>> PerformancesPerYear(const std::vector<Performance>& history) {
    std::map<int, int> years;
    for (const auto& p : history)
        if (p.concert.date.dated()) ++years[p.concert.date.year];
    return {years.begin(), years.end()};
}

Result<std::vector<int64_t>> FindSongByTitle(Database& db, const std::string& title) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        std::vector<int64_t> ids;
        // An exact title match, which can yield several IDs or none.
        auto q = db.query("SELECT [ID song] FROM Songs WHERE [Song Title] = ? ORDER BY [ID song]",
                          title);
        while (q.step())
            ids.push_back(q.getInt(0));
        return ids;
    });
}

} // namespace gv::stats
