// Tracks of a recording: the checks on a track's fields, the track list,
// the proposal for a new track, adding with room made for it, saving,
// renumbering, deleting and the sum of the track times.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kTrackEntryStatus = "Entering New Track data ...";
inline constexpr const char* kTrackCheckTitle = "Operation cancelled!";
inline constexpr const char* kDeleteTracksQuestion =
    "Are you sure you wish to remove the selected track(s)?";
inline constexpr const char* kDeleteTracksQuestionTitle = "Remove Track(s)?";
inline constexpr const char* kNoTracksToDelete = "No track(s) to delete!";
inline constexpr const char* kNoTracksToDeleteTitle = "No track(s) selected!";
inline constexpr const char* kTotalPlayingTimeTitle = "Total Playing Time";

// The two track panels: the one bound to the current track, and the one a
// new track is entered in.
enum class TrackPanel { Bound = 0, Entry = 1 };

// A track as a panel holds it. song is the value the song chooser stores
// (an ID song as text); nothing when no song was picked.
struct TrackFields {
    std::string track = {};
    std::string medley = {};
    std::string tt = {};
    std::string notes = {};
    std::optional<std::string> song = {};
};

// Checks a panel's fields; the first failure comes back with its message
// and the title "Operation cancelled!". The bound panel is valid without
// checks when the recording shows no tracks. Track numbers are whole
// numbers from 0 to 255 (negative and fractional ones are refused); the
// time is measured against the size of the library's TT column.
Status CheckTrackPanel(Database& db, const TrackFields& fields, TrackPanel panel,
                       bool gridHasRows = true);

// One row of the track grid: Track, Medley, Song Title, TT, then the hidden
// ID rs, ID rec, ID song, Notes and (filtered by a concert) ID date.
struct TrackRow {
    int64_t track = 0;
    std::string medley;
    std::string songTitle;
    std::string tt;
    int64_t idRs = 0;
    int64_t idRec = 0;
    int64_t idSong = 0;
    std::string notes;
    std::optional<int64_t> idDate;
};
inline constexpr int kTrackKeyColumn = 4;

// The tracks of a recording whose song exists, ordered by track and medley;
// with a concert given, only the tracks linked to it.
Result<std::vector<TrackRow>> FillTracks(Database& db, int64_t idRec,
                                         std::optional<int64_t> idDate = std::nullopt);

// Grid row (from 1) of the track with this ID rs; 0 when not listed.
int FindTrackRow(const std::vector<TrackRow>& rows, int64_t idRs);

// The concert a track is linked to, if any.
Result<std::optional<int64_t>> TrackConcert(Database& db, int64_t idRs);

// Track number and medley letter offered for a new track: those of the
// current row (index into rows), so the new track goes in front of it, or
// track 1 without a medley when there are no tracks.
struct TrackNumber {
    std::string track;
    std::string medley;
};
TrackNumber ProposeNewTrack(const std::vector<TrackRow>& rows, int currentRow);

// What the entry panel offers after an Add: the next medley letter while a
// medley is being entered, else the next track number.
TrackNumber NextTrackEntry(const TrackNumber& added);

// Ends a medley being entered: the letter is emptied and the next plain
// track number follows.
TrackNumber FinishMedleyEntry(const TrackNumber& entry);

// Moves the tracks of a recording out of the way of a new track numbered
// track/medley: later tracks are numbered one up, or later parts of the same
// medley one letter on. Works inside the caller's transaction; returns the
// number of tracks changed.
Result<int> MakeRoomForTrack(Database& db, int64_t idRec, int64_t track, const std::string& medley);

// Adds a track from the entry panel: the check, room made for it, the new
// row and, when a concert is given, its link to that concert; one
// transaction.
struct AddTrackResult {
    Status status;
    int64_t idRs = 0;
};
AddTrackResult AddTrack(Database& db, int64_t idRec, const TrackFields& fields,
                        std::optional<int64_t> idDate = std::nullopt);

// Writes the bound panel's fields to a track after the check.
Status SaveTrack(Database& db, int64_t idRs, const TrackFields& fields);

// Numbers the tracks of a recording 1, 2, 3 ... with medley parts sharing a
// number and lettered a to z (later parts stay z); one transaction.
Status RenumberTracks(Database& db, int64_t idRec);

// Deletes tracks with their concert links; one transaction.
Status DeleteTracks(Database& db, const std::vector<int64_t>& idRs);

// The sum of track times "m:ss"; times that do not read so are skipped.
struct TrackTimeSum {
    int64_t seconds = 0;
    std::string total; // "74:05"
};
TrackTimeSum SumTrackTimes(const std::vector<std::string>& times);

// What "Sum track times" shows for a recording: the total, and whether it
// offers the total as the recording's TDT (asked as a Yes/No question) or
// only tells it.
struct TrackTimeReport {
    TrackTimeSum sum;
    bool offerAsTdt = false;
    std::string message;
    std::string title = kTotalPlayingTimeTitle;
};
// With a concert given, only the tracks linked to it are summed (the grid
// filtered by that concert).
Result<TrackTimeReport> TrackTimeTotal(Database& db, int64_t idRec,
                                       std::optional<int64_t> idDate = std::nullopt);

// Puts a total into a recording's TDT.
Status SetRecordingTdt(Database& db, int64_t idRec, const std::string& total);

} // namespace gv
