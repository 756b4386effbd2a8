// A show folder read into a plan for one or more recordings: the audio files
// in disc and track order with their titles, times and matched songs, the
// concert found by date, the checksum results and where the MP3 source
// lies. A window shows the plan and lets the collector change its choices
// (song per track, concert, new songs, one recording per disc) before
// WriteShowPlan writes it; nothing is written before that.
#pragma once

#include "showfolder/Checksums.h"
#include "showfolder/ShowText.h"
#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

// How a track's title found its song.
enum class SongMatch {
    Exact, // same title once case, punctuation, a leading "The" and segue marks are ignored
    Close, // a title a letter or two apart: offered, the collector confirms it
    New,   // no song of that title: added only with consent
};

struct PlanTrack {
    int disc = 1;      // disc of the show, from 1
    int fileTrack = 0; // the file's own track number (0: none)
    std::string file;  // relative to the show folder, '/' separated
    std::string title;
    std::string titleFrom; // "tag", "text" or "file name"
    int seconds = -1;      // playing time; -1 when unknown
    bool segue = false;    // runs into the next track
    SongMatch match = SongMatch::New;
    int64_t idSong = 0; // the matched song (Exact or Close)
    std::string songTitle;
    // Where the track goes: which recording of the plan (0 based), its
    // track number and medley letter there.
    int recording = 0;
    int track = 0;
    std::string medley;
};

// A file or line the plan could not use, and why.
struct PlanProblem {
    std::string file;
    std::string reason;
};

// A concert the show may be: its key and Details.
struct ShowConcert {
    int64_t idDate = 0;
    std::string details;
};

enum class ConcertFound {
    One,     // the only concert that day: taken
    Several, // several that day: the collector chooses (chosen stays empty)
    New,     // none that day: a new concert with the venue as its Details
    NoDate,  // no date in the text or the folder name
};

struct ShowPlanOptions {
    bool perDisc = false; // one recording per disc (Vol n of N)
    bool decode = false;  // decode every FLAC file for the checksum check
    // A concert date given by the collector (its DateID), and the Details
    // that tell apart several concerts of that day (a prefix, case ignored).
    std::optional<int64_t> dateId;
    std::string details;
};

struct ShowPlan {
    std::string folder; // as given, without a trailing '/'
    std::string textFile;
    ShowText text;
    std::optional<ShowDate> date;
    std::string dateFrom; // "text", "folder name" or "given"
    int64_t dateId = 0;
    ConcertFound concert = ConcertFound::NoDate;
    std::vector<ShowConcert> candidates;
    std::optional<ShowConcert> chosen; // the concert the tracks link to
    std::string newDetails;            // Details of a new concert
    std::string sourceType;            // a Type of the library named by the text, or empty
    std::string title;                 // the recording's title
    int discs = 0;
    int recordings = 1;
    std::vector<PlanTrack> tracks;
    std::vector<PlanProblem> problems;
    ChecksumReport checks;
    // The MP3 source per recording: the directory below the MP3 base in
    // its stored form; empty when the folder does not lie below the base.
    std::vector<std::string> mp3Paths;
    std::string mp3Note;
    std::string mp3Below; // the folder below the MP3 base ('/' separated); empty: not below
    std::string mp3Base;  // why there is no MP3 source, when the base says so

    bool hasNewSongs() const;
    // The plan can be written as it stands with these consents.
    Status writable(bool newSongs) const;
};

// Reads a folder into a plan against a library (read only).
Result<ShowPlan> PlanShowFolder(Database& db, const std::string& folder,
                                const ShowPlanOptions& options = {});

// Numbers the tracks into recordings (per disc or one) and medleys (tracks
// joined by segues share a number, lettered a, b, c) and sets each
// recording's MP3 source; called by PlanShowFolder, and again by a window
// after the collector changed the plan's segues or perDisc.
void NumberPlanTracks(ShowPlan& plan, bool perDisc);

// The song title normalised for matching: lower case, letters and digits
// only, a leading "the" dropped, segue marks gone.
std::string SongMatchKey(std::string_view title);

struct WrittenShow {
    std::vector<int64_t> idRecs;
    int64_t idDate = 0;
    int newSongs = 0;
    bool newConcert = false;
};

// Writes the plan in one transaction: the new concert and songs when
// consented, the recordings with their tracks, concert links, total times,
// notes (the checksum summary, the text's source lines) and MP3 sources;
// then the concert's Rec, Own and MP3 marks. today is "YYYY-MM-DD".
Result<WrittenShow> WriteShowPlan(Database& db, const ShowPlan& plan, bool newSongs,
                                  const std::string& today);

// Checks a folder's checksum files (and with decode its FLAC audio)
// without a library; links and unreadable folders go into problems.
ChecksumReport VerifyShowFolder(const std::string& folder, bool decode,
                                std::vector<PlanProblem>& problems);

// The folders below root (itself included) that hold audio files, for
// scanning a music tree one show folder at a time; links are not followed.
std::vector<std::string> FindShowFolders(const std::string& root);

} // namespace gv
