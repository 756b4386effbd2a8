/*
 * Writes the whole library to an update file, one section after another: for each section it
 * writes a header, a record count, and then one record per row of that section's query. Two
 * sections need data from other tables first. Live set lists and the blocks under each recording
 * are built in a spool keyed by concert or recording key, then replayed when the matching row
 * comes up. Song titles are read once into a shared lookup used by both spools. ExportLibrary
 * opens the library read-only, runs Exporter inside one transaction, and abandons the file on
 * errors. A cancelled run still finishes the file and is reported as cancelled.
 */
#include "exchange/Export.h"

#include "exchange/RecordSpool.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace gv {

namespace {

// This table is indexed by loop position in Exporter::run and by the Section's integer value in
// exportStatusText, so its entries must follow the section order used by both.
const char* const kStatusTexts[kSectionCount] = {
    "Exporting dates ...",         "Exporting Songs ...",    "Exporting Lyrics ...",
    "Exporting Live ...",          "Exporting Info ...",     "Exporting Stagetalks ...",
    "Exporting Sounds ...",        "Exporting Covers ...",   "Exporting Date Pictures ...",
    "Exporting Info Pictures ...", "Exporting MP3 data ...", "Exporting Recordings ..."};

// Rows are ordered as each section asks, then by key, so that rows with
// equal sort values always come out in the same order (and an import,
// which appends in file order, gives the same order back).
const char* const kSectionQuery[kSectionCount] = {
    "SELECT Day, Month, Year, Details, Notes, DateID, [ID date] FROM Dates ORDER BY DateID, [ID "
    "date]",
    "SELECT [Song Title], Writers, Notes, Lyrics FROM Songs ORDER BY [Song Title], [ID song]",
    "SELECT Songs.[Song Title], Dates.DateID, Dates.Details, Lyrics.Lyrics, Lyrics.Notes, "
    "Lyrics.[ID Date] "
    "FROM (Lyrics LEFT JOIN Dates ON Lyrics.[ID Date] = Dates.[ID date]) "
    "LEFT JOIN Songs ON Lyrics.[ID Song] = Songs.[ID song] "
    "ORDER BY Songs.[Song Title], Songs.[ID song], Dates.DateID, Dates.[ID date], Lyrics.[ID lds]",
    // Every concert; those without a set-list row that can be written are
    // passed over (the count comes from the set lists read beforehand).
    "SELECT DateID, Details, [ID date] FROM Dates ORDER BY DateID, [ID date]",
    "SELECT Title, Notes FROM Info ORDER BY Title, [ID info]",
    "SELECT Dates.DateID, Dates.Details, Stagetalk.Stagetalk FROM Stagetalk "
    "JOIN Dates ON Stagetalk.[ID Date] = Dates.[ID date] ORDER BY Dates.DateID, Dates.[ID date], "
    "Stagetalk.[ID tlk]",
    "SELECT Sounds.SoundFile, Songs.[Song Title] FROM Sounds JOIN Songs ON Sounds.[ID song] = "
    "Songs.[ID song] "
    "WHERE IFNULL(Sounds.SoundFile, '') <> '' ORDER BY Songs.[Song Title], Songs.[ID song], "
    "Sounds.ctr, "
    "Sounds.[ID sound]",
    "SELECT Recordings.Title, Recordings.[CD no], Recordings.Vol, Covers.Title, Covers.Picture "
    "FROM Covers "
    "JOIN Recordings ON Covers.[ID rec] = Recordings.[ID rec] WHERE IFNULL(Covers.Picture, '') <> "
    "'' "
    "ORDER BY Recordings.Title, Recordings.Vol, Recordings.[ID rec], Covers.ctr, Covers.[ID cover]",
    "SELECT Dates.DateID, Dates.Details, DatePic.Details, DatePic.Picture FROM DatePic "
    "JOIN Dates ON DatePic.[ID date] = Dates.[ID date] WHERE IFNULL(DatePic.Picture, '') <> '' "
    "ORDER BY Dates.DateID, Dates.[ID date], DatePic.ctr, DatePic.[ID datpic]",
    "SELECT Info.Title, InfoPic.Picture FROM InfoPic JOIN Info ON InfoPic.[ID info] = Info.[ID "
    "info] "
    "WHERE IFNULL(InfoPic.Picture, '') <> '' ORDER BY Info.Title, Info.[ID info], InfoPic.ctr, "
    "InfoPic.[ID infopic]",
    "SELECT Recordings.Title, Recordings.[CD no], Recordings.Vol, m.Source, m.Sample, m.CDVol, "
    "m.CDFlag, m.Path, "
    "m.Notes, Recordings.[ID rec], m.[ID mp3] FROM [MP3 src] m JOIN Recordings ON m.[ID rec] = "
    "Recordings.[ID rec] "
    "ORDER BY Recordings.Title, Recordings.Vol, Recordings.[ID rec], m.[ID mp3]",
    "SELECT Vol, [of vols], Title, [CD no], Maker, TDT, Type, Issue, Notes, Quality, [ID rec] FROM "
    "Recordings "
    "ORDER BY Title, Vol, [ID rec]",
};

// Everything from the last " ORDER BY " on is cut off and the rest wrapped, e.g. "SELECT Title,
// Notes FROM Info ORDER BY Title, [ID info]" becomes "SELECT COUNT(*) FROM (SELECT Title, Notes
// FROM Info)". A query without ORDER BY makes rfind return npos, and the whole query is kept.
std::string countSql(const char* query) {
    std::string q(query);
    return "SELECT COUNT(*) FROM (" + q.substr(0, q.rfind(" ORDER BY ")) + ")";
}

// Song titles by song key, packed in one block: export looks one up for
// every set-list row and track. Keys are found through a table indexed by
// the key when they are dense (as counters are), else by binary search.
class SongTitles {
public:
    // Titles are appended in ascending key order; entry i spans text_ from starts_[i] to
    // starts_[i+1].
    void load(Database& db) {
        Statement s = db.prepare("SELECT [ID song], [Song Title] FROM Songs ORDER BY [ID song]");
        while (s.step()) {
            ids_.push_back(s.getInt(0));
            starts_.push_back(text_.size());
            text_ += s.getText(1);
        }
        // A closing offset is added so the last title also has an end for find().
        starts_.push_back(text_.size());
        // The key is dense enough for a direct table when no key is negative and the largest is
        // below 8 per song plus 4096. With 100 songs and a top key of 4000 (below 4896), a
        // 4001-slot table is built; with a top key of 10000, lookups use binary search instead.
        if (!ids_.empty() && ids_.front() >= 0 &&
            ids_.back() < 8 * static_cast<int64_t>(ids_.size()) + 4096) {
            slots_.assign(static_cast<size_t>(ids_.back()) + 1, 0);
            for (size_t i = 0; i < ids_.size(); ++i)
                slots_[static_cast<size_t>(ids_[i])] = static_cast<uint32_t>(i + 1);
        }
    }
    // The title of the song with key `id`; nothing for a song the library lacks.
    std::optional<std::string_view> find(const Value& id) const {
        // A null or non-integer key, such as a Live row without a song, never matches.
        if (!id.isInt()) return std::nullopt;
        int64_t key = id.toInt();
        size_t i;
        if (!slots_.empty()) {
            if (key < 0 || key >= static_cast<int64_t>(slots_.size()) ||
                slots_[static_cast<size_t>(key)] == 0)
                return std::nullopt;
            i = slots_[static_cast<size_t>(key)] - 1;
        } else {
            // Binary search relies on ids_ being ascending, which the ORDER BY in load() gives.
            auto it = std::lower_bound(ids_.begin(), ids_.end(), key);
            if (it == ids_.end() || *it != key) return std::nullopt;
            i = static_cast<size_t>(it - ids_.begin());
        }
        // The view points into text_, so it stays valid only while this object lives; TrackRow
        // titles depend on that.
        return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

private:
    std::vector<int64_t> ids_;
    std::vector<size_t> starts_;
    std::vector<uint32_t> slots_; // key -> position + 1, 0 for none
    std::string text_;
};

// The lines of records written ahead (see RecordSpool), replayed into the
// update file in the order its section asks.
class Spool {
public:
    // Each item is written as an op letter followed by its payload: B bare line, C count, T text,
    // V stored value. replay() decodes the same letters.
    void bare(std::string_view line) { putText('B', line); }
    void count(int64_t n) {
        buf_.putChar('C');
        buf_.putInt(n);
    }
    void text(std::string_view value) { putText('T', value); }
    void stored(const Value& v) {
        buf_.putChar('V');
        buf_.putValue(v);
    }
    // Ends the record of `key`; keys come in ascending order.
    void end(int64_t key) {
        // The encoded bytes of the record are filed under key, and the buffer is emptied for the
        // next record.
        spool_.append(key, buf_.bytes);
        buf_.clear();
    }
    bool has(int64_t key) const { return spool_.has(key); }

    // Writes the record of `key` into `w`; false when there is none.
    bool replay(int64_t key, UpdateWriter& w) {
        // Replay starts from an empty buffer, so bytes left by earlier use are never decoded as
        // part of this record.
        buf_.clear();
        if (!spool_.read(key, buf_.bytes)) return false;
        while (!buf_.done()) {
            switch (buf_.takeChar()) {
            case 'B':
                w.bare(buf_.takeText());
                break;
            case 'C':
                w.count(buf_.takeInt());
                break;
            case 'T':
                w.text(buf_.takeText());
                break;
            // Only 'V' items reach this branch, because the spool writes no other letter.
            default:
                w.stored(buf_.takeValue());
                break;
            }
        }
        buf_.clear();
        return true;
    }

private:
    void putText(char op, std::string_view t) {
        buf_.putChar(op);
        buf_.putText(t);
    }

    RecordSpool spool_;
    RecordBytes buf_;
};

// title is a view into SongTitles' text; track is kept as a stored value, so its original type
// goes out unchanged.
struct TrackRow {
    std::string_view title;
    Value track;
    std::string medley, tt, notes;
};

// A track block ("<t>", the count, then each track) into the update file
// or a spool.
template <typename Out> void writeTracks(Out& out, const std::vector<TrackRow>& rows) {
    // An empty list writes nothing at all, not even the marker or a zero count.
    if (rows.empty()) return;
    out.bare(kMarkTrack);
    out.count(static_cast<int64_t>(rows.size()));
    for (const auto& t : rows) {
        out.bare(kMarkTrack);
        out.text(t.title);
        out.stored(t.track);
        out.text(t.medley);
        out.text(t.tt);
        out.text(t.notes);
    }
}

class Exporter {
public:
    Exporter(Database& db, UpdateWriter& w, const ExportHost& host) : db_(db), w_(w), host_(host) {}

    // Titles are loaded before the first section because both spooling steps look songs up by key.
    bool run(std::array<int, kSectionCount>& counts) {
        titles_.load(db_);
        for (int i = 0; i < kSectionCount; ++i) {
            Section s = sectionAt(i);
            if (host_.status) host_.status(kStatusTexts[i]);
            w_.header(s);
            int n = 0;
            // Live takes its count from the spool, because concerts without a set list are skipped
            // and a plain row count would be too high.
            if (s == Section::Live)
                n = spoolSetLists();
            else {
                // The recording blocks must be spooled before the Recordings rows are read,
                // because recordingRecord replays them by key.
                if (s == Section::Recordings) spoolRecordingBlocks();
                n = static_cast<int>(db_.scalar(countSql(kSectionQuery[i])).toInt());
            }
            // At least 1, so the progress range is never zero for an empty section.
            max_ = n > 0 ? n : 1;
            if (host_.progress) host_.progress(1, max_);
            w_.count(n);
            counts[static_cast<size_t>(i)] = n;
            Statement q = db_.prepare(kSectionQuery[i]);
            int row = 0;
            while (!cancelled() && q.step()) {
                // A row that yields no record advances neither the row counter nor the progress.
                if (!writeRecord(s, q)) continue;
                ++row;
                if (host_.progress) host_.progress(row, max_);
                // A writer failure stops at once; true is returned so ExportLibrary goes on to
                // finish(), where the writer's own status is reported.
                if (w_.failed()) return true;
            }
            // The spool is dropped after every section, including a cancelled one, so a section's
            // spooled data never outlives it.
            spool_.reset();
            if (cancelled_) return false;
        }
        return true;
    }

private:
    bool cancelled() {
        // Cancellation is sticky: once the host reports it, the host is not asked again.
        if (!cancelled_ && host_.cancelled && host_.cancelled()) cancelled_ = true;
        return cancelled_;
    }

    // False for a row that gives no record (a concert without a set list).
    bool writeRecord(Section s, Statement& q) {
        switch (s) {
        case Section::Dates:
            // The [ID date] column goes first to dateLine, followed by Day, Month and Year.
            w_.dateLine(q.value(5), q.value(0), q.value(1), q.value(2));
            w_.text(q.getText(3));
            w_.text(q.getText(4));
            break;
        case Section::Songs:
            for (int c = 0; c < 4; ++c)
                w_.text(q.getText(c));
            break;
        case Section::Lyrics:
            w_.text(q.getText(0));
            // A lyric whose [ID Date] is -2 writes the count -2 and the text "Original Artist" in
            // place of its concert's DateID and details.
            if (!q.isNull(5) && q.getInt(5) == -2) {
                w_.count(-2);
                w_.text("Original Artist");
            } else {
                w_.stored(q.value(1));
                w_.text(q.getText(2));
            }
            w_.text(q.getText(4));
            w_.text(q.getText(3));
            break;
        case Section::Live:
            return liveRecord(q);
        case Section::Info:
            w_.text(q.getText(0));
            w_.text(q.getText(1));
            break;
        case Section::Stagetalks:
            w_.stored(q.value(0));
            w_.text(q.getText(1));
            w_.text(q.getText(2));
            break;
        case Section::Sounds:
            // The song title comes before the sound file name.
            w_.text(q.getText(1));
            w_.stored(q.value(0));
            break;
        case Section::Covers:
            // Output order: recording title, Vol, CD no, picture, then the cover's own title.
            w_.text(q.getText(0));
            w_.stored(q.value(2));
            w_.text(q.getText(1));
            w_.stored(q.value(4));
            w_.text(q.getText(3));
            break;
        case Section::DatePic:
            w_.stored(q.value(0));
            w_.text(q.getText(1));
            w_.stored(q.value(3));
            w_.text(q.getText(2));
            break;
        case Section::InfoPic:
            w_.text(q.getText(0));
            w_.stored(q.value(1));
            break;
        case Section::MP3src:
            mp3Record(q);
            break;
        case Section::Recordings:
            recordingRecord(q);
            break;
        }
        return true;
    }

    // Every set list, concert by concert in key order: its rows (of songs
    // the library has) counted and in set-list order. Returns how many
    // concerts of the library have one.
    int spoolSetLists() {
        // Each section that spools starts from a new spool.
        spool_.emplace();
        // Only integer concert keys are read. Ordering by key keeps each concert's rows together
        // and gives ascending keys, as Spool::end requires.
        Statement r =
            db_.prepare("SELECT [ID date], [Concert no], [Medley no], Notes, [ID song] FROM Live "
                        "WHERE typeof([ID date]) = 'integer' "
                        "ORDER BY [ID date], [Concert no], [Medley no], [ID live]");
        bool more = r.step();
        while (more) {
            int64_t date = r.getInt(0);
            rows_.clear();
            // The inner loop consumes every row of one concert. A row whose song the library lacks
            // is dropped. The track field holds [Concert no], and the TT field is left empty.
            for (; more && r.getInt(0) == date; more = r.step())
                if (auto title = titles_.find(r.value(4)))
                    rows_.push_back({*title, r.value(1), r.getText(2), {}, r.getText(3)});
            // A concert with no known songs gets no record; more has already moved past its rows.
            if (rows_.empty()) continue;
            spool_->count(static_cast<int64_t>(rows_.size()));
            for (const auto& row : rows_) {
                spool_->stored(row.track);
                spool_->text(row.medley);
                spool_->text(row.notes);
                spool_->text(row.title);
            }
            spool_->end(date);
        }
        // Only concerts that exist in Dates are counted. For example, set lists for keys 5 and 9
        // with no date 9 give 1, matching the rows the Live query will actually write.
        int n = 0;
        Statement d = db_.prepare("SELECT [ID date] FROM Dates");
        while (d.step())
            if (spool_->has(d.getInt(0))) ++n;
        return n;
    }

    bool liveRecord(Statement& q) {
        int64_t date = q.getInt(2);
        // Returns false when the concert has no spooled set list, so run() skips it without
        // counting it.
        if (!spool_->has(date)) return false;
        w_.text(kMarkDate);
        w_.stored(q.value(0));
        w_.text(q.getText(1));
        spool_->replay(date, w_);
        return true;
    }

    void mp3Record(Statement& q) {
        // The statement is prepared on the first MP3 row and then reset and rebound for each later
        // row.
        if (!mp3_)
            mp3_.emplace(db_.prepare(
                "SELECT Songs.[Song Title], [Rec-Song].MP3name FROM [Rec-Song] JOIN Songs "
                "ON [Rec-Song].[ID song] = Songs.[ID song] WHERE [Rec-Song].[ID rec] = ? AND "
                "[Rec-Song].[ID mp3] = ? "
                "ORDER BY [Rec-Song].MP3name, [Rec-Song].[ID rs]"));
        w_.text(q.getText(0));
        w_.stored(q.value(2));
        w_.text(q.getText(1));
        w_.text(q.getText(3)); // Source
        w_.text(q.getText(4)); // Sample
        w_.text(q.getText(8)); // Notes
        w_.text(q.getText(5)); // CDVol
        // The flag is written as the words "True" or "False", not as a number.
        w_.text(q.getBool(6) ? "True" : "False");
        w_.text(q.getText(7)); // Path
        w_.text(kMarkTrack);
        Statement& r = *mp3_;
        r.reset();
        // The lookup is bound to the row's [ID rec] and [ID mp3], columns 9 and 10.
        r.bind(1, q.value(9));
        r.bind(2, q.value(10));
        // The files are gathered first because their count must be written before them.
        std::vector<std::pair<std::string, std::string>> files;
        while (r.step())
            files.emplace_back(r.getText(0), r.getText(1));
        w_.count(static_cast<int64_t>(files.size()));
        for (const auto& [title, name] : files) {
            w_.text(title);
            w_.text(name);
        }
    }

    // The block after each recording's head, recording by recording in key
    // order: its concerts ("<c>", the count, then each concert with the
    // tracks linked to it) or, without concerts, its tracks.
    void spoolRecordingBlocks() {
        // The two cursors are merged by recording key. They are kept separate so a recording with
        // only concerts, or only tracks, still gets a block.
        spool_.emplace();
        Statement c = db_.prepare(
            "SELECT rd.[ID rec], Dates.DateID, Dates.Details, Dates.[ID date] FROM [Rec-Dates] rd "
            "JOIN Dates ON rd.[ID date] = Dates.[ID date] WHERE typeof(rd.[ID rec]) = 'integer' "
            "ORDER BY rd.[ID rec], Dates.DateID, Dates.[ID date]");
        // each track with the concert it is linked to (a track linked to
        // two comes twice, one not linked once with none)
        Statement t =
            db_.prepare("SELECT rs.[ID rec], rs.[ID song], rs.Track, rs.Medley, rs.TT, rs.Notes, "
                        "rds.[ID date], rs.[ID rs] FROM [Rec-Song] rs "
                        "LEFT JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs] "
                        "WHERE typeof(rs.[ID rec]) = 'integer' "
                        "ORDER BY rs.[ID rec], rs.Track, rs.Medley, rs.[ID rs]");
        struct Concert {
            Value dateId;
            std::string details;
            Value idDate;
        };
        struct Track {
            TrackRow row;
            Value idDate;
            int64_t id;
        };
        std::vector<Concert> concerts;
        std::vector<Track> tracks;
        bool moreC = c.step(), moreT = t.step();
        while (moreC || moreT) {
            // Takes the smaller of the two current keys, or the key of whichever cursor still has
            // rows. For example, concerts at recordings 3 and 5 and tracks at 5 and 7 give records
            // for 3, 5 and 7, in that ascending order.
            int64_t rec =
                !moreT || (moreC && c.getInt(0) < t.getInt(0)) ? c.getInt(0) : t.getInt(0);
            concerts.clear();
            for (; moreC && c.getInt(0) == rec; moreC = c.step())
                concerts.push_back({c.value(1), c.getText(2), c.value(3)});
            tracks.clear();
            for (; moreT && t.getInt(0) == rec; moreT = t.step())
                if (auto title = titles_.find(t.value(1)))
                    tracks.push_back(
                        {{*title, t.value(2), t.getText(3), t.getText(4), t.getText(5)},
                         t.value(6),
                         t.getInt(7)});
            // With concerts, each concert lists only the tracks whose linked [ID date] equals its
            // own. Tracks linked to no listed concert are not written.
            if (!concerts.empty()) {
                spool_->bare(kMarkConcert);
                spool_->count(static_cast<int64_t>(concerts.size()));
                for (const auto& con : concerts) {
                    spool_->bare(kMarkConcert);
                    spool_->stored(con.dateId);
                    spool_->text(con.details);
                    rows_.clear();
                    for (const auto& tr : tracks)
                        if (tr.idDate == con.idDate) rows_.push_back(tr.row);
                    writeTracks(*spool_, rows_);
                }
            } else {
                // Without concerts, a track that comes once per link shares its Track, Medley and
                // [ID rs], so its copies are adjacent; only the first copy is kept.
                rows_.clear();
                for (size_t k = 0; k < tracks.size(); ++k)
                    if (k == 0 || tracks[k].id != tracks[k - 1].id) rows_.push_back(tracks[k].row);
                writeTracks(*spool_, rows_);
            }
            // Every merged key gets a record, even one holding nothing.
            spool_->end(rec);
        }
    }

    void recordingRecord(Statement& q) {
        w_.bare(kMarkRecording);
        w_.text(q.getText(2));
        // Vol and [of vols] share one line.
        w_.storedLine({q.value(0), q.value(1)});
        w_.text(q.getText(3)); // CD no
        w_.text(q.getText(4)); // Maker
        w_.text(q.getText(5)); // TDT
        w_.text(q.getText(6)); // Type
        w_.text(q.getText(7)); // Issue
        w_.text(q.getText(9)); // Quality
        w_.text(q.getText(8)); // Notes
        // A recording with no spooled block writes nothing after its head.
        spool_->replay(q.getInt(10), w_);
    }

    Database& db_;
    UpdateWriter& w_;
    const ExportHost& host_;
    // The progress maximum for the current section; it is never below 1.
    int max_ = 1;
    bool cancelled_ = false;
    std::optional<Statement> mp3_;
    // Exists only while the Live or Recordings section is being written.
    std::optional<Spool> spool_;
    // Scratch list reused by the spooling steps to avoid reallocating on every concert.
    std::vector<TrackRow> rows_;
    SongTitles titles_;
};

} // namespace

const char* exportStatusText(Section s) {
    return kStatusTexts[static_cast<int>(s)];
}

ExportResult ExportLibrary(const std::string& libraryPath, const std::string& filePath,
                           const ExportHost& host) {
    ExportResult result;
    // Writing the update file over the library itself is refused before anything is opened.
    if (sameFile(filePath, libraryPath)) {
        result.status = Status::failure(
            "The update file must not be the library itself - please choose another "
            "file name!",
            "Export failed!");
        return result;
    }
    std::unique_ptr<Database> db;
    // An error while opening becomes a failure status carrying the database error code, instead of
    // an exception.
    result.status = guardedWith(
        [&](const DbError& e) {
            return Status::failure("Cannot open " + libraryPath + ": " + e.what(), "Export failed!",
                                   e.code());
        },
        [&] {
            db = Database::open(libraryPath, Database::Mode::ReadOnly);
            return Status::success();
        });
    if (!result.status) return result;
    // A negative cache_size is a size in KiB in SQLite, so this asks for about 16 MiB. Any failure
    // here is ignored.
    tryOptional([&] { db->execScript("PRAGMA cache_size = -16384"); });
    UpdateWriter w;
    Status s = w.open(filePath);
    if (!s) {
        result.status = s;
        return result;
    }
    // Stays false if run() throws, and is set only by the value run() returns.
    bool complete = false;
    // Errors that are not DbError, such as runtime_error from the writer, are caught here. The
    // half-written file is abandoned and the status text cleared.
    try {
        result.status = guardedWith(
            [&](const DbError& e) {
                return Status::failure("Database error while exporting: " + std::string(e.what()),
                                       "Export failed!", e.code());
            },
            [&] {
                Transaction snapshot(*db, false); // one consistent view of the library
                Exporter ex(*db, w, host);
                complete = ex.run(result.counts);
                return Status::success();
            });
    } catch (const std::runtime_error& e) {
        w.abandon();
        if (host.status) host.status("");
        result.status = Status::failure(e.what(), "Export failed!", dberr::Other);
        return result;
    }
    // A database error also abandons the file rather than finishing it.
    if (!result.status) {
        w.abandon();
        if (host.status) host.status("");
        return result;
    }
    if (host.status) host.status("");
    // A cancelled export still reaches this point, so the file is finished with the sections
    // written so far.
    s = w.finish();
    if (!s) {
        result.status = s;
        return result;
    }
    // Both outcomes report success; a cancelled run differs only in its flag and its message.
    result.cancelled = !complete;
    result.status = complete ? Status{true, 0, kExportDoneMessage, kExportDoneTitle}
                             : Status{true, 0, kExportCancelledMessage, kExportCancelledTitle};
    return result;
}

} // namespace gv
