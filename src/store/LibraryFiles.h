// Library files: the library folder, new libraries copied from the model,
// and compaction of every library.
#pragma once

#include "store/Libraries.h"
#include "store/Status.h"

#include <string>

namespace gv {

// Compaction's work file: hidden, and without the library ending, so that a
// scan never takes it (whole or half written) for a library.
inline constexpr const char* kCompactWorkFile = ".gigvault-compact.tmp";
// The work file's name in earlier versions; a scan passes over it too, and
// compaction removes one that was left behind.
inline constexpr const char* kOldCompactWorkFile = "TEMPCPCT.MDB";
bool IsCompactionWorkFile(const std::string& fileName);

// The library folder: `--dir`, else $GIGVAULT_DIR, else
// $XDG_DATA_HOME/gigvault, else ~/.local/share/gigvault. Ends in '/'.
std::string ResolveProgramDir(const std::string& dirOption = {});

// Creates the folder with Pictures/ and Sounds/ and writes the model
// database when it is missing.
Status PrepareProgramDir(const std::string& programDir);

// "GV_" + stem + ".MDB": the stem is the name itself when shorter than 5
// characters, else its last 5 characters upper-cased; blanks become "_".
std::string NewLibraryFileName(const std::string& name);

// A file name typed in answer to "File name exists!": a bare name inside the
// library folder. ".MDB" is appended when the name lacks the ending.
struct TypedFileName {
    bool ok = false;
    std::string fileName;
    std::string message; // why it is refused
};
TypedFileName CheckTypedFileName(const std::string& typed);

bool LibraryFileExists(const std::string& programDir, const std::string& fileName);

// The "File name exists!" question for an existing file name.
std::string FileExistsPrompt(const std::string& fileName);

// Copies the model to programDir + fileName (never over an existing file)
// and writes `name` as the library's Artist. A file name that is not a bare
// name in the folder is refused.
Status CreateLibraryFile(const std::string& programDir, const std::string& fileName,
                         const std::string& name);

// Compacts every library of the table, one after the other, through the
// work file; the original is replaced only by a complete, checked copy.
// From the copy to the rename the library is held against every other
// writer; one that cannot be held fails the compaction, naming who has it.
// The work file is removed on every failure. The caller holds the folder's
// write lock (WriteLock.h). Status texts go to `status`.
Status CompactAllLibraries(const LibraryTable& table, const StatusTextFn& status = {});

// Whether `path` may be written as a text file (an export, a log): never a
// database (a library or the model, wherever it lies, or a link to one), a
// database's journal or WAL file, a link (also a dangling one), a folder, a
// FIFO or a device, or a library name (*.mdb) in the library folder
// `programDir`.
Status CheckOutputFile(const std::string& path, const std::string& programDir);

// Flushes a file, or with `folder` a folder's entries (after a rename), to
// the disk. False when it cannot be opened or flushed.
bool FlushToDisk(const std::string& path, bool folder = false);

// Whether the model database of the folder is there and sound.
Status CheckModelDatabase(const std::string& path);

inline constexpr const char* kCreatePrompt = "Enter new library name (eg Pink Floyd)";
inline constexpr const char* kCreateTitle = "Create new Library";
inline constexpr const char* kFileExistsTitle = "File name exists!";
inline constexpr const char* kCompactQuestion = "Do you want to compact all databases?";
inline constexpr const char* kCompactTitle = "Compact Databases";
inline constexpr const char* kConvertQuestion =
    "Do you want to upgrade the databases to Jet 4.0 format for MS Access 2000 or Access 2002 (say "
    "Yes unless you "
    "use an older version of MS Access for your own reports)?";
inline constexpr const char* kConvertTitle = "Jet conversion?";
inline constexpr const char* kCompactDoneMessage = "Successfully compacted all databases!";
inline constexpr const char* kCompactDoneTitle = "Compaction finished!";

std::string
CreatedMessage(const std::string& name); // "New library successfully created for '...'!"
inline constexpr const char* kCreatedTitle = "Library Created!";

} // namespace gv
