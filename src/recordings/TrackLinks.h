// The concerts of a recording (Rec-Dates) and the concert each of its tracks
// comes from (Rec-Date-Song): adding and removing a concert, linking and
// unlinking tracks. Every change returns the dates it touched, so that their
// Rec, Own and MP3 marks can be set again.
#pragma once

#include "recordings/Tracks.h"
#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kRemoveConcertQuestion =
    "Are you sure you wish to remove the selected concert from this recording?";
inline constexpr const char* kRemoveConcertQuestionTitle = "Remove Concert?";
inline constexpr const char* kLinkCheckTitle = "Checking Tracks!";
inline constexpr const char* kUnlinkQuestion = "Please confirm you wish to Unlink these tracks.";
inline constexpr const char* kUnlinkQuestionTitle = "Confirm Unlink operation!";

// Adds a concert to a recording's list. Refused without a concert ("Select
// date to add first!") and when the list holds it already ("This date has
// already been added!"); both refusals are warnings.
Status AddRecordingConcert(Database& db, int64_t idRec, std::optional<int64_t> idDate);

// The recording's tracks linked to a concert (other recordings' tracks do
// not count).
Result<int64_t> LinkedTrackCount(Database& db, int64_t idRec, int64_t idDate);

// Whether a concert may leave a recording's list: refused without a
// concert, and while tracks of the recording are linked to it (the count
// is in the message). Asks nothing and changes nothing.
Status CheckConcertRemoval(Database& db, int64_t idRec, std::optional<int64_t> idDate);

// Takes a concert out of a recording's list (after CheckConcertRemoval and
// the question).
Status RemoveRecordingConcert(Database& db, int64_t idRec, int64_t idDate);

// The question asked before a track's existing link is replaced.
std::string LinkExistsQuestion(const TrackRow& track);

// The tracks among these that have a link already, in the given order.
Result<std::vector<int64_t>> LinkedTracks(Database& db, const std::vector<int64_t>& idRs);

// Links every track to the concert, replacing the links they had, in one
// transaction: each track ends with exactly this one link. Returns the
// dates touched (the old links' and the new one).
Result<std::vector<int64_t>> LinkTracks(Database& db, const std::vector<int64_t>& idRs,
                                        int64_t idDate);

// The dates these tracks are linked to, each once, in key order.
Result<std::vector<int64_t>> TrackLinkDates(Database& db, const std::vector<int64_t>& idRs);

// Removes every link of these tracks in one transaction; returns the dates
// they were linked to.
Result<std::vector<int64_t>> UnlinkTracks(Database& db, const std::vector<int64_t>& idRs);

} // namespace gv
