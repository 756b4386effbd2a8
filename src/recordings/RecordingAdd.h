// Appending rows to the recording tables (Recordings, Rec-Song,
// Rec-Date-Song, Rec-Dates, Covers, MP3 src, the Type, Issue and Status
// lists) and filling empty texts, exactly as given: the one writer of these
// tables' rows, used by the update-file import and by the add routines of
// the recording windows (which make their checks and hold their
// transactions themselves). Statements are prepared once per writer.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gv {

struct NewRecordingRow {
    Value cdNo, title, maker, vol, ofVols, tdt, notes, quality, type, issue;
    Value genNo = "", noRept = false, status = "", myType = "";
    // A Type or Issue not yet in its list joins it.
    bool joinLists = true;
};

struct NewTrackRow {
    int64_t idRec = 0;
    int64_t idSong = 0;
    Value track, medley, tt, notes = {};
};

struct NewMP3Source {
    int64_t idRec = 0;
    Value notes, source, sample, cdVol, path;
    bool cdFlag = false;
};

// The lookup lists of a recording's Type, Issue and Status.
enum class RecordingList { Type = 0, Issue = 1, Status = 2 };

// The texts of a recording that can be filled in when empty.
enum class RecordingText { Maker, TDT, Quality, Notes };
// The texts of a track that can be filled in when empty.
enum class TrackText { TT, Notes };

class RecordingRows {
public:
    explicit RecordingRows(Database& db);
    ~RecordingRows();
    RecordingRows(const RecordingRows&) = delete;
    RecordingRows& operator=(const RecordingRows&) = delete;

    // A recording (by default with empty GenNo, Status and MyType and NoRept
    // off); its Type and Issue join their lists when they are new there,
    // unless the row says otherwise.
    Result<int64_t> addRecording(const NewRecordingRow& row);
    // An entry joins a lookup list unless the list holds it already (case
    // ignored); true when it was added.
    Result<bool> addListEntry(RecordingList list, const Value& text);
    // A track appended as given; with a concert, linked to it.
    Result<int64_t> addTrack(const NewTrackRow& row, std::optional<int64_t> idDate = std::nullopt);
    Status linkConcert(int64_t idRec, int64_t idDate);
    // A cover goes after the recording's last one (ctr = count + 1).
    Result<int64_t> addCover(int64_t idRec, const std::string& picture, const Value& title);
    Result<int64_t> addMP3Source(const NewMP3Source& row);
    // Makes a track one of an MP3 source's files.
    Status setTrackMP3(int64_t idRs, int64_t idMp3, const Value& name);
    Status setRecordingText(int64_t idRec, RecordingText which, const std::string& text);
    Status setTrackText(int64_t idRs, TrackText which, const std::string& text);

private:
    void joinList(RecordingList list, const Value& text);

    struct Cache;
    Database& db_;
    std::unique_ptr<Cache> c_;
};

} // namespace gv
