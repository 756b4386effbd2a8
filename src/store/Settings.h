// Library settings: the one row of Variables, and the run-time directories
// derived from it when a library becomes current.
#pragma once

#include "store/Status.h"

namespace gv {
class Database;
}

#include <optional>
#include <string>

namespace gv {

// The settings columns of Variables; Null reads as empty (or false).
struct LibraryVariables {
    std::string artist;
    bool hasVersion = false; // the library has the version columns
    std::string dbVersion;
    std::string dbUpdates;
    std::string dumpFile;
    std::string aboutDb;
    std::optional<std::string> picturePath; // Null kept apart: it selects the fall-back
    std::optional<std::string> soundPath;
    std::string raProgram;
    std::string mp3Program;
    std::string cdPlayer;
    bool cdExt = false;
    std::string mp3Base;
    std::string datesUser1, datesUser2, songsUser1, songsUser2;
};

// Reads the Variables row of a library. Columns a library lacks read as empty.
Result<LibraryVariables> ReadLibraryVariables(Database& db);
// The same on a library file, through a read-only connection of its own.
Result<LibraryVariables> ReadLibraryVariables(const std::string& libraryFile);

// The program settings the Options window edits. Empty texts leave their
// setting as it is (MP3Base and CDext are always written); one transaction.
struct ProgramSettingsEdit {
    std::string picturePath, soundPath, raProgram, mp3Program, cdPlayer, mp3Base;
    bool cdExt = false;
};
Status SaveProgramSettings(Database& db, const ProgramSettingsEdit& edit);

// A window's position in the Defaults table (one row per window, TableName
// "Dates", "Songs", "Recordings", "Info"; twips).
struct WindowPlacement {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};
// The row of `key`; nothing when the library has none.
Result<std::optional<WindowPlacement>> ReadWindowPlacement(Database& db, const std::string& key);
// Updates the row of `key`, appending it when missing.
Status WriteWindowPlacement(Database& db, const std::string& key, const WindowPlacement& r);

struct LibrarySettings {
    std::string pictureDir; // ends in '/' unless the library holds another text
    std::string soundDir;
};

// PictureDir and SoundDir of the current library: PicturePath and SoundPath,
// or, when Null, the library folder's Pictures/ and Sounds/. Paths written
// with backslashes by older libraries are turned into '/' paths.
// A library whose settings cannot be read gets the fall-backs.
LibrarySettings LoadLibrarySettings(const std::string& libraryFile, const std::string& programDir);

// The folders a library whose PicturePath or SoundPath is Null uses: the
// library folder's Pictures/ and Sounds/.
LibrarySettings DefaultLibraryFolders(const std::string& programDir);

// A path from a library or an update file, with '\' separators made '/'.
std::string NormalisePath(std::string path);

} // namespace gv
