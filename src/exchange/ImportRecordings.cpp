/*
 * Reads the Recordings section of an update file and writes it to the library. run moves the
 * reader to the start record, may have LibraryRecordings read the library ahead, and calls record
 * once per recording. record matches the head by title, Vol, CD no and Type. A new recording is
 * added with its concerts and tracks in one transaction; for one the library has, empty fields,
 * concert links, tracks and track texts are offered, each answer in its own transaction. markRead_
 * and atEnd_ carry, from one record to the next, whether the next mark was already read and
 * whether the file has ended.
 */
#include "exchange/ImportRecordings.h"

#include "exchange/ImportLibraryRecordings.h"

#include <algorithm>
#include <optional>

namespace gv::importer {

namespace {

// A record whose numbers cannot be read: logged, and the reader moves on to
// the next recording.
struct BadRecord {
    // The complete log line, with the record number and the reason.
    std::string line;
};

// The ten head fields in file order, with Vol and of vols parsed into Values.
struct Head {
    Field title, vol, ofVols, cdNo, maker, tdt, type, issue, quality, notes;
    Value volV, ofVolsV;
};

// One track of a track block.
struct FileTrack {
    Field song, track, medley, tt, notes;
    // The Track field parsed into a number or Null.
    Value trackV;
};

class RecordingSection {
public:
    RecordingSection(Importer& imp, SectionOutcome& out)
        : imp_(imp), in_(imp.read.in), out_(out), lib_(imp) {}

    void run() {
        in_.seek(sectionHeader(Section::Recordings));
        imp_.logHeading("Checking for new Recordings ...");
        int count = imp_.read.readCount();
        // The start is held to 1..10000. For example, 3 seeks past three "<r>" marks, leaving the
        // reader just after the third, so record 3 is the first one read.
        int s = std::clamp(imp_.opt.recStart, 1, 10000);
        // A start beyond the count reads nothing.
        if (s > count) return;
        try {
            for (int k = 0; k < s; ++k)
                in_.seek(kMarkRecording);
        } catch (const EndOfFile&) {
            return; // between records: the section simply ends
        }
        if (s > 1) imp_.log("Skipped forward to Recording no. " + std::to_string(s));
        // a file that holds a good part of the library's recordings
        int64_t have = imp_.scalar("SELECT COUNT(*) FROM Recordings").toInt(0);
        // Reading ahead is done only when the records still to come number at least a quarter of
        // the library. With 1000 recordings held, 300 records give 1200 ≥ 1000, so the spool is
        // built; 200 records would not.
        if (have > 0 && 4 * static_cast<int64_t>(count - s + 1) >= have) lib_.readAhead();

        // The skip loop above has already consumed the first record's mark.
        markRead_ = true;
        int n = s;
        for (; n <= count; ++n) {
            // When step returns true the loop breaks, and n stays at the record not processed, for
            // the message below.
            if (imp_.step(n, count)) break;
            // Each record begins just after its "<r>". The reader seeks to it unless the previous
            // record already read it, and a file that ends here ends the section.
            if (!markRead_) {
                try {
                    in_.seek(kMarkRecording);
                } catch (const EndOfFile&) {
                    return;
                }
            }
            markRead_ = false;
            n_ = n;
            try {
                // Any read inside the record may throw BadRecord, which abandons the rest of that
                // record.
                record(imp_.empty(Section::Recordings));
            } catch (const BadRecord& b) {
                imp_.log(b.line);
                // Cleared so that the next pass seeks past what is left of the bad record to the
                // next "<r>".
                markRead_ = false;
            }
            // The file ended while reading this record or just after it, so there is nothing more
            // to read.
            if (atEnd_) return;
        }
        // The message appears only when a stop broke the loop before the last record.
        if (imp_.stopped() && n <= count)
            imp_.tell({"Last record number processed was " + std::to_string(n),
                       "Import terminated!", MessageIcon::Information});
    }

private:
    // The next value, or nothing at the end of the file (which, between
    // the parts of a record, ends the record and the section normally).
    std::optional<Field> nextOrEnd() {
        try {
            return in_.next();
        } catch (const EndOfFile&) {
            atEnd_ = true;
            return std::nullopt;
        }
    }

    static bool is(const std::optional<Field>& f, const char* mark) {
        return f && !f->null && f->text == mark;
    }

    // Parses like RecordReader::number, but a failure throws BadRecord, so the whole record is
    // dropped instead of being logged and continued.
    Value checked(const Field& f, const char* what, int64_t lo, int64_t hi, bool allowNull) {
        auto v = RecordReader::number(f, lo, hi, allowNull);
        if (!v)
            throw BadRecord{std::to_string(n_) + "  " + what + " is not a valid number: '" +
                            (f.null ? std::string(kNullValue) : f.text.substr(0, 40)) +
                            "' - record skipped!"};
        return *v;
    }

    // A record whose texts hold control characters is refused whole.
    void clean(std::initializer_list<const Field*> fields) {
        for (const Field* f : fields)
            if (f->control) throw BadRecord{RecordReader::controlLine(n_, *f)};
    }

    // A block count must be a whole number from 0 to the int maximum; anything else drops the
    // record.
    int blockCount(const Field& f) {
        return static_cast<int>(checked(f, "Count", 0, 2147483647, false).toInt());
    }

    Head readHead() {
        Head h;
        h.title = in_.next();
        h.vol = in_.next();
        h.ofVols = in_.next();
        h.cdNo = in_.next();
        h.maker = in_.next();
        h.tdt = in_.next();
        h.type = in_.next();
        h.issue = in_.next();
        h.quality = in_.next();
        h.notes = in_.next();
        // Control characters in any head field refuse the record before anything is fitted or
        // matched.
        clean({&h.title, &h.vol, &h.ofVols, &h.cdNo, &h.maker, &h.tdt, &h.type, &h.issue,
               &h.quality, &h.notes});
        // Each of these text columns is shortened to its size with a log line. Notes is left as
        // read, and Vol and of vols are parsed as numbers below.
        for (auto [f, column] : {std::pair{&h.title, "Title"},
                                 {&h.cdNo, "CD no"},
                                 {&h.maker, "Maker"},
                                 {&h.tdt, "TDT"},
                                 {&h.type, "Type"},
                                 {&h.issue, "Issue"},
                                 {&h.quality, "Quality"}})
            imp_.read.fit(n_, *f, "Recordings", column);
        // Vol and of vols must each be from 0 to 255, or Null.
        h.volV = checked(h.vol, "Vol", 0, 255, true);
        h.ofVolsV = checked(h.ofVols, "of vols", 0, 255, true);
        return h;
    }

    void record(bool empty) {
        Head h = readHead();
        const std::string& title = h.title.text;
        std::string which = title + ", Vol " + h.vol.text;
        int64_t rec = -1;
        // When imp_.empty reports the table empty, no look-up is made and rec stays -1, so the
        // recording is added without a question.
        if (!empty) rec = imp_.match.findRecording(title, h.volV, h.cdNo.text, &h.type.text);
        if (rec < 0) {
            if (!empty && !imp_.askAdd(title + ", Vol " + h.vol.text + ", " + h.type.text + ", #" +
                                       h.cdNo.text + " ... not found.  Select Add or Skip.")) {
                imp_.log(std::to_string(n_) + "  No Recording added: " + which +
                         ", Type = " + h.type.text + ", #" + h.cdNo.text);
                return;
            }
            addRecording(h);
            return;
        }
        // rec_ tells write which recording's cached rows to mark as changed.
        rec_ = rec;
        fillFields(h, rec);
        existingBlock(h, rec);
    }

    // ---- a new recording, with its block, in one transaction
    void addRecording(const Head& h) {
        const std::string& title = h.title.text;
        // One RecordWrite covers the recording, its concert links and its tracks. Their log lines
        // collect in lines_ and are written only after commit.
        Importer::RecordWrite w(imp_);
        int64_t rec = imp_.take(imp_.recordings.addRecording(
            {h.cdNo.asStored(), h.title.asStored(), h.maker.asStored(), h.volV, h.ofVolsV,
             h.tdt.asStored(), h.notes.asStored(), h.quality.asStored(), h.type.asStored(),
             h.issue.asStored()}));
        // Keeps the import's recording key table in step, so that a later record of the same
        // recording finds this one.
        imp_.match.noteRecording(rec, h.title.asStored(), h.volV, h.cdNo.asStored(),
                                 h.type.asStored());
        lines_.clear();
        lines_.push_back(std::to_string(n_) + "  Recording added: " + title + ", Vol " +
                         h.vol.text + ", Type = " + h.type.text + ", #" + h.cdNo.text);
        // After the head comes a track block, a concert block, the next record's "<r>", or the end
        // of the file.
        auto v = nextOrEnd();
        if (is(v, kMarkTrack)) {
            // Tracks directly after the head belong to no concert.
            importTracks(rec, Value(), title, false);
            after(nextOrEnd());
        } else if (is(v, kMarkConcert)) {
            int concerts = blockCount(in_.next());
            bool cRead = false;
            for (int i = 0; i < concerts; ++i) {
                // Every concert, the first included, starts with its own "<c>" after the count.
                // The reader seeks to it unless the previous concert's look-ahead already consumed
                // it.
                if (!cRead) in_.seek(kMarkConcert);
                cRead = false;
                Field dateF = in_.next(), details = in_.next();
                clean({&dateF, &details});
                imp_.read.fitKey(details, "Dates", "Details");
                Value dateId = checked(dateF, "DateID", 0, kMaxStoredDateID, false);
                int64_t date = imp_.match.findConcert(dateId, details.text);
                // A concert missing from Dates is noted and skipped. Leaving cRead false makes the
                // next seek pass over any tracks listed under it.
                if (date < 0) {
                    lines_.push_back(std::to_string(n_) + "  " + dateF.text + " " + details.text +
                                     ": not found in Date table!");
                    continue;
                }
                imp_.take(imp_.recordings.linkConcert(rec, date));
                lines_.push_back("  +" + dateF.text + "  " + details.text);
                auto next = nextOrEnd();
                if (is(next, kMarkTrack)) {
                    // Tracks under a concert are also linked to that concert.
                    importTracks(rec, Value(date), title, true);
                    next = nextOrEnd();
                }
                // What follows the concert decides the next step: another concert, the next
                // recording, or anything else, which the next seek skips over.
                if (is(next, kMarkConcert))
                    cRead = true;
                else if (is(next, kMarkRecording)) {
                    markRead_ = true;
                    break;
                }
                if (atEnd_) break;
            }
        } else {
            after(v);
        }
        w.commit();
        for (const auto& l : lines_)
            imp_.log(l, true);
        lines_.clear();
        imp_.added(out_); // its concerts and tracks come with it
    }

    void after(const std::optional<Field>& v) {
        // Any other value is left unconsumed, and the next record seeks to its own "<r>".
        if (is(v, kMarkRecording)) markRead_ = true;
    }

    FileTrack readTrack() {
        FileTrack t;
        in_.next(); // "<t>"
        t.song = in_.next();
        t.track = in_.next();
        t.medley = in_.next();
        t.tt = in_.next();
        t.notes = in_.next();
        clean({&t.song, &t.track, &t.medley, &t.tt, &t.notes});
        // The song title is a key, so it is shortened quietly to find a stored song. Medley and TT
        // are logged when shortened, and notes are not fitted.
        imp_.read.fitKey(t.song, "Songs", "Song Title");
        imp_.read.fit(n_, t.medley, "Rec-Song", "Medley");
        imp_.read.fit(n_, t.tt, "Rec-Song", "TT");
        t.trackV = checked(t.track, "Track", 0, 255, true);
        return t;
    }

    // ImportTracks: reads a track block after its "<t>" and appends its
    // tracks; returns the count the file gave.
    int importTracks(int64_t rec, const Value& date, const std::string& title, bool link) {
        (void)title;
        // A track whose song is missing is noted and skipped. Every field of the track is still
        // read, so the reader stays in step with the block.
        int count = blockCount(in_.next());
        for (int k = 0; k < count; ++k) {
            FileTrack t = readTrack();
            int64_t song = imp_.match.findSong(t.song.text);
            if (song < 0) {
                lines_.push_back(t.song.text + ": not found in Song table!");
                continue;
            }
            // With link set, the track is also tied to the concert in date; otherwise it is tied
            // to no concert.
            imp_.take(imp_.recordings.addTrack(
                {rec, song, t.trackV, t.medley.asStored(), t.tt.asStored(), t.notes.asStored()},
                link ? std::optional<int64_t>(date.toInt()) : std::nullopt));
            lines_.push_back("  +" + t.track.text + t.medley.text + "  " + t.song.text);
        }
        // Callers count this number, which is the count the file gave, not the number of tracks
        // actually added.
        return count;
    }

    // Runs a group of writes that stands on its own (an answered question).
    // What it writes to the library recording at hand is read back from the
    // library from then on.
    template <typename F> void write(F&& f) {
        Importer::RecordWrite w(imp_);
        lines_.clear();
        // The recording is marked changed both before and after f. Before, so that anything f
        // reads comes from the library; after, so that the rows f wrote are read again next time.
        lib_.changed(rec_);
        f();
        lib_.changed(rec_);
        w.commit();
        for (const auto& l : lines_)
            imp_.log(l, true);
        lines_.clear();
    }

    // ---- a recording the library has: fill what is empty
    void fillFields(const Head& h, int64_t rec) {
        std::string current[4];
        {
            Statement& cur = imp_.prep(
                "SELECT Maker, TDT, Quality, Notes FROM Recordings WHERE [ID rec] = ?", rec);
            // When the recording key no longer exists, there is nothing to fill.
            if (!cur.step()) return;
            for (int c = 0; c < 4; ++c)
                current[c] = cur.getText(c);
            cur.reset();
        }
        struct FieldFill {
            RecordingText column;
            const Field* file;
            std::string question, name;
            std::string current;
        };
        const std::string& title = h.title.text;
        // Every question ends with the recording's title, Vol and type.
        std::string tail = " for " + title + " Vol " + h.vol.text + " source " + h.type.text + "?";
        // The entries follow the order of the SELECT columns: Maker, TDT, Quality, Notes.
        FieldFill fills[4] = {
            {RecordingText::Maker, &h.maker, "Add Maker " + h.maker.text + tail, "Maker",
             current[0]},
            {RecordingText::TDT, &h.tdt, "Add TDT " + h.tdt.text + tail, "TDT", current[1]},
            {RecordingText::Quality, &h.quality, "Add Quality " + h.quality.text + tail, "Quality",
             current[2]},
            {RecordingText::Notes, &h.notes, "Add notes" + tail, "Notes", current[3]},
        };
        for (const auto& f : fills) {
            // A field is offered only when it is empty in the library and not in the file. For
            // example, a library Maker of "" with a file Maker of "X" asks; a library Maker of "Y"
            // never does.
            if (!f.current.empty() || f.file->text.empty()) continue;
            std::string forWhat = f.file->text + " for: " + title + ", Vol " + h.vol.text;
            if (imp_.askAdd(f.question)) {
                // Each field accepted is its own transaction, with its own added count.
                write([&] {
                    imp_.take(imp_.recordings.setRecordingText(rec, f.column, f.file->text));
                    lines_.push_back(std::to_string(n_) + "  " + f.name + " added: " + forWhat);
                });
                imp_.added(out_);
            } else {
                imp_.log(std::to_string(n_) + "  " + f.name + " not added: " + forWhat);
            }
        }
    }

    bool hasTracks(int64_t rec) { return !lib_.get(rec).tracks.empty(); }

    void existingBlock(const Head& h, int64_t rec) {
        const std::string& title = h.title.text;
        std::string which = title + ", Vol " + h.vol.text;
        auto v = nextOrEnd();
        if (is(v, kMarkTrack)) {
            // When the library recording has no tracks, the whole block is offered at once.
            // Declining leaves the block unread, and the next record's seek skips it.
            if (!hasTracks(rec)) {
                if (imp_.askAdd("Add all track details for: " + which + "?")) {
                    imp_.log(std::to_string(n_) + "  " + title + ":  adding all track details -");
                    int k = 0;
                    write([&] { k = importTracks(rec, Value(), title, false); });
                    imp_.added(out_, k);
                    after(nextOrEnd());
                } else {
                    imp_.log(std::to_string(n_) + "  " + title + ":  track details not added");
                }
                return;
            }
            // When the library already has tracks, the file's tracks are only compared, for empty
            // TT and notes.
            compareTracks(h, rec, "Add notes for track #", " - added track notes for track #");
            after(nextOrEnd());
            return;
        }
        // Anything but a concert block ends this record; a "<r>" read here is remembered.
        if (!is(v, kMarkConcert)) {
            after(v);
            return;
        }
        int concerts = blockCount(in_.next());
        // Read once for the whole block: for every concert, whether the recording had any concert
        // row at the start decides between offering a link and comparing tracks.
        bool linked = lib_.get(rec).linked;
        bool cRead = false;
        // The loop also ends once the import is stopped, and the next record's seek skips the
        // rest.
        for (int i = 0; i < concerts && !imp_.stopped(); ++i) {
            if (!cRead) in_.seek(kMarkConcert);
            cRead = false;
            Field dateF = in_.next(), details = in_.next();
            clean({&dateF, &details});
            imp_.read.fitKey(details, "Dates", "Details");
            Value dateId = checked(dateF, "DateID", 0, kMaxStoredDateID, false);
            std::string where = dateF.text + " " + details.text;
            int64_t date = imp_.match.findConcert(dateId, details.text);
            if (date < 0) {
                imp_.log(std::to_string(n_) + "  " + where + ": not found in Date table!");
                continue;
            }
            std::optional<Field> next;
            if (!linked) {
                if (!imp_.askAdd("Add Concert on " + where + " with Track details for " + which +
                                 "?  Select Add or Skip.")) {
                    imp_.log(std::to_string(n_) + "  Concerts and Tracks not added: " + which);
                    continue;
                }
                int k = 0;
                write([&] {
                    imp_.take(imp_.recordings.linkConcert(rec, date));
                    lines_.push_back(std::to_string(n_) + "  " + title + ":  added " + dateF.text +
                                     "  " + details.text);
                    // The value after the concert is read inside the transaction. A track block is
                    // taken only when the recording has no tracks at all; otherwise the existing
                    // tracks would stay unlinked to the new concert, which is logged instead.
                    next = nextOrEnd();
                    if (!is(next, kMarkTrack)) return;
                    // Cleared so that, if the tracks are not added, the loop seeks past the block
                    // to the next "<c>".
                    next.reset();
                    if (hasTracks(rec)) {
                        lines_.push_back(
                            std::to_string(n_) +
                            "  Tracks already in database not linked to date just inserted - "
                            "investigate manually!  " +
                            which + ", with date: " + where);
                        return;
                    }
                    k = importTracks(rec, Value(date), title, true);
                    next = nextOrEnd();
                });
                // One is counted for the concert link, plus the track count the file gave.
                imp_.added(out_, 1 + k);
            } else {
                // Both through the recording's own rows, not through the
                // concert's.
                if (!lib_.get(rec).hasDate(date))
                    continue; // only concerts the recording already has are looked at
                // Only the recording's own rows are checked for a track linked to this concert.
                bool hasLinked = lib_.get(rec).hasTrackLinkedTo(date);
                next = nextOrEnd();
                if (is(next, kMarkTrack)) {
                    next.reset();
                    // Tracks already linked to the concert are compared; otherwise the block is
                    // offered as new tracks for it.
                    if (hasLinked) {
                        compareTracks(h, rec, "Add track notes for track #",
                                      " - added track notes for track#");
                        next = nextOrEnd();
                    } else if (imp_.askAdd("Add Tracks details for Concert " + where +
                                           ", for: " + which + "?  Select Skip or Add.")) {
                        imp_.log(std::to_string(n_) + "  " + title + ": adding track details for " +
                                 where + " - ");
                        int k = 0;
                        write([&] { k = importTracks(rec, Value(date), title, true); });
                        imp_.added(out_, k);
                        next = nextOrEnd();
                    } else {
                        // Declining leaves next empty, so the next seek passes over the unread
                        // block.
                        imp_.log(std::to_string(n_) + "  Tracks not added for: " + which +
                                 ", for date " + where);
                    }
                }
            }
            if (is(next, kMarkConcert))
                cRead = true;
            else if (is(next, kMarkRecording)) {
                markRead_ = true;
                return;
            }
            if (atEnd_) return;
        }
    }

    // Track compare: each file track against the first library track of the
    // recording with its song; empty TT and notes are offered for filling.
    void compareTracks(const Head& h, int64_t rec, const char* notesQuestion,
                       const char* notesAdded) {
        const std::string& title = h.title.text;
        int count = blockCount(in_.next());
        for (int k = 0; k < count; ++k) {
            FileTrack t = readTrack();
            int64_t song = imp_.match.findSong(t.song.text);
            if (song < 0) {
                imp_.log(std::to_string(n_) + "  " + t.song.text + ": not found in Song table!");
                continue;
            }
            // the first library track of the song, in track order
            const LibTrack* lib = lib_.get(rec).firstOf(song);
            if (!lib || !(lib->track == t.trackV && equalsNoCase(lib->medley, t.medley.text)))
                continue;
            int64_t rs = lib->rs;
            bool libTT = lib->hasTT, libNotes = lib->hasNotes;
            std::string label = t.track.text + t.medley.text + " " + t.song.text;
            std::string onRec = ", on Recording: " + title + ", Vol " + h.vol.text + "?";
            // TT and notes are each offered separately, in their own transaction, and only when
            // the library's is empty and the file's is not.
            if (!libTT && !t.tt.text.empty()) {
                if (imp_.askAdd("Add TT for track #" + label + onRec)) {
                    write([&] {
                        imp_.take(imp_.recordings.setTrackText(rs, TrackText::TT, t.tt.text));
                        lines_.push_back(std::to_string(n_) + "  " + title + " - added TT " +
                                         t.tt.text + " for track #" + label);
                    });
                    imp_.added(out_);
                } else {
                    imp_.log(std::to_string(n_) + "  " + title + " - TT not added " + t.tt.text +
                             " for track #" + label);
                }
            }
            if (!libNotes && !t.notes.text.empty()) {
                if (imp_.askAdd(notesQuestion + label + onRec)) {
                    write([&] {
                        imp_.take(imp_.recordings.setTrackText(rs, TrackText::Notes, t.notes.text));
                        lines_.push_back(std::to_string(n_) + "  " + title + notesAdded + label);
                    });
                    imp_.added(out_);
                } else {
                    imp_.log(std::to_string(n_) + "  " + title + " - notes not added for track #" +
                             label);
                }
            }
        }
    }

    Importer& imp_;
    UpdateReader& in_;
    SectionOutcome& out_;
    int n_ = 0;
    int64_t rec_ = -1; // the library recording the record is compared with
    // The library's rows for recordings, read ahead or looked up one by one.
    LibraryRecordings lib_;
    bool markRead_ = false; // the next recording's "<r>" has been read
    // Set when the file ended during a look-ahead; every loop stops on it.
    bool atEnd_ = false;
    std::vector<std::string> lines_; // log lines of writes not yet committed
};

} // namespace

// Each run builds a fresh RecordingSection, so its cache and its flags start empty.
void importRecordings(Importer& imp, SectionOutcome& out) {
    RecordingSection r(imp, out);
    r.run();
}

} // namespace gv::importer
