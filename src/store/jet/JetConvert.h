// Converting a Jet database into a library: every table and column copied
// with its rows into a new SQLite file of the house's types, then the
// library rule and the upgrade ladder, so that an old library of any
// structure version arrives at the current one.
#pragma once

#include "store/OldFormat.h"
#include "store/jet/JetSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gv::jet {

// The work file of a conversion, in the folder of the file it becomes:
// hidden and without the library ending, so a scan never takes it for a
// library.
inline constexpr const char* kConvertWorkFile = ".gigvault-convert.tmp";

// Rows copied so far of all rows; true asks the conversion to stop.
using ConvertProgressFn = std::function<bool(int64_t done, int64_t total)>;

struct ConvertOptions {
    // Copies any Jet database, library or not (for inspection): the library
    // rule and the upgrade are left out.
    bool anyDatabase = false;
    // The library folder the upgrade writes picture and sound paths for;
    // the folder of the new file when empty.
    std::string programDir;
    ConvertProgressFn progress;
    StatusTextFn status;
    // Receives what libmdb prints while it reads the file, for the log.
    std::function<void(const std::string& line)> log;
};

struct ConvertReport {
    int tables = 0;
    int64_t rows = 0;
    std::vector<std::string> notes; // columns left out, and why
    bool library = false;           // the copy meets the library rule
    std::string notLibrary;         // why not, when it does not
    std::string version;            // structure version reached (a library)
};

// The house's date text of a Jet day number: "YYYY-MM-DD", with
// " HH:MM:SS" when the value holds a time of day.
std::string JetDateText(double jetDay);

// Writes the database `source` reads to `target`, which must not exist.
// The copy runs in one transaction into the work file, which is renamed to
// `target` only once complete and checked; on every failure the work file
// is removed and nothing else changes.
Result<ConvertReport> ConvertJet(JetSource& source, const std::string& target,
                                 const ConvertOptions& options = {});

// ConvertJet from the Jet file `path` to `target`.
Result<ConvertReport> ConvertJetFile(const std::string& path, const std::string& target,
                                     const ConvertOptions& options = {});

// Converts the Jet file `path` in place: the original is kept as
// KeptOriginalPath(path), and `path` becomes the converted library. The name
// `path` is never without a file: the new one replaces the old in one rename.
Result<ConvertReport> ConvertJetInPlace(const std::string& path,
                                        const ConvertOptions& options = {});

// Reads the library rule's title of a Jet file (for the scan, under the
// scan's bounds); what libmdb prints meanwhile is added to `log`. Installed
// by InstallOldFormatReader.
Result<LibraryTitle> ReadJetLibraryTitle(const std::string& path, std::vector<std::string>& log);
void InstallOldFormatReader();

// Adds lines to GIGVAULT.LOG of `programDir` (which ends in '/'), never
// through a link and never into anything but a plain file; false when they
// could not be written.
bool AppendToFolderLog(const std::string& programDir, const std::vector<std::string>& lines);

} // namespace gv::jet
