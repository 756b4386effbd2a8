// A recording's MP3 source (one row of MP3 src): loading, the checks on its
// fields, adding, saving and deleting it; the tracks with their files; the
// files of the source's directory that no track uses yet; attaching files to
// tracks and removing them; the CD-ROM flag of every source; what playing
// files hands to the player; filling empty track times from the files.
#pragma once

#include "recordings/Mp3Paths.h"
#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kMp3EntryStatus = "Entering MP3 information ...";
inline constexpr const char* kMp3CheckTitle = "Operation cancelled!";
inline constexpr const char* kMp3DirectoryNotFound = "Directory not found!";
inline constexpr const char* kMp3NoBase =
    "Basepath has not been entered!  Please ensure Basepath is entered in Options window.";
inline constexpr const char* kMp3NoBaseTitle = "Basepath is blank!";
inline constexpr const char* kMp3NoBaseToChoose =
    "Base pathname has not been entered - please enter this in Options windows!";
inline constexpr const char* kMp3NoBaseForNew =
    "Base drive/path for MP3 files has not been entered - go to View Options and set hard disk "
    "drive/path or default CD-ROM drive letter!";
inline constexpr const char* kMp3CannotEnterTitle = "Cannot enter MP3 information!";
inline constexpr const char* kMp3DeleteQuestion =
    "Are you sure you wish to delete this MP3 reference?";
inline constexpr const char* kMp3DeleteQuestionTitle = "Delete MP3?";
inline constexpr const char* kMp3SetAllQuestion =
    "This will enable the CD-ROM flag for all MP3 recordings, meaning that all your MP3 files are "
    "on CD-ROM, not hard disk.  Is this what you want to do?";
inline constexpr const char* kMp3SetAllTitle = "Set all CD-ROM flags?";
inline constexpr const char* kMp3ClearAllQuestion =
    "This will turn off the CD-ROM flag for all MP3 recordings, meaning that all your MP3 files "
    "are now on hard disk.  Is this what you want to do?";
inline constexpr const char* kMp3ClearAllTitle = "Disable all CD-ROM flags?";

// The fields of a source as a panel holds them.
struct Mp3SourceFields {
    std::string source = {};
    std::string sample = {};
    std::string cdVol = {};
    bool cdFlag = false;
    std::string path = {};
    std::string notes = {};
};

struct Mp3Source {
    int64_t idMp3 = 0;
    int64_t idRec = 0;
    Mp3SourceFields fields;
};

// The recording's source; nothing when it has none.
Result<std::optional<Mp3Source>> FillMP3Source(Database& db, int64_t idRec);

// The checks on a source's fields; the first failure comes back with its
// message and the title "Operation cancelled!".
Status CheckMP3Panel(const Mp3SourceFields& fields);

// Appends the recording's source after the checks; its ID mp3.
Result<int64_t> AddMP3Source(Database& db, int64_t idRec, const Mp3SourceFields& fields);

// Writes the fields of an existing source after the checks.
Status SaveMP3Source(Database& db, int64_t idMp3, const Mp3SourceFields& fields);

// Deletes the recording's source; its tracks lose their files (the files
// themselves stay). One transaction.
Status DeleteMP3Source(Database& db, int64_t idRec);

// Sets or clears the CD-ROM flag of every source of the library; the number
// of sources changed.
Result<int> SetAllCDFlags(Database& db, bool on);

// One row of the MP3 track grid: No, medley, Song, MP3 file, TT, then the
// hidden ID rec, ID rs, ID mp3 and ID song.
struct Mp3TrackRow {
    int64_t track = 0;
    std::string medley;
    std::string songTitle;
    std::string mp3Name;
    std::string tt;
    int64_t idRec = 0;
    int64_t idRs = 0;
    std::optional<int64_t> idMp3;
    int64_t idSong = 0;
};
inline constexpr int kMp3TrackKeyColumn = 6;

// The recording's tracks whose song exists, by track and medley.
Result<std::vector<Mp3TrackRow>> FillMP3Tracks(Database& db, int64_t idRec);

// The file names the tracks link to, upper-cased for comparison.
std::set<std::string> LinkedMP3Names(const std::vector<Mp3TrackRow>& rows);

// The MP3 files of a directory (names matching "*.mp*", case ignored) that
// are not among the linked names, ordered by name. A directory that cannot
// be read is a failure ("Directory not found!").
Result<std::vector<std::string>> FillMP3Files(const std::string& dir,
                                              const std::set<std::string>& linked);

// Makes the file one of the track's: the track's ID mp3 and MP3name; an
// earlier file of the track is replaced. The name must be a bare file name.
Status AttachMP3File(Database& db, int64_t idRs, int64_t idMp3, const std::string& name);

// Clears ID mp3 and MP3name of the tracks; one transaction.
Status RemoveMP3Files(Database& db, const std::vector<int64_t>& idRs);

// Upper-cases ASCII letters (names are compared so).
std::string Mp3UpperName(std::string name);

// What playing hands to the player: the program and the absolute paths of
// the files, or why nothing is played. A warning may come with a plan that
// still plays (files that were not found are left out).
struct Mp3PlayPlan {
    std::optional<Status> refusal;
    bool refusalIsError = false; // error icon; else a warning
    bool silent = false;         // refused without a message
    std::string program;
    std::vector<std::string> files;
    std::optional<Status> warning;
};
// `names`: the file names to play, in order (empty ones are skipped).
Mp3PlayPlan PlanMP3Play(const Mp3Directory& where, const std::string& cdVol,
                        const std::string& program, const std::vector<std::string>& names);

// Reads the playing time of a file in whole seconds; nothing when unknown.
using Mp3DurationReader = std::function<std::optional<int>(const std::string& path)>;

// "m:ss" for a number of seconds.
std::string Mp3TrackTime(int seconds);

// Fills the empty TT of the recording's tracks that have a file in `dir`
// from the files' playing times; when any was filled the recording's TDT
// becomes the sum of its track times. The number of tracks filled.
Result<int> FillTrackTimesFromFiles(Database& db, int64_t idRec, const std::string& dir,
                                    const Mp3DurationReader& duration);

} // namespace gv
