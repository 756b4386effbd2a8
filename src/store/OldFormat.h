// Libraries kept in the old Jet format (.mdb files of Jet 3 and Jet 4), as
// the store sees them: how to tell one, and the rule every library meets.
// The store itself does not read Jet files; the Jet reader (store/jet)
// installs a title reader that the scan then uses for them.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gv {

// Whether the file starts with a Jet database's header.
bool HasJetHeader(const std::string& path);

// The file an old-format library is kept under once converted in place.
std::string KeptOriginalPath(const std::string& path);

// The question asked before a library in the old format is converted.
std::string ConvertOldFormatQuestion(const std::string& path);
inline constexpr const char* kConvertOldFormatTitle = "Old library format";

// What the library rule looks at: the Variables table, its Artist column
// and the Artist of its row.
struct LibraryTitle {
    bool settingsTable = false; // a Variables table
    bool titleField = false;    // with an Artist column
    bool hasRow = false;
    std::optional<std::string> artist; // Null when absent
};

// Reads the title of a library file; a DbError passes out.
LibraryTitle ReadLibraryTitle(Database& db);

// The rule of a library: a Variables table with an Artist column whose row
// names it. Gives the display name, or why the file is not a library:
// code NoSuchTable (no library settings), NoSuchColumn ("Title field not
// present!"), NoCurrentRecord (no settings row) or 94 (no name).
inline constexpr int kNullTitle = 94;
Result<std::string> LibraryNameOf(const LibraryTitle& title, const std::string& path);

// How the scan reads the title of an old-format file; fails when the file
// cannot be read. Lines for the scan's log (what the reader printed) are
// added to `log`.
using OldFormatTitleReader =
    std::function<Result<LibraryTitle>(const std::string& path, std::vector<std::string>& log)>;
// Installed by the Jet reader; until then a Jet file is an unrecognised one.
void SetOldFormatTitleReader(OldFormatTitleReader reader);
const OldFormatTitleReader& oldFormatTitleReader();

} // namespace gv
