/*
 * Writes rows into the recording tables. Each SQL text has its own CachedStatement in a Cache
 * owned by the writer, so a statement is prepared on first use and reused by later calls of the
 * same writer. Each public method runs its work inside guarded with the "Database error" title.
 * addRecording and addListEntry both reach the lookup lists through joinList, and addListEntry
 * reads db_.changes() straight after it to learn whether a row went in. No method here opens a
 * transaction, and none checks the values it writes.
 */
#include "recordings/RecordingAdd.h"

#include "store/CachedStatement.h"

namespace gv {

namespace {

constexpr const char* kTitle = "Database error";

} // namespace

struct RecordingRows::Cache {
    // Each member holds one statement for the writer's lifetime. The arrays list, recText and
    // trackText have one slot per SQL text and are indexed by the enum value.
    CachedStatement rec, track, trackDate, recDate, cover, coverCount, mp3, trackMp3;
    CachedStatement list[3], recText[4], trackText[2];
};

RecordingRows::RecordingRows(Database& db) : db_(db), c_(std::make_unique<Cache>()) {}
RecordingRows::~RecordingRows() = default;

Result<int64_t> RecordingRows::addRecording(const NewRecordingRow& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        int64_t id =
            c_->rec.insert(db_,
                           "INSERT INTO Recordings ([CD no], Title, Maker, Vol, [of vols], TDT, "
                           "Notes, Quality, Type, Issue, GenNo, NoRept, Status, MyType) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           r.cdNo, r.title, r.maker, r.vol, r.ofVols, r.tdt, r.notes, r.quality,
                           r.type, r.issue, r.genNo, r.noRept, r.status, r.myType);
        // AddRecording passes joinLists as false, so from there only the Recordings row is
        // written.
        if (!r.joinLists) return id;
        // A null or empty Type or Issue never reaches its list.
        if (!r.type.isNull() && !r.type.toText().empty()) joinList(RecordingList::Type, r.type);
        if (!r.issue.isNull() && !r.issue.toText().empty()) joinList(RecordingList::Issue, r.issue);
        return id;
    });
}

void RecordingRows::joinList(RecordingList list, const Value& text) {
    // The ?1 parameter is bound once and used twice, so the insert happens only when no equal
    // entry exists. The order of the texts follows the RecordingList values 0, 1 and 2.
    static const char* const kSql[3] = {
        "INSERT INTO Type (Type) SELECT ?1 WHERE NOT EXISTS (SELECT 1 FROM Type WHERE Type = ?1)",
        "INSERT INTO Issue (Issue) SELECT ?1 WHERE NOT EXISTS "
        "(SELECT 1 FROM Issue WHERE Issue = ?1)",
        "INSERT INTO Status (Status) SELECT ?1 WHERE NOT EXISTS "
        "(SELECT 1 FROM Status WHERE Status = ?1)",
    };
    // One enum value picks both the SQL text and its cached statement slot, so the two arrays must
    // stay in the same order.
    int i = static_cast<int>(list);
    c_->list[i].insert(db_, kSql[i], text);
}

Result<bool> RecordingRows::addListEntry(RecordingList list, const Value& text) {
    return guarded(kTitle, [&]() -> Result<bool> {
        joinList(list, text);
        // changes() is read straight after joinList's insert: 0 when the entry was already there,
        // 1 when it was added.
        return db_.changes() > 0;
    });
}

Result<int64_t> RecordingRows::addTrack(const NewTrackRow& r, std::optional<int64_t> idDate) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        int64_t rs = c_->track.insert(
            db_,
            "INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, Medley, TT, Notes) "
            "VALUES (?,?,?,?,?,?)",
            r.idRec, r.idSong, r.track, r.medley, r.tt, r.notes);
        // The Rec-Date-Song row takes the new Rec-Song id as its ID rds.
        if (idDate)
            c_->trackDate.insert(
                db_, "INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?,?)", rs, *idDate);
        return rs;
    });
}

Status RecordingRows::linkConcert(int64_t idRec, int64_t idDate) {
    return guarded(kTitle, [&] {
        c_->recDate.insert(db_, "INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?,?)", idRec,
                           idDate);
        return Status::success();
    });
}

Result<int64_t> RecordingRows::addCover(int64_t idRec, const std::string& picture,
                                        const Value& title) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        Statement& n =
            c_->coverCount.with(db_, "SELECT COUNT(*) FROM Covers WHERE [ID rec] = ?", idRec);
        // With two covers already on the recording, the new one gets ctr 3. When the count query
        // gives no row, ctr is 1.
        int64_t ctr = (n.step() ? n.getInt(0) : 0) + 1;
        // The cached count statement is reset so the next call can step it again.
        n.reset();
        return c_->cover.insert(
            db_, "INSERT INTO Covers ([ID rec], Picture, ctr, Title) VALUES (?,?,?,?)", idRec,
            picture, ctr, title);
    });
}

Result<int64_t> RecordingRows::addMP3Source(const NewMP3Source& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->mp3.insert(
            db_,
            "INSERT INTO [MP3 src] ([ID rec], Notes, Source, Sample, CDVol, CDFlag, Path) "
            "VALUES (?,?,?,?,?,?,?)",
            r.idRec, r.notes, r.source, r.sample, r.cdVol, Value(r.cdFlag), r.path);
    });
}

Status RecordingRows::setTrackMP3(int64_t idRs, int64_t idMp3, const Value& name) {
    return guarded(kTitle, [&] {
        // The id that insert returns is ignored; only the update's effect matters.
        c_->trackMp3.insert(db_,
                            "UPDATE [Rec-Song] SET [ID mp3] = ?, MP3name = ? WHERE [ID rs] = ?",
                            idMp3, name, idRs);
        return Status::success();
    });
}

Status RecordingRows::setRecordingText(int64_t idRec, RecordingText which,
                                       const std::string& text) {
    // The texts follow the RecordingText order. The update does not test the current value, so the
    // caller decides when a text is empty.
    static const char* const kSql[4] = {
        "UPDATE Recordings SET Maker = ? WHERE [ID rec] = ?",
        "UPDATE Recordings SET TDT = ? WHERE [ID rec] = ?",
        "UPDATE Recordings SET Quality = ? WHERE [ID rec] = ?",
        "UPDATE Recordings SET Notes = ? WHERE [ID rec] = ?",
    };
    // The index is taken before guarded and picks both the SQL text and its cached slot.
    int i = static_cast<int>(which);
    return guarded(kTitle, [&] {
        c_->recText[i].insert(db_, kSql[i], text, idRec);
        return Status::success();
    });
}

Status RecordingRows::setTrackText(int64_t idRs, TrackText which, const std::string& text) {
    // The texts follow the TrackText order, TT first.
    static const char* const kSql[2] = {"UPDATE [Rec-Song] SET TT = ? WHERE [ID rs] = ?",
                                        "UPDATE [Rec-Song] SET Notes = ? WHERE [ID rs] = ?"};
    int i = static_cast<int>(which);
    return guarded(kTitle, [&] {
        c_->trackText[i].insert(db_, kSql[i], text, idRs);
        return Status::success();
    });
}

} // namespace gv
