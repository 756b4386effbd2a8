// Library settings: the one row of Variables, and the run-time directories
// derived from it when a library becomes current.
#pragma once

#include "store/Status.h"

#include <optional>
#include <string>

namespace gv {

// The settings columns of Variables; Null reads as empty (or false).
struct LibraryVariables {
    std::string artist;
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
std::optional<LibraryVariables> ReadLibraryVariables(const std::string& libraryFile, Status* error = nullptr);

struct LibrarySettings {
    std::string pictureDir; // ends in '/' unless the library holds another text
    std::string soundDir;
};

// PictureDir and SoundDir of the current library: PicturePath and SoundPath,
// or, when Null, the library folder's Pictures/ and Sounds/. Paths written
// with backslashes by older libraries are turned into '/' paths.
LibrarySettings LoadLibrarySettings(const std::string& libraryFile, const std::string& programDir,
                                    Status* error = nullptr);

// A path from a library or an update file, with '\' separators made '/'.
std::string NormalisePath(std::string path);

} // namespace gv
