/*
 * Manages a recording's concerts in Rec-Dates and each track's concert link in Rec-Date-Song,
 * where [ID rds] holds the track's ID rs. LinkTracks and UnlinkTracks read a track's dates through
 * linkDates before deleteLinks clears them, inside one transaction, and return the dates sorted
 * and unique. CheckConcertRemoval, LinkedTracks and LinkExistsQuestion only read, feeding the
 * questions asked before a change.
 */
#include "recordings/TrackLinks.h"

#include "recordings/RecordingAdd.h"
#include "store/Unguarded.h"

#include <algorithm>

namespace gv {

namespace {

// The dates these tracks are linked to, each once.
std::vector<int64_t> linkDates(Database& db, const std::vector<int64_t>& idRs) {
    // One prepared statement is reset and rebound per track. NULL dates are skipped, and sort with
    // unique turns {7, 3, 7} into {3, 7}.
    std::vector<int64_t> dates;
    Statement s = db.prepare("SELECT [ID date] FROM [Rec-Date-Song] WHERE [ID rds] = ?");
    for (int64_t id : idRs) {
        s.reset();
        s.bind(1, id);
        while (s.step())
            if (!s.isNull(0)) dates.push_back(s.getInt(0));
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

// Removes every link row of each track, not just one.
void deleteLinks(Database& db, const std::vector<int64_t>& idRs) {
    Statement del = db.prepare("DELETE FROM [Rec-Date-Song] WHERE [ID rds] = ?");
    for (int64_t id : idRs) {
        del.reset();
        del.bind(1, id);
        del.run();
    }
}

} // namespace

Status AddRecordingConcert(Database& db, int64_t idRec, std::optional<int64_t> idDate) {
    if (!idDate) return Status::failure("Select date to add first!", "No date added!");
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // The same recording and date pair counts as a duplicate and is refused.
        if (db.scalar("SELECT COUNT(*) FROM [Rec-Dates] WHERE [ID rec] = ? AND [ID date] = ?",
                      idRec, *idDate)
                .toInt() > 0)
            return Status::failure("This date has already been added!", "Date not added!");
        return RecordingRows(db).linkConcert(idRec, *idDate);
    });
}

Result<int64_t> LinkedTrackCount(Database& db, int64_t idRec, int64_t idDate) {
    return guarded("Database error", [&]() -> Result<int64_t> {
        return db
            .scalar("SELECT COUNT(*) FROM [Rec-Song] AS rs INNER JOIN [Rec-Date-Song] AS rds "
                    "ON rs.[ID rs] = rds.[ID rds] WHERE rs.[ID rec] = ? AND rds.[ID date] = ?",
                    idRec, idDate)
            .toInt();
    });
}

Status CheckConcertRemoval(Database& db, int64_t idRec, std::optional<int64_t> idDate) {
    if (!idDate) return Status::failure("Select date to delete!", "Nothing to delete!");
    // A failed count passes its database error through unchanged.
    auto n = LinkedTrackCount(db, idRec, *idDate);
    if (!n) return n.status();
    // Only this recording's tracks count, so two linked tracks give "There are 2 tracks …" and
    // block the removal.
    if (*n > 0)
        return Status::failure("There are " + std::to_string(*n) +
                                   " tracks associated with this concert date.  You must remove "
                                   "the link or change to another concert before it can be "
                                   "deleted.",
                               "Cannot delete concert!");
    return Status::success();
}

Status RemoveRecordingConcert(Database& db, int64_t idRec, int64_t idDate) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // Deletes the pair without looking at track links; CheckConcertRemoval is the step that
        // refuses while tracks are linked.
        db.exec("DELETE FROM [Rec-Dates] WHERE [ID rec] = ? AND [ID date] = ?", idRec, idDate);
        return Status::success();
    });
}

std::string LinkExistsQuestion(const TrackRow& t) {
    return "A link already exists for track " + std::to_string(t.track) + t.medley + " " +
           t.songTitle + ".  Select 'OK' to remove link and continue, or 'Cancel' to stop.";
}

Result<std::vector<int64_t>> LinkedTracks(Database& db, const std::vector<int64_t>& idRs) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        std::vector<int64_t> linked;
        // LIMIT 1 because only existence matters; the result follows the order of idRs.
        Statement s = db.prepare("SELECT 1 FROM [Rec-Date-Song] WHERE [ID rds] = ? LIMIT 1");
        for (int64_t id : idRs) {
            s.reset();
            s.bind(1, id);
            if (s.step()) linked.push_back(id);
        }
        return linked;
    });
}

Result<std::vector<int64_t>> LinkTracks(Database& db, const std::vector<int64_t>& idRs,
                                        int64_t idDate) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        Transaction tx(db);
        // The old dates must be read before deleteLinks, or they could not be returned.
        std::vector<int64_t> dates = linkDates(db, idRs);
        deleteLinks(db, idRs);
        Statement add =
            db.prepare("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)");
        for (int64_t id : idRs) {
            add.reset();
            add.bind(1, id);
            add.bind(2, idDate);
            add.run();
        }
        tx.commit();
        // The new date goes in at its sorted place only when absent: {3, 7} with date 5 gives {3,
        // 5, 7}.
        if (!std::binary_search(dates.begin(), dates.end(), idDate))
            dates.insert(std::upper_bound(dates.begin(), dates.end(), idDate), idDate);
        return dates;
    });
}

// Reads only, with no transaction.
Result<std::vector<int64_t>> TrackLinkDates(Database& db, const std::vector<int64_t>& idRs) {
    return guarded("Database error",
                   [&]() -> Result<std::vector<int64_t>> { return linkDates(db, idRs); });
}

Result<std::vector<int64_t>> UnlinkTracks(Database& db, const std::vector<int64_t>& idRs) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        Transaction tx(db);
        // As in LinkTracks, dates are gathered before the rows that hold them are deleted.
        std::vector<int64_t> dates = linkDates(db, idRs);
        deleteLinks(db, idRs);
        tx.commit();
        return dates;
    });
}

} // namespace gv
