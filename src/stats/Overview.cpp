/*
 * Builds every Statistics figure from one read of the set lists and the concert index, with errors
 * reported under "Database error".
 */
#include "stats/Overview.h"

namespace gv::stats {

Result<Overview> ReadOverview(Database& db) {
    return guarded("Database error", [&]() -> Result<Overview> {
        const auto setLists = ReadSetLists(db);
        // The set lists are passed so the index knows each concert's set list and ordinal, which
        // the song figures need.
        const ConcertIndex index = ReadConcertIndex(db, &setLists);
        Overview o;
        o.songs = SongFiguresOf(db, index, setLists);
        o.years = YearFiguresOf(index, setLists);
        o.tours = TourFiguresOf(db, index, setLists);
        o.undated = UndatedOf(index);
        return o;
    });
}

} // namespace gv::stats
