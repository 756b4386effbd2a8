// Sound clips of a song: Sounds rows numbered 1, 2, ... (ctr) in display
// order, each naming a file in the library's sound directory. MIDI and wave
// clips play inside the program; RealAudio and MP3 clips go to the external
// players named in the library settings.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

struct SoundRow {
    std::string soundFile;
    int ctr = 0;
    int64_t idSong = 0;
    int64_t idSound = 0;
};

// The clips of a song ordered by ctr.
Result<std::vector<SoundRow>> FillSounds(Database& db, int64_t idSong);

// Appends a clip for the chosen file (stored by its name without directory;
// the file itself stays where it is) with ctr = number of clips + 1. Errors
// read "Sound error - <number>: <description>".
struct AddSoundResult {
    Status status;
    int64_t idSound = 0;
};
AddSoundResult AddSound(Database& db, int64_t idSong, const std::string& chosenFile);

// Deletes a clip and renumbers the song's others 1, 2, ... in their order,
// writing only the rows whose number changes. One transaction.
Status DelSound(Database& db, int64_t idSong, int64_t idSound);

enum class SoundKind { Midi, Wave, RealAudio, Mp3, Unrecognised };

// The kind by the last three characters of the name, upper-cased: "MID",
// "WAV", ".RA", "MP3".
SoundKind SoundKindOf(const std::string& fileName);

// How a selected clip is to be loaded.
struct SoundPlan {
    SoundKind kind = SoundKind::Unrecognised;
    bool inside = false;       // played by the window's media bar
    bool external = false;     // handed to the external player
    std::string launchCaption; // caption of the launch button when external
    std::string player;        // the external player's path
    Status refusal;            // why it cannot be loaded (message and title)
    bool warning = false;      // the refusal carries a warning icon
};
SoundPlan PlanLoadSound(const std::string& fileName, const std::string& raProgram,
                        const std::string& mp3Program);

// Full path of a clip in the sound directory; empty when the stored name is
// not a bare file name (a name from elsewhere must not reach other folders).
std::string SoundFilePath(const std::string& soundDir, const std::string& fileName);

// Length of a wave file in milliseconds from its RIFF header (the "fmt "
// chunk's byte rate and the "data" chunk's size); nothing when the file
// cannot be read or is not a wave file.
std::optional<int64_t> WaveLengthMs(const std::string& path);

// Length of a standard MIDI file in milliseconds: the last event of any
// track, timed by the file's tempo changes (120 beats a minute until the
// first); nothing when the file cannot be read or is not a MIDI file.
std::optional<int64_t> MidiLengthMs(const std::string& path);

// Seconds shown for a time in milliseconds, truncated to tenths: "12.3".
std::string FormatSoundSeconds(int64_t milliseconds);

} // namespace gv
