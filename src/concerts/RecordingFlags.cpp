/*
 * Computes and stores the Rec, Own and MP3 marks of concert dates from the recording link tables,
 * and reads the recordings linked to a date. BuildRecordingFlags loads all links into memory once
 * and writes only changed dates, in chunked transactions. UpdateRecordingFlags instead recomputes
 * just the given dates with per-date queries, inside one transaction. ReadRecordingLinkMarks and
 * DatesLinkedSince work as a pair: read the marks before work that adds links, and afterwards the
 * dates with link rows above those marks are the ones whose marks may need updating. Every
 * database step runs inside guarded or guardedWith, so a DbError comes back as a failure instead
 * of escaping.
 */
#include "concerts/RecordingFlags.h"

#include "store/Database.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace gv {

// The four statements are prepared once and then reset and rebound for each date. All updates
// share the one transaction committed after the loop.
Result<int> UpdateRecordingFlags(Database& db, const std::vector<int64_t>& idDates) {
    return guarded("Database error", [&]() -> Result<int> {
        std::vector<int64_t> ids = idDates;
        // Duplicates are removed first, so {5, 3, 5} is checked as {3, 5} and no date is counted
        // twice in the returned number.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // For each date this gives the number of linked recordings (Rec when above zero) and
        // whether any of them has a non-empty MyType (Own). Example: two recordings, one with
        // MyType "LP" and one with an empty MyType, give 2 and 1, so both marks become "*".
        auto owned = db.prepare(
            "SELECT COUNT(*), MAX(CASE WHEN r.MyType IS NOT NULL AND r.MyType <> '' THEN 1 ELSE 0 "
            "END) FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec] "
            "WHERE rd.[ID date] = ?");
        // MP3 is set when a track row of the date leads through Rec-Song to an MP3 src row. EXISTS
        // yields 0 or 1.
        auto mp3 = db.prepare("SELECT EXISTS (SELECT 1 FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs "
                              "ON rds.[ID rds] = rs.[ID rs] JOIN [MP3 src] m ON rs.[ID mp3] = "
                              "m.[ID mp3] WHERE rds.[ID date] = ?)");
        auto current = db.prepare("SELECT Rec, Own, MP3 FROM Dates WHERE [ID date] = ?");
        auto update = db.prepare("UPDATE Dates SET Rec = ?, Own = ?, MP3 = ? WHERE [ID date] = ?");
        auto mark = [](bool on) { return std::string(on ? "*" : " "); };
        Transaction tx(db);
        int changed = 0;
        for (int64_t id : ids) {
            current.reset();
            current.bindAll(id);
            if (!current.step()) continue; // not a concert of this library
            // The stored marks are kept as text, so the comparison below is exact. Anything other
            // than the computed "*" or " " counts as a change and is rewritten.
            const std::string was[3] = {current.getText(0), current.getText(1), current.getText(2)};
            owned.reset();
            owned.bindAll(id);
            owned.step();
            const bool rec = owned.getInt(0) > 0;
            const bool own = owned.getInt(1) != 0;
            mp3.reset();
            mp3.bindAll(id);
            mp3.step();
            const std::string now[3] = {mark(rec), mark(own), mark(mp3.getInt(0) != 0)};
            if (std::equal(now, now + 3, was)) continue;
            update.reset();
            update.bindAll(now[0], now[1], now[2], id);
            update.run();
            // Only dates actually written are counted.
            ++changed;
        }
        tx.commit();
        return changed;
    });
}

// Each mark is the highest rowid of its link table at the time of the call. DatesLinkedSince
// treats rows with a larger rowid as added since then.
Result<RecordingLinkMarks> ReadRecordingLinkMarks(Database& db) {
    return guarded("Database error", [&]() -> Result<RecordingLinkMarks> {
        RecordingLinkMarks m;
        m.recDates = db.scalar("SELECT MAX(rowid) FROM [Rec-Dates]").toInt();
        m.recDateSong = db.scalar("SELECT MAX(rowid) FROM [Rec-Date-Song]").toInt();
        m.mp3 = db.scalar("SELECT MAX(rowid) FROM [MP3 src]").toInt();
        return m;
    });
}

// UNION drops repeated dates, so a date linked both by a new Rec-Dates row and by a new track
// appears once. The third branch catches a date whose track row is old but whose MP3 src row is
// new. Only rowids above the marks are looked at, so a link that was removed yields no date.
Result<std::vector<int64_t>> DatesLinkedSince(Database& db, const RecordingLinkMarks& since) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        std::vector<int64_t> ids;
        auto q = db.query("SELECT [ID date] FROM [Rec-Dates] WHERE rowid > ? "
                          "UNION SELECT [ID date] FROM [Rec-Date-Song] WHERE rowid > ? "
                          "UNION SELECT rds.[ID date] FROM [Rec-Date-Song] rds"
                          " JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]"
                          " JOIN [MP3 src] m ON rs.[ID mp3] = m.[ID mp3] WHERE m.rowid > ?",
                          since.recDates, since.recDateSong, since.mp3);
        while (q.step())
            ids.push_back(q.getInt(0));
        return ids;
    });
}

// The question is carried in a failure Status: the message text, then the title.
Status rebuildQuestion() {
    return Status::failure(
        "This will rebuild the Rec (a recording exists for this date), Own (you have a recording "
        "for this date) and MP3 (MP3 files are present for this date) columns.  It may take some "
        "time.  Do you wish to proceed?",
        "Rebuild?");
}

Status rebuildStoppedMessage() {
    return Status::failure("List Build terminated by user.", "Build not completed!");
}

namespace {

// Marks are written in chunks of this many changed dates, one transaction
// each, so a stop or an error keeps every date finished before it.
constexpr int64_t kFlagChunk = 500;

// It returns string literals, so the pointers kept in pending stay valid after the loop moves on.
const char* mark(bool b) {
    return b ? "*" : " ";
}

} // namespace

// The work is three reads and one pass. The links go into a map and a set, and every date's stored
// marks go into a vector ordered by ID date. Each date is then compared in memory and only changed
// dates are queued. A DbError from any step lands in result.status; chunks committed before it
// stay written.
FlagBuildResult BuildRecordingFlags(Database& db, const ProgressFn& progress) {
    FlagBuildResult result;
    guardedWith(
        [&](const DbError& e) { result.status = unknownDbFailure(e); },
        [&] {
            // Dates with a recording (Rec), and whether one of those recordings
            // has an own-media type (Own).
            std::unordered_map<int64_t, bool> owned;
            {
                auto q = db.query(
                    "SELECT rd.[ID date],"
                    " MAX(CASE WHEN r.MyType IS NOT NULL AND r.MyType <> '' THEN 1 ELSE 0 END)"
                    " FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec]"
                    " GROUP BY rd.[ID date]");
                while (q.step())
                    owned[q.getInt(0)] = q.getInt(1) != 0;
            }
            // Dates with a track that has an MP3 source.
            std::unordered_set<int64_t> withMp3;
            {
                auto q = db.query("SELECT DISTINCT rds.[ID date] FROM [Rec-Date-Song] rds"
                                  " JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]"
                                  " JOIN [MP3 src] m ON rs.[ID mp3] = m.[ID mp3]");
                while (q.step())
                    withMp3.insert(q.getInt(0));
            }
            struct Row {
                int64_t id;
                std::string rec, own, mp3;
            };
            // All dates are read out and the query is closed before any UPDATE runs.
            std::vector<Row> dates;
            {
                auto q = db.query("SELECT [ID date], Rec, Own, MP3 FROM Dates ORDER BY [ID date]");
                while (q.step())
                    dates.push_back({q.getInt(0), q.getText(1), q.getText(2), q.getText(3)});
            }
            result.total = int64_t(dates.size());

            auto update =
                db.prepare("UPDATE Dates SET Rec = ?, Own = ?, MP3 = ? WHERE [ID date] = ?");
            struct Change {
                int64_t id;
                const char *rec, *own, *mp3;
            };
            std::vector<Change> pending;
            // Changed marks are written in chunks, each one transaction, and
            // never while the progress callback runs: the window lets the user
            // work there, and another write must not find the library locked.
            auto write = [&] {
                if (pending.empty()) return;
                Transaction tx(db);
                for (const Change& c : pending) {
                    update.reset();
                    update.bindAll(c.rec, c.own, c.mp3, c.id);
                    update.run();
                }
                tx.commit();
                pending.clear();
            };
            // The comparison checks the stored string against the literal's text, so an unchanged
            // date adds nothing to pending.
            for (const Row& d : dates) {
                auto o = owned.find(d.id);
                const char* rec = mark(o != owned.end());
                const char* own = mark(o != owned.end() && o->second);
                const char* mp3 = mark(withMp3.count(d.id) > 0);
                if (d.rec != rec || d.own != own || d.mp3 != mp3)
                    pending.push_back({d.id, rec, own, mp3});
                // done counts the date before the callback sees it. A date queued here is still
                // written by the final write() if the user stops right after it, so done and the
                // stored marks agree.
                ++result.done;
                // The chunk is flushed before the callback, so no transaction is open while the
                // callback runs. Up to 499 changes can wait in memory across callbacks.
                if (int64_t(pending.size()) >= kFlagChunk) write();
                if (progress && !progress(result.done, result.total)) {
                    result.stopped = true;
                    break;
                }
            }
            // This flushes the last partial chunk, both after a full pass and after a stop.
            write();
        });
    return result;
}

// When several recordings carry the song at that date, the Rec-Song row with the lowest ID rs
// wins. Both ID mp3 and MP3name must be set, and a Null result becomes -1.
Result<int64_t> FindMp3Recording(Database& db, int64_t idDate, int64_t idSong) {
    return guarded("Database error", [&]() -> Result<int64_t> {
        Value id = db.scalar("SELECT rs.[ID rec] FROM [Rec-Date-Song] rds"
                             " JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]"
                             " WHERE rds.[ID date] = ? AND rs.[ID song] = ?"
                             " AND rs.[ID mp3] IS NOT NULL AND rs.MP3name IS NOT NULL"
                             " ORDER BY rs.[ID rs] LIMIT 1",
                             idDate, idSong);
        return id.isNull() ? int64_t(-1) : id.toInt();
    });
}

Result<std::vector<RelatedRecording>> LoadRelatedRecordings(Database& db, int64_t idDate,
                                                            bool accurate) {
    return guarded("Database error", [&]() -> Result<std::vector<RelatedRecording>> {
        // One row per recording: a recording with several MP3 sources is still
        // listed once.
        const char* normalMark = "EXISTS (SELECT 1 FROM [MP3 src] m WHERE m.[ID rec] = r.[ID rec])";
        // This subquery is correlated with the outer row's date and recording. It only checks that
        // the track's ID mp3 is set, without joining MP3 src.
        const char* accurateMark = "EXISTS (SELECT 1 FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs "
                                   "ON rds.[ID rds] = rs.[ID rs]"
                                   " WHERE rds.[ID date] = rd.[ID date] AND rs.[ID rec] = r.[ID "
                                   "rec] AND rs.[ID mp3] IS NOT "
                                   "NULL)";
        // DISTINCT also folds repeated Rec-Dates links of the same recording and date into one
        // row. The column positions read below follow this SELECT list, with the mark at position
        // 2.
        std::string sql =
            std::string("SELECT DISTINCT r.Vol, r.[of vols], ") +
            (accurate ? accurateMark : normalMark) +
            ", r.Title, r.[CD no], r.Maker, r.Type, r.MyType, r.Status, r.Issue, r.[ID rec],"
            " rd.[ID date]"
            " FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec]"
            " WHERE rd.[ID date] = ? ORDER BY r.Title, r.Vol";
        std::vector<RelatedRecording> rows;
        auto q = db.query(sql, idDate);
        while (q.step()) {
            RelatedRecording r;
            r.vol = q.getText(0);
            r.ofVols = q.getText(1);
            r.mp3 = q.getInt(2) ? "*" : " ";
            r.title = q.getText(3);
            r.cdNo = q.getText(4);
            r.maker = q.getText(5);
            r.type = q.getText(6);
            r.myType = q.getText(7);
            r.status = q.getText(8);
            r.issue = q.getText(9);
            r.idRec = q.getInt(10);
            r.idDate = q.getInt(11);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

} // namespace gv
