/*
 * Tells an old Jet file by its header, names the file kept after an in-place conversion and the
 * question asked before one, and applies the library rule. ReadLibraryTitle records how far a
 * database gets through four steps: a Variables table, an Artist column, a first row and a
 * non-Null Artist. LibraryNameOf turns the first missing step into a failure, or gives the name.
 * The old-format title reader is one function object held in a function-local static;
 * SetOldFormatTitleReader replaces it, oldFormatTitleReader reads it, and it stays empty until
 * set.
 */
#include "store/OldFormat.h"

#include "store/Libraries.h"

#include <cstring>
#include <fstream>

namespace gv {

bool HasJetHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[20] = {};
    in.read(head, sizeof head);
    // A file shorter than 20 bytes fails the gcount test. The 16 bytes compared from offset 4 are
    // the literal's 15 letters and its terminating zero.
    return in.gcount() == sizeof head && std::memcmp(head + 4, "Standard Jet DB", 16) == 0;
}

std::string KeptOriginalPath(const std::string& path) {
    return path + ".jet";
}

std::string ConvertOldFormatQuestion(const std::string& path) {
    // For a path without '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
    // is kept. "/x/a.mdb" gives "a.mdb".
    std::string name = path.substr(path.find_last_of('/') + 1);
    return "This library is in the old format. Convert it now? The original is kept as " +
           KeptOriginalPath(name) + ".";
}

LibraryTitle ReadLibraryTitle(Database& db) {
    LibraryTitle t;
    if (!db.hasTable("Variables", false)) return t;
    t.settingsTable = true;
    auto s = db.prepare("SELECT * FROM Variables");
    int col = s.columnIndex("Artist");
    t.titleField = col >= 0;
    if (!t.titleField) return t;
    // Only the first row is read; any later rows are never looked at.
    t.hasRow = s.step();
    if (t.hasRow && !s.isNull(col)) t.artist = s.getText(col);
    return t;
}

Result<std::string> LibraryNameOf(const LibraryTitle& t, const std::string& path) {
    const std::string p = upperPath(path);
    // The checks run in the order the file must pass them, and only the first one missing is
    // reported, each with its own code.
    if (!t.settingsTable)
        return Status::failure(p + " has no library settings (no Variables table): not a library.",
                               kCannotOpenTitle, dberr::NoSuchTable);
    if (!t.titleField)
        return Status::failure("Title field not present!  " + p + " not valid library!",
                               kCannotOpenTitle, dberr::NoSuchColumn);
    if (!t.hasRow)
        return Status::failure(p + " has no row of library settings: not a library.",
                               kCannotOpenTitle, dberr::NoCurrentRecord);
    if (!t.artist)
        return Status::failure(p + " has no library name (Artist is Null): not a library.",
                               kCannotOpenTitle, kNullTitle);
    return *t.artist;
}

namespace {
// Constructed on first call, so a setter that runs during another file's static initialisation
// still finds it built.
OldFormatTitleReader& installedReader() {
    static OldFormatTitleReader reader;
    return reader;
}
} // namespace

void SetOldFormatTitleReader(OldFormatTitleReader reader) {
    installedReader() = std::move(reader);
}

const OldFormatTitleReader& oldFormatTitleReader() {
    return installedReader();
}

} // namespace gv
