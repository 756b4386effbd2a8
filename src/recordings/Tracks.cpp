/*
 * Checks, lists, adds, saves, renumbers and deletes the tracks of a recording kept in the Rec-Song
 * table, with optional concert links in Rec-Date-Song whose ID rds equals the track's ID rs. Each
 * public database function passes its work to guarded or guardedWith with an error title. The
 * anonymous-namespace workers fillTracks and makeRoomForTrack are also called directly from inside
 * other guarded bodies and transactions. AddTrack runs the panel check first, then shifts existing
 * tracks and inserts the new one inside a single transaction. ProposeNewTrack, NextTrackEntry,
 * FinishMedleyEntry and SumTrackTimes only work on values and never touch the database.
 */
#include "recordings/Tracks.h"

#include "recordings/RecText.h"
#include "recordings/RecordingAdd.h"
#include "recordings/Recordings.h"
#include "store/Unguarded.h"
#include "store/Utf8.h"

#include <cmath>

namespace gv {

namespace {

// A track number: a whole number from 0 to 255 (the column is a byte).
// Negative and fractional numbers are refused like any other bad number,
// so a track is never stored under a number other than the one typed.
std::optional<int64_t> trackValue(const std::string& text) {
    auto v = recNumber(text);
    // For example "12" reads as 12.0 and passes as 12, "12.5" fails because its floor is 12, and
    // "256" fails the range.
    if (!v || *v > 255 || *v < 0 || *v != std::floor(*v)) return std::nullopt;
    return static_cast<int64_t>(*v);
}

} // namespace

Status CheckTrackPanel(Database& db, const TrackFields& f, TrackPanel panel, bool gridHasRows) {
    // A bound panel over an empty grid has nothing in it to check, so it passes before any field
    // is read.
    if (panel == TrackPanel::Bound && !gridHasRows) return Status::success();
    auto refuse = [](const char* message) { return Status::failure(message, kTrackCheckTitle); };
    // The checks run in a fixed order and the first failure returns, so a bad track number hides
    // any later problem.
    if (!trackValue(f.track)) return refuse("Track must be a number, up to 255!");
    // Only the length is tested, counted with utf8Length: an empty medley or any single character
    // passes.
    if (utf8Length(f.medley) >= 2) return refuse("Medley must be a single character, a..z!");
    // The limit is the TT column's size as the database reports it at call time, not a constant.
    if (utf8Length(f.tt) > static_cast<size_t>(db.columnSize("Rec-Song", "TT")))
        return refuse("Track time length too long, please truncate!");
    if (utf8Length(f.notes) > kMaxNotesChars)
        return refuse("Notes fields is too long, please truncate!");
    // The bound panel gives one message for a missing song and for one that does not read as a
    // number; the entry panel tells an empty choice apart from one that does not read as a number.
    if (panel == TrackPanel::Bound) {
        if (!f.song || !recNumber(*f.song))
            return refuse("Song title is not correct!  Please make sure you correctly select a "
                          "song title from the drop-down list.");
    } else {
        if (!f.song || f.song->empty())
            return refuse("Song has not been selected!  Please make sure you select a title from "
                          "the drop-down list.");
        if (!recNumber(*f.song))
            return refuse("Song has not been selected properly!  Make sure you select a title "
                          "from the drop-down list.");
    }
    return Status::success();
}

namespace {

// Builds the query piece by piece, so the ID date column, the join to the links and the second
// bound parameter exist only when a concert is given. The inner join to Songs leaves out tracks
// whose song row is missing.
std::vector<TrackRow> fillTracks(Database& db, int64_t idRec, std::optional<int64_t> idDate) {
    std::vector<TrackRow> rows;
    {
        // The order of these columns is the order of the getInt and getText indexes below.
        std::string sql =
            "SELECT rs.Track, rs.Medley, s.[Song Title], rs.TT, rs.[ID rs], rs.[ID rec], "
            "rs.[ID song], rs.Notes";
        if (idDate) sql += ", rds.[ID date]";
        sql += " FROM [Rec-Song] AS rs INNER JOIN Songs AS s ON rs.[ID song] = s.[ID song]";
        // A link row carries the track's own key in ID rds, so the join matches on that key.
        if (idDate) sql += " INNER JOIN [Rec-Date-Song] AS rds ON rds.[ID rds] = rs.[ID rs]";
        sql += " WHERE rs.[ID rec] = ?";
        if (idDate) sql += " AND rds.[ID date] = ?";
        // ID rs breaks ties between tracks with the same number and letter, so the order is the
        // same on every call.
        sql += " ORDER BY rs.Track, rs.Medley, rs.[ID rs]";
        Statement s = db.prepare(sql);
        s.bind(1, idRec);
        if (idDate) s.bind(2, *idDate);
        while (s.step()) {
            TrackRow r;
            r.track = s.getInt(0);
            r.medley = s.getText(1);
            r.songTitle = s.getText(2);
            r.tt = s.getText(3);
            r.idRs = s.getInt(4);
            r.idRec = s.getInt(5);
            r.idSong = s.getInt(6);
            r.notes = s.getText(7);
            // Column 8 exists only when the concert join was added, so it is read only then.
            if (idDate) r.idDate = s.getInt(8);
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

} // namespace

// fillTracks is also called directly inside the guarded bodies of RenumberTracks and
// TrackTimeTotal, so it is not wrapped there a second time.
Result<std::vector<TrackRow>> FillTracks(Database& db, int64_t idRec,
                                         std::optional<int64_t> idDate) {
    return guarded("Database error", [&]() -> Result<std::vector<TrackRow>> {
        return fillTracks(db, idRec, idDate);
    });
}

// The first match wins and the result counts from 1; for example a match at rows[2] gives 3, and
// no match gives 0.
int FindTrackRow(const std::vector<TrackRow>& rows, int64_t idRs) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].idRs == idRs) return static_cast<int>(i) + 1;
    return 0;
}

Result<std::optional<int64_t>> TrackConcert(Database& db, int64_t idRs) {
    return guarded("Database error", [&]() -> Result<std::optional<int64_t>> {
        // LIMIT 1 means a track linked to several concerts reports just one of them.
        return db.scalar("SELECT [ID date] FROM [Rec-Date-Song] WHERE [ID rds] = ? LIMIT 1", idRs)
            .toOptInt();
    });
}

TrackNumber ProposeNewTrack(const std::vector<TrackRow>& rows, int currentRow) {
    if (rows.empty()) return {"1", ""};
    // An index outside the list falls back to the first row instead of failing.
    if (currentRow < 0 || currentRow >= static_cast<int>(rows.size())) currentRow = 0;
    const TrackRow& r = rows[static_cast<size_t>(currentRow)];
    // For example, a current row holding track 3, medley "b" offers "3" and "b", so adding there
    // pushes that track onward.
    return {std::to_string(r.track), r.medley};
}

TrackNumber NextTrackEntry(const TrackNumber& added) {
    // While a medley letter is set, the number stays and only the letter advances, so "4","a"
    // becomes "4" and nextCharacter("a").
    if (!added.medley.empty()) return {added.track, nextCharacter(added.medley)};
    auto v = recNumber(added.track);
    // Track text that does not read as a number is offered again unchanged.
    if (!v) return added;
    // lround rounds the number first: "7" gives "8", and "7.6" gives "9".
    return {std::to_string(std::lround(*v) + 1), ""};
}

TrackNumber FinishMedleyEntry(const TrackNumber& entry) {
    // An empty track number clears both fields rather than guessing a number.
    if (entry.track.empty()) return {"", ""};
    auto v = recNumber(entry.track);
    if (!v) return {entry.track, ""};
    // For example, "4" with medley "c" gives "5" with no letter.
    return {std::to_string(std::lround(*v) + 1), ""};
}

namespace {

// Reads every track of the recording before changing any. It finds firstWithNumber, the first
// track with the new number, and found, the track the new one lands on. Found is that same first
// track when no letter is given, or the one with the same letter otherwise. The case decides which
// tracks move, and the function returns the sum of exec's counts.
int makeRoomForTrack(Database& db, int64_t idRec, int64_t track, const std::string& medley) {
    struct Row {
        int64_t idRs, track;
        std::string medley;
    };
    std::vector<Row> rows;
    {
        auto s = db.query("SELECT [ID rs], Track, Medley FROM [Rec-Song] WHERE [ID rec] = ? "
                          "ORDER BY Track, Medley, [ID rs]",
                          idRec);
        while (s.step())
            rows.push_back({s.getInt(0), s.getInt(1), s.getText(2)});
    }
    size_t found = rows.size();
    size_t firstWithNumber = rows.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].track != track) continue;
        if (firstWithNumber == rows.size()) firstWithNumber = i;
        // With no letter the first track with that number is the target, so found equals
        // firstWithNumber.
        if (medley.empty() || rows[i].medley == medley) {
            found = i;
            break;
        }
    }
    int changed = 0;
    // New numbers come from the snapshot, so each later track rises by exactly one even across
    // gaps: tracks 2 and 5, adding 2, become 3 and 6.
    auto renumberFrom = [&](size_t from) {
        for (size_t i = from; i < rows.size(); ++i)
            changed += db.exec("UPDATE [Rec-Song] SET Track = ? WHERE [ID rs] = ?",
                               rows[i].track + 1, rows[i].idRs);
    };
    // A lettered track on an existing letter shifts the rest of that medley one letter on. For
    // example, with 3a, 3b and 3c, adding 3b turns 3b into 3c and 3c into 3d, and stops at the
    // first track with another number or no letter.
    if (found < rows.size() && !medley.empty()) {
        for (size_t i = found; i < rows.size(); ++i) {
            if (rows[i].track != track || rows[i].medley.empty()) break;
            changed += db.exec("UPDATE [Rec-Song] SET Medley = ? WHERE [ID rs] = ?",
                               nextCharacter(rows[i].medley), rows[i].idRs);
        }
    } else if (found < rows.size()) {
        renumberFrom(found);
    } else if (!medley.empty() && firstWithNumber < rows.size() &&
               rows[firstWithNumber].medley.empty()) {
        // A new letter on a number held by a plain track moves that plain track and all later ones
        // up, so adding 5a next to plain 5 turns the old 5 into 6. Any other case, such as 5d
        // after 5a to 5c or an unused number, changes nothing.
        renumberFrom(firstWithNumber);
    }
    return changed;
}

} // namespace

Result<int> MakeRoomForTrack(Database& db, int64_t idRec, int64_t track,
                             const std::string& medley) {
    return guarded("Database error",
                   [&]() -> Result<int> { return makeRoomForTrack(db, idRec, track, medley); });
}

AddTrackResult AddTrack(Database& db, int64_t idRec, const TrackFields& f,
                        std::optional<int64_t> idDate) {
    AddTrackResult r;
    // An error also resets idRs to 0, so an id obtained before a later failure is not returned
    // with the error status.
    auto failed = [&](const DbError& e) {
        r.status = dbFailure(e);
        r.idRs = 0;
    };
    guardedWith(failed, [&] {
        // The check runs inside the guarded body because it reads the TT column size from the
        // database.
        r.status = CheckTrackPanel(db, f, TrackPanel::Entry);
        if (!r.status) return;
        // These dereferences rest on the check just passed, which required trackValue and
        // recNumber of the song to succeed.
        int64_t track = *trackValue(f.track);
        Transaction tx(db);
        // Room is made before the insert; inserting first would let makeRoomForTrack find the new
        // row and move it too.
        makeRoomForTrack(db, idRec, track, f.medley);
        r.idRs = unguarded(RecordingRows(db).addTrack(
            {idRec, std::llround(*recNumber(*f.song)), track, f.medley, f.tt, f.notes}, idDate));
        tx.commit();
    });
    return r;
}

Status SaveTrack(Database& db, int64_t idRs, const TrackFields& f) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // gridHasRows takes its default of true here, so every field is checked.
        Status s = CheckTrackPanel(db, f, TrackPanel::Bound);
        if (!s) return s;
        // No room is made on save, so saving a number and letter already in use leaves two tracks
        // with the same number.
        int n = db.exec("UPDATE [Rec-Song] SET Track = ?, Medley = ?, TT = ?, Notes = ?, "
                        "[ID song] = ? WHERE [ID rs] = ?",
                        *trackValue(f.track), f.medley, f.tt, f.notes,
                        std::llround(*recNumber(*f.song)), idRs);
        // No row changed means no track has this ID rs any more.
        if (n == 0)
            return Status::failure("This track is no longer in the library.", "Database error",
                                   dberr::NoCurrentRecord);
        return Status::success();
    });
}

Status RenumberTracks(Database& db, int64_t idRec) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // Works in grid order, on the tracks fillTracks returns. Plain tracks take consecutive
        // numbers, and the parts of a medley share one number with letters reassigned from a. For
        // example 1, 3a, 3b, 4, 7a, 8a become 1, 2a, 2b, 3, 4a, 5a.
        std::vector<TrackRow> rows = fillTracks(db, idRec, std::nullopt);
        Transaction tx(db);
        int64_t n = 1;
        std::string letter = "a";
        bool inMedley = false;
        int64_t medleyOld = 0;
        for (const TrackRow& t : rows) {
            if (!t.medley.empty()) {
                if (!inMedley) {
                    inMedley = true;
                    medleyOld = t.track;
                } else if (t.track != medleyOld) {
                    ++n;
                    letter = "a";
                    medleyOld = t.track;
                }
                db.exec("UPDATE [Rec-Song] SET Track = ?, Medley = ? WHERE [ID rs] = ?", n, letter,
                        t.idRs);
                // Letters stop at z, so every part after the 26th is z.
                if (letter != "z") letter = nextCharacter(letter);
            } else {
                // A plain track after a medley moves past the medley's number before taking its
                // own.
                if (inMedley) {
                    ++n;
                    letter = "a";
                    inMedley = false;
                }
                db.exec("UPDATE [Rec-Song] SET Track = ? WHERE [ID rs] = ?", n, t.idRs);
                ++n;
                letter = "a";
            }
        }
        tx.commit();
        return Status::success();
    });
}

Status DeleteTracks(Database& db, const std::vector<int64_t>& idRs) {
    // An empty selection is refused before the database is touched.
    if (idRs.empty()) return Status::failure(kNoTracksToDelete, kNoTracksToDeleteTitle);
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        Transaction tx(db);
        for (int64_t id : idRs) {
            // The link row shares the track's key, so it is removed with the same id, before the
            // track itself.
            db.exec("DELETE FROM [Rec-Date-Song] WHERE [ID rds] = ?", id);
            db.exec("DELETE FROM [Rec-Song] WHERE [ID rs] = ?", id);
        }
        tx.commit();
        return Status::success();
    });
}

TrackTimeSum SumTrackTimes(const std::vector<std::string>& times) {
    double total = 0;
    for (const std::string& t : times) {
        // Each time splits at its first colon; text without a colon is skipped.
        size_t colon = t.find(':');
        if (t.empty() || colon == std::string::npos) continue;
        auto minutes = recNumber(std::string_view(t).substr(0, colon));
        auto seconds = recNumber(std::string_view(t).substr(colon + 1));
        if (!minutes || !seconds) continue;
        // Seconds past 59 still count: "3:75" adds 255. "74:05" adds 4445.
        total += *minutes * 60 + *seconds;
    }
    TrackTimeSum sum;
    // The total is rounded once at the end, so "2:30.6" alone gives 151.
    sum.seconds = std::llround(total);
    int64_t rest = sum.seconds % 60;
    // The remainder keeps the sign of the total, so -65 seconds gives -1 and -5, and is shown as
    // "-1:05".
    if (rest < 0) rest = -rest;
    sum.total =
        std::to_string(sum.seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
    return sum;
}

Result<TrackTimeReport> TrackTimeTotal(Database& db, int64_t idRec, std::optional<int64_t> idDate) {
    return guarded("Database error", [&]() -> Result<TrackTimeReport> {
        TrackTimeReport report;
        std::vector<std::string> times;
        // Sums the same list the grid shows, including the concert filter when one is given.
        for (const TrackRow& t : fillTracks(db, idRec, idDate))
            times.push_back(t.tt);
        report.sum = SumTrackTimes(times);
        Value tdt = db.scalar("SELECT TDT FROM Recordings WHERE [ID rec] = ?", idRec);
        // The total is offered when TDT is NULL and the sum is above zero, or when TDT is empty
        // text, even if the sum is zero. A TDT that already holds text is only told the total.
        report.offerAsTdt =
            (tdt.isNull() && report.sum.seconds > 0) || (tdt.isText() && tdt.toText().empty());
        report.message = "Total of track times is " + report.sum.total;
        if (report.offerAsTdt)
            report.message += "\n\rDo you want to enter this as Total Disk Time (TDT)?";
        return report;
    });
}

Status SetRecordingTdt(Database& db, int64_t idRec, const std::string& total) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // The total is measured against the TDT column's reported size before writing.
        if (utf8Length(total) > static_cast<size_t>(db.columnSize("Recordings", "TDT")))
            return Status::failure(std::string(kSaveRecordingRefused) + " TDT",
                                   kSaveRecordingRefusedTitle);
        // No row changed means no recording has this ID rec any more.
        if (db.exec("UPDATE Recordings SET TDT = ? WHERE [ID rec] = ?", total, idRec) == 0)
            return Status::failure("This recording is no longer in the library.", "Database error",
                                   dberr::NoCurrentRecord);
        return Status::success();
    });
}

} // namespace gv
