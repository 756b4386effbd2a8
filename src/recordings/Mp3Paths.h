// Where a recording's MP3 files lie. A source on hard disk keeps its
// directory below the library's base directory (MP3Base); a source on CD-ROM
// keeps the CD's volume label and the directory from the CD's root. Stored
// directories use backslashes at both ends ("\Live\1975\") so libraries
// exchanged between collectors stay valid; they become paths of this system
// only when used. Pure string rules: the mounted volumes come from the
// caller.
#pragma once

#include "store/Status.h"

#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kMp3WarningTitle = "Warning!";
inline constexpr const char* kMp3BaseItself =
    "Don't store files in base path on hard disk - use a subdirectory!";
inline constexpr const char* kMp3CdRoot =
    "Base path selected on CD-ROM.  Is this right?  It is preferable to have MP3 files in a "
    "subdirectory!";
inline constexpr const char* kMp3OtherVolume =
    "Base path does not match with selected drive.  Check View Options.";
inline constexpr const char* kMp3OtherVolumeTitle = "Not stored!";

// A mounted volume: its mount point, its label, whether it is a CD-ROM
// (an iso9660 or udf mount) and whether it can be read.
struct MountedVolume {
    std::string root;
    std::string label;
    bool cdrom = false;
    bool ready = true;
};

// The stored form of a directory below a base or a volume root: the parts
// joined by backslashes, a backslash at both ends ("\" for the base itself).
std::string StoredMp3Path(const std::string& relative);

// The parts of a stored directory ("\Live\1975\" -> {"Live", "1975"});
// nothing when it is not a safe relative path (a ".." part, a drive prefix
// such as "C:").
std::optional<std::vector<std::string>> Mp3PathParts(const std::string& stored);

// The base directory as a path of this system: separators made '/', no
// trailing separator (the root stays "/").
std::string Mp3BaseDir(const std::string& mp3Base);

// The volume holding a path: the mounted volume with the longest root that
// contains it; nothing when none does.
std::optional<MountedVolume> VolumeOf(const std::string& path,
                                      const std::vector<MountedVolume>& volumes);

// The ready CD-ROM volume with this label (case ignored).
std::optional<MountedVolume> FindCdVolume(const std::string& label,
                                          const std::vector<MountedVolume>& volumes);

// What choosing a directory for a source does to its fields.
struct ChosenMp3Directory {
    bool volumeReady = false; // false: nothing changes
    bool cdFlag = false;
    std::string cdVol;
    std::optional<std::string> path; // the stored directory; nothing: unchanged
    // A warning to show (the directory is still stored unless path is empty).
    std::optional<Status> warning;
};
ChosenMp3Directory MapChosenMp3Directory(const std::string& mp3Base, const std::string& chosen,
                                         const std::vector<MountedVolume>& volumes);

// Where a source's files are on this system.
enum class Mp3Place { Found, NoBase, CdMissing, BadPath };
struct Mp3Directory {
    Mp3Place place = Mp3Place::Found;
    std::string dir; // when found: a path of this system, no trailing '/'
};
Mp3Directory LocateMp3Directory(bool cdFlag, const std::string& cdVol, const std::string& path,
                                const std::string& mp3Base,
                                const std::vector<MountedVolume>& volumes);

// The directory a chooser opens at: the base, or the base followed by the
// source's stored directory when that is safe.
std::string Mp3ChooserStart(const std::string& mp3Base, const std::string& path);

} // namespace gv
