// Recordings: the checks on a recording's fields, adding, saving and
// deleting a recording, and the list the Recordings window shows.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kRecordingEntryStatus = "Entering New Recordings details ...";
inline constexpr const char* kSaveRecordingRefused =
    "Invalid entries, or text too long is field(s): ";
inline constexpr const char* kSaveRecordingRefusedTitle = "Action cancelled!";
inline constexpr const char* kAddRecordingRefused =
    "Check the following fields for invalid characters, or too long:  ";
inline constexpr const char* kAddRecordingRefusedTitle = "Not added!";
inline constexpr const char* kDeleteRecordingQuestion =
    "Do you wish to delete this Recording along with Date and Track details?";
inline constexpr const char* kDeleteRecordingQuestionTitle = "Delete Recording?";
inline constexpr size_t kMaxNotesChars = 64000;

// The fields of a recording as a Details panel holds them. Volume numbers
// are the texts typed; the four categories hold the lookup entry's text.
struct RecordingFields {
    std::string vol = {};
    std::string ofVols = {};
    std::string title = {};
    std::string cdNo = {};
    std::string maker = {};
    std::string tdt = {};
    std::string quality = {};
    std::string genNo = {};
    std::string notes = {};
    bool noRept = false;
    std::string type = {};
    std::string myType = {};
    std::string issue = {};
    std::string status = {};
};

// Names every bad field, in the order " Vol", " of Vols", " Title", " CD no",
// " Maker", " TDT", " Quality", " GenNo", " Notes", separated by commas (no
// comma after the last); the empty text when all are good. Volumes must be
// whole-or-decimal numbers from 0 to 255; the texts are measured in
// characters against the sizes the library's own Recordings table declares.
Result<std::string> CheckRecordingPanel(Database& db, const RecordingFields& fields);

// Adds a recording after the check; the refusal names the bad fields.
struct AddRecordingResult {
    Status status;
    int64_t idRec = 0;
};
AddRecordingResult AddRecording(Database& db, const RecordingFields& fields);

// Writes the fields of an existing recording after the check.
Status SaveRecording(Database& db, int64_t idRec, const RecordingFields& fields);

// One recording by its key; nothing when it is not there.
Result<std::optional<RecordingFields>> ReadRecording(Database& db, int64_t idRec);

// The recording before this one in title-and-volume order, -1 when it is
// the first (or not there).
Result<int64_t> PrecedingRecording(Database& db, int64_t idRec);

// Deletes a recording with everything that belongs to it: the concert links
// of its tracks, its tracks, its concert dates, its covers and MP3 sources;
// one transaction. selectAfter is the recording that preceded it (-1 for
// none), the row the list selects afterwards. A key that is not there
// deletes nothing and succeeds.
struct DeleteRecordingResult {
    Status status;
    int64_t selectAfter = -1;
    int deleted = 0; // recordings removed: 0 or 1
};
DeleteRecordingResult DeleteRecording(Database& db, int64_t idRec);

// One row of the recording list: columns 0 to 13 as texts, 14 the key.
struct RecordingRow {
    std::string vol, ofVols, title, cdNo, maker, type, myType, issue, status, tdt, notes, quality,
        genNo;
    bool noRept = false;
    int64_t idRec = 0;

    // Text of a column 0 to 14 (NoRept reads "True" / "False").
    std::string cell(int column) const;
};
inline constexpr int kRecordingKeyColumn = 14;

// Every recording, ordered by title and then volume.
Result<std::vector<RecordingRow>> FillRecordingList(Database& db);
// The ID recs of the recording list, in its order.
Result<std::vector<int64_t>> RecordingListKeys(Database& db);
// The list rows of these recordings, one per key and in their order; a
// recording no longer there gives a row with only its key.
Result<std::vector<RecordingRow>> ReadRecordingRows(Database& db, const std::vector<int64_t>& keys);

// Grid row (from 1) of the recording with this key; 0 when not listed.
int FindRecordingRow(const std::vector<RecordingRow>& rows, int64_t idRec);

Result<int64_t> CountRecordings(Database& db);

// The recording a reload of the list selects: target is an ID rec, -1 for
// the current recording (currentIdRec) or -2 for none in particular. Gives
// -2 when the library has no recordings or the recording is no longer there.
Result<int64_t> ResolveListTarget(Database& db, int64_t target, int64_t currentIdRec);

// The tool tip of a list: "12 records".
std::string RecordsTip(size_t count);

// The entry volume offered after an Add: a number goes up by one, any other
// text stays.
std::string NextEntryVolume(const std::string& vol);

} // namespace gv
