// Finding the libraries of the library folder, naming them, opening one,
// and the default-library file.
#pragma once

#include "store/Status.h"

#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr int kMaxLibraries = 19;
inline constexpr const char* kScanLogName = "GIGVAULT.LOG";
inline constexpr const char* kDefaultLibraryFile = "gvDefLib.txt";
inline constexpr const char* kScanErrorsMessage =
    "Errors occurred whilst examining database files.  Check gigvault.log for details!";
inline constexpr const char* kScanErrorsTitle = "Errors occurred!";
inline constexpr const char* kCannotOpenTitle = "Cannot open library!";

struct LibraryEntry {
    std::string file;       // full path: ProgramDir + file name
    std::string name;       // display name: Variables.Artist
    bool oldFormat = false; // a Jet file, converted before it is opened
};

struct ScanResult {
    std::vector<LibraryEntry> libraries; // directory order, at most 19
    bool errors = false;                 // a file could not be opened as a database
    bool logWritten = true;              // false when GIGVAULT.LOG could not be created
    std::vector<std::string> log;        // the log lines, also when the log could not be written
};

// Examines every *.mdb file of `programDir` (which ends in '/'), in file-name
// order, reading each without changing it, and writes GIGVAULT.LOG afresh.
// Compaction's work files are not libraries and are passed over.
ScanResult ScanLibraries(const std::string& programDir);

// Gives a library file that is about to be worked on its owner's write
// permission back (the read-only attribute of the catalogue). Only opening a
// library for work does this; scanning and reading leave permissions alone.
// True when the permission was changed.
bool ResetReadOnly(const std::string& path);

// 0 when the file exists and can be opened for reading and writing;
// 53 when it does not exist; 70 when access is denied (the file, or the
// folder that must take its journal, is not writable).
int CheckFile(const std::string& path);

// The program-wide library tables and the current library.
class LibraryTable {
public:
    std::string programDir; // ends in '/'
    std::vector<LibraryEntry> libraries;
    int current = -1; // index into libraries; -1 while none is current

    int count() const { return static_cast<int>(libraries.size()); }
    bool hasCurrent() const { return current >= 0 && current < count(); }
    const LibraryEntry& currentLibrary() const {
        return libraries.at(static_cast<size_t>(current));
    }

    // Index of the first library with exactly this display name; -1 if none.
    int indexOfName(const std::string& name) const;
    // Index of a library given by display name or by file path; -1 if none.
    int resolve(const std::string& nameOrPath) const;
    // Display names sorted, as every library list shows them.
    std::vector<std::string> sortedNames() const;

    // Rescans the folder; the current library keeps being current when its
    // file is still listed.
    ScanResult rescan();
};

struct OpenOutcome {
    bool opened = false;
    Status status; // message and title when not opened
};

// Makes library i current (giving a read-only file its write permission
// back first), or reports why it cannot; on failure the library
// that was current stays current.
OpenOutcome OpenLibrary(LibraryTable& table, int i);

// The default-library file: one line "flag","name".
struct DefaultLibrary {
    bool flag = false;
    std::string name;
};
// Nothing when the file is missing or cannot be read.
std::optional<DefaultLibrary> ReadDefaultLibrary(const std::string& programDir);
bool WriteDefaultLibrary(const std::string& programDir, const DefaultLibrary& def);

// Text of a path in messages that show it upper-cased.
std::string upperPath(const std::string& path);

} // namespace gv
