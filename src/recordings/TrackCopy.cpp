/*
 * Brings tracks into a recording from a concert's set list in the Live table or from tracks copied
 * out of a recording grid. InsertSetListTracks and PasteTracks both check every resulting number
 * against 0 to 255 before opening a transaction. They then write each track through
 * RecordingRows::addTrack inside one transaction, so a refusal writes nothing. CopyTracks only
 * reads grid rows and yields the CopiedTrack list that PasteTracks takes.
 */
#include "recordings/TrackCopy.h"

#include "concerts/ConcertDate.h"
#include "recordings/RecordingAdd.h"
#include "store/Unguarded.h"

#include <algorithm>

namespace gv {

namespace {

// The one refusal both insert paths give when a computed track number leaves 0 to 255.
Status tooHigh() {
    return Status::failure("Track must be a number, up to 255!", kTrackCheckTitle);
}

// "Append the 3 songs of 14 Mar 1986 (City Hall) as tracks 13-15?" (the
// track texts with their medley letters: "as tracks 1-2b").
std::string setListQuestion(size_t songs, const std::string& concert, const std::string& first,
                            const std::string& last) {
    // One song reads "Append the one song of …"; three read "Append the 3 songs of …".
    std::string q = songs == 1 ? "Append the one song of " + concert
                               : "Append the " + std::to_string(songs) + " songs of " + concert;
    // When first and last texts match, as with a one-song set list, the singular "as track 13?" is
    // used.
    if (first == last) return q + " as track " + first + "?";
    return q + " as tracks " + first + "-" + last + "?";
}

} // namespace

InsertedTracks InsertSetListTracks(Database& db, int64_t idRec, std::optional<int64_t> idDate,
                                   size_t shownTracks, const ConfirmFn& confirm) {
    InsertedTracks r;
    // Refused before any database access, since the set list is looked up by the concert.
    if (!idDate) {
        r.status = Status::failure(
            "There must be at least one concert date in order to import from Live table",
            "Live Import cancelled!");
        return r;
    }
    // On a database error the status comes from dbFailure and added goes back to 0, so a failed
    // run reports no tracks.
    auto failed = [&](const DbError& e) {
        r.status = dbFailure(e);
        r.added = 0;
    };
    guardedWith(failed, [&] {
        struct Song {
            int64_t number;
            std::string medley;
            int64_t idSong;
        };
        std::vector<Song> setList;
        {
            // Ordering by concert number, then medley, then ID live puts the set list in track
            // order, so its first and last entries give the range in the question.
            auto s = db.query("SELECT [Concert no], [Medley no], [ID song] FROM Live "
                              "WHERE [ID date] = ? ORDER BY [Concert no], [Medley no], [ID live]",
                              *idDate);
            while (s.step())
                setList.push_back({s.getInt(0), s.getText(1), s.getInt(2)});
        }
        if (setList.empty()) {
            r.status = Status::failure("No songs to import!", "No Live Import!");
            return;
        }
        // Set-list numbers are offsets after the shown rows: with 12 shown and concert numbers 1
        // to 3 the tracks become 13 to 15. A negative concert number is refused as well.
        const auto base = static_cast<int64_t>(shownTracks);
        for (const Song& s : setList)
            if (base + s.number > 255 || base + s.number < 0) {
                r.status = tooHigh();
                return;
            }
        // An empty ConfirmFn skips the question and inserts straight away.
        if (confirm) {
            std::string concert;
            auto d = db.query("SELECT Day, Month, Year, Details FROM Dates WHERE [ID date] = ?",
                              *idDate);
            // Without a Dates row the concert text stays empty and the question still asks.
            if (d.step()) {
                concert = ShortText(dateParts(d.value(0), d.value(1), d.value(2)));
                if (!d.getText(3).empty()) concert += " (" + d.getText(3) + ")";
            }
            // The set list comes in track order.
            auto trackText = [base](const Song& s) {
                return std::to_string(base + s.number) + s.medley;
            };
            if (!confirm(setListQuestion(setList.size(), concert, trackText(setList.front()),
                                         trackText(setList.back())))) {
                r.declined = true;
                return;
            }
        }
        // The transaction opens only after every check and the answer, so a refusal or a "no"
        // writes nothing.
        Transaction tx(db);
        RecordingRows writer(db);
        for (const Song& s : setList) {
            unguarded(
                writer.addTrack({idRec, s.idSong, base + s.number, s.medley, "", ""}, idDate));
            ++r.added;
        }
        tx.commit();
    });
    return r;
}

// The two indexes may come in either order and lie outside the grid: with 10 rows, row 7 and
// otherEnd -3 clamp to rows 0 to 7, giving 8 tracks; at most kMaxCopiedTracks are taken.
std::vector<CopiedTrack> CopyTracks(const std::vector<TrackRow>& rows, int row, int otherEnd) {
    std::vector<CopiedTrack> copied;
    // Needed because an empty grid makes last -1, and clamp needs a low bound not above the high
    // one.
    if (rows.empty()) return copied;
    const int last = static_cast<int>(rows.size()) - 1;
    int from = std::clamp(std::min(row, otherEnd), 0, last);
    int to = std::clamp(std::max(row, otherEnd), 0, last);
    for (int i = from; i <= to && copied.size() < kMaxCopiedTracks; ++i) {
        const TrackRow& t = rows[static_cast<size_t>(i)];
        copied.push_back({t.track, t.medley, t.tt, t.idSong});
    }
    return copied;
}

InsertedTracks PasteTracks(Database& db, int64_t idRec, const std::vector<CopiedTrack>& tracks) {
    InsertedTracks r;
    auto failed = [&](const DbError& e) {
        r.status = dbFailure(e);
        r.added = 0;
    };
    guardedWith(failed, [&] {
        // the last track in order, whether or not its song still exists
        int64_t base = db.scalar("SELECT Track FROM [Rec-Song] WHERE [ID rec] = ? "
                                 "ORDER BY Track DESC, Medley DESC LIMIT 1",
                                 idRec)
                           .toInt();
        for (const CopiedTrack& t : tracks)
            if (base + t.track > 255 || base + t.track < 0) {
                r.status = tooHigh();
                return;
            }
        Transaction tx(db);
        RecordingRows writer(db);
        for (const CopiedTrack& t : tracks) {
            // No date is passed, so pasted tracks carry no concert link.
            unguarded(writer.addTrack({idRec, t.idSong, base + t.track, t.medley, t.tt}));
            ++r.added;
        }
        tx.commit();
    });
    return r;
}

} // namespace gv
