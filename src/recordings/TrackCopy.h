// Tracks that come from elsewhere: a concert's set list inserted into a
// recording, and tracks copied from one recording and pasted into another.
#pragma once

#include "recordings/Tracks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr size_t kMaxCopiedTracks = 50;
inline constexpr const char* kPasteTracksQuestion =
    "Do you want to paste tracks (unlinked to any date) to this recording?";
inline constexpr const char* kPasteTracksQuestionTitle = "Paste Tracks?";

// Appends the set list of a concert to a recording, numbered after the
// shownTracks tracks the grid shows, each track linked to the concert; one
// transaction. Refused when the recording has no concert, when the set list
// is empty, or when a number would pass 255 (nothing is written then).
// With `confirm`, the set list is described first ("Append the 3 songs of
// 14 Mar 1986 as tracks 13-15?") and nothing is written unless it says yes.
struct InsertedTracks {
    Status status;
    int added = 0;
    bool declined = false; // `confirm` said no
};
inline constexpr const char* kInsertSetListQuestionTitle = "Live Import?";
using ConfirmFn = std::function<bool(const std::string& question)>;
InsertedTracks InsertSetListTracks(Database& db, int64_t idRec, std::optional<int64_t> idDate,
                                   size_t shownTracks, const ConfirmFn& confirm = {});

// One copied track: number, medley letter, time and song.
struct CopiedTrack {
    int64_t track = 0;
    std::string medley;
    std::string tt;
    int64_t idSong = 0;
};

// Copies the grid rows from the lower to the higher of the two row indexes,
// at most 50 of them.
std::vector<CopiedTrack> CopyTracks(const std::vector<TrackRow>& rows, int row, int otherEnd);

// Appends copied tracks after the recording's last track (number = last
// track number + copied number), without notes or concert links; one
// transaction. A number past 255 refuses the whole paste.
InsertedTracks PasteTracks(Database& db, int64_t idRec, const std::vector<CopiedTrack>& tracks);

} // namespace gv
