/*
 * Caches the concert links and tracks of the library's recordings for the import's comparisons.
 * readAhead walks Rec-Dates and Rec-Song together in recording-key order and spools one encoded
 * LibRecording per recording. get serves a recording from the spool while the spool still holds,
 * and otherwise queries the library. changed marks a recording whose spooled rows are stale.
 * current_ and currentRec_ hold the last recording returned, so asking for the same key twice in a
 * row costs nothing.
 */
#include "exchange/ImportLibraryRecordings.h"

namespace gv::importer {

void LibraryRecordings::readAhead() {
    try {
        auto spool = std::make_unique<RecordSpool>();
        // The typeof filters keep both cursors to integer recording keys, which the merge compares
        // with getInt.
        Statement d = sql_.db.prepare(datesSql("typeof(rd.[ID rec]) = 'integer'"));
        Statement t = sql_.db.prepare(tracksSql("typeof(rs.[ID rec]) = 'integer'"));
        bool moreD = d.step(), moreT = t.step();
        RecordBytes bytes;
        while (moreD || moreT) {
            // The merge takes the smaller of the two cursors' keys; e.g. dates at 5 and tracks at
            // 7 give 5, and the track loop then adds nothing for 5. A recording with tracks but no
            // date rows still gets an entry.
            int64_t rec =
                !moreT || (moreD && d.getInt(0) < t.getInt(0)) ? d.getInt(0) : t.getInt(0);
            current_ = {};
            for (; moreD && d.getInt(0) == rec; moreD = d.step())
                addDate(d);
            for (; moreT && t.getInt(0) == rec; moreT = t.step())
                addTrack(t);
            bytes.clear();
            encode(current_, bytes);
            // Only a recording that has a date row or a track row is appended. For any other
            // recording the spool finds nothing, and get returns it empty.
            spool->append(rec, bytes.bytes);
        }
        // lastRec_ and version_ mark the limits of the spool. A recording with a higher key, or
        // any recording once the data version has moved, is read from the library.
        lastRec_ = sql_.scalar("SELECT MAX(rowid) FROM Recordings").toInt(0);
        version_ = sql_.dataVersion();
        spool_ = std::move(spool);
    } catch (const std::runtime_error&) {
        spool_.reset(); // look each recording up in the library instead
    }
    // The merge left current_ holding the last recording spooled. Clearing currentRec_ keeps get
    // from returning those rows for that key.
    currentRec_ = -1;
}

const LibRecording& LibraryRecordings::get(int64_t rec) {
    // changed() clears currentRec_, so a recording written to is not served from here.
    if (rec == currentRec_) return current_;
    current_ = {};
    currentRec_ = rec;
    // The spool answers only for keys up to lastRec_ that this import has not written to.
    if (spool_ && rec <= lastRec_ && !changed_.count(rec)) {
        if (sql_.dataVersion() != version_) {
            spool_.reset(); // another connection has written
        } else {
            try {
                RecordBytes bytes;
                // When read finds no entry, current_ stays empty: the recording had no date or
                // track rows when it was read ahead.
                if (spool_->read(rec, bytes.bytes)) decode(bytes, current_);
                return current_;
            } catch (const std::runtime_error&) {
                spool_.reset();
            }
        }
    }
    // This fills current_ the same way readAhead does, with two keyed queries. Each cached
    // statement is reset so that it can be bound again on the next call.
    Statement& d = sql_.prep(datesSql("rd.[ID rec] = ?1"), rec);
    while (d.step())
        addDate(d);
    d.reset();
    Statement& t = sql_.prep(tracksSql("rs.[ID rec] = ?1"), rec);
    while (t.step())
        addTrack(t);
    t.reset();
    return current_;
}

void LibraryRecordings::changed(int64_t rec) {
    // Without a spool there is nothing stale to record. The held recording is dropped either way,
    // so the next get reads it again.
    if (spool_) changed_.insert(rec);
    if (rec == currentRec_) currentRec_ = -1;
}

std::string LibraryRecordings::datesSql(const char* where) {
    return std::string("SELECT rd.[ID rec], rd.[ID date] FROM [Rec-Dates] rd WHERE ") + where +
           " ORDER BY rd.[ID rec]";
}

std::string LibraryRecordings::tracksSql(const char* where) {
    // The LEFT JOIN gives one row per concert link of a track, or a single row with a Null date
    // for an unlinked track. The ORDER BY keeps the rows of one track together, which addTrack
    // relies on. TT and Notes come back only as whether they are non-empty.
    return std::string(
               "SELECT rs.[ID rec], rs.[ID rs], rs.[ID song], rs.Track, IFNULL(rs.Medley, ''), "
               "IFNULL(rs.TT, '') <> '', IFNULL(rs.Notes, '') <> '', rds.[ID date] "
               "FROM [Rec-Song] rs LEFT JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs] "
               "WHERE ") +
           where + " ORDER BY rs.[ID rec], rs.Track, rs.Medley, rs.[ID rs]";
}

void LibraryRecordings::addDate(Statement& d) {
    // Any Rec-Dates row marks the recording linked, even one whose date is not an integer.
    current_.linked = true;
    Value date = d.value(1);
    if (date.isInt()) current_.dates.push_back(date.toInt());
}

void LibraryRecordings::addTrack(Statement& t) {
    int64_t rs = t.getInt(1);
    // A new track starts whenever [ID rs] changes; later rows with the same rs only add dates.
    if (current_.tracks.empty() || current_.tracks.back().rs != rs)
        current_.tracks.push_back(
            {rs, t.value(2), t.value(3), t.getText(4), t.getBool(5), t.getBool(6), {}});
    Value date = t.value(7);
    if (date.isInt()) current_.tracks.back().dates.push_back(date.toInt());
}

void LibraryRecordings::putDates(RecordBytes& b, const std::vector<int64_t>& dates) {
    b.putInt(static_cast<int64_t>(dates.size()));
    for (int64_t d : dates)
        b.putInt(d);
}

void LibraryRecordings::takeDates(RecordBytes& b, std::vector<int64_t>& dates) {
    for (int64_t n = b.takeInt(); n > 0; --n)
        dates.push_back(b.takeInt());
}

void LibraryRecordings::encode(const LibRecording& r, RecordBytes& b) {
    // The layout is the link flag, the date list, the track count, and then for each track its rs,
    // song, track, medley, a flag byte (1 for TT, 2 for notes) and its date list. decode reads it
    // back in exactly this order.
    b.putChar(r.linked ? 'L' : '-');
    putDates(b, r.dates);
    b.putInt(static_cast<int64_t>(r.tracks.size()));
    for (const auto& t : r.tracks) {
        b.putInt(t.rs);
        b.putValue(t.song);
        b.putValue(t.track);
        b.putText(t.medley);
        b.putChar(static_cast<char>((t.hasTT ? 1 : 0) | (t.hasNotes ? 2 : 0)));
        putDates(b, t.dates);
    }
}

void LibraryRecordings::decode(RecordBytes& b, LibRecording& r) {
    r.linked = b.takeChar() == 'L';
    takeDates(b, r.dates);
    // The track count sizes the vector first, and each track is then filled in place in the order
    // encode wrote them.
    r.tracks.resize(static_cast<size_t>(b.takeInt()));
    for (auto& t : r.tracks) {
        t.rs = b.takeInt();
        t.song = b.takeValue();
        t.track = b.takeValue();
        t.medley = std::string(b.takeText());
        char flags = b.takeChar();
        t.hasTT = flags & 1;
        t.hasNotes = flags & 2;
        takeDates(b, t.dates);
    }
}

} // namespace gv::importer
